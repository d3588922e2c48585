#include "InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace InterruptCleanup {

namespace {

// A fixed table, so that the handler reads it without locks or allocation.
enum State : int { Free, Filling, Ready };
constexpr int Slots = 32;
constexpr std::size_t PathBytes = 4096;

struct Slot
{
    std::atomic<int> state{Free};
    char path[PathBytes];
};
Slot table[Slots];

extern "C" void removeAndExit(int signal)
{
    for (Slot &s : table) {
        if (s.state.load(std::memory_order_acquire) == Ready)
            ::unlink(s.path);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void installHandlers()
{
    struct sigaction action {};
    action.sa_handler = removeAndExit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int add(const QByteArray &path)
{
    if (std::size_t(path.size()) >= PathBytes)
        return -1;
    for (int i = 0; i < Slots; ++i) {
        int expected = Free;
        if (table[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acq_rel)) {
            std::memcpy(table[i].path, path.constData(), std::size_t(path.size()) + 1);
            table[i].state.store(Ready, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void release(int slot)
{
    if (slot >= 0 && slot < Slots)
        table[slot].state.store(Free, std::memory_order_release);
}

} // namespace InterruptCleanup
