#include "ZstdDecompression.h"

#include "VelliskError.h"

#include <algorithm>

ZstdDecompression::ZstdDecompression(Input input)
    : Decompression(Kind::Zstd, std::move(input)), m_stream(ZSTD_createDStream())
{
    if (m_stream == nullptr)
        throw VelliskError(QStringLiteral("libzstd cannot start"));
}

ZstdDecompression::~ZstdDecompression()
{
    ZSTD_freeDStream(m_stream);
}

void ZstdDecompression::decode(char *into, std::size_t size, std::size_t &done)
{
    // At most a block at a call: a fault reports no text of the call that
    // met it, so this bounds the text lost before a fault.
    ZSTD_outBuffer out{into, 0, 0};
    while (out.pos < size) {
        out.size = std::min(size, out.pos + std::size_t(ZSTD_BLOCKSIZE_MAX));
        if (m_in.pos == m_in.size && !m_inputDone) {
            const char *data = nullptr;
            std::size_t n = 0;
            m_inputDone = !refill(data, n);
            m_in = {data, n, 0};
        }
        const std::size_t outBefore = out.pos, inBefore = m_in.pos;
        const std::size_t hint = ZSTD_decompressStream(m_stream, &out, &m_in);
        done = out.pos;
        if (ZSTD_isError(hint))
            damaged(QString::fromUtf8(ZSTD_getErrorName(hint)));
        if (out.pos != outBefore || m_in.pos != inBefore) {
            // 0: a frame is complete and flushed.
            m_inFrame = hint != 0;
        } else if (m_inputDone) {
            if (m_inFrame)
                cutShort();
            break;
        }
    }
}
