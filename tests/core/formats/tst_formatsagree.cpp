// The same points written in every format, each by its real producer (a
// LAMMPS run, Python's csv module, h5py), read into bit-identical tables, and
// into the same floats as .dat files read by TrajectoryReader.

#include "TestProgram.h"
#include "DumpReader.h"
#include "FormatFixtures.h"
#include "H5mdReader.h"
#include "LongTableReader.h"
#include "ParticleFormats.h"
#include "TrajectoryReader.h"
#include "XyzReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace tst_formatsagree {

using namespace FormatFixtures;

// Checks that one simulation's points come out the same from each reader. initTestCase runs first
// and fills m_dir with the files, then keeps the plain dump's tables in m_dump. The later tests
// read the other files, whole, one particle at a time or with a step selection, and compare them
// with m_dump, so an error there would show as a difference everywhere. The tests only read this
// shared state and do not depend on each other's order.
class FormatsAgreeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFormat_data();
    void everyFormat();
    void datFiles();
    void selectionAgrees_data();
    void selectionAgrees();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ParticleTables> m_dump;
    // Empty once the files can be made. Otherwise m_dump stays null, so a test must check this
    // before it touches the tables.
    QString m_skip;
};

void FormatsAgreeTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_skip = missingProducers(true);
    if (!m_skip.isEmpty())
        return;
    const QString failed = runLammps(m_dir.path(), true);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString dump = m_dir.filePath(QStringLiteral("plain.dump"));
    const QString written = writeOtherFormats(dump, m_dir.path());
    QVERIFY2(written.isEmpty(), qPrintable(written));

    // The dump gzip-compressed, as LAMMPS's gz dumps and gzip write it.
    QFile plain(dump);
    QVERIFY(plain.open(QIODevice::ReadOnly));
    const QByteArray text = plain.readAll();
    gzFile gz = gzopen(qPrintable(m_dir.filePath(QStringLiteral("plain.dump.gz"))), "wb");
    QVERIFY(gz != nullptr);
    QCOMPARE(gzwrite(gz, text.constData(), unsigned(text.size())), int(text.size()));
    QCOMPARE(gzclose(gz), Z_OK);

    m_dump = DumpReader(StepSelection()).read(dump);
    QCOMPARE(m_dump->rowCount(), 11);
    QCOMPARE(m_dump->particleCount(), 108);
}

void FormatsAgreeTest::everyFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("CSV, rows shuffled") << "points.csv" << "CSV table";
    QTest::newRow("TSV, by particle") << "points.tsv" << "TSV table";
    QTest::newRow("extended XYZ") << "points.extxyz" << "XYZ";
    QTest::newRow("H5MD") << "points.h5md" << "H5MD";
    QTest::newRow("dump, gzip") << "plain.dump.gz" << "LAMMPS dump";
    // A table is drawn at its sampled steps, as the dump's snapshots are,
    // not at every step number between them.
    QTest::newRow("CSV by timestep (pandas)") << "timestep.csv" << "CSV table";
    QTest::newRow("CSV by a time with rounding noise (pandas)") << "time.csv" << "CSV table";
}

void FormatsAgreeTest::everyFormat()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QString, format);
    if (file.endsWith(QLatin1String(".csv")) && file != QLatin1String("points.csv")
        && !QFile::exists(m_dir.filePath(file)))
        QSKIP("python3-pandas is not installed: scripts/install-deps.sh installs it");
    const auto tables = ParticleFormats::read(m_dir.filePath(file), StepSelection());
    QCOMPARE(tables->summary().format, format);
    QCOMPARE(tables->summary().stop, ReadSummary::Stop::EndOfData);
    const QString difference = FormatFixtures::difference(*m_dump, *tables);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Every particle has a point at every step: no gap was made up.
    for (const float v : tables->points())
        QVERIFY(!std::isnan(v));
    // Each step keeps the file's own label of it: the dump's TIMESTEP, a
    // sample's time.
    for (std::int64_t r = 0; r < tables->rowCount(); ++r) {
        if (file == QLatin1String("time.csv"))
            QVERIFY(std::fabs(tables->stepLabel(r) - m_dump->stepLabel(r) * 0.005) < 1e-9);
        else if (file == QLatin1String("timestep.csv"))
            QCOMPARE(tables->stepLabel(r), m_dump->stepLabel(r));
    }
}

void FormatsAgreeTest::datFiles()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    for (std::int64_t p = 0; p < m_dump->particleCount(); ++p) {
        // The files are named by particle id, while p is only the index in the tables.
        const QString name = m_dir.filePath(QStringLiteral("dat/%1.dat").arg(m_dump->particles()[std::size_t(p)].id));
        TrajectoryReader reader(name);
        // The reader hands out points in sequence, so its r-th call must be compared with row r,
        // and each particle needs its own reader.
        for (std::int64_t r = 0; r < m_dump->rowCount(); ++r) {
            float xyz[3] = {0, 0, 0};
            reader.ReadPoint(xyz[0], xyz[1], xyz[2]);
            QCOMPARE(reader.state(), TrajectoryReader::State::Good);
            for (int c = 0; c < 3; ++c)
                QVERIFY2(sameBits(xyz[c], m_dump->point(r, p)[c]), qPrintable(name));
        }
    }
}

// A first step and a stride pick the same rows of the full tables in every format.
void FormatsAgreeTest::selectionAgrees_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("CSV") << "points.csv";
    QTest::newRow("extended XYZ") << "points.extxyz";
    QTest::newRow("H5MD") << "points.h5md";
    QTest::newRow("dump") << "plain.dump";
}

void FormatsAgreeTest::selectionAgrees()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    const StepSelection selection{2, 3, 3}; // steps 2, 5, 8
    const auto tables = ParticleFormats::read(m_dir.filePath(file), selection);
    QCOMPARE(tables->rowCount(), 3);
    QCOMPARE(tables->particleCount(), m_dump->particleCount());
    for (std::int64_t r = 0; r < 3; ++r) {
        QCOMPARE(tables->drawingStep(r), 2 + 3 * r);
        for (std::int64_t p = 0; p < tables->particleCount(); ++p) {
            // m_dump holds every step, so its row number is the drawing step: row 2 here is
            // compared with row 2 + 3 * 2 = 8 there.
            for (int c = 0; c < 3; ++c)
                QVERIFY(sameBits(tables->point(r, p)[c], m_dump->point(2 + 3 * r, p)[c]));
        }
    }
    // The CSV rows are shuffled, so a requested step may still turn up in the last line and the
    // reader cannot stop early.
    if (file != QLatin1String("points.csv"))
        QCOMPARE(tables->summary().stop, ReadSummary::Stop::LastRequestedStep);
}

VELLISK_TEST_GUILESS_MAIN(FormatsAgreeTest)

} // namespace tst_formatsagree

#include "tst_formatsagree.moc"
