#pragma once

#include "Decompression.h"

#include <zstd.h>

// zstd through libzstd's streaming decoder: every frame in turn. A fault
// (a damaged block, a wrong checksum) loses the text of the block it is met
// in, which the decoder does not report.
class ZstdDecompression : public Decompression
{
public:
    explicit ZstdDecompression(Input input);
    ~ZstdDecompression() override;

private:
    void decode(char *into, std::size_t size, std::size_t &done) override;

    ZSTD_DStream *m_stream = nullptr;
    ZSTD_inBuffer m_in{nullptr, 0, 0};
    bool m_inFrame = false;
    bool m_inputDone = false;
};
