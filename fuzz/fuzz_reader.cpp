// Feeds arbitrary bytes to TrajectoryReader, read whole in large blocks and
// again in tiny ones, and checks every stored value, every state and the stop
// position against a plain reference scan of the same bytes.

#include "TrajectoryReader.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using State = TrajectoryReader::State;

// What a correct reader does with the bytes: the values it stores in order
// (for a non-number, the 0 it stores last) and how it stops.
struct Expected
{
    std::vector<float> values;
    bool lastValueFails = false;
    std::int64_t line = 0;
    std::int64_t column = 0;
    QByteArray text;
};

bool isSpace(std::uint8_t c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void fault(const char *what, std::size_t index = 0)
{
    std::fprintf(stderr, "reader fault: %s (at %zu)\n", what, index);
    std::abort();
}

// The nearest float to a matched token. On out of range, wider types tell
// which way it went: a token of at most a few thousand digits that also
// leaves the long double range has an exponent whose sign is the direction.
float referenceValue(const char *begin, const char *end)
{
    const bool negative = *begin == '-';
    if (*begin == '+' || *begin == '-')
        ++begin;
    float value = 0.0f;
    const auto result = std::from_chars(begin, end, value);
    if (result.ptr != end)
        fault("reference token not taken whole");
    if (result.ec == std::errc::result_out_of_range) {
        bool huge;
        double d = 0;
        long double ld = 0;
        if (std::from_chars(begin, end, d).ec == std::errc())
            huge = d > 1;
        else if (std::from_chars(begin, end, ld).ec == std::errc())
            huge = ld > 1;
        else
            huge = std::memchr(begin, '-', static_cast<std::size_t>(end - begin)) == nullptr;
        value = huge ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (result.ec != std::errc()) {
        fault("reference token rejected");
    }
    return negative ? -value : value;
}

Expected referenceScan(const std::uint8_t *data, std::size_t size)
{
    Expected out;
    // A UTF-8 byte-order mark at the very start is no part of the data.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    if (const void *mark = std::memchr(data, 0x1A, size))
        size = static_cast<std::size_t>(static_cast<const std::uint8_t *>(mark) - data);
    std::int64_t line = 1;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    for (;;) {
        while (i < size && isSpace(data[i])) {
            if (data[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
            ++i;
        }
        if (i == size)
            return out;

        const std::size_t start = i;
        std::size_t j = i;
        if (data[j] == '+' || data[j] == '-')
            ++j;
        std::size_t digits = 0;
        while (j < size && isDigit(data[j]))
            ++j, ++digits;
        if (j < size && data[j] == '.') {
            ++j;
            while (j < size && isDigit(data[j]))
                ++j, ++digits;
        }
        bool ok = digits > 0;
        if (ok && j < size && (data[j] == 'e' || data[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < size && (data[k] == '+' || data[k] == '-'))
                ++k;
            ok = k < size && isDigit(data[k]);
            while (k < size && isDigit(data[k]))
                ++k;
            j = k;
        }
        if (!ok) {
            out.values.push_back(0.0f);
            out.lastValueFails = true;
            out.line = line;
            out.column = static_cast<std::int64_t>(start - lineStart) + 1;
            for (std::size_t k = start; k < size && !isSpace(data[k]) && out.text.size() < 40; ++k)
                out.text.append(static_cast<char>(data[k]));
            return out;
        }
        out.values.push_back(referenceValue(reinterpret_cast<const char *>(data + start),
                                            reinterpret_cast<const char *>(data + j)));
        i = j;
    }
}

void check(const QByteArray &content, std::size_t blockSize, const Expected &expected)
{
    const auto reader = TrajectoryReader::fromBytes(content, blockSize);
    constexpr std::uint32_t Untouched = 0x7fc0beefu; // a NaN the reader never stores
    constexpr std::uint32_t Guard = 0x7fc0f00du;
    // Guards on both sides: a point takes x, y and z and nothing more.
    std::array<float, 5> cells;
    cells.fill(std::bit_cast<float>(Untouched));
    cells[0] = cells[4] = std::bit_cast<float>(Guard);
    std::array<std::uint32_t, 5> want;
    for (std::size_t s = 0; s < 5; ++s)
        want[s] = std::bit_cast<std::uint32_t>(cells[s]);

    std::size_t next = 0;
    std::int64_t numbers = 0;
    State wantState = State::Good;
    int callsAfterStop = 0;
    for (std::size_t call = 0; callsAfterStop < 2; ++call) {
        const State before = reader->state();
        const std::int64_t numbersBefore = reader->numbersRead();
        reader->ReadPoint(cells[1], cells[2], cells[3]);

        for (std::size_t s = 1; s <= 3 && wantState == State::Good; ++s) {
            if (next == expected.values.size()) {
                wantState = State::Ended;
                break;
            }
            want[s] = std::bit_cast<std::uint32_t>(expected.values[next]);
            if (++next == expected.values.size() && expected.lastValueFails)
                wantState = State::Failed;
            else
                ++numbers;
        }
        for (std::size_t s = 0; s < 5; ++s) {
            if (std::bit_cast<std::uint32_t>(cells[s]) != want[s]) {
                std::fprintf(stderr, "slot %zu: got %08x, want %08x\n", s,
                             std::bit_cast<std::uint32_t>(cells[s]), want[s]);
                fault("stored value differs", call);
            }
        }
        if (reader->state() != wantState)
            fault("state differs", call);
        if (before != State::Good && reader->state() != before)
            fault("state changed after stopping", call);
        if (reader->numbersRead() != numbers || reader->numbersRead() - numbersBefore > 3)
            fault("number count differs", call);
        if (wantState != State::Good)
            ++callsAfterStop;
    }

    const TrajectoryReader::StopInfo info = reader->stopInfo();
    if (info.openFailed || info.state != wantState)
        fault("stop info state");
    if (wantState == State::Failed
        && (info.line != expected.line || info.column != expected.column || info.text != expected.text)) {
        std::fprintf(stderr, "stop at %lld:%lld '%s', want %lld:%lld '%s'\n",
                     static_cast<long long>(info.line), static_cast<long long>(info.column),
                     info.text.constData(), static_cast<long long>(expected.line),
                     static_cast<long long>(expected.column), expected.text.constData());
        fault("stop position differs");
    }
    if (reader->bytesRead() > content.size())
        fault("read more than there is");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Expected expected = referenceScan(data, size);
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                       static_cast<qsizetype>(size));
    check(content, TrajectoryReader::DefaultBlockSize, expected);
    // Tiny blocks put a block end inside every kind of token.
    check(content, 1 + size % 7, expected);
    return 0;
}
