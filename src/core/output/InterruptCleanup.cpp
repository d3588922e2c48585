#include "InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace InterruptCleanup {

namespace {

// A fixed table, so that the handler reads it without locks or allocation.
// Each slot's path belongs to whoever moved the slot out of Free or Ready:
//   Free -> Claiming        a thread registering a path, which it copies in;
//   Claiming -> Ready       published: the path is whole and stays as it is;
//   Ready -> Free           the owner releasing it;
//   Ready -> Releasing      the handler, which alone then reads the path, and
//                           keeps the slot until the process ends.
// The handler thus never reads a path that another thread may be changing,
// and an owner that loses the slot to the handler leaves it alone.
enum State : int { Free, Claiming, Ready, Releasing };
constexpr int Slots = 32;
constexpr std::size_t PathBytes = 4096;
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free slot states");

struct Slot
{
    std::atomic<int> state{Free};
    char path[PathBytes];
};
Slot table[Slots];

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removeAndExit(int signal)
{
    for (Slot &s : table) {
        int expected = Ready;
        if (s.state.compare_exchange_strong(expected, Releasing, std::memory_order_acquire))
            ::unlink(s.path);
    }
    // The signal is blocked while its handler runs: once this returns, it
    // takes its default action and ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

} // namespace

void installHandlers()
{
    struct sigaction action {};
    action.sa_handler = removeAndExit;
    // One cleanup at a time: the other signals wait until it has ended the process.
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : handledSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}

int add(const QByteArray &path)
{
    if (std::size_t(path.size()) >= PathBytes)
        return -1;
    for (int i = 0; i < Slots; ++i) {
        int expected = Free;
        if (table[i].state.compare_exchange_strong(expected, Claiming, std::memory_order_acquire)) {
            std::memcpy(table[i].path, path.constData(), std::size_t(path.size()) + 1);
            table[i].state.store(Ready, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void release(int slot)
{
    if (slot < 0 || slot >= Slots)
        return;
    int expected = Ready;
    table[slot].state.compare_exchange_strong(expected, Free, std::memory_order_release, std::memory_order_relaxed);
}

} // namespace InterruptCleanup
