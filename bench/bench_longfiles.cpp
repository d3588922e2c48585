// Many long .dat files drawn whole: 10,000 files of 20,000 points each
// (about 3.6 GB of text) written here, then `vellisk --render FILES --steps
// all --picture`, its wall time and the peak memory of the program (the
// child's maximum resident set), against the goal of 500 MB.
//
// Usage: bench_longfiles VELLISK FOLDER [files, default 10000] [points, default 20000]
// The files are written to FOLDER/files-FxP/ unless they are there already.

#include "ChildRun.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// File i: a random walk from its own place, folded into the picture's ranges.
void writeFile(const std::string &path, int i, int points)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(2);
    }
    unsigned state = 12345u + unsigned(i) * 7919u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) - 0.5;
    };
    double x = 0.2 + 1.1 * (i % 100) / 100.0, y = 0.2 + 1.1 * (i / 100 % 100) / 100.0;
    for (int k = 0; k < points; ++k) {
        x = 0.2 + std::fabs(std::fmod(x - 0.2 + 0.002 * next() + 1.1, 1.1));
        y = 0.2 + std::fabs(std::fmod(y - 0.2 + 0.002 * next() + 1.1, 1.1));
        std::fprintf(f, "%.5f %.5f 0\n", x, y);
    }
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s VELLISK FOLDER [files] [points]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const int files = argc > 3 ? std::atoi(argv[3]) : 10000;
    const int points = argc > 4 ? std::atoi(argv[4]) : 20000;
    const std::string folder = std::string(argv[2]) + "/files-" + std::to_string(files) + "x" + std::to_string(points);
    std::vector<std::string> names;
    struct stat info{};
    const bool written = stat(folder.c_str(), &info) == 0;
    if (!written && mkdir(folder.c_str(), 0755) != 0) {
        std::perror(folder.c_str());
        return 2;
    }
    const auto writing = Clock::now();
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%05d.dat", i);
        names.push_back(folder + name);
        if (!written)
            writeFile(names.back(), i, points);
    }
    if (!written)
        std::printf("wrote %s in %.1f s\n", folder.c_str(),
                    std::chrono::duration<double>(Clock::now() - writing).count());
    const std::string picture = folder + ".png";
    std::printf("%d .dat files of %d points each\n", files, points);

    std::vector<char *> arguments = {const_cast<char *>(program.c_str()), const_cast<char *>("--render")};
    for (std::string &n : names)
        arguments.push_back(n.data());
    for (const char *a : {"--steps", "all", "--picture"})
        arguments.push_back(const_cast<char *>(a));
    arguments.push_back(const_cast<char *>(picture.c_str()));
    const ChildRun::Result r = ChildRun::run(arguments);
    const double wall = r.wallSeconds, cpu = r.processorSeconds, peak = r.peakMegabytes;
    const bool small = peak <= 500;
    std::printf("--render --steps all --picture: %.2f s (%.2f s of processor time)\n", wall, cpu);
    std::printf("peak memory %.0f MB   goal <= 500 MB: %s\n", peak, small ? "met" : "MISSED");
    return small ? 0 : 1;
}
