/*
 * Carries trajectory frames from a reader process to the program as one run of bytes: a Header, a
 * FrameHead with its floats for each frame, then an EndRecord with two texts. The writing side
 * calls begin(), frame() for each frame, end(), and last flush(), which sends what the buffer
 * still holds. The reading side, tables(), walks the same records with a Cursor and fills
 * FrameTables until the EndRecord tells how the reading ended. Structs are copied as they lie in
 * memory, so both sides must agree on their layout.
 */
#include "FrameAnswer.h"

#include "FrameTables.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr char AnswerMagic[8] = {'V', 'L', 'S', 'K', 'F', 'R', 'M', '1'};
constexpr std::size_t BlockSize = std::size_t(1) << 20;

enum class Record : std::uint32_t { Frame = 1, End = 2 };
// Bits that can be joined: 3 means that points and then extras follow the FrameHead.
enum Parts : std::uint32_t { HasPoints = 1, HasExtras = 2 };

// Header takes 16 bytes and FrameHead 32, which keeps the floats after them at multiples of 4. The
// texts come last, so their odd lengths shift no floats.
struct Header
{
    char magic[8];
    std::uint32_t columns;
    std::uint32_t unused;
};

struct FrameHead
{
    Record record;
    std::uint32_t parts;
    std::int64_t atoms;
    double label;
    double time;
};

struct EndRecord
{
    // The record kind comes first here as in FrameHead, so peek() can read it before the struct is
    // chosen.
    Record record;
    FrameAnswer::Ending how;
    std::uint64_t whereLength;
    std::uint64_t length;
};

// Takes what the answer holds in order, never past its end.
class Cursor
{
public:
    Cursor(const char *data, std::size_t size) : m_at(data), m_left(size) {}
    template <typename T>
    bool take(T &value)
    {
        if (m_left < sizeof(T))
            return false;
        std::memcpy(&value, m_at, sizeof(T));
        skip(sizeof(T));
        return true;
    }
    bool peek(Record &record) const
    {
        if (m_left < sizeof(Record))
            return false;
        std::memcpy(&record, m_at, sizeof(Record));
        return true;
    }
    // count floats where they lie (the answer keeps floats at multiples of 4), or null.
    const float *floats(std::int64_t count)
    {
        // Dividing what is left avoids the overflow that multiplying a huge count could bring.
        // With 10 bytes left, 2 floats pass and 3 do not.
        if (count < 0 || std::uint64_t(count) > m_left / sizeof(float))
            return nullptr;
        const float *at = reinterpret_cast<const float *>(m_at);
        skip(std::size_t(count) * sizeof(float));
        return at;
    }
    const char *bytes(std::uint64_t count)
    {
        if (count > m_left)
            return nullptr;
        const char *at = m_at;
        skip(std::size_t(count));
        return at;
    }

private:
    void skip(std::size_t n)
    {
        m_at += n;
        m_left -= n;
    }
    const char *m_at;
    std::size_t m_left;
};

} // namespace

FrameAnswer::FrameAnswer(int fd) : m_fd(fd)
{
    m_buffer.reserve(BlockSize);
}

void FrameAnswer::put(const void *bytes, std::size_t size)
{
    const char *from = static_cast<const char *>(bytes);
    // flush() empties the buffer whenever it reaches BlockSize, so there is room for at least one
    // byte on each pass. With 6 bytes of room, a 32-byte head goes in as 6, a flush, then 26.
    while (size > 0) {
        const std::size_t room = BlockSize - m_buffer.size();
        const std::size_t taken = std::min(room, size);
        m_buffer.insert(m_buffer.end(), from, from + taken);
        from += taken;
        size -= taken;
        if (m_buffer.size() == BlockSize)
            flush();
    }
}

bool FrameAnswer::flush()
{
    // write() may take part of the block or be interrupted by a signal, so the loop goes on from
    // where it got to. Once a write fails, m_failed stays set: later blocks are dropped, and the
    // last flush() still reports it.
    std::size_t written = 0;
    while (!m_failed && written < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + written, m_buffer.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_failed = true;
        else
            written += std::size_t(n);
    }
    m_buffer.clear();
    return !m_failed;
}

void FrameAnswer::begin(std::uint32_t columns)
{
    Header header{};
    std::memcpy(header.magic, AnswerMagic, sizeof(AnswerMagic));
    header.columns = columns;
    put(&header, sizeof(header));
    m_begun = true;
}

void FrameAnswer::frame(std::int64_t atoms, const float *points, const float *extras, double label, double time)
{
    // begin() has to come first, as frame() does not write a missing header the way end() does.
    const FrameHead head{Record::Frame, (points ? HasPoints : 0u) | (extras ? HasExtras : 0u), atoms, label, time};
    put(&head, sizeof(head));
    if (points)
        put(points, std::size_t(atoms) * 3 * sizeof(float));
    if (extras)
        put(extras, std::size_t(atoms) * 3 * sizeof(float));
}

void FrameAnswer::end(Ending how, const std::string &where, const std::string &message)
{
    // A fault met before begin() still needs a header, or tables() would return nothing and the
    // message would be lost.
    if (!m_begun)
        begin(0);
    const EndRecord record{Record::End, how, where.size(), message.size()};
    put(&record, sizeof(record));
    put(where.data(), where.size());
    put(message.data(), message.size());
}

std::optional<std::shared_ptr<ParticleTables>> FrameAnswer::tables(const char *data, std::size_t size,
                                                                   const QString &fileName, const Names &names,
                                                                   const StepSelection &selection)
{
    Cursor cursor(data, size);
    Header header{};
    if (!cursor.take(header) || std::memcmp(header.magic, AnswerMagic, sizeof(AnswerMagic)) != 0)
        return std::nullopt;
    ReadSummary summary;
    summary.format = names.format;
    summary.columns << QStringLiteral("particle=atom");
    for (const char *axis : {"x=", "y=", "z="})
        summary.columns << QLatin1String(axis) + names.position;
    // Steps win when both label bits are set.
    if (header.columns & (StepLabels | TimeLabels))
        summary.stepLabelName = header.columns & StepLabels ? QStringLiteral("step") : QStringLiteral("time");
    const bool velocities = header.columns & Velocities;
    if (velocities)
        summary.extraColumns << QStringLiteral("vx") << QStringLiteral("vy") << QStringLiteral("vz");
    FrameTables tables(selection, fileName, summary);
    // The place is the number of frames added so far: after frames 0 to 6 it says frame 7. The
    // code after each broken() relies on fail() throwing.
    const auto broken = [&] {
        tables.fail(QStringLiteral("frame %1").arg(tables.frames()),
                    QStringLiteral("cannot be read: the %1 reader gave an answer that is not one").arg(names.reader));
    };
    for (;;) {
        Record record{};
        // An answer must close with an End record. One that runs out earlier is refused, so a part
        // is not taken for the whole trajectory.
        if (!cursor.peek(record))
            broken();
        if (record == Record::Frame) {
            FrameHead head{};
            // A head cut short takes nothing: reading on would add empty frames forever.
            if (!cursor.take(head))
                broken();
            // GROMACS counts atoms in an int.
            if (head.atoms < 0 || head.atoms > std::numeric_limits<std::int32_t>::max())
                broken();
            // The limit above keeps the product in range: it is at most 6442450941, which fits in
            // 64 bits.
            const float *points = head.parts & HasPoints ? cursor.floats(head.atoms * 3) : nullptr;
            const float *extras = head.parts & HasExtras ? cursor.floats(head.atoms * 3) : nullptr;
            // The first frame's points vouch for the count the tables are
            // sized by.
            if (((head.parts & HasPoints) && !points) || ((head.parts & HasExtras) && !extras)
                || (tables.frames() == 0 && !points && head.atoms > 0))
                broken();
            tables.add(head.atoms, points, velocities ? extras : nullptr, head.label, head.time);
            continue;
        }
        EndRecord end{};
        if (record != Record::End || !cursor.take(end))
            broken();
        const char *where = cursor.bytes(end.whereLength);
        // An empty text still gives a pointer, so null means that a length runs past the end of
        // the answer.
        const char *message = where ? cursor.bytes(end.length) : nullptr;
        if (!message)
            broken();
        // The value comes from raw bytes and may be outside the enum. No case matches then, and
        // broken() below the switch takes it.
        switch (end.how) {
        case Ending::EndOfFile:
            return tables.finish(false);
        case Ending::StoppedEarly:
            return tables.finish(true);
        case Ending::Fault:
            tables.fail(QString::fromUtf8(where, qsizetype(end.whereLength)).simplified(),
                        QString::fromUtf8(message, qsizetype(end.length)).simplified());
        }
        broken();
    }
}
