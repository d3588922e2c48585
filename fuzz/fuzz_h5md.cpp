// H5MD files of arbitrary bytes, opened as HDF5 file images in memory, read
// by the HDF5 side of the H5MD reader with a small step selection. Nothing
// may crash, overrun or take the memory a damaged size claims; the rows must
// come back unchanged through the record the reader process hands over; and
// the tables built from them must say so when reading stopped on a fault.
//
// Only files whose metadata is checksummed (superblock version 2 or 3, as
// h5py writes with libver='latest') are read: on damaged metadata of the
// older versions the HDF5 library itself crashes and overruns, which the
// reader process contains and which is not this code's to find. Mutation
// then reaches the values (ids, steps, times, positions, fill values) and
// the seeds bring the shapes, types, attributes and links.

#include "FormatError.h"
#include "H5mdRowReader.h"

#include <H5LTpublic.h>

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "H5MD fault: %s\n", what);
    std::abort();
}

template <typename Column>
bool same(const Column &a, const Column &b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

void compare(const H5mdRows &a, const H5mdRows &b)
{
    if (a.groups != b.groups || a.columns != b.columns || a.chunks.size() != b.chunks.size() || a.frames.size() != b.frames.size()
        || a.lastDrawingStep != b.lastDrawingStep || a.stoppedAtLastStep != b.stoppedAtLastStep || a.faulty != b.faulty
        || a.faultWhere != b.faultWhere || a.faultReason != b.faultReason || a.labels.size() != b.labels.size())
        fault("the record changed the rows");
    for (std::size_t i = 0; i < a.chunks.size(); ++i) {
        const RowChunk &s = a.chunks[i], &t = b.chunks[i];
        if (s.group != t.group || !same(s.tableRows, t.tableRows) || !same(s.ids, t.ids) || !same(s.xyz, t.xyz)
            || !same(s.seenIds, t.seenIds))
            fault("the record changed a chunk");
    }
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const H5mdRows::Frames &s = a.frames[i], &t = b.frames[i];
        if (s.group != t.group || s.dims != t.dims || !same(s.ids, t.ids) || !same(s.tableRows, t.tableRows)
            || (!s.points.empty() && std::memcmp(s.points.data(), t.at, s.points.size() * sizeof(float)) != 0))
            fault("the record changed a frame");
    }
    for (std::size_t i = 0; i < a.labels.size(); ++i) {
        if (a.labels[i].first != b.labels[i].first
            || std::bit_cast<std::uint64_t>(a.labels[i].second) != std::bit_cast<std::uint64_t>(b.labels[i].second))
            fault("the record changed a label");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const StepSelection selection{data[0] % 3, 1 + data[0] / 3 % 3, 1 + data[0] / 9 % 4};
    static constexpr char Signature[] = "\x89HDF\r\n\x1a\n";
    if (size < 10 || std::memcmp(data + 1, Signature, 8) != 0 || data[9] < 2)
        return 0;
    H5mdRowReader reader(selection, 64 << 20);
    std::vector<char> image(data + 1, data + size);
    const hid_t file = H5LTopen_file_image(image.data(), image.size(), 0);
    if (file < 0)
        return 0;
    H5mdRows rows = reader.read(file);
    H5Fclose(file);
    // The library keeps what it frees on lists of its own, which would grow
    // over a long run.
    H5garbage_collect();

    const int fd = memfd_create("fuzz_h5md", MFD_CLOEXEC);
    if (fd < 0 || !rows.writeTo(fd))
        fault("the record cannot be written");
    const off_t length = lseek(fd, 0, SEEK_END);
    void *mapped = mmap(nullptr, std::size_t(length), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        fault("the record cannot be mapped");
    std::optional<H5mdRows> back = H5mdRows::read(static_cast<const char *>(mapped), std::size_t(length));
    // Any record cut short is refused, never read past its end.
    if (length > 0 && H5mdRows::read(static_cast<const char *>(mapped), std::size_t(length) - 1))
        fault("a record cut short was taken");
    if (!back)
        fault("the record was refused");
    compare(rows, *back);
    // The frames' points are read where they lie in the record.
    struct Unmap
    {
        void *at;
        std::size_t length;
        ~Unmap() { munmap(at, length); }
    } unmap{mapped, std::size_t(length)};
    try {
        const auto tables = std::move(*back).tables(QStringLiteral("fuzz.h5"), selection);
        if (rows.faulty)
            fault("a fault gave tables without a message");
        if (tables->points().size() != std::size_t(tables->rowCount() * tables->particleCount() * 3))
            fault("tables of the wrong size");
    } catch (const FormatError &e) {
        if (e.partial().summary().stop != ReadSummary::Stop::Error)
            fault("a fault's tables do not say so");
    }
    return 0;
}
