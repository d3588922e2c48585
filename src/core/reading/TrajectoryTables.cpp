#include "TrajectoryTables.h"

#include "TrajectoryReader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace {

// Files are handed out in groups whose rows fill whole cache lines of both
// tables, so two threads never write the same line.
constexpr std::size_t RowsPerGroup = 16;
constexpr int MaxThreads = 8;

constexpr float Unread = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Large tables go on huge pages where the system allows it on request: a
// few hundred page faults fewer for every megabyte. The allocation is not
// rounded up to whole huge pages (that would cost memory); the aligned part
// inside it is what the system can map so.
TrajectoryTables::Table TrajectoryTables::allocate(std::size_t count)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(float);
    void *const p = std::malloc(bytes);
    if (p == nullptr)
        throw std::bad_alloc();
    if (bytes >= 2 * HugePage) {
        const auto start = (reinterpret_cast<std::uintptr_t>(p) + HugePage - 1) & ~(HugePage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(HugePage - 1);
        if (end > start)
            ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    }
    return Table(static_cast<float *>(p));
}

void TrajectoryTables::Free::operator()(float *p) const
{
    std::free(p);
}

int TrajectoryTables::defaultThreads()
{
    // VELLISK_LOAD_THREADS sets the count, for comparisons and for machines
    // where the processors are better left to others.
    bool given = false;
    const int wanted = qEnvironmentVariableIntValue("VELLISK_LOAD_THREADS", &given);
    if (given && wanted > 0)
        return std::min(wanted, MaxThreads);
    return std::clamp(int(std::thread::hardware_concurrency()), 1, MaxThreads);
}

TrajectoryTables::TrajectoryTables(const QStringList &files, int points, int threads)
    : m_rows(std::size_t(files.size())), m_points(std::max(points, 0)),
      m_stride((m_rows + RowsPerGroup - 1) / RowsPerGroup * RowsPerGroup),
      m_x(allocate(m_stride * std::size_t(m_points))), m_y(allocate(m_stride * std::size_t(m_points)))
{
    const std::size_t groups = m_stride / RowsPerGroup;
    // The z each file read last; the last file that read one tells the result.
    std::vector<std::optional<float>> lastZ(m_rows);
    // The padding rows are never read; they are set all the same.
    for (std::size_t row = m_rows; row < m_stride; ++row) {
        for (int k = 0; k < m_points; ++k)
            m_x[index(row, k)] = m_y[index(row, k)] = Unread;
    }
    std::atomic<std::size_t> nextGroup{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t g; (g = nextGroup.fetch_add(1, std::memory_order_relaxed)) < groups;) {
                const std::size_t last = std::min(m_rows, (g + 1) * RowsPerGroup);
                for (std::size_t row = g * RowsPerGroup; row < last; ++row)
                    readFile(files[qsizetype(row)], row, lastZ[row]);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
            nextGroup.store(groups, std::memory_order_relaxed);
        }
    };

    const std::size_t helpers =
        std::min<std::size_t>(std::size_t(threads > 0 ? threads : defaultThreads()), std::max<std::size_t>(groups, 1)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);

    for (auto z = lastZ.rbegin(); z != lastZ.rend(); ++z) {
        if (*z) {
            m_lastZ = *z;
            break;
        }
    }
}

void TrajectoryTables::readFile(const QString &fileName, std::size_t row, std::optional<float> &lastZ)
{
    TrajectoryReader reader(fileName);
    // The reader never stores NaN (text that is not a number stores 0), so a
    // z still NaN at the end was never stored.
    float z = Unread;
    for (int k = 0; k < m_points; ++k) {
        float &x = m_x[index(row, k)];
        float &y = m_y[index(row, k)];
        x = y = Unread;
        if (reader.state() == TrajectoryReader::State::Good)
            reader.ReadPoint(x, y, z);
    }
    if (!std::isnan(z))
        lastZ = z;
}
