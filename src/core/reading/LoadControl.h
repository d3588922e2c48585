#pragma once

#include <atomic>
#include <cstddef>

// What a load of many files on other threads and the thread waiting for it
// tell each other: how far the load is, and that it is no longer wanted.
// Every member may be used from any thread.
class LoadControl
{
public:
    explicit LoadControl(std::size_t files) : m_files(files) {}
    LoadControl(const LoadControl &) = delete;
    LoadControl &operator=(const LoadControl &) = delete;

    std::size_t files() const { return m_files; }
    std::size_t filesDone() const { return m_done.load(std::memory_order_relaxed); }
    void addFilesDone(std::size_t count) { m_done.fetch_add(count, std::memory_order_relaxed); }

    // The loading threads take no further file once this is called; what
    // they have read is incomplete and is thrown away.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    const std::size_t m_files;
    std::atomic<std::size_t> m_done{0};
    std::atomic<bool> m_cancelled{false};
};
