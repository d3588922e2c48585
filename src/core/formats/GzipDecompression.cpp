/*
 * Inflates gzip data piece by piece, keeping zlib's state and the unread input between decode
 * calls. decode alternates between being inside a member and between members, until the output is
 * full or no further member starts.
 */
#include "GzipDecompression.h"

#include "VelliskError.h"

#include <algorithm>
#include <climits>

GzipDecompression::GzipDecompression(Input input)
    : Decompression(Kind::Gzip, std::move(input))
{
    // 16: a gzip header and trailer around the deflate data.
    if (inflateInit2(&m_stream, 15 + 16) != Z_OK)
        throw VelliskError(QStringLiteral("zlib cannot start"));
}

GzipDecompression::~GzipDecompression()
{
    inflateEnd(&m_stream);
}

void GzipDecompression::decode(char *into, std::size_t size, std::size_t &done)
{
    m_stream.next_out = reinterpret_cast<Bytef *>(into);
    // zlib counts in uInt, so a larger request is filled only up to UINT_MAX bytes, and done
    // reports how many came.
    m_stream.avail_out = uInt(std::min<std::size_t>(size, UINT_MAX));
    const uInt asked = m_stream.avail_out;
    while (!m_done && m_stream.avail_out > 0) {
        // Refilled only once the old input is used up, because next_in is overwritten and unread
        // bytes would be lost.
        if (m_stream.avail_in == 0 && !m_inputDone) {
            const char *data = nullptr;
            std::size_t n = 0;
            m_inputDone = !refill(data, n);
            m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
            m_stream.avail_in = uInt(n);
        }
        if (!m_inMember) {
            // Between members: the end, or bytes that start no member.
            if (m_stream.avail_in == 0 || m_stream.next_in[0] != 0x1f) {
                m_done = true;
                break;
            }
            m_inMember = true;
        }
        const uInt outBefore = m_stream.avail_out, inBefore = m_stream.avail_in;
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        // Set before cutShort or damaged can be called, so the bytes decoded ahead of a fault are
        // counted.
        done = asked - m_stream.avail_out;
        if (result == Z_STREAM_END) {
            m_inMember = false;
            // The reset keeps next_in and avail_in, so the next member is read from the same
            // block.
            inflateReset(&m_stream);
        } else if (result == Z_OK || result == Z_BUF_ERROR) {
            // No progress without more input: the input ended inside a member.
            if (m_stream.avail_out == outBefore && m_stream.avail_in == inBefore && m_inputDone)
                cutShort();
        } else {
            damaged(QString::fromUtf8(m_stream.msg != nullptr ? m_stream.msg : "zlib error"));
        }
    }
}
