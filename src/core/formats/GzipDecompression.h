#pragma once

#include "Decompression.h"

#include <zlib.h>

// gzip through zlib's inflate: every member in turn; bytes after the last
// member that start no other are ignored, as gzip itself does.
class GzipDecompression : public Decompression
{
public:
    explicit GzipDecompression(Input input);
    ~GzipDecompression() override;

private:
    void decode(char *into, std::size_t size, std::size_t &done) override;

    z_stream m_stream{};
    bool m_inMember = false;
    bool m_inputDone = false;
    bool m_done = false;
};
