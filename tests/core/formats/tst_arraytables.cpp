/*
 * Checks that tables viewed over a caller's float array show its points in place, count its gaps
 * and can be read under a registered name. Each test fills a Layout with computed values, hands
 * its data pointer and strides to ArrayTables::view with a StepSelection, and compares the tables
 * with the values or addresses expected. The view points into the Layout's vector, so the Layout
 * has to outlive the tables. The memory test reaches view through a callable registered in
 * MemoryTables and run by way of ParticleFormats.
 */
#include "TestProgram.h"
#include "ArrayTables.h"
#include "MemoryTables.h"
#include "ParticleFormats.h"
#include "VelliskError.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace tst_arraytables {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Particle p's point at step k, distinct for every p, k and coordinate.
float value(std::int64_t p, std::int64_t k, int c) { return float(p * 1000 + k * 10 + c); }

// `particles` x `steps` points laid out with the particles or the steps
// outermost, NaN from step `end` of every particle on.
struct Layout
{
    std::vector<float> points;
    // Both strides count floats, not points or bytes: particle p at step k has its x at p *
    // particleStride + k * stepStride, with y and z right after it.
    std::int64_t particleStride, stepStride;
};

// An end equal to steps leaves no NaN at all, and an end of 0 makes every point NaN.
Layout layout(std::int64_t particles, std::int64_t steps, bool particlesOuter, std::int64_t end)
{
    Layout l;
    l.points.resize(std::size_t(particles * steps * 3));
    // With 3 particles and 7 steps, particles outermost gives strides of 21 and 3, steps outermost
    // 3 and 9.
    l.particleStride = particlesOuter ? steps * 3 : 3;
    l.stepStride = particlesOuter ? 3 : particles * 3;
    for (std::int64_t p = 0; p < particles; ++p) {
        for (std::int64_t k = 0; k < steps; ++k) {
            for (int c = 0; c < 3; ++c)
                l.points[std::size_t(p * l.particleStride + k * l.stepStride + c)] = k < end ? value(p, k, c) : NaN;
        }
    }
    return l;
}

class ArrayTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void pointsInPlace_data();
    void pointsInPlace();
    void memoryNamesAreFilesOfTheirOwnKind();
    void gapsCountedForAWholeSummary_data();
    void gapsCountedForAWholeSummary();
};

void ArrayTablesTest::pointsInPlace_data()
{
    QTest::addColumn<bool>("particlesOuter");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("stride");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("rows");
    // A count of 801 exceeds the 7 steps, so the array's end limits the rows here, not the
    // selection.
    QTest::newRow("particles outermost, every step") << true << 0LL << 1LL << 801LL << 7LL << 7LL;
    QTest::newRow("steps outermost, every step") << false << 0LL << 1LL << 801LL << 7LL << 7LL;
    // Takes steps 2, 4 and 6, hence three rows.
    QTest::newRow("a first step and a stride") << true << 2LL << 2LL << 801LL << 7LL << 3LL;
    QTest::newRow("at most two rows") << false << 1LL << 1LL << 2LL << 7LL << 2LL;
    // Only steps 0 to 3 hold points; the three NaN steps after them must give no rows.
    QTest::newRow("ends at the last step with a point") << true << 0LL << 1LL << 801LL << 4LL << 4LL;
    QTest::newRow("no point at all") << false << 0LL << 1LL << 801LL << 0LL << 0LL;
    // Step 9 lies outside the array, which has to give an empty table rather than an error.
    QTest::newRow("a first step past the last point") << true << 9LL << 1LL << 801LL << 7LL << 0LL;
}

// Each row's points are the array's own, at the selection's steps, and the
// rows end where a table's would, after the last step with a point.
void ArrayTablesTest::pointsInPlace()
{
    QFETCH(bool, particlesOuter);
    QFETCH(qint64, first);
    QFETCH(qint64, stride);
    QFETCH(qint64, count);
    QFETCH(qint64, end);
    QFETCH(qint64, rows);
    const std::int64_t particles = 3, steps = 7;
    const Layout l = layout(particles, steps, particlesOuter, end);
    StepSelection selection;
    selection.first = first;
    selection.stride = stride;
    selection.count = count;
    const auto tables =
        ArrayTables::view(l.points.data(), particles, steps, l.particleStride, l.stepStride, selection, "array");
    QCOMPARE(tables->rowCount(), rows);
    QCOMPARE(tables->particleCount(), particles);
    QCOMPARE(tables->particleText(2), QStringLiteral("2"));
    for (std::int64_t r = 0; r < rows; ++r) {
        // Row r stands for step first + r * stride: with a first step and a stride of 2, row 1 is
        // step 4.
        const std::int64_t k = first + r * stride;
        QCOMPARE(tables->drawingStep(r), k);
        QCOMPARE(tables->stepLabel(r), double(k));
        for (std::int64_t p = 0; p < particles; ++p) {
            const float *point = tables->point(r, p);
            // Compares addresses, not coordinates, so a view that copied the points would fail
            // even with equal values.
            QCOMPARE(point, l.points.data() + p * l.particleStride + k * l.stepStride);
            QCOMPARE(point[2], value(p, k, 2));
        }
    }
}

void ArrayTablesTest::gapsCountedForAWholeSummary_data()
{
    QTest::addColumn<bool>("particlesOuter");
    QTest::newRow("particles outermost") << true;
    QTest::newRow("steps outermost") << false;
}

// Every NaN point among the rows counts, in whichever band of the array it
// lies; a drawing's tables leave the count alone.
void ArrayTablesTest::gapsCountedForAWholeSummary()
{
    QFETCH(bool, particlesOuter);
    const std::int64_t particles = 9, steps = 7;
    Layout l = layout(particles, steps, particlesOuter, steps);
    const std::pair<std::int64_t, std::int64_t> holes[] = {{0, 3}, {4, 0}, {8, 6}, {8, 2}};
    // Only x becomes NaN; y and z keep their values, and the point must still count as a gap.
    for (const auto &[p, k] : holes)
        l.points[std::size_t(p * l.particleStride + k * l.stepStride)] = NaN;
    StepSelection selection;
    selection.countAll = true;
    const auto counted =
        ArrayTables::view(l.points.data(), particles, steps, l.particleStride, l.stepStride, selection, "array");
    QCOMPARE(counted->summary().gaps, 4);
    const auto drawn =
        ArrayTables::view(l.points.data(), particles, steps, l.particleStride, l.stepStride, StepSelection{}, "array");
    QCOMPARE(drawn->summary().gaps, 0);
    // Particle 8 has no point at step 6, but the other particles do, so the last row stays.
    QCOMPARE(drawn->rowCount(), steps);
}

// A registered name is read as a file of its own kind, and is no name of
// anything once it is withdrawn.
void ArrayTablesTest::memoryNamesAreFilesOfTheirOwnKind()
{
    const Layout l = layout(2, 5, true, 5);
    const QString name = QStringLiteral("points.csv");
    QCOMPARE(ParticleFormats::kindOf(name), ParticleFormats::Kind::LongTable);
    // The callable holds a reference to l, so the name must not be read after l is gone.
    MemoryTables::add(name, [&](const StepSelection &selection) {
        return ArrayTables::view(l.points.data(), 2, 5, l.particleStride, l.stepStride, selection, "array");
    });
    QCOMPARE(ParticleFormats::kindOf(name), ParticleFormats::Kind::Memory);
    QVERIFY(ParticleFormats::isParticleFile(name));
    const auto tables = ParticleFormats::read(name, StepSelection{});
    QCOMPARE(tables->rowCount(), 5);
    QCOMPARE(tables->summary().format, QStringLiteral("array"));
    // With the registration gone, the ending .csv decides the kind again.
    MemoryTables::remove(name);
    QCOMPARE(ParticleFormats::kindOf(name), ParticleFormats::Kind::LongTable);
    QVERIFY_THROWS_EXCEPTION(VelliskError, MemoryTables::read(name, StepSelection{}));
}

VELLISK_TEST_GUILESS_MAIN(ArrayTablesTest)

} // namespace tst_arraytables

#include "tst_arraytables.moc"
