// GROMACS's and AMBER's trajectories, made by their real producers (see
// FormatFixtures::runGromacs), drawn: each gives the picture of the CSV
// table of the same points, byte for byte.

#include "TestProgram.h"
#include "CommandLine.h"
#include "formats/FormatFixtures.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_mdpictures {

using namespace FormatFixtures;

// Draws the same points twice through the command line's renderer, once from a CSV table and once
// from a molecular dynamics file, and requires identical bytes. The input files are made once in a
// temporary folder that all rows share. Each data row then names a file, the table it must match
// and the options given to both renders.
class MdPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsTable_data();
    void sameAsTable();

private:
    QTemporaryDir m_dir;
    // Empty when the inputs were made; otherwise the reason with which each row is skipped.
    QString m_skip;
};

void MdPicturesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("gmx")).isEmpty() || !hasPythonModule("netCDF4")) {
        m_skip = QStringLiteral("GROMACS (gmx) or python3-netcdf4 is not installed: scripts/install-deps.sh installs them");
        return;
    }
    // An empty string means success. A failure here keeps Qt Test from running the rows at all.
    const QString failed = runGromacs(m_dir.path());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void MdPicturesTest::sameAsTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("options");
    const QStringList beam{QStringLiteral("--fit")};
    // Steps 2, 5, 8 and so on, drawn in the yz plane.
    const QStringList selected{QStringLiteral("--fit"), QStringLiteral("--first-step"), QStringLiteral("2"),
                               QStringLiteral("--step-stride"), QStringLiteral("3"), QStringLiteral("--plane"),
                               QStringLiteral("yz")};
    const QStringList oneByOne{QStringLiteral("--fit"), QStringLiteral("--one-by-one")};
    QTest::newRow("XTC, beam") << "run.xtc" << "points.csv" << beam;
    QTest::newRow("XTC, first step, stride and plane") << "run.xtc" << "points.csv" << selected;
    QTest::newRow("TRR, one by one") << "conv.trr" << "points.csv" << oneByOne;
    // The only row with a table of its own; the others share points.csv.
    QTest::newRow("GRO, beam") << "all.gro" << "gro.csv" << beam;
    QTest::newRow("AMBER NetCDF-3, beam") << "points.nc" << "points.csv" << beam;
    QTest::newRow("AMBER NetCDF-4, first step, stride and plane") << "scaled.nc" << "points.csv" << selected;
}

void MdPicturesTest::sameAsTable()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QStringList, options);
    const auto render = [&](const QString &input, const QString &picture) {
        return CommandLine::render(QStringList{QStringLiteral("vellisk"), QStringLiteral("--render"), m_dir.filePath(input)}
                                   + options + QStringList{QStringLiteral("--picture"), m_dir.filePath(picture)});
    };
    // Every row overwrites the same two pictures, so both statuses must be 0 before reading, or an
    // earlier row's picture could be compared.
    QCOMPARE(render(table, QStringLiteral("table.png")), 0);
    QCOMPARE(render(file, QStringLiteral("format.png")), 0);
    const QByteArray expected = readAll(m_dir.filePath(QStringLiteral("table.png")));
    // Two empty arrays would compare equal.
    QVERIFY(!expected.isEmpty());
    QVERIFY(readAll(m_dir.filePath(QStringLiteral("format.png"))) == expected);
}

VELLISK_TEST_MAIN(MdPicturesTest)

} // namespace tst_mdpictures

#include "tst_mdpictures.moc"
