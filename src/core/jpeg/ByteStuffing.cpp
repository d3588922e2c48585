#include "ByteStuffing.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#endif

namespace {

// Writes the eight bytes of a word of coded data, most significant first,
// each 0xFF followed by a 0; returns the end. Needs 24 bytes of room: the
// bytes after a 0xFF are written as a whole word.
[[gnu::always_inline]] inline char *stuffed(char *to, std::uint64_t word)
{
    const std::uint64_t bytes = qToBigEndian(word); // in the order they are written
    const std::uint64_t inverted = ~bytes;           // a 0 byte where the data has 0xFF
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    std::uint64_t marks = ~(((inverted & Low7) + Low7) | inverted | Low7); // the high bit of each such byte
    std::memcpy(to, &bytes, 8);
    if (marks == 0)
        return to + 8;
    if constexpr (std::endian::native != std::endian::little) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            const auto byte = std::uint8_t(word >> shift);
            to[0] = char(byte);
            to[1] = 0;
            to += 1 + (byte == 0xFF);
        }
        return to;
    }
    // After each 0xFF the 0 goes in and the bytes after it are written
    // again one place on, straight from the register.
    int taken = 0; // bytes of the word written before `to`
    do {
        const int at = std::countr_zero(marks) / 8;
        to += at + 1 - taken;
        *to++ = 0;
        const std::uint64_t rest = (bytes >> (8 * at)) >> 8;
        std::memcpy(to, &rest, 8);
        taken = at + 1;
        marks &= marks - 1;
    } while (marks);
    return to + 8 - taken;
}

} // namespace

namespace ByteStuffing {

char *stuffPortable(char *to, const std::uint64_t *words, std::size_t count)
{
    for (const std::uint64_t *end = words + count; words != end; ++words)
        to = stuffed(to, *words);
    return to;
}

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Coded data of a picture full of trails has a 0xFF in about every other
// word, too often for a branch to guess; with SSSE3 each word is spread to
// its place and its zeros in one shuffle, picked by which bytes are 0xFF.
struct Spread
{
    alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> length{};
};

constexpr Spread SpreadTable = [] {
    Spread table;
    for (int mask = 0; mask < 256; ++mask) {
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            table.shuffle[std::size_t(mask)][std::size_t(at++)] = std::uint8_t(i);
            if (mask & (1 << i))
                table.shuffle[std::size_t(mask)][std::size_t(at++)] = 0x80; // a zero byte
        }
        while (at < 16)
            table.shuffle[std::size_t(mask)][std::size_t(at++)] = 0x80;
        table.length[std::size_t(mask)] = std::uint8_t(8 + std::popcount(unsigned(mask)));
    }
    return table;
}();

__attribute__((target("ssse3"))) char *stuffedWordsSsse3(char *to, const std::uint64_t *words, std::size_t count)
{
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    for (const std::uint64_t *end = words + count; words != end; ++words) {
        const std::uint64_t bytes = __builtin_bswap64(*words); // in the order they are written
        const std::uint64_t inverted = ~bytes;
        const std::uint64_t marks = ~(((inverted & Low7) + Low7) | inverted | Low7);
        // One bit per byte, byte i of the word in bit i.
        const std::size_t mask = std::size_t(((marks >> 7) * 0x0102040810204080u) >> 56);
        const __m128i spread = _mm_shuffle_epi8(
            _mm_cvtsi64_si128(static_cast<long long>(bytes)),
            _mm_load_si128(reinterpret_cast<const __m128i *>(SpreadTable.shuffle[mask].data())));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), spread);
        to += SpreadTable.length[mask];
    }
    return to;
}

#endif

} // namespace

char *stuff(char *to, const std::uint64_t *words, std::size_t count)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        return stuffedWordsSsse3(to, words, count);
#endif
    return stuffPortable(to, words, count);
}

} // namespace ByteStuffing
