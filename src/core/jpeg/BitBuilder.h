#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A coded piece of the data: full 64-bit words, then the bits left over.
struct Bits
{
    std::vector<std::uint64_t> words;
    std::uint64_t tail = 0;
    int tailBits = 0;
};

// Builds a Bits, most significant bit first.
class BitBuilder
{
public:
    explicit BitBuilder(Bits &bits) : m_bits(bits) { m_bits.words.clear(); }
    ~BitBuilder()
    {
        m_bits.tail = std::uint64_t(m_buffer) & ((std::uint64_t(1) << m_count) - 1);
        m_bits.tailBits = m_count;
    }
    BitBuilder(const BitBuilder &) = delete;
    BitBuilder &operator=(const BitBuilder &) = delete;

    // count is 0 to 64; bits holds nothing above them. Bits already taken
    // out stay in the buffer above the m_count new ones, and are shifted out.
    [[gnu::always_inline]] void put(std::uint64_t bits, int count)
    {
        m_buffer = (m_buffer << count) | bits;
        m_count += count;
        if (m_count >= 64) {
            m_count -= 64;
            m_bits.words.push_back(std::uint64_t(m_buffer >> m_count));
        }
    }
    void append(const Bits &bits)
    {
        for (const std::uint64_t w : bits.words)
            put(w, 64);
        put(bits.tail, bits.tailBits);
    }
    // Appends count bits of a finished stream (see finish), from bit `from` on.
    void copy(const std::uint64_t *stream, std::size_t from, std::size_t count)
    {
        const auto wordAt = [stream](std::size_t bit) {
            const std::uint64_t *word = stream + bit / 64;
            const int shift = int(bit % 64);
            return shift ? (word[0] << shift) | (word[1] >> (64 - shift)) : word[0];
        };
        // Fill up the word begun, then whole words go straight in.
        const std::size_t head = std::min<std::size_t>(count, std::size_t(64 - m_count));
        if (head > 0) {
            put(wordAt(from) >> (64 - head), int(head));
            from += head;
            count -= head;
        }
        if (count >= 64) {
            const std::size_t n = count / 64;
            const std::size_t at = m_bits.words.size();
            m_bits.words.resize(at + n);
            std::uint64_t *to = m_bits.words.data() + at;
            const std::uint64_t *word = stream + from / 64;
            const int shift = int(from % 64);
            if (shift == 0) {
                std::memcpy(to, word, n * 8);
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    to[i] = (word[i] << shift) | (word[i + 1] >> (64 - shift));
            }
            from += n * 64;
            count -= n * 64;
        }
        if (count > 0)
            put(wordAt(from) >> (64 - count), int(count));
    }
    std::size_t bitCount() const { return m_bits.words.size() * 64 + std::size_t(m_count); }
    // Leaves the bits as whole words, the last one filled up with 0 bits, and
    // a word of 0 bits after them so that copy may read one word ahead.
    std::size_t finish()
    {
        const std::size_t bits = bitCount();
        if (m_count > 0)
            put(0, 64 - m_count);
        m_bits.words.push_back(0);
        return bits;
    }

private:
    __extension__ using Wide = unsigned __int128; // a bit buffer with room for 64 more

    Bits &m_bits;
    Wide m_buffer = 0;
    int m_count = 0;
};
