/*
 * Writes small H5MD files with h5py into a temporary directory, reads them with H5mdReader, and
 * compares the resulting tables or error messages with values worked out by hand. initTestCase
 * makes the files, and the later tests find them by name in the shared directory, so it has to run
 * and succeed first. Tests with several cases take file names and expected results from their
 * _data functions. framesChecked needs no H5MD file: it sends an H5mdRows through its binary form
 * and back. The last two tests look at the separate reader process: a file that grows under it,
 * its progress and its cancelling.
 */
#include "TestProgram.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "H5mdReader.h"
#include "H5mdRows.h"
#include "ReadProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <limits>

namespace tst_h5mdreader {

namespace {

// Runs a Python script with h5py in dir; empty on success.
QString runH5py(const QString &dir, const QByteArray &script)
{
    QProcess p;
    // The scripts open their files by bare names, so the working directory decides where the files
    // land.
    p.setWorkingDirectory(dir);
    // The script travels as the argument of -c, so no script file has to be written. The import
    // line put in front gives it the names h5py and np.
    p.start(FormatFixtures::python(), {QStringLiteral("-c"), QString::fromUtf8("import h5py, numpy as np\n" + script)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

} // namespace

// The slots share the files in m_dir and treat them as read-only; changedWhileRead, which has to
// alter one, works on a copy. That keeps the tests independent of the order in which they run
// after initTestCase.
class H5mdReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupsAndIds();
    void selectionStops();
    void commonStepAxis_data();
    void commonStepAxis();
    void extremeIds();
    void fixedIds_data();
    void fixedIds();
    void framesChecked_data();
    void framesChecked();
    void badFiles_data();
    void badFiles();
    void changedWhileRead();
    void progressAndCancel();

private:
    // Lives as long as the test object and removes its files when destroyed.
    QTemporaryDir m_dir;
};

void H5mdReaderTest::initTestCase()
{
    // A skip in initTestCase makes Qt Test skip the other test functions too, so none of them has
    // to check for h5py itself.
    if (!FormatFixtures::hasPythonModule("h5py"))
        QSKIP("python3-h5py is not installed: scripts/install-deps.sh installs it");
    // Group "atoms": float64 positions in 3-D, time-dependent ids with -1 for
    // an empty row, a step dataset. Group "beads": 2-D float32 positions,
    // fixed ids, a fixed step interval with an offset, at the same steps.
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
    s = b.create_dataset('position/step', data=100)
    s.attrs['offset'] = 100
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

# One particle a group whose x is its sample's step (or time), for the
# common step axis.
def groups(name, **members):
    with h5py.File(name, 'w') as f:
        for group, (key, values) in members.items():
            values = np.asarray(values)
            g = f.create_group('particles/' + group)
            xs = values if values.ndim else np.arange(3) * values + 4
            g.create_dataset('position/value', data=np.array([[[x, 0, 0]] for x in xs], dtype='f8'))
            if key:
                s = g.create_dataset('position/' + key, data=values)
                if not values.ndim:
                    s.attrs['offset'] = 4
groups('later.h5', a=('step', np.arange(8)), b=('step', [5, 6, 7]))
groups('interleaved.h5', a=('step', [0, 10, 20]), b=('step', [5, 15]))
groups('times.h5', a=('time', [0.0, 0.5, 1.0]), b=('time', [0.5, 1.0]))
groups('mixed.h5', a=('step', [10, 20, 30]), b=(None, [1, 2]))
groups('interval.h5', a=('step', np.int64(2)), b=('step', [6, 7, 8]))

def particles(name, positions=np.zeros((2, 2, 3)), **datasets):
    with h5py.File(name, 'w') as f:
        g = f.create_group('particles/all')
        if positions is not None:
            g.create_dataset('position/value', data=positions)
        for path, data in datasets.items():
            g.create_dataset(path.replace('__', '/'), data=data)
        return f.filename

lo, hi = np.iinfo(np.int64).min, np.iinfo(np.int64).max
particles('extremes.h5', np.array([[[1, 0, 0], [2, 0, 0], [3, 0, 0]]], dtype='f4'), id=np.array([hi, lo, 0]))
for n, ids in enumerate([[np.nan, 1], [1e300, 1], [2.5, 1], [-np.inf, 1]]):
    particles('floatids%d.h5' % n, id=np.array(ids))
particles('twiceid.h5', id=np.array([4, 4]))
particles('nanbox.h5', box__edges__value=np.array([[1.0, 1, 1], [np.nan, 1, 1]]))
with h5py.File('fillid.h5', 'w') as f:
    f.create_dataset('particles/all/position/value', data=np.array([[[1, 0, 0], [2, 0, 0], [3, 0, 0]]] * 2, dtype='f4'))
    f.create_dataset('particles/all/id', data=np.array([7, -1, 3]), fillvalue=-1)
particles('bigid.h5', id=np.array([2**64 - 1, 1], dtype='u8'))
particles('idvalues.h5', id__value=np.array([[1, 2], [1, np.nan]]))
particles('fracsteps.h5', position__step=np.array([0.5, 1.5]))
particles('nantimes.h5', position__time=np.array([0.0, np.nan]))
particles('strings.h5', None, position__value=np.array([[[b'a', b'b', b'c']]]))
with h5py.File('arrayoffset.h5', 'w') as f:
    f.create_dataset('particles/all/position/value', data=np.zeros((2, 1, 3)))
    f.create_dataset('particles/all/position/step', data=1).attrs['offset'] = np.arange(8.0)
with h5py.File('stringoffset.h5', 'w') as f:
    f.create_dataset('particles/all/position/value', data=np.zeros((2, 1, 3)))
    f.create_dataset('particles/all/position/step', data=1).attrs['offset'] = 'seven'
with h5py.File('declared.h5', 'w') as f:
    v = f.create_dataset('particles/all/position/value', shape=(10**9, 4, 3), chunks=(1, 4, 3), dtype='f4')
    v[0] = np.ones((4, 3))
# Data of other files: a link, raw storage, a virtual dataset, and a soft
# link that leads through an external one.
with h5py.File('other.h5', 'w') as f:
    f.create_dataset('value', data=np.ones((2, 1, 3)))
    f.create_dataset('particles/all/position/value', data=np.ones((2, 1, 3)))
open('raw.bin', 'wb').write(bytes(24))
with h5py.File('extlink.h5', 'w') as f:
    f['particles/all/position/value'] = h5py.ExternalLink('other.h5', '/value')
with h5py.File('extgroup.h5', 'w') as f:
    f.create_group('particles')['all'] = h5py.ExternalLink('other.h5', '/particles/all')
with h5py.File('softext.h5', 'w') as f:
    f['elsewhere'] = h5py.ExternalLink('other.h5', '/particles/all')
    f.create_group('particles/all')['position'] = h5py.SoftLink('/elsewhere/position')
with h5py.File('softparticles.h5', 'w') as f:
    f['elsewhere'] = h5py.ExternalLink('other.h5', '/')
    f['particles'] = h5py.SoftLink('/elsewhere/particles')
with h5py.File('extraw.h5', 'w') as f:
    f.create_dataset('particles/all/position/value', shape=(2, 1, 3), dtype='f4', external=[('raw.bin', 0, 24)])
with h5py.File('virtual.h5', 'w') as f:
    layout = h5py.VirtualLayout(shape=(2, 1, 3), dtype='f8')
    layout[:] = h5py.VirtualSource('other.h5', 'value', shape=(2, 1, 3))
    f.create_group('particles/all/position').create_virtual_dataset('value', layout)
import os
os.mkfifo('fifo.h5')
os.symlink('/dev/zero', 'zero.h5')
)");
    // A failure here keeps Qt Test from running the other functions, which would otherwise report
    // files that were not made.
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // This file is stored in the source tree rather than made by the script. The copy lets
    // badFiles find it through m_dir like the others.
    QVERIFY(QFile::copy(QStringLiteral(VELLISK_SOURCE_DIR "/tests/data/h5md/library-abort.h5"),
                        m_dir.filePath(QStringLiteral("library-abort.h5"))));
}

// Particles are numbered by group, then by ascending id, whatever the order of the file's rows.
// The comparisons below pick rows where file order and id order differ, so a reader that ignored
// the ids would fail.
void H5mdReaderTest::groupsAndIds()
{
    // An empty selection reads the whole file: four rows, since beads has four samples and atoms
    // three.
    const auto t = H5mdReader({}).read(m_dir.filePath("two.h5md"));
    QCOMPARE(t->summary().format, QStringLiteral("H5MD"));
    QCOMPARE(t->groups(), (QStringList{"atoms", "beads"}));
    // The atoms' positions have z, the beads' none.
    QCOMPARE(t->summary().columns,
             (QStringList{"particle=group and id", "x=position/value", "y=position/value", "z=position/value"}));
    // atoms 3, 5, 8, then beads 10, 20.
    QCOMPARE(t->particleCount(), 5);
    // Atoms' ids come as 5, 3, -1, then 3, 5, 8, then 8, 3, 5. Their union without the fill value
    // is 3, 5, 8, and the beads' fixed ids 20, 10 follow in sorted order.
    const std::int64_t ids[5] = {3, 5, 8, 10, 20};
    for (int p = 0; p < 5; ++p) {
        QCOMPARE(t->particles()[std::size_t(p)].id, ids[p]);
        QCOMPARE(t->particles()[std::size_t(p)].group, p < 3 ? 0 : 1);
    }
    QCOMPARE(t->particleText(3), QStringLiteral("beads 10"));
    QCOMPARE(t->rowCount(), 4);
    // float64 rounded once to float; rows follow the ids.
    QCOMPARE(t->point(0, 0)[0], 1.0f);
    // Particle 1 is atom 5, which stands in file row 0 of the first sample, so its y is 0.2. The
    // expected value is rounded from double to float once, as the reader must do it, because the
    // comparison allows no other rounding.
    QCOMPARE(t->point(0, 1)[1], float(0.2));
    QVERIFY(std::isnan(t->point(0, 2)[0])); // the fill value: no particle
    QCOMPARE(t->point(1, 0)[2], float(0.35));
    // In the third sample the ids are 8, 3, 5, so atom 5 is the file's last row and its x is 7.
    QCOMPARE(t->point(2, 1)[0], 7.0f);
    QVERIFY(std::isnan(t->point(3, 0)[0])); // atoms have three samples only
    // beads: 2-D, z is 0; ids 20, 10 in the file's rows.
    QCOMPARE(t->point(0, 3)[0], 2.0f);
    // A missing third dimension reads as 0, while a missing particle reads as NaN; the two must
    // stay distinguishable.
    QCOMPARE(t->point(0, 3)[2], 0.0f);
    // Particle 4 is bead 20, in file row 0, whose fourth sample is 7, 7.
    QCOMPARE(t->point(3, 4)[1], 7.0f);
    QCOMPARE(t->stepLabel(0), 100.0); // the first group's label where both have one
    // Only beads has a sample here. Its interval of 100 with offset 100 gives the labels 100, 200,
    // 300, 400, so sample 3 is labelled 400.
    QCOMPARE(t->stepLabel(3), 400.0);
    QCOMPARE(t->summary().stop, ReadSummary::Stop::EndOfData);
}

void H5mdReaderTest::selectionStops()
{
    // First step 1, stride 1, two steps: samples 1 and 2 of the file become table rows 0 and 1.
    const auto t = H5mdReader(StepSelection{1, 1, 2}).read(m_dir.filePath("two.h5md"));
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->point(0, 0)[0], float(0.15));
    // Row 1 is the file's sample 2, and particle 3 is bead 10 in file row 1, which holds 6, 6
    // there.
    QCOMPARE(t->point(1, 3)[0], 6.0f);
    // The reading ends at the last step asked for, not at the end of the data, as atoms' and
    // beads' later samples are not wanted. The summary has to tell the two endings apart.
    QCOMPARE(t->summary().stop, ReadSummary::Stop::LastRequestedStep);
    // Atom 8 is absent from the first sample but present in the selected ones, so all five
    // particles remain.
    QCOMPARE(t->particleCount(), 5);
}

using Rows = QList<QList<double>>;

// The Python helper sets each particle's x to its own step or time, so a sample put in the wrong
// row shows up as a wrong x. NaN marks a row where that group has no sample.
void H5mdReaderTest::commonStepAxis_data()
{
    constexpr double n = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QString>("file");
    QTest::addColumn<Rows>("rows"); // each row: group a's x, group b's x
    QTest::addColumn<QList<double>>("labels");
    QTest::newRow("a group that starts later starts later") << "later.h5"
        << Rows{{0, n}, {1, n}, {2, n}, {3, n}, {4, n}, {5, 5}, {6, 6}, {7, 7}} << QList<double>{0, 1, 2, 3, 4, 5, 6, 7};
    // The rows are the sorted union of both groups' steps: 0, 10, 20 and 5, 15 give five rows, and
    // each group has gaps where only the other was sampled.
    QTest::newRow("samples between the other's") << "interleaved.h5"
        << Rows{{0, n}, {n, 5}, {10, n}, {n, 15}, {20, n}} << QList<double>{0, 5, 10, 15, 20};
    // Group a stores the interval 2 with offset 4, so its three samples fall on steps 4, 6, 8.
    // Group b has 6, 7, 8, and the shared steps 6 and 8 must merge into one row each.
    QTest::newRow("a fixed interval among steps") << "interval.h5"
        << Rows{{4, n}, {6, 6}, {n, 7}, {8, 8}} << QList<double>{4, 6, 7, 8};
    QTest::newRow("times alone") << "times.h5" << Rows{{0, n}, {0.5, 0.5}, {1, 1}} << QList<double>{0, 0.5, 1};
    // Group b has neither steps nor times, so there is no common axis to place it on. Samples are
    // then paired by index, and the labels come from group a, the one that has them.
    QTest::newRow("steps in one group only: by sample") << "mixed.h5" << Rows{{10, 1}, {20, 2}, {30, n}}
                                                         << QList<double>{10, 20, 30};
}

// The samples of every group on one step axis, as a table of the same
// steps would draw them.
void H5mdReaderTest::commonStepAxis()
{
    QFETCH(QString, file);
    QFETCH(Rows, rows);
    QFETCH(QList<double>, labels);
    const auto t = H5mdReader({}).read(m_dir.filePath(file));
    // The files have no ids and one particle a group, so particle 0 belongs to group a and
    // particle 1 to group b.
    QCOMPARE(t->particleCount(), 2);
    QCOMPARE(t->rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int p = 0; p < 2; ++p) {
            const double x = t->point(r, p)[0];
            // NaN is unequal even to itself, so an expected gap is tested with isnan before any
            // comparison of values.
            QVERIFY2(std::isnan(rows[r][p]) ? std::isnan(x) : x == float(rows[r][p]),
                     qPrintable(QStringLiteral("row %1, particle %2: %3").arg(r).arg(p).arg(x)));
        }
        QCOMPARE(t->stepLabel(r), labels[r]);
    }
}

// Ids at the ends of 64 bits are particles like any other.
void H5mdReaderTest::extremeIds()
{
    const auto t = H5mdReader({}).read(m_dir.filePath("extremes.h5"));
    QCOMPARE(t->particleCount(), 3);
    // The file lists the ids as largest, smallest, 0 with x 1, 2, 3. Sorted, they give x 2, 3, 1.
    // An order found by subtracting ids would overflow here, so the ids have to be compared
    // directly.
    const std::int64_t ids[3] = {std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<std::int64_t>::max()};
    const float xs[3] = {2, 3, 1};
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(t->particles()[std::size_t(p)].id, ids[p]);
        QCOMPARE(t->point(0, p)[0], xs[p]);
    }
}

// A fixed list of ids as the particles of every sample: in any order, its
// fill value no particle, an id given twice told.
void H5mdReaderTest::fixedIds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QList<float>>("xs"); // at the first step, by particle
    QTest::addColumn<QString>("duplicate");
    QTest::newRow("in their order") << "extremes.h5" << QList<qint64>{std::numeric_limits<qint64>::min(), 0, std::numeric_limits<qint64>::max()}
                                    << QList<float>{2, 3, 1} << QString();
    // The ids 7, -1, 3 go with x 1, 2, 3. The row of -1 drops out, and sorting leaves id 3 with x
    // 3 and id 7 with x 1.
    QTest::newRow("the fill value among them") << "fillid.h5" << QList<qint64>{3, 7} << QList<float>{3, 1} << QString();
    // Both rows of id 4 hold zeros, so the expected x does not depend on which of them is kept.
    QTest::newRow("an id twice") << "twiceid.h5" << QList<qint64>{4} << QList<float>{0}
                                 << "particle 4 has two rows at drawing step 0";
}

void H5mdReaderTest::fixedIds()
{
    QFETCH(QString, file);
    QFETCH(QList<qint64>, ids);
    QFETCH(QList<float>, xs);
    QFETCH(QString, duplicate);
    const QString name = m_dir.filePath(file);
    // Declared outside the try, so that the checks at the end serve both outcomes: the tables
    // returned, or the partial tables carried by the error.
    std::shared_ptr<const ParticleTables> t;
    try {
        t = H5mdReader({}).read(name);
        // Reached only when the reading did not throw, which is wrong for a file with a duplicate
        // id.
        QVERIFY(duplicate.isEmpty());
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), name + QStringLiteral(": ") + duplicate);
        // A duplicate still leaves usable tables. The shared pointer keeps them alive after the
        // exception object is gone.
        t = e.partialTables();
    }
    QCOMPARE(t->particleCount(), ids.size());
    for (qsizetype p = 0; p < ids.size(); ++p) {
        QCOMPARE(t->particles()[std::size_t(p)].id, ids[p]);
        QCOMPARE(t->point(0, p)[0], xs[p]);
    }
}

// An answer of the reader process whose frames do not hold what they say
// is refused; one that does is read as written.
void H5mdReaderTest::framesChecked_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("dims");
    QTest::addColumn<int>("extraValues"); // points more than the samples and particles hold
    QTest::addColumn<bool>("taken");
    QTest::newRow("as written") << 0 << 3 << 0 << true;
    QTest::newRow("2-D") << 0 << 2 << 0 << true;
    // Three extra values are one whole 3-D point, so the count still divides evenly by the
    // dimensions. Checking divisibility alone would let this case through; the count has to equal
    // samples × particles × dimensions.
    QTest::newRow("a point too many") << 0 << 3 << 3 << false;
    QTest::newRow("a value too few") << 0 << 3 << -1 << false;
    QTest::newRow("four dimensions") << 0 << 4 << 0 << false;
    // The answer names a single group, so 0 is its only valid index; 1 is just past the end.
    QTest::newRow("a group not named") << 1 << 3 << 0 << false;
    QTest::newRow("a group below 0") << -1 << 3 << 0 << false;
}

void H5mdReaderTest::framesChecked()
{
    QFETCH(int, group);
    QFETCH(int, dims);
    QFETCH(int, extraValues);
    QFETCH(bool, taken);
    H5mdRows rows;
    rows.groups << QStringLiteral("all");
    H5mdRows::Frames f;
    f.group = group;
    f.dims = std::uint32_t(dims);
    // Two particles and two samples, both listed out of order: id 9 comes before 2, and sample 0
    // belongs to table row 1. A mix-up of either order changes the values checked below.
    f.ids = {9, 2};
    f.tableRows = {1, 0};
    // The values count up from 0, so each one tells its position: sample s, particle p, coordinate
    // c is (2s + p) × dims + c. With three dimensions that makes 12 values, 0 to 11.
    for (int v = 0; v < 2 * 2 * dims + extraValues; ++v)
        f.points.push_back(float(v));
    rows.frames.push_back(std::move(f));
    rows.lastDrawingStep = 1;
    // An anonymous file in memory stands in for the reader process's output, so the encoding is
    // tested without starting a process.
    const int fd = int(::syscall(SYS_memfd_create, "frames", 0u));
    QVERIFY(fd >= 0 && rows.writeTo(fd));
    // Seeking to the end gives the number of bytes written, wherever writing left the file
    // position.
    const off_t length = ::lseek(fd, 0, SEEK_END);
    // The mapping stays valid after the descriptor is closed, until munmap at the end.
    void *mapped = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    QVERIFY(mapped != MAP_FAILED);
    std::optional<H5mdRows> back = H5mdRows::read(static_cast<const char *>(mapped), std::size_t(length));
    QCOMPARE(back.has_value(), taken);
    if (taken) {
        // The decoded rows are moved from here, so back must not be used for its content
        // afterwards.
        const auto t = std::move(*back).tables(QStringLiteral("f.h5"), StepSelection{});
        QCOMPARE(t->particleCount(), 2); // ids 2, 9
        QCOMPARE(t->rowCount(), 2);
        const float d = float(dims);
        // Sample 0 is table row 1: id 9 first, then 2.
        QCOMPARE(t->point(1, 1)[0], 0.0f);
        QCOMPARE(t->point(1, 0)[0], d);
        // Row 0 is sample 1, and particle 1 is id 9, the first in that sample: with three
        // dimensions its y is value 2 × 3 + 1 = 7.
        QCOMPARE(t->point(0, 1)[1], 2 * d + 1);
        // Id 2 in sample 1 starts at value 9 with three dimensions, so its z is 11. With two there
        // is no z in the frame and the table fills in 0.
        QCOMPARE(t->point(0, 0)[2], dims == 3 ? 3 * d + 2 : 0.0f);
    }
    ::munmap(mapped, std::size_t(length));
}

// The reasons are matched word for word, after the file's path and a colon. Changing a message in
// the reader, or a file name in the Python script, means changing the row here.
void H5mdReaderTest::badFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("rowsRead"); // before the fault
    QTest::newRow("no /particles") << "nothing.h5" << "dataset /particles is missing: this is no H5MD file" << 0;
    QTest::newRow("no position") << "nopositions.h5" << "dataset /particles holds no group with position/value" << 0;
    QTest::newRow("wrong shape") << "flat.h5" << "dataset /particles/all/position/value is not [step][particle][dimension] with 2 or 3 dimensions" << 0;
    // The file has three particles but four ids.
    QTest::newRow("ids do not fit") << "badids.h5" << "dataset /particles/all/id does not match position/value's shape" << 0;
    QTest::newRow("not HDF5") << "text.h5" << "is not an HDF5 file" << 0;
    // The script never creates this name.
    QTest::newRow("missing") << "missing.h5" << "cannot be opened" << 0;
    const QString notWhole = QStringLiteral("dataset /particles/all/id holds an id that is not a whole number within ±2^63");
    QTest::newRow("id NaN") << "floatids0.h5" << notWhole << 0;
    QTest::newRow("id 1e300") << "floatids1.h5" << notWhole << 0;
    QTest::newRow("id 2.5") << "floatids2.h5" << notWhole << 0;
    QTest::newRow("id -inf") << "floatids3.h5" << notWhole << 0;
    // The largest unsigned 64-bit number does not fit a signed id; a plain conversion would turn
    // it into -1.
    QTest::newRow("id 2^64 - 1") << "bigid.h5" << notWhole << 0;
    // Ids stored per sample are checked as the samples are read. Sample 0 holds 1, 2 and is kept;
    // the NaN comes in sample 1, so one row was read before the fault.
    QTest::newRow("id NaN at a sample") << "idvalues.h5"
        << "dataset /particles/all/id/value holds an id that is not a whole number within ±2^63 at sample 1" << 1;
    QTest::newRow("steps 0.5, 1.5") << "fracsteps.h5"
        << "dataset /particles/all/position/step holds a step that is not a whole number within ±2^63" << 0;
    QTest::newRow("a box NaN at a sample") << "nanbox.h5"
        << "dataset /particles/all/box/edges/value holds an edge that is not a finite number" << 1;
    QTest::newRow("time NaN") << "nantimes.h5" << "dataset /particles/all/position/time holds a time that is not a finite number" << 0;
    QTest::newRow("positions of text") << "strings.h5"
        << "dataset /particles/all/position/value does not hold plain numbers (integers or floating-point numbers)" << 0;
    QTest::newRow("an array as offset") << "arrayoffset.h5"
        << "dataset /particles/all/position/step has an attribute offset that is not one number" << 0;
    QTest::newRow("a text as offset") << "stringoffset.h5"
        << "dataset /particles/all/position/step has an attribute offset that is not one number" << 0;
    // The shape declares 10^9 × 4 × 3 floats of 4 bytes, 4.8e10 bytes, but one chunk of 12 floats
    // was written, 48 bytes. The reading must refuse this before it allocates room for the
    // declared size.
    QTest::newRow("declared far beyond the stored bytes") << "declared.h5"
        << "dataset /particles/all/position/value declares 1000000000 × 4 × 3 values (4.8e+10 bytes), more than its 48 stored bytes can hold" << 0;
    const QString elsewhere = QStringLiteral("a data file is read only from itself");
    QTest::newRow("external link") << "extlink.h5"
        << "dataset /particles/all/position/value is an external link to another file: " + elsewhere << 0;
    QTest::newRow("external link to the group") << "extgroup.h5"
        << "dataset /particles/all is an external link to another file: " + elsewhere << 0;
    // The position is a soft link within the file, yet its path passes through an external one.
    // Looking at the last link alone would not reveal that, so the message names the file actually
    // reached.
    QTest::newRow("soft link through an external one") << "softext.h5"
        << "dataset /particles/all/position/value leads to another file (other.h5) through an external link: " + elsewhere << 0;
    QTest::newRow("/particles through an external link") << "softparticles.h5"
        << "dataset /particles leads to another file (other.h5) through an external link: " + elsewhere << 0;
    QTest::newRow("external raw storage") << "extraw.h5"
        << "dataset /particles/all/position/value keeps its values in other files (external storage): " + elsewhere << 0;
    QTest::newRow("virtual dataset") << "virtual.h5"
        << "dataset /particles/all/position/value is a virtual dataset, made of other datasets and files: " + elsewhere << 0;
    // Opening a FIFO for reading normally blocks until something opens it for writing, and
    // /dev/zero has no end, so the kind of file has to be checked before its content is read.
    QTest::newRow("a FIFO") << "fifo.h5" << "is not a regular file (it is a FIFO)" << 0;
    QTest::newRow("a device") << "zero.h5" << "is not a regular file (it is a character device)" << 0;
    // The library runs in its own process, so its abort ends that process and reaches the caller
    // as an ordinary FormatError.
    QTest::newRow("the library crashes") << "library-abort.h5"
        << "is damaged: the HDF5 library's reading of it was killed by signal 6 (Aborted)" << 0;
}

void H5mdReaderTest::badFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFETCH(int, rowsRead);
    const QString name = m_dir.filePath(file);
    try {
        H5mdReader({}).read(name);
        // QFAIL returns from the function, so a file read without an error cannot pass.
        QFAIL("no error");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), name + QStringLiteral(": ") + reason);
        QCOMPARE(e.partial().summary().stop, ReadSummary::Stop::Error);
        // The error carries the rows finished before the fault; most cases fail before the first
        // sample and expect none.
        QCOMPARE(e.partial().rowCount(), rowsRead);
    }
}

// A file written to while the reader process reads it is told so, once,
// rather than read as whatever the bytes gave at each moment. The file is
// grown as soon as the reader process is seen; a reading that ends before
// it is seen is tried again.
void H5mdReaderTest::changedWhileRead()
{
    // The check uses the main thread's own entry; the file is present for a thread whether or not
    // it has children.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/task/%1/children").arg(::syscall(SYS_gettid))))
        QSKIP("this kernel does not list a thread's children");
    const QString name = m_dir.filePath(QStringLiteral("growing.h5"));
    for (int attempt = 0; attempt < 50; ++attempt) {
        QFile::remove(name);
        // A fresh copy for each attempt, as the one before may already have been grown.
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("two.h5md")), name));
        const qint64 size = QFileInfo(name).size();
        // The kernel lists children by the thread that started them, so the watching loop needs
        // the id of the reading thread, not of the process. It stays 0 until that thread has set
        // it.
        std::atomic<pid_t> readerThread{0};
        std::atomic<bool> done{false};
        // Written by the reading thread and looked at only after join, so it needs no lock.
        QString message;
        std::thread reading([&] {
            readerThread = pid_t(::syscall(SYS_gettid));
            try {
                H5mdReader({}).read(name);
            } catch (const FormatError &e) {
                message = e.message();
            }
            done = true;
        });
        while (readerThread == 0) {
        }
        // The process is listed until it is waited for, and the file is
        // looked at again only after that: grown while it is listed, the
        // file has changed within the reading.
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(readerThread.load()));
        const auto running = [&] {
            // The entry disappears with its thread, so a failed open counts as nothing running. It
            // is opened anew for each look, because the kernel makes its content at the time of
            // reading.
            if (!children.open(QIODevice::ReadOnly))
                return false;
            const bool listed = !children.readAll().trimmed().isEmpty();
            children.close();
            return listed;
        };
        bool grown = false, tried = false;
        while (!done && !tried) {
            if (running()) {
                QFile file(name);
                QVERIFY(file.open(QIODevice::Append) && file.write("more") == 4);
                // Closing writes out the buffered bytes, so the file has really grown before the
                // process is looked for again.
                file.close();
                tried = true;
                // Seeing the process before the append is not enough, as it may have ended in
                // between. Only if it is still listed afterwards did the change fall within the
                // reading.
                grown = running();
            }
        }
        reading.join();
        if (!grown)
            continue;
        // The sizes are part of the message: four bytes were appended, so the second is the first
        // plus 4.
        QCOMPARE(message, name + QStringLiteral(": changed while it was read (from %1 to %2 bytes): read it once it is written")
                                     .arg(size).arg(size + 4));
        return;
    }
    // Fifty attempts without a hit count as a failure, not as a skip, so the check cannot quietly
    // stop testing anything.
    QFAIL("the reader process was never seen running");
}

// The reader process's progress reaches the reading's watched progress,
// and a reading no longer wanted ends it: Cancelled, no tables.
void H5mdReaderTest::progressAndCancel()
{
    ReadProgress progress;
    {
        // The reader is not handed the progress: it reports to the one being watched. The block
        // ends this watch before the second one begins.
        const ReadProgress::Watch watch(progress);
        const auto t = H5mdReader({}).read(m_dir.filePath("two.h5md"));
        QCOMPARE(t->particleCount(), 5);
    }
    // The percentage stays readable after the watch has ended.
    QCOMPARE(progress.percent(), 100);
    ReadProgress cancelled;
    // Cancelled before the reading starts, so the outcome does not depend on how fast the small
    // file is read.
    cancelled.cancel();
    const ReadProgress::Watch watch(cancelled);
    QVERIFY_THROWS_EXCEPTION(ReadProgress::Cancelled, H5mdReader({}).read(m_dir.filePath("two.h5md")));
}

VELLISK_TEST_GUILESS_MAIN(H5mdReaderTest)

} // namespace tst_h5mdreader

#include "tst_h5mdreader.moc"
