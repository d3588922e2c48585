#pragma once

#include <atomic>
#include <cstdint>

// How far the reading of files on one thread is, for another thread to show,
// and whether it is still wanted. A reading of a text format looks at the
// progress its thread watches at every block it takes: it tells its bytes
// there, and once cancelled it ends with Cancelled. A reading through a
// reader process (H5MD, GROMACS, AMBER NetCDF) does the same with what the
// process tells.
class ReadProgress
{
public:
    // Not a VelliskError: no reader takes it for a fault of the file, keeping
    // what was read before it.
    struct Cancelled
    {
    };

    // While it lives, readings on the thread that made it tell `progress`.
    class Watch
    {
    public:
        explicit Watch(ReadProgress &progress);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

    private:
        ReadProgress *m_before;
    };

    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // The share of the file being read that has been read, in per cent; -1
    // while it is not known (no reading yet, or of a size not known).
    int percent() const { return m_percent.load(std::memory_order_relaxed); }

    // On the reading thread, at each block: `done` bytes of `total` (0 when
    // not known) taken. Throws Cancelled once the watched progress is.
    static void blockTaken(std::int64_t done, std::int64_t total);

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_percent{-1};
};
