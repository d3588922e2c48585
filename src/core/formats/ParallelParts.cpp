/*
 * Spreads numbered parts over the calling thread and its helpers through one shared counter, and
 * reports a failure only after every thread has finished.
 */
#include "ParallelParts.h"

#include "UsableProcessors.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

int parallelPartCount()
{
    return std::clamp(usableProcessorCount(), 1, 8);
}

void runParallelParts(int parts, const std::function<void(int part)> &part)
{
    if (parts <= 0)
        return;
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
    // Parts are taken in order from a shared counter, so a slow part does not
    // hold the others back.
    std::atomic<int> nextPart{0};
    const auto work = [&]() {
        for (int p; (p = nextPart.fetch_add(1, std::memory_order_relaxed)) < parts;) {
            try {
                part(p);
            } catch (...) {
                // Each part writes only its own slot, so no lock is needed. The thread goes on to
                // the next part, so one failure does not stop the others.
                errors[std::size_t(p)] = std::current_exception();
            }
        }
    };
    const int threads = std::min(parts, parallelPartCount());
    std::vector<std::jthread> helpers;
    helpers.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The errors are read only after the join, when no helper can still write one.
    helpers.clear(); // joins
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}
