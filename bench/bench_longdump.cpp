// A long LAMMPS run drawn whole: a dump of 1,000 atoms x 100,000 snapshots
// (10^8 points, about 3.5 GB of text) written here, as LAMMPS writes a
// `custom` dump of id type x y z, then `vellisk --render --steps all
// --picture` on it, its wall time and the peak memory of the program (the
// child's maximum resident set), against the goals of a gigabyte of text a
// second and 300 MB.
//
// Usage: bench_longdump VELLISK FOLDER [atoms, default 1000] [snapshots, default 100000]
// The dump is written to FOLDER/long.dump unless it is there already, of that size.

#include "ChildRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Atom a at snapshot s: a random walk of its own, folded into the box, so
// that the trajectories fill the picture without leaving it.
void writeDump(const std::string &path, int atoms, int snapshots)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(2);
    }
    std::vector<char> buffer(1 << 22);
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    const auto count = static_cast<std::size_t>(atoms);
    std::vector<double> x(count), y(count), z(count);
    unsigned state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) - 0.5;
    };
    for (int a = 0; a < atoms; ++a) {
        x[std::size_t(a)] = 0.2 + 1.1 * (a % 40) / 40.0;
        y[std::size_t(a)] = 0.2 + 1.1 * (a / 40 % 25) / 25.0;
        z[std::size_t(a)] = 0.5;
    }
    for (int s = 0; s < snapshots; ++s) {
        std::fprintf(f,
                     "ITEM: TIMESTEP\n%d\nITEM: NUMBER OF ATOMS\n%d\nITEM: BOX BOUNDS pp pp pp\n0.0 1.5\n0.0 1.5\n"
                     "0.0 1.0\nITEM: ATOMS id type x y z\n",
                     s * 10, atoms);
        for (int a = 0; a < atoms; ++a) {
            double &px = x[std::size_t(a)], &py = y[std::size_t(a)];
            px = std::fabs(std::fmod(px + 0.002 * next() + 1.5, 1.5));
            py = std::fabs(std::fmod(py + 0.002 * next() + 1.5, 1.5));
            std::fprintf(f, "%d 1 %.5f %.5f %.5f\n", a + 1, px, py, z[std::size_t(a)]);
        }
    }
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

long long sizeOf(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    const long long size = std::ftell(f);
    std::fclose(f);
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s VELLISK FOLDER [atoms] [snapshots]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const std::string folder = argv[2];
    const int atoms = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int snapshots = argc > 4 ? std::atoi(argv[4]) : 100000;
    const std::string dump = folder + "/long-" + std::to_string(atoms) + "x" + std::to_string(snapshots) + ".dump";
    if (sizeOf(dump) <= 0) {
        const auto start = Clock::now();
        writeDump(dump, atoms, snapshots);
        std::printf("wrote %s in %.1f s\n", dump.c_str(),
                    std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double gigabytes = double(sizeOf(dump)) / 1e9;
    const std::string picture = folder + "/long.png";
    std::printf("%d atoms x %d snapshots, %.2f GB of text\n", atoms, snapshots, gigabytes);

    const auto text = [](const std::string &s) { return const_cast<char *>(s.c_str()); };
    const ChildRun::Result r = ChildRun::run({text(program), text("--render"), text(dump), text("--steps"), text("all"),
                                              text("--picture"), text(picture)});
    const double wall = r.wallSeconds, cpu = r.processorSeconds, peak = r.peakMegabytes;
    const bool fast = gigabytes / wall >= 1.0;
    const bool small = peak <= 300;
    std::printf("--render --steps all --picture: %.2f s (%.2f GB/s, %.2f s of processor time)   goal >= 1 GB/s: %s\n",
                wall, gigabytes / wall, cpu, fast ? "met" : "MISSED");
    std::printf("peak memory %.0f MB   goal <= 300 MB: %s\n", peak, small ? "met" : "MISSED");
    return fast && small ? 0 : 1;
}
