#include "UsableProcessors.h"

#include <sched.h>

#include <cerrno>

#include <algorithm>
#include <thread>

int usableProcessorCount()
{
    // A set sized for the machine's processors, grown while the kernel says
    // it is too small (machines with more than CPU_SETSIZE processors).
    int room = std::max(int(std::thread::hardware_concurrency()), CPU_SETSIZE);
    for (int tries = 0; tries < 8; ++tries, room *= 2) {
        cpu_set_t *set = CPU_ALLOC(room);
        if (!set)
            break;
        const std::size_t size = CPU_ALLOC_SIZE(room);
        CPU_ZERO_S(size, set);
        const int got = sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (got == 0)
            return std::max(count, 1);
        if (errno != EINVAL)
            break;
    }
    return std::max(int(std::thread::hardware_concurrency()), 1);
}
