/*
 * Works through numbered files on several threads, sixteen at a time, with one shared atomic
 * counter handing out the groups. run() copies the hook, starts the helper threads, works as
 * thread 0 itself and joins the helpers before it looks at a failure or a cancelled load. The hook
 * is the one piece of state that outlives a run, and a mutex guards it.
 */
#include "FileGroups.h"

#include "LoadControl.h"
#include "UsableProcessors.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace FileGroups {

namespace {

constexpr int MaxThreads = 8;

std::mutex hookLock;
FileHook fileHook;

FileHook currentFileHook()
{
    const std::lock_guard lock(hookLock);
    return fileHook;
}

} // namespace

void setFileHook(FileHook hook)
{
    const std::lock_guard lock(hookLock);
    fileHook = std::move(hook);
}

int defaultThreads()
{
    // VELLISK_LOAD_THREADS sets the count, for comparisons and for machines
    // where the processors are better left to others.
    bool given = false;
    // Zero, a negative value or text that is not a number falls through to the processor count; 12
    // gives 8.
    const int wanted = qEnvironmentVariableIntValue("VELLISK_LOAD_THREADS", &given);
    if (given && wanted > 0)
        return std::min(wanted, MaxThreads);
    return std::clamp(usableProcessorCount(), 1, MaxThreads);
}

int threadsFor(std::size_t files, int threads)
{
    // Rounds up, so 40 files make (40 + 15) / 16 = 3 groups and use at most 3 threads. No files
    // still count as one group, because the caller's thread takes part in every run.
    const std::size_t groups = std::max<std::size_t>((files + RowsPerGroup - 1) / RowsPerGroup, 1);
    return int(std::min<std::size_t>(std::size_t(threads > 0 ? threads : defaultThreads()), groups));
}

void run(std::size_t files, int threads, const std::function<void(int thread, std::size_t file)> &work,
         const std::function<void(std::size_t filesDone)> &progress, LoadControl *control)
{
    const FileHook hook = currentFileHook();
    const std::size_t groups = (files + RowsPerGroup - 1) / RowsPerGroup;
    std::atomic<std::size_t> nextGroup{0};
    std::atomic<std::size_t> filesDone{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto worker = [&](int thread) {
        try {
            // fetch_add returns the old value, so no group is handed out twice. The counter needs
            // no stronger order, as joining the threads is what makes their results visible to the
            // caller.
            for (std::size_t g; (g = nextGroup.fetch_add(1, std::memory_order_relaxed)) < groups;) {
                const std::size_t last = std::min(files, (g + 1) * RowsPerGroup);
                for (std::size_t file = g * RowsPerGroup; file < last; ++file) {
                    if (control && control->cancelled())
                        return;
                    if (hook)
                        hook(file);
                    work(thread, file);
                }
                if (control)
                    control->addFilesDone(last - g * RowsPerGroup);
                const std::size_t done = filesDone.fetch_add(last - g * RowsPerGroup, std::memory_order_relaxed) +
                                         (last - g * RowsPerGroup);
                if (thread == 0 && progress)
                    progress(done);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
            // With the counter at the end the other threads find no further group, though they
            // still finish the one they hold.
            nextGroup.store(groups, std::memory_order_relaxed);
        }
    };

    const int helpers = threadsFor(files, threads) - 1;
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(helpers));
    for (int i = 1; i <= helpers; ++i)
        pool.emplace_back(worker, i);
    worker(0);
    for (std::thread &t : pool)
        t.join();
    // The helpers are joined by now, so failure is read without its lock. It goes before the
    // cancel test, so an exception is passed on even from a cancelled run.
    if (failure)
        std::rethrow_exception(failure);
    if (control && control->cancelled())
        return;
    if (progress)
        progress(files);
}

} // namespace FileGroups
