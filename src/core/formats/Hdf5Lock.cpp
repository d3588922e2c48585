/*
 * Hands every caller the same process-wide mutex.
 */
#include "Hdf5Lock.h"

std::mutex &hdf5Lock()
{
    // Built once, at the first call, even if threads race.
    static std::mutex lock;
    return lock;
}
