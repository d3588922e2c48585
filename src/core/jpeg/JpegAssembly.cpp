#include "JpegAssembly.h"

#include "ByteStuffing.h"

#include <algorithm>
#include <cstring>

// The header, the entropy-coded blocks in macroblock order, and the end
// marker: the patch's macroblocks, and the stretches between them copied from
// the previous file's bits.
QByteArray JpegAssembly::apply(const JpegPatch &patch, QByteArray buffer)
{
    const std::size_t count = patch.mcuCount;
    if (!patch.header.isEmpty()) {
        m_header = patch.header; // and every macroblock is in the patch
        m_stream = Bits{};
        m_mcuStart.assign(count + 1, 0);
        // Room for the data of a busy picture up front, so that it is not
        // copied again and again as trails fill the picture; untouched room
        // costs nothing.
        m_reserve = count * 6 * 64; // bits: six blocks of 64 bits a macroblock
        m_stream.words.reserve(m_reserve / 64 + 2);
        m_nextStream.words.reserve(m_reserve / 64 + 2);
    }
    std::size_t bits = m_mcuStart.empty() ? 0 : m_mcuStart.back();
    // An unchanged picture's file is the previous one's bits stuffed again:
    // no file is kept, since its bytes went to another thread.
    if (!patch.mcus.empty()) {
        m_nextMcuStart.resize(count + 1);
        {
            BitBuilder b(m_nextStream);
            std::size_t k = 0; // the next of the patch's macroblocks
            for (std::size_t m = 0; m < count;) {
                if (k < patch.mcus.size() && patch.mcus[k] == m) {
                    m_nextMcuStart[m] = b.bitCount();
                    b.copy(patch.bits.words.data(), patch.starts[k], patch.starts[k + 1] - patch.starts[k]);
                    ++k;
                    ++m;
                    continue;
                }
                const std::size_t end = k < patch.mcus.size() ? patch.mcus[k] : count;
                const std::size_t at = b.bitCount();
                for (std::size_t j = m; j < end; ++j)
                    m_nextMcuStart[j] = m_mcuStart[j] - m_mcuStart[m] + at;
                b.copy(m_stream.words.data(), m_mcuStart[m], m_mcuStart[end] - m_mcuStart[m]);
                m = end;
            }
            bits = b.bitCount();
            m_nextMcuStart[count] = bits;
            b.finish();
        }
        std::swap(m_stream, m_nextStream);
        std::swap(m_mcuStart, m_nextMcuStart);
    }

    // Bytes go out 8 at a time, each 0xFF followed by a 0 byte, into a
    // buffer with room for the worst case, every byte 0xFF. The last byte is
    // filled up with 1 bits.
    const std::size_t fullWords = bits / 64;
    const qsizetype room = m_header.size() + qsizetype(std::max(bits, m_reserve) / 4) + 32;
    QByteArray out = std::move(buffer);
    if (out.capacity() < room)
        out = QByteArray();
    if (out.capacity() < room)
        out.reserve(room);
    out.resize(m_header.size() + qsizetype(fullWords * 16 + 32));
    char *to = out.data();
    std::memcpy(to, m_header.constData(), std::size_t(m_header.size()));
    to += m_header.size();
    const std::uint64_t *word = m_stream.words.data();
    to = ByteStuffing::stuff(to, word, fullWords);
    word += fullWords;
    const int left = int(bits % 64);
    if (left > 0) {
        const int pad = (8 - left % 8) % 8;
        const std::uint64_t last = *word | (((std::uint64_t(1) << pad) - 1) << (64 - left - pad));
        for (int i = 0; i < (left + pad) / 8; ++i) {
            const auto byte = std::uint8_t(last >> (56 - 8 * i));
            *to++ = char(byte);
            if (byte == 0xFF)
                *to++ = 0;
        }
    }
    *to++ = char(0xFF);
    *to++ = char(0xD9);
    out.resize(to - out.constData());
    return out;
}
