#include "TrajectoryReader.h"

#include "DecimalNumber.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The halfway point between two floats has fewer than 120 significant decimal
// digits, so the digits kept here plus one sticky nonzero digit standing for
// everything dropped round exactly as the full text would.
constexpr int MaxKeptDigits = 800;
constexpr int MaxStopText = 40;
// Far beyond any exponent that can matter; keeps absurd exponents from overflowing.
constexpr std::int64_t ExponentLimit = std::int64_t(1) << 40;

// Every block is followed by a NUL, which no number or whitespace continues
// into: short numbers are scanned without bounds checks, and a scan that
// stops on it at the block's end starts over with the general scanner.
constexpr std::size_t BlockPadding = 1;
constexpr char NoBlock[BlockPadding] = {};

// The UTF-8 byte-order mark that editors put at the start of a text file.
constexpr char ByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};
constexpr std::size_t MarkLength = sizeof ByteOrderMark;

inline bool isSpace(int c)
{
    return c == ' ' || static_cast<unsigned>(c - '\t') <= 4u;
}

inline bool isDigit(int c)
{
    return static_cast<unsigned>(c - '0') <= 9u;
}

} // namespace

class TrajectoryReader::Private
{
public:
    ~Private()
    {
        if (fd >= 0)
            ::close(fd);
    }

    void open(const QString &fileName);
    void readPoint(float &x, float &y, float &z);
    bool readShortNumber(const char *&q, const char *e, float &dest);
    void readGeneralNumber(float &dest);

    int fd = -1;
    bool fromMemory = false;
    QByteArray memory;
    qsizetype memoryPos = 0;

    std::size_t blockSize = DefaultBlockSize;
    std::unique_ptr<char[]> buffer;
    const char *p = NoBlock;
    const char *end = NoBlock;
    std::int64_t blockOffset = 0; // data offset of buffer[0]
    std::int64_t blockLength = 0;
    std::int64_t bytesRead = 0;
    bool sourceDone = false;
    // The data's first bytes are looked at once, for a byte-order mark; with
    // blocks shorter than the mark, those that are not one wait here.
    bool started = false;
    char headBytes[MarkLength];
    std::size_t headLength = 0;
    std::size_t headTaken = 0;
    // The file's size when opened, when it tells one: reading stops there
    // without asking the system once more only to hear of the end.
    std::int64_t knownSize = 0;

    State state = State::Good;
    bool openFailed = false;
    int readError = 0;
    std::int64_t numbersRead = 0;

    std::int64_t line = 1;
    std::int64_t lineStart = 0; // data offset of the current line's first byte

    // The number being scanned; its first bytes are kept when it spans blocks
    // so that a failure can still show where it began.
    bool inToken = false;
    const char *tokenStart = nullptr;
    std::int64_t tokenOffset = 0;
    char tokenHead[MaxStopText];
    int tokenHeadLength = 0;

    std::int64_t stopLine = 0;
    std::int64_t stopColumn = 0;
    QByteArray stopText;

    char digits[MaxKeptDigits + 32];

private:
    std::int64_t offsetOf(const char *q) const { return blockOffset + (q - buffer.get()); }

    int peek()
    {
        if (p != end)
            return static_cast<unsigned char>(*p);
        return refill() ? static_cast<unsigned char>(*p) : -1;
    }

    [[gnu::noinline]] bool refill();
    // Moves the scan position q (ending at e) into the next block; the byte
    // there, or -1 when the data has ended.
    int nextBlock(const char *&q, const char *&e)
    {
        p = q;
        const int c = peek();
        q = p;
        e = end;
        return c;
    }
    std::int64_t readSome(char *into, std::size_t size);
    std::int64_t readData(char *into, std::size_t size);
    std::int64_t readFirst(char *into, std::size_t size);
    void keepTokenHead();
    void fail(float &dest);
    float magnitudeOf(int kept, std::uint64_t mantissa, std::int64_t exponent, bool sticky);
};

void TrajectoryReader::Private::open(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    // A NUL inside the name would silently open a shorter name.
    if (name.isEmpty() || name.contains('\0')) {
        openFailed = true;
        state = State::Failed;
        return;
    }
    // Non-blocking so that a FIFO without a writer cannot hang the open; no
    // controlling terminal may be taken over by naming a tty.
    int f;
    do {
        f = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (f < 0 && errno == EINTR);
    struct stat st;
    if (f >= 0 && (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(f);
        f = -1;
    }
    if (f < 0) {
        openFailed = true;
        state = State::Failed;
        return;
    }
    fd = f;
    // Files of the kernel's pseudo file systems say 0 and still have content.
    if (st.st_size > 0) {
        knownSize = st.st_size;
        // A small file needs no more room than itself.
        blockSize = std::min<std::size_t>(blockSize, std::size_t(st.st_size));
    }
}

std::int64_t TrajectoryReader::Private::readSome(char *into, std::size_t size)
{
    if (fromMemory) {
        const auto n = std::min<qsizetype>(static_cast<qsizetype>(size), memory.size() - memoryPos);
        std::memcpy(into, memory.constData() + memoryPos, static_cast<std::size_t>(n));
        memoryPos += n;
        bytesRead += n;
        return n;
    }
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0) {
            bytesRead += n;
            return n;
        }
        if (errno != EINTR) {
            // An unreadable rest reads as the end of the data; the checker tells why.
            readError = errno;
            return 0;
        }
    }
}

std::int64_t TrajectoryReader::Private::readData(char *into, std::size_t size)
{
    if (!started) {
        started = true;
        return readFirst(into, size);
    }
    if (headTaken < headLength) {
        const std::size_t n = std::min(size, headLength - headTaken);
        std::memcpy(into, headBytes + headTaken, n);
        headTaken += n;
        return std::int64_t(n);
    }
    return readSome(into, size);
}

// The first bytes of the data, a byte-order mark at their very start left
// out: numbers and columns are counted from after it, as an editor shows
// them.
std::int64_t TrajectoryReader::Private::readFirst(char *into, std::size_t size)
{
    // The mark's bytes are gathered whole, even when a read gives fewer.
    const bool inPlace = size >= MarkLength;
    char *const to = inPlace ? into : headBytes;
    const std::size_t room = inPlace ? size : MarkLength;
    std::size_t have = 0;
    while (have < MarkLength) {
        const std::int64_t n = readSome(to + have, room - have);
        if (n <= 0)
            break;
        have += std::size_t(n);
    }
    const bool mark = have >= MarkLength && std::memcmp(to, ByteOrderMark, MarkLength) == 0;
    if (!inPlace) {
        headLength = mark ? 0 : have;
        return readData(into, size);
    }
    if (!mark)
        return std::int64_t(have);
    if (have > MarkLength) {
        std::memmove(into, into + MarkLength, have - MarkLength);
        return std::int64_t(have - MarkLength);
    }
    return readSome(into, size); // the block held the mark alone
}

void TrajectoryReader::Private::keepTokenHead()
{
    const auto n = std::min<std::ptrdiff_t>(end - tokenStart, MaxStopText - tokenHeadLength);
    if (n > 0) {
        std::memcpy(tokenHead + tokenHeadLength, tokenStart, static_cast<std::size_t>(n));
        tokenHeadLength += static_cast<int>(n);
    }
    tokenStart = end; // kept once, even when the data ends and refill is asked again
}

bool TrajectoryReader::Private::refill()
{
    if (inToken)
        keepTokenHead();
    if (sourceDone)
        return false;
    if (!buffer)
        buffer = std::make_unique_for_overwrite<char[]>(blockSize + BlockPadding);
    const std::int64_t n = readData(buffer.get(), blockSize);
    if (n <= 0) {
        sourceDone = true;
        return false;
    }
    if (knownSize > 0 && bytesRead >= knownSize && headTaken == headLength)
        sourceDone = true;
    std::int64_t length = n;
    // 0x1A is the end-of-file mark of old text files: nothing after it is data.
    if (const void *mark = std::memchr(buffer.get(), 0x1A, static_cast<std::size_t>(n))) {
        length = static_cast<const char *>(mark) - buffer.get();
        sourceDone = true;
    }
    blockOffset += blockLength;
    blockLength = length;
    p = buffer.get();
    end = p + length;
    std::memset(buffer.get() + length, 0, BlockPadding);
    tokenStart = p;
    return length > 0;
}

void TrajectoryReader::Private::fail(float &dest)
{
    // Anything that is not a number stores 0 once, also a number cut short
    // after its exponent letter ("1e", "2E+"): the caller sees one rule.
    dest = 0.0f;
    state = State::Failed;
    stopLine = line;
    stopColumn = tokenOffset - lineStart + 1;

    stopText = QByteArray(tokenHead, tokenHeadLength);
    const auto taken = std::min<std::ptrdiff_t>(p - tokenStart, MaxStopText - stopText.size());
    stopText.append(tokenStart, static_cast<qsizetype>(taken));
    inToken = false;
    for (int c = peek(); c >= 0 && !isSpace(c) && stopText.size() < MaxStopText; c = peek()) {
        stopText.append(static_cast<char>(c));
        ++p;
    }
}

float TrajectoryReader::Private::magnitudeOf(int kept, std::uint64_t mantissa, std::int64_t exponent,
                                             bool sticky)
{
    if (kept == 0)
        return 0.0f;
    if (!sticky) {
        DecimalNumber::Parts parts;
        parts.mantissa = mantissa;
        parts.digits = kept;
        parts.exponent = exponent;
        if (const auto value = DecimalNumber::toFloat(parts))
            return *value;
    }

    // The value lies in [10^(decade-1), 10^decade).
    const std::int64_t decade = kept + exponent;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (decade > 39) // at least 1e39, past the largest float and its rounding margin
        return infinity;
    if (decade < -45) // below 1e-46, under half the smallest subnormal
        return 0.0f;

    int length = kept;
    if (sticky) {
        digits[length++] = '1';
        --exponent;
    }
    digits[length++] = 'e';
    const auto written = std::to_chars(digits + length, digits + sizeof digits, exponent);
    float value = 0.0f;
    const auto result = std::from_chars(digits, written.ptr, value);
    // Out of range leaves value untouched; the decade tells which way it went.
    if (result.ec == std::errc::result_out_of_range)
        return decade > 0 ? infinity : 0.0f;
    return value;
}

void TrajectoryReader::Private::readPoint(float &x, float &y, float &z)
{
    // The scan position stays in registers across the three numbers.
    const char *q = p;
    const char *e = end;
    float *const destinations[3] = {&x, &y, &z};
    for (float *dest : destinations) {
        if (state != State::Good)
            break;
        for (;;) {
            const int c = static_cast<unsigned char>(*q);
            if (isSpace(c)) {
                if (c == '\n') {
                    ++line;
                    lineStart = offsetOf(q) + 1;
                }
                ++q;
            } else if (q != e) {
                break;
            } else if (nextBlock(q, e) < 0) {
                state = State::Ended;
                break;
            }
        }
        if (state != State::Good)
            break;
        if (readShortNumber(q, e, *dest)) {
            ++numbersRead;
        } else {
            p = q;
            readGeneralNumber(*dest);
            q = p;
            e = end;
        }
    }
    p = q;
}

// The common case: a number that lies whole in the current block and whose
// value one extended-precision operation decides, matched and converted in one
// pass. Leaves q alone and returns false for anything else, which the general
// scanner then reads from the same place.
[[gnu::always_inline]] inline bool TrajectoryReader::Private::readShortNumber(const char *&q, const char *e,
                                                                              float &dest)
{
    DecimalNumber::Parts parts;
    const char *const s = DecimalNumber::match(q, parts);
    // Stopped on the block's end mark: the number may go on in the next block.
    if (s == nullptr || (s == e && !sourceDone))
        return false;
    const auto value = DecimalNumber::toFloat(parts);
    if (!value)
        return false;
    dest = *value;
    q = s;
    return true;
}

void TrajectoryReader::Private::readGeneralNumber(float &dest)
{
    // The scan position lives in locals: stores into the digit buffer would
    // otherwise make the compiler reload the member pointers at every byte.
    const char *q = p;
    const char *e = end;
    // Only called after c held a real byte, so q never runs past e.
    const auto next = [&]() {
        ++q;
        return q != e ? static_cast<unsigned char>(*q) : nextBlock(q, e);
    };

    int c = static_cast<unsigned char>(*q);
    inToken = true;
    tokenStart = q;
    tokenOffset = offsetOf(q);
    tokenHeadLength = 0;

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = next();
    }
    // value = kept digits * 10^exponent, plus a sticky remainder when digits were dropped
    bool anyDigit = false;
    int kept = 0;
    std::uint64_t mantissa = 0; // meaningful only while kept <= 19
    std::int64_t exponent = 0;
    bool sticky = false;
    // Takes a digit while there is room (leading zeros need none); past
    // that, only whether it was 0 counts. Tells whether there was room.
    const auto take = [&](int digit) {
        anyDigit = true;
        if (kept >= MaxKeptDigits) {
            sticky |= digit != '0';
            return false;
        }
        if (kept != 0 || digit != '0') {
            digits[kept++] = static_cast<char>(digit);
            mantissa = mantissa * 10 + static_cast<unsigned>(digit - '0');
        }
        return true;
    };
    for (; isDigit(c); c = next()) {
        if (!take(c))
            ++exponent;
    }
    if (c == '.') {
        for (c = next(); isDigit(c); c = next()) {
            if (take(c))
                --exponent;
        }
    }
    if (!anyDigit) {
        p = q;
        fail(dest);
        return;
    }
    if (c == 'e' || c == 'E') {
        c = next();
        bool negativeExponent = false;
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            c = next();
        }
        if (!isDigit(c)) {
            p = q;
            fail(dest);
            return;
        }
        std::int64_t value = 0;
        do {
            if (value < ExponentLimit)
                value = value * 10 + (c - '0');
            c = next();
        } while (isDigit(c));
        exponent += negativeExponent ? -value : value;
    }
    p = q;
    inToken = false;

    const float magnitude = magnitudeOf(kept, mantissa, exponent, sticky);
    dest = negative ? -magnitude : magnitude;
    ++numbersRead;
}

TrajectoryReader::TrajectoryReader(const QString &fileName)
    : d(std::make_unique<Private>())
{
    d->open(fileName);
}

TrajectoryReader::TrajectoryReader(std::unique_ptr<Private> data)
    : d(std::move(data))
{
}

TrajectoryReader::~TrajectoryReader() = default;

std::unique_ptr<TrajectoryReader> TrajectoryReader::fromBytes(const QByteArray &content,
                                                              std::size_t blockSize)
{
    auto data = std::make_unique<Private>();
    data->fromMemory = true;
    data->memory = content;
    data->blockSize = std::max<std::size_t>(blockSize, 1);
    return std::unique_ptr<TrajectoryReader>(new TrajectoryReader(std::move(data)));
}

void TrajectoryReader::ReadPoint(float &x, float &y, float &z)
{
    d->readPoint(x, y, z);
}

TrajectoryReader::State TrajectoryReader::state() const
{
    return d->state;
}

TrajectoryReader::StopInfo TrajectoryReader::stopInfo() const
{
    StopInfo info;
    info.state = d->state;
    info.openFailed = d->openFailed;
    info.readError = d->readError;
    if (d->state == State::Failed && !d->openFailed) {
        info.line = d->stopLine;
        info.column = d->stopColumn;
        info.text = d->stopText;
    }
    return info;
}

std::int64_t TrajectoryReader::numbersRead() const
{
    return d->numbersRead;
}

std::int64_t TrajectoryReader::bytesRead() const
{
    return d->bytesRead;
}
