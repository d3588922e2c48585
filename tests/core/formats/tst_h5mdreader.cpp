#include "TestProgram.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "H5mdReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_h5mdreader {

namespace {

// Runs a Python script with h5py in dir; empty on success.
QString runH5py(const QString &dir, const QByteArray &script)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(FormatFixtures::python(), {QStringLiteral("-c"), QString::fromUtf8("import h5py, numpy as np\n" + script)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

} // namespace

class H5mdReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupsAndIds();
    void selectionStops();
    void badFiles_data();
    void badFiles();

private:
    QTemporaryDir m_dir;
};

void H5mdReaderTest::initTestCase()
{
    if (!FormatFixtures::hasPythonModule("h5py"))
        QSKIP("python3-h5py is not installed: scripts/install-deps.sh installs it");
    // Group "atoms": float64 positions in 3-D, time-dependent ids with -1 for
    // an empty row, a step dataset. Group "beads": 2-D float32 positions,
    // fixed ids, a fixed step interval with an offset.
    const QString failed = runH5py(m_dir.path(), R"(
with h5py.File('two.h5md', 'w') as f:
    f.create_group('h5md').attrs['version'] = np.array([1, 1])
    a = f.create_group('particles/atoms')
    a.create_dataset('position/value', data=np.array(
        [[[0.1, 0.2, 0.3], [1.0, 2.0, 3.0], [9, 9, 9]],
         [[0.15, 0.25, 0.35], [1.5, 2.5, 3.5], [4, 5, 6]],
         [[0.2, 0.3, 0.4], [2.0, 3.0, 4.0], [7, 8, 9]]], dtype='f8'))
    a.create_dataset('position/step', data=np.array([100, 200, 300]))
    a.create_dataset('id/value', data=np.array([[5, 3, -1], [3, 5, 8], [8, 3, 5]]), fillvalue=-1)
    b = f.create_group('particles/beads')
    b.create_dataset('position/value', data=np.array(
        [[[1, 1], [2, 2]], [[3, 3], [4, 4]], [[5, 5], [6, 6]], [[7, 7], [8, 8]]], dtype='f4'))
    s = b.create_dataset('position/step', data=10)
    s.attrs['offset'] = 1000
    b.create_dataset('id', data=np.array([20, 10]))
with h5py.File('flat.h5', 'w') as f:
    f.create_dataset('particles/all/position/value', data=np.zeros((2, 3)))
with h5py.File('nothing.h5', 'w') as f:
    f.create_dataset('observables/energy', data=np.zeros(3))
with h5py.File('nopositions.h5', 'w') as f:
    f.create_dataset('particles/all/velocity/value', data=np.zeros((2, 3, 3)))
with h5py.File('badids.h5', 'w') as f:
    f.create_dataset('particles/all/position/value', data=np.zeros((2, 3, 3)))
    f.create_dataset('particles/all/id', data=np.zeros(4, dtype='i8'))
open('text.h5', 'w').write('id,step,x,y\n')
)");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void H5mdReaderTest::groupsAndIds()
{
    const auto t = H5mdReader({}).read(m_dir.filePath("two.h5md"));
    QCOMPARE(t->summary().format, QStringLiteral("H5MD"));
    QCOMPARE(t->groups(), (QStringList{"atoms", "beads"}));
    // atoms 3, 5, 8, then beads 10, 20.
    QCOMPARE(t->particleCount(), 5);
    const std::int64_t ids[5] = {3, 5, 8, 10, 20};
    for (int p = 0; p < 5; ++p) {
        QCOMPARE(t->particles()[std::size_t(p)].id, ids[p]);
        QCOMPARE(t->particles()[std::size_t(p)].group, p < 3 ? 0 : 1);
    }
    QCOMPARE(t->particleText(3), QStringLiteral("beads 10"));
    QCOMPARE(t->rowCount(), 4);
    // float64 rounded once to float; rows follow the ids.
    QCOMPARE(t->point(0, 0)[0], 1.0f);
    QCOMPARE(t->point(0, 1)[1], float(0.2));
    QVERIFY(std::isnan(t->point(0, 2)[0])); // the fill value: no particle
    QCOMPARE(t->point(1, 0)[2], float(0.35));
    QCOMPARE(t->point(2, 1)[0], 7.0f);
    QVERIFY(std::isnan(t->point(3, 0)[0])); // atoms have three samples only
    // beads: 2-D, z is 0; ids 20, 10 in the file's rows.
    QCOMPARE(t->point(0, 3)[0], 2.0f);
    QCOMPARE(t->point(0, 3)[2], 0.0f);
    QCOMPARE(t->point(3, 4)[1], 7.0f);
    QCOMPARE(t->stepLabel(0), 100.0); // the first group's label where both have one
    QCOMPARE(t->stepLabel(3), 1030.0);
    QCOMPARE(t->summary().stop, ReadSummary::Stop::EndOfData);
}

void H5mdReaderTest::selectionStops()
{
    const auto t = H5mdReader(StepSelection{1, 1, 2}).read(m_dir.filePath("two.h5md"));
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->point(0, 0)[0], float(0.15));
    QCOMPARE(t->point(1, 3)[0], 6.0f);
    QCOMPARE(t->summary().stop, ReadSummary::Stop::LastRequestedStep);
    QCOMPARE(t->particleCount(), 5);
}

void H5mdReaderTest::badFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no /particles") << "nothing.h5" << "dataset /particles is missing: this is no H5MD file";
    QTest::newRow("no position") << "nopositions.h5" << "dataset /particles holds no group with position/value";
    QTest::newRow("wrong shape") << "flat.h5" << "dataset /particles/all/position/value is not [step][particle][dimension] with 2 or 3 dimensions";
    QTest::newRow("ids do not fit") << "badids.h5" << "dataset /particles/all/id does not match position/value's shape";
    QTest::newRow("not HDF5") << "text.h5" << "is not an HDF5 file";
    QTest::newRow("missing") << "missing.h5" << "cannot be opened";
}

void H5mdReaderTest::badFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString name = m_dir.filePath(file);
    try {
        H5mdReader({}).read(name);
        QFAIL("no error");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), name + QStringLiteral(": ") + reason);
        QCOMPARE(e.partial().summary().stop, ReadSummary::Stop::Error);
        QCOMPARE(e.partial().rowCount(), 0);
    }
}

VELLISK_TEST_GUILESS_MAIN(H5mdReaderTest)

} // namespace tst_h5mdreader

#include "tst_h5mdreader.moc"
