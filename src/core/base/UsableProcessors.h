#pragma once

// The number of processors this process may run on: those of its affinity
// mask (as `taskset` or a container's CPU set leaves it), not every
// processor of the machine. At least 1. Threads that split work use this,
// so that two allowed processors get two threads, not one per core of the
// machine waiting on each other.
int usableProcessorCount();
