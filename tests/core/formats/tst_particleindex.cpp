/*
 * Builds a ParticleIndex from two columns of 64-bit ids and holds it against a sorted copy of the
 * same ids without duplicates. Each data row gives one list, which everyId() splits over the
 * columns before it checks the listing and then the place of every id.
 */
#include "TestProgram.h"
#include "ParticleIndex.h"

#include <QTest>

#include <algorithm>
#include <limits>

namespace tst_particleindex {

using Ids = std::vector<std::int64_t>;

class ParticleIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void everyId_data();
    void everyId();
};

void ParticleIndexTest::everyId_data()
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    QTest::addColumn<Ids>("ids");
    QTest::newRow("1..n") << Ids{3, 1, 2, 1};
    QTest::newRow("the two ends of 64 bits") << Ids{highest, lowest, highest};
    QTest::newRow("the lowest and its neighbour") << Ids{lowest + 1, lowest};
    QTest::newRow("the highest and its neighbour") << Ids{highest, highest - 1};
    // Here and in the next row the two ids lie 2^63 apart, one more than a signed 64-bit number
    // can hold.
    QTest::newRow("-1 and the highest") << Ids{highest, -1};
    QTest::newRow("0 and the lowest") << Ids{0, lowest};
    QTest::newRow("a dense run near the highest") << Ids{highest, highest - 2, highest - 1};
    QTest::newRow("sparse, beyond the dense limit") << Ids{0, std::int64_t(1) << 40, 5};
}

// Every id met is listed once, sorted, and found at its place: ids at the
// ends of 64 bits once wrapped the range and wrote outside the table.
void ParticleIndexTest::everyId()
{
    QFETCH(Ids, ids);
    // Needs at least one id. {3, 1, 2, 1} becomes {3} and {1, 2, 1}, so the index must merge both
    // columns into 1, 2, 3 and find 3 at place 2.
    const LargeColumn<std::int64_t> first(ids.begin(), ids.begin() + 1), rest(ids.begin() + 1, ids.end());
    const ParticleIndex index({&first, &rest});
    Ids expected = ids;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    QCOMPARE(index.ids(), expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(index.find(expected[i]), std::int32_t(i));
}

VELLISK_TEST_GUILESS_MAIN(ParticleIndexTest)

} // namespace tst_particleindex

#include "tst_particleindex.moc"
