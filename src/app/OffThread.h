#pragma once

#include "EventWait.h"

#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

// Runs `work` on a thread of its own while the windows' thread waits in
// `wait` (handling events once the work takes more than a moment), and
// returns what it returns or throws what it throws: reading a file never
// holds up the windows.
template <typename Work>
auto offThread(EventWait &wait, Work &&work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        ended.store(true, std::memory_order_release);
        wait.wake();
    });
    try {
        wait.until([&] { return ended.load(std::memory_order_acquire); });
    } catch (...) {
        worker.join();
        throw;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}
