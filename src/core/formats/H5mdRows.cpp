/*
 * Turns an H5mdRows into a flat byte stream, parses such bytes back with their counts and group
 * indexes checked, and builds the particle tables from the result. writeTo() and read() must go
 * through the same fields in the same order and widths, as nothing in the stream names a field.
 * Numbers are copied as they lie in memory, so both ends need the same byte order. After read(),
 * the frames' points still lie in the caller's buffer, which must therefore outlive the call of
 * tables().
 */
#include "H5mdRows.h"

#include "FormatError.h"
#include "TableBuilder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>

namespace {

// Exactly eight bytes without a terminating zero, so it is compared with memcmp and its sizeof and
// must not be handled as a C string.
constexpr char Magic[8] = {'V', 'H', '5', 'M', 'D', 'R', '1', '\n'};

// Writes through a buffer of its own, in full.
class Output
{
public:
    // The descriptor stays the caller's: nothing here closes it. There is no flushing destructor
    // either, so without finish() the last buffered bytes are lost.
    explicit Output(int fd) : m_fd(fd) {}

    void bytes(const void *data, std::size_t size)
    {
        const char *p = static_cast<const char *>(data);
        // An empty column may hand over a null pointer, which memcpy must not be given even for no
        // bytes.
        if (size == 0)
            return;
        // Data as large as the buffer goes straight to the descriptor. What is buffered was
        // written earlier and has to go out first, or the stream would be out of order.
        if (size >= sizeof(m_buffer)) {
            flush();
            put(p, size);
            return;
        }
        // With 65,000 of the 65,536 bytes used, 1,000 more would not fit: the buffer is emptied
        // and the new bytes start at its beginning.
        if (m_used + size > sizeof(m_buffer))
            flush();
        std::memcpy(m_buffer + m_used, p, size);
        m_used += size;
    }
    template <typename T>
    void value(T v)
    {
        // Only fits types that can be copied byte by byte. Where the member's own width could
        // differ from the one read back, callers name T, as with std::uint64_t for sizes.
        bytes(&v, sizeof v);
    }
    template <typename Column>
    void column(const Column &c)
    {
        // The count is of elements, not of bytes; Input::column() multiplies it by the element
        // size.
        value<std::uint64_t>(c.size());
        bytes(c.data(), c.size() * sizeof(typename Column::value_type));
    }
    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        // The length is that of the UTF-8 bytes, which can exceed the number of characters.
        value<std::uint64_t>(std::uint64_t(utf8.size()));
        bytes(utf8.constData(), std::size_t(utf8.size()));
    }
    void texts(const QStringList &list)
    {
        value<std::uint64_t>(std::uint64_t(list.size()));
        for (const QString &s : list)
            text(s);
    }
    // The one place where a failure shows: the other methods return nothing, and after a failed
    // write put() does nothing more.
    bool finish()
    {
        flush();
        return m_good;
    }

private:
    void flush()
    {
        put(m_buffer, m_used);
        m_used = 0;
    }
    void put(const char *p, std::size_t size)
    {
        // write() may take fewer bytes than offered, so the loop goes on from where it stopped. A
        // call interrupted by a signal is repeated; a result of 0 counts as failure, which also
        // rules out looping forever.
        while (m_good && size > 0) {
            const ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_good = false;
                return;
            }
            p += n;
            size -= std::size_t(n);
        }
    }

    int m_fd;
    bool m_good = true;
    std::size_t m_used = 0;
    // The 64 KiB lie inside the object, hence on the stack of writeTo().
    char m_buffer[1 << 16];
};

// Reads what Output wrote, refusing anything that runs past the end.
class Input
{
public:
    Input(const char *data, std::size_t size) : m_data(data), m_left(size) {}

    bool bytes(void *into, std::size_t size)
    {
        // Checked before anything is copied, so a refused read leaves both the target and the
        // position as they were.
        if (size > m_left)
            return false;
        if (size > 0)
            std::memcpy(into, m_data, size);
        m_data += size;
        m_left -= size;
        return true;
    }
    template <typename T>
    bool value(T &v)
    {
        return bytes(&v, sizeof v);
    }
    template <typename Column>
    bool column(Column &c)
    {
        using T = typename Column::value_type;
        std::uint64_t n = 0;
        // Dividing what is left, rather than multiplying n, cannot overflow, and it bounds the
        // resize below. With 40 bytes left after the count and 8-byte elements, n may be 5 at
        // most.
        if (!value(n) || n > m_left / sizeof(T))
            return false;
        c.resize(std::size_t(n));
        return bytes(c.data(), std::size_t(n) * sizeof(T));
    }
    bool text(QString &s)
    {
        std::uint64_t n = 0;
        if (!value(n) || n > m_left)
            return false;
        s = QString::fromUtf8(m_data, qsizetype(n));
        m_data += n;
        m_left -= std::size_t(n);
        return true;
    }
    bool texts(QStringList &list)
    {
        std::uint64_t n = 0;
        // Each text takes at least the 8 bytes of its own length, so a larger count cannot be
        // true.
        if (!value(n) || n > m_left / sizeof(std::uint64_t))
            return false;
        list.clear();
        for (std::uint64_t i = 0; i < n; ++i) {
            QString s;
            if (!text(s))
                return false;
            list.append(s);
        }
        return true;
    }
    // Where the next size bytes lie, passed over; null when they run past the end.
    const char *skip(std::size_t size)
    {
        if (size > m_left)
            return nullptr;
        const char *at = m_data;
        m_data += size;
        m_left -= size;
        return at;
    }
    bool atEnd() const { return m_left == 0; }

private:
    const char *m_data;
    std::size_t m_left;
};

std::uint64_t physicalMemory()
{
    // sysconf() gives -1 for what it cannot tell. The largest value then stands for the memory, so
    // that an unknown size does not cause a refusal.
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : UINT64_MAX;
}

// The particles of each group, counted once each.
std::uint64_t distinctParticles(const std::vector<RowChunk> &chunks, const std::vector<H5mdRows::Frames> &frames, int groups)
{
    std::uint64_t count = 0;
    for (int g = 0; g < groups; ++g) {
        // Gathered group by group, because the same id in two groups means two particles.
        std::vector<std::int64_t> ids;
        for (const RowChunk &c : chunks) {
            if (c.group == g) {
                ids.insert(ids.end(), c.ids.begin(), c.ids.end());
                ids.insert(ids.end(), c.seenIds.begin(), c.seenIds.end());
            }
        }
        for (const H5mdRows::Frames &f : frames) {
            if (f.group == g)
                ids.insert(ids.end(), f.ids.begin(), f.ids.end());
        }
        // std::unique drops only neighbouring repeats, so the ids must be sorted first: 5, 3, 5
        // becomes 3, 5, 5 and counts as 2.
        std::sort(ids.begin(), ids.end());
        count += std::uint64_t(std::unique(ids.begin(), ids.end()) - ids.begin());
    }
    return count;
}

} // namespace

// False means that some write failed; part of the stream may have gone out by then.
bool H5mdRows::writeTo(int fd) const
{
    Output out(fd);
    out.bytes(Magic, sizeof Magic);
    out.texts(groups);
    out.texts(columns);
    out.value<std::uint64_t>(chunks.size());
    for (const RowChunk &c : chunks) {
        out.value<std::int32_t>(c.group);
        out.column(c.tableRows);
        out.column(c.ids);
        out.column(c.xyz);
        out.column(c.seenIds);
        out.column(c.exact);
    }
    out.value<std::uint64_t>(frames.size());
    for (const Frames &f : frames) {
        out.value(f.group);
        out.value(f.dims);
        out.column(f.ids);
        out.column(f.tableRows);
        out.column(f.points);
    }
    out.value<std::uint64_t>(boxes.size());
    for (const Box &b : boxes) {
        out.value(b.group);
        out.value(b.drawingStep);
        out.bytes(b.edges.data(), sizeof b.edges);
    }
    for (const auto *steps : {&labels, &times}) {
        out.value<std::uint64_t>(steps->size());
        // Step and value are written one by one, not as a whole pair, so no padding gets into the
        // stream.
        for (const auto &[step, value] : *steps) {
            out.value(step);
            out.value(value);
        }
    }
    out.text(labelName);
    out.value(fileSteps);
    out.value(lastDrawingStep);
    out.value<std::uint8_t>(stoppedAtLastStep);
    out.value<std::uint8_t>(faulty);
    out.text(faultWhere);
    out.text(faultReason);
    return out.finish();
}

std::optional<H5mdRows> H5mdRows::read(const char *data, std::size_t size)
{
    Input in(data, size);
    H5mdRows r;
    char magic[sizeof Magic];
    std::uint64_t count = 0;
    if (!in.bytes(magic, sizeof magic) || std::memcmp(magic, Magic, sizeof Magic) != 0 || !in.texts(r.groups)
        || r.groups.isEmpty() || !in.texts(r.columns) || !in.value(count))
        return std::nullopt;
    // The count needs no bound of its own: chunks are added one at a time as they parse, and a
    // count too high fails when the bytes run out.
    for (std::uint64_t i = 0; i < count; ++i) {
        RowChunk c;
        std::int32_t group = -1;
        // The columns must agree: 4 ids go with 4 table rows and 12 coordinates, and exact is
        // either empty or as long as xyz.
        if (!in.value(group) || group < 0 || group >= r.groups.size() || !in.column(c.tableRows) || !in.column(c.ids)
            || !in.column(c.xyz) || !in.column(c.seenIds) || !in.column(c.exact) || c.tableRows.size() != c.ids.size()
            || c.xyz.size() != 3 * c.ids.size() || (!c.exact.empty() && c.exact.size() != c.xyz.size()))
            return std::nullopt;
        c.group = group;
        r.chunks.push_back(std::move(c));
    }
    // The frames' points stay where they lie: only their number is checked,
    // against the samples and particles given.
    if (!in.value(count))
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        Frames f;
        std::uint64_t values = 0;
        if (!in.value(f.group) || f.group < 0 || f.group >= r.groups.size() || !in.value(f.dims) || (f.dims != 2 && f.dims != 3)
            || !in.column(f.ids) || !in.column(f.tableRows) || !in.value(values) || values > size / sizeof(float))
            return std::nullopt;
        const std::uint64_t perSample = std::uint64_t(f.dims) * f.ids.size();
        // Without ids a sample has no values, and the division would be by zero, so that case must
        // have neither values nor rows. Otherwise, 3 dimensions and 10 ids make 30 values a
        // sample, and 90 values need exactly 3 table rows.
        if (perSample == 0 ? values != 0 || !f.tableRows.empty() : values % perSample != 0 || values / perSample != f.tableRows.size())
            return std::nullopt;
        // The earlier bound on values keeps this product from overflowing; skip() then checks it
        // against what is really left.
        f.at = in.skip(std::size_t(values) * sizeof(float));
        if (!f.at)
            return std::nullopt;
        r.frames.push_back(std::move(f));
    }
    // The resize comes before any box is read, so the bound keeps it from allocating more than the
    // input's own size.
    if (!in.value(count) || count > size / sizeof(Box))
        return std::nullopt;
    r.boxes.resize(std::size_t(count));
    for (Box &b : r.boxes) {
        if (!in.value(b.group) || b.group < 0 || b.group >= r.groups.size() || !in.value(b.drawingStep)
            || !in.bytes(b.edges.data(), sizeof b.edges))
            return std::nullopt;
    }
    // The steps' labels, then their times.
    for (auto *steps : {&r.labels, &r.times}) {
        if (!in.value(count) || count > size / 16)
            return std::nullopt;
        steps->resize(std::size_t(count));
        for (auto &[step, value] : *steps) {
            if (!in.value(step) || !in.value(value))
                return std::nullopt;
        }
    }
    if (!in.text(r.labelName) || !in.value(r.fileSteps) || r.fileSteps < 0 || r.fileSteps == INT64_MAX)
        return std::nullopt;
    std::uint8_t stopped = 0, faulty = 0;
    // A last step of -1 is accepted: it is also what tables() passes to finish() for empty tables.
    // Bytes left over at the end are refused just like missing ones.
    if (!in.value(r.lastDrawingStep) || r.lastDrawingStep < -1 || r.lastDrawingStep == INT64_MAX || !in.value(stopped)
        || !in.value(faulty) || !in.text(r.faultWhere) || !in.text(r.faultReason) || !in.atEnd())
        return std::nullopt;
    r.stoppedAtLastStep = stopped != 0;
    r.faulty = faulty != 0;
    return r;
}

// Uses up the object, as the chunks are moved into the builder. Failures are thrown as FormatError
// together with tables: empty ones when memory is short, the built ones after a reading fault or a
// duplicate.
std::shared_ptr<ParticleTables> H5mdRows::tables(const QString &fileName, const StepSelection &selection) &&
{
    ReadSummary summary;
    summary.format = QStringLiteral("H5MD");
    summary.columns = columns;
    summary.stepLabelName = labelName;
    if (stoppedAtLastStep)
        summary.stop = ReadSummary::Stop::LastRequestedStep;
    // Comes after the check for the last requested step, so a fault wins when both are set.
    if (faulty) {
        summary.stop = ReadSummary::Stop::Error;
        summary.stopWhere = faultWhere;
        summary.stopReason = faultReason;
    }
    // The tables hold a point and a mark for every particle at every step:
    // a size the machine cannot hold is told rather than tried.
    const std::uint64_t rows = std::uint64_t(selection.rowsUpTo(lastDrawingStep));
    // This quick sum may count a particle several times, once for each chunk or frame set it is
    // in. It can only be too high, so the costly distinct count is needed only when the sum seems
    // not to fit.
    std::uint64_t particles = 0;
    for (const RowChunk &c : chunks)
        particles += c.ids.size() + c.seenIds.size();
    for (const Frames &f : frames)
        particles += f.ids.size();
    constexpr std::uint64_t CellBytes = 3 * sizeof(float) + 1;
    const std::uint64_t memory = physicalMemory();
    // Divides so that no product can overflow. With 4-byte floats a cell takes 13 bytes:
    // 13,000,000,000 bytes hold 1,000,000,000 cells, so 1,000,000 particles may have 1,000 rows
    // but not 1,001. Capturing by reference lets the second call see the recounted particles.
    const auto tooLarge = [&] { return particles > 0 && rows > memory / CellBytes / particles; };
    if (tooLarge())
        particles = distinctParticles(chunks, frames, int(groups.size()));
    // Takes the summary by reference and runs only when called, so it carries the stop and reason
    // set just before.
    const auto empty = [&] { return TableBuilder(selection, {}, groups).finish(-1, summary); };
    if (tooLarge()) {
        summary.stop = ReadSummary::Stop::Error;
        summary.stopReason = QStringLiteral("%1 particles at %2 drawing steps need %3 bytes of tables, more than this machine's %4 bytes of memory")
                                 .arg(particles).arg(rows).arg(QString::number(double(particles) * double(rows) * CellBytes, 'g', 3)).arg(memory);
        throw FormatError(QStringLiteral("%1: %2").arg(fileName, summary.stopReason), empty());
    }
    TableBuilder builder(selection, {}, groups);
    for (RowChunk &c : chunks)
        builder.add(std::move(c));
    chunks.clear();
    for (const Frames &f : frames)
        builder.addFrames(f.group, f.ids, f.tableRows, f.at, int(f.dims));
    for (const auto &[step, label] : labels)
        builder.setStepLabel(step, label);
    for (const Box &b : boxes) {
        std::array<PeriodicCell::Vector, 3> edges{};
        // The nine numbers are three edge vectors one after another: number 5 goes to edges[1][2].
        for (std::size_t i = 0; i < 9; ++i)
            edges[i / 3][i % 3] = b.edges[i];
        builder.setStepCell(b.drawingStep, PeriodicCell(edges, {true, true, true}), b.group);
    }
    for (const auto &[step, time] : times)
        builder.setStepTime(step, time);
    QString duplicate;
    std::shared_ptr<ParticleTables> built;
    // The check above counts only points and marks, so finish() can still run out of memory. For a
    // file of 100 steps read up to step 9, it is given 99, or 9 after a fault.
    try {
        // Every step of the file counts, read or not, unless a fault
        // stopped the reading: its length is known.
        built = builder.finish(faulty ? lastDrawingStep : std::max(lastDrawingStep, fileSteps - 1), summary, &duplicate);
    } catch (const std::bad_alloc &) {
        summary.stop = ReadSummary::Stop::Error;
        summary.stopReason = QStringLiteral("the tables of %1 particles at %2 drawing steps do not fit in memory").arg(particles).arg(rows);
        throw FormatError(QStringLiteral("%1: %2").arg(fileName, summary.stopReason), empty());
    }
    if (faulty) {
        const QString where = faultWhere.isEmpty() ? QString() : faultWhere + QLatin1Char(' ');
        throw FormatError(QStringLiteral("%1: %2%3").arg(fileName, where, faultReason), built);
    }
    if (!duplicate.isEmpty()) {
        // The duplicate is known only once finish() has returned, so the summary is changed in the
        // built tables. A reading fault, thrown above, takes precedence.
        built->summary().stop = ReadSummary::Stop::Error;
        built->summary().stopReason = duplicate;
        throw FormatError(QStringLiteral("%1: %2").arg(fileName, duplicate), built);
    }
    return built;
}
