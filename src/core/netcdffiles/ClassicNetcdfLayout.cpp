/*
 * Walks a netCDF-3 header field by field and keeps what it takes to count the records a file
 * really holds. HeaderReader holds the bytes, a cursor and a failure flag, and each read moves the
 * cursor, so even unwanted fields must be read in file order. ClassicNetcdfLayout::of drives that
 * walk and adds up the record variables; completeRecords then sets the result against the file's
 * size.
 */
#include "ClassicNetcdfLayout.h"

#include <QFile>

#include <vector>

namespace {

// The header's big-endian fields, in order; any fault leaves ok false.
struct HeaderReader
{
    QByteArray data;
    qsizetype at = 0;
    bool ok = true;
    int version = 1;

    // Once a read runs past the data, it gives 0 and ok stays false, so callers may test ok later.
    // Four-byte fields never come out negative; eight-byte ones can, hence the sign checks on
    // counts.
    std::int64_t integer(int bytes)
    {
        if (at + bytes > data.size()) {
            ok = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | std::uint8_t(data[at + i]);
        at += bytes;
        return std::int64_t(value);
    }
    // Counts are 8 bytes in the 64-bit data format, else 4.
    std::int64_t count() { return integer(version == 5 ? 8 : 4); }
    // Version 2 widens only the offsets: its counts stay at 4 bytes.
    std::int64_t offset() { return integer(version == 1 ? 4 : 8); }
    QByteArray name()
    {
        const std::int64_t n = count();
        if (n < 0 || at + n > data.size()) {
            ok = false;
            return QByteArray();
        }
        const QByteArray text = data.mid(at, qsizetype(n));
        // Names are padded to a multiple of 4 bytes: 5 characters move the cursor by 8.
        at += qsizetype((n + 3) / 4 * 4);
        return text;
    }
    // An absent list still takes up a tag and a count, so both are read before the tag is tested.
    void skipAttributes()
    {
        const std::int64_t tag = integer(4), n = count();
        if (tag == 0)
            return;
        for (std::int64_t i = 0; ok && i < n; ++i) {
            name();
            const std::int64_t type = integer(4), values = count();
            static const int sizes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
            if (type < 1 || type > 11 || values < 0) {
                ok = false;
                return;
            }
            // Three values of type 3 take 6 bytes, padded to 8. A jump past the end is caught by
            // the next integer().
            at += qsizetype((values * sizes[type] + 3) / 4 * 4);
        }
    }
};

} // namespace

std::optional<ClassicNetcdfLayout> ClassicNetcdfLayout::of(const QString &fileName, const QByteArray &wanted)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    HeaderReader h;
    // A header longer than this is not met in trajectories.
    h.data = file.read(qint64(1) << 20);
    if (h.data.size() < 4 || !h.data.startsWith("CDF"))
        return std::nullopt;
    // Set before any count or offset is read, since it decides their widths.
    h.version = h.data[3];
    if (h.version != 1 && h.version != 2 && h.version != 5)
        return std::nullopt;
    h.at = 4;
    h.count(); // the record count the header claims
    std::vector<std::int64_t> dimensions;
    if (h.integer(4) != 0) {
        const std::int64_t n = h.count();
        for (std::int64_t i = 0; h.ok && i < n; ++i) {
            h.name();
            dimensions.push_back(h.count());
        }
    } else {
        h.count();
    }
    h.skipAttributes();
    ClassicNetcdfLayout layout;
    layout.m_fileSize = file.size();
    bool found = false;
    int recordVariables = 0;
    std::int64_t lastRecordSize = 0;
    if (h.integer(4) == 0)
        return std::nullopt;
    const std::int64_t variables = h.count();
    for (std::int64_t v = 0; h.ok && v < variables; ++v) {
        const QByteArray name = h.name();
        const std::int64_t rank = h.count();
        bool record = false;
        for (std::int64_t d = 0; h.ok && d < rank; ++d) {
            const std::int64_t id = h.count();
            // The record dimension is the one of length 0, and comes first.
            if (d == 0 && id >= 0 && std::size_t(id) < dimensions.size() && dimensions[std::size_t(id)] == 0)
                record = true;
        }
        h.skipAttributes();
        h.integer(4); // type
        const std::int64_t size = h.count(), begin = h.offset();
        if (!record)
            continue;
        ++recordVariables;
        layout.m_recordSize += size;
        lastRecordSize = size;
        // The loop goes on after a match, because later record variables also add to the record's
        // size.
        if (name == wanted) {
            found = true;
            layout.m_begin = begin;
            layout.m_size = size;
        }
    }
    if (!h.ok || !found)
        return std::nullopt;
    // One record variable alone is not padded: its size is its own.
    if (recordVariables == 1)
        layout.m_recordSize = lastRecordSize;
    return layout;
}

std::int64_t ClassicNetcdfLayout::completeRecords() const
{
    // Without the second test a file too short for one record could still count as 1, as the
    // division below rounds towards zero.
    if (m_recordSize <= 0 || m_fileSize < m_begin + m_size)
        return 0;
    // With begin 100, size 24 and records of 32 bytes, a file of 188 bytes gives 64 / 32 + 1 = 3;
    // one byte less gives 2.
    return (m_fileSize - m_begin - m_size) / m_recordSize + 1;
}
