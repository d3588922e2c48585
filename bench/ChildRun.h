#pragma once

// A program run as a child process of a benchmark, for its wall time, its
// processor time and its peak memory (the child's maximum resident set),
// which the benchmark's own memory does not blur.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ChildRun {

struct Result
{
    double wallSeconds = 0;
    double processorSeconds = 0;
    double peakMegabytes = 0;
};

// Runs arguments[0] with the arguments (null-terminated) and waits for it;
// a child that fails ends the benchmark.
inline Result run(std::vector<char *> arguments)
{
    arguments.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(arguments[0], arguments.data());
        std::perror(arguments[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Result r;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", arguments[0], status);
        std::exit(1);
    }
    r.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    r.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return r;
}

} // namespace ChildRun
