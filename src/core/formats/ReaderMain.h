#pragma once

// The start and end of a reader process of frame trajectories: PROGRAM
// FIRST STRIDE COUNT stop|all FILE, FILE also open as descriptor 3, the
// answer to descriptor 4 (FrameAnswer), the progress told on descriptor 5
// (ReaderProcess). It checks the arguments, settles as a reader, checks
// that FILE is still the file given, reads, and ends without running the
// libraries' exit handlers or a leak check: what a library kept after a
// damaged file goes with the process.

#include "ReaderProcess.h"
#include "StepSelection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ReaderMain {

struct Arguments
{
    StepSelection selection;
    const char *fileName = nullptr;
    std::int64_t fileSize = 0;
};

inline bool number(const char *text, std::int64_t &value)
{
    const char *end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end;
}

// read(arguments) gives the exit status.
template <typename Read>
[[noreturn]] void run(int argc, char *argv[], const char *program, Read &&read)
{
    Arguments arguments;
    StepSelection &selection = arguments.selection;
    if (argc != 6 || !number(argv[1], selection.first) || !number(argv[2], selection.stride)
        || !number(argv[3], selection.count) || selection.first < 0 || selection.stride < 1 || selection.count < 0
        || (std::strcmp(argv[4], "stop") != 0 && std::strcmp(argv[4], "all") != 0)) {
        std::fprintf(stderr, "usage: %s FIRST STRIDE COUNT stop|all FILE (the file also as descriptor 3, the answer "
                             "to descriptor 4)\n", program);
        ::_exit(2);
    }
    selection.countAll = std::strcmp(argv[4], "all") == 0;
    if (!ReaderProcess::settleAsReader())
        ::_exit(3);
    // The libraries open the file by its name: it must still be the file
    // the program opened.
    struct stat given, named;
    if (::fstat(3, &given) != 0 || ::stat(argv[5], &named) != 0 || given.st_dev != named.st_dev
        || given.st_ino != named.st_ino) {
        std::fputs("the file was replaced while it was read\n", stderr);
        ::_exit(5);
    }
    arguments.fileName = argv[5];
    arguments.fileSize = std::int64_t(given.st_size);
    const int status = read(arguments);
    std::fflush(stderr);
    ::_exit(status);
}

} // namespace ReaderMain
