// The reader process of H5MD files: vellisk-h5md-reader FIRST STRIDE COUNT [unwrap]
// reads the HDF5 file open as its descriptor 3 for those drawing steps and
// writes the rows found to its descriptor 4, telling how many of its samples
// it has passed when watched (ReaderProcess::Told). The program starts it for each
// file (H5mdReader), so that the HDF5 library's faults on a damaged file
// end this process and not the program.

#include "H5mdRowReader.h"
#include "ReaderMain.h"
#include "ReaderProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    StepSelection selection;
    if ((argc != 4 && (argc != 5 || std::strcmp(argv[4], "unwrap") != 0)) || !ReaderMain::number(argv[1], selection.first)
        || !ReaderMain::number(argv[2], selection.stride) || !ReaderMain::number(argv[3], selection.count) || selection.first < 0
        || selection.stride < 1 || selection.count < 0) {
        std::fputs("usage: vellisk-h5md-reader FIRST STRIDE COUNT [unwrap] (the file as descriptor 3, the answer to descriptor 4)\n", stderr);
        return 2;
    }
    selection.unwrap = argc == 5;
    if (!ReaderProcess::settleAsReader())
        return 3;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    const std::uint64_t memory = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : std::uint64_t(1) << 32;
    H5mdRowReader reader(selection, memory / 2);
    // Watched: how many of the samples it has passed, and those read.
    ReaderProcess::Told *const told = ReaderProcess::toldPage();
    if (told) {
        reader.setProgress([told](std::uint64_t passed, std::uint64_t all) {
            told->total.store(std::int64_t(all), std::memory_order_relaxed);
            told->done.store(std::int64_t(passed), std::memory_order_relaxed);
            told->items.store(std::int64_t(passed), std::memory_order_relaxed);
        });
    }
    const H5mdRows rows = reader.readFile("/proc/self/fd/3");
    if (told)
        told->done.store(told->total.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return rows.writeTo(4) ? 0 : 4;
}
