#pragma once

// The check shared by the many-particle readers' fuzzers: arbitrary bytes
// are read as a file's content four ways (in one large block, in blocks of
// a few bytes, gzip- and zstd-compressed) with a small step selection. None
// may crash, hang or leak past its tables; all of them must
// agree on the message and on every particle and point, bit for bit, and a
// fault must leave tables whose summary says so.

#include "Decompression.h"
#include "FormatError.h"
#include "TextBlocks.h"
#include "VelliskError.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <zlib.h>
#include <zstd.h>

namespace FormatFuzz {

struct Outcome
{
    QString message;
    std::shared_ptr<const ParticleTables> tables;
};

inline QByteArray gzipped(const QByteArray &text)
{
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

inline QByteArray zstdCompressed(const QByteArray &text)
{
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(text.size()))), Qt::Uninitialized);
    out.resize(qsizetype(ZSTD_compress(out.data(), std::size_t(out.size()), text.constData(), std::size_t(text.size()), 1)));
    return out;
}

using Read = std::function<std::shared_ptr<ParticleTables>(TextBlocks &)>;

[[noreturn]] inline void fault(const char *what)
{
    std::fprintf(stderr, "formats fault: %s\n", what);
    std::abort();
}

inline Outcome outcome(const QByteArray &content, std::size_t blockSize, const Read &read)
{
    Outcome out;
    try {
        TextBlocks blocks(content, blockSize);
        out.tables = read(blocks);
    } catch (const FormatError &e) {
        out.message = e.message();
        out.tables = std::make_shared<ParticleTables>(e.partial());
        if (out.tables->summary().stop != ReadSummary::Stop::Error)
            fault("a fault's tables do not say so");
    } catch (const VelliskError &e) {
        out.message = e.message();
    }
    return out;
}

inline void check(const Outcome &a, const Outcome &b)
{
    if (a.message != b.message) {
        std::fprintf(stderr, "'%s'\n'%s'\n", qPrintable(a.message), qPrintable(b.message));
        fault("messages differ");
    }
    if (!a.tables || !b.tables) {
        if (a.tables || b.tables)
            fault("tables on one side only");
        return;
    }
    const ParticleTables &s = *a.tables, &t = *b.tables;
    if (s.particles() != t.particles() || s.rowCount() != t.rowCount() || s.extraNames() != t.extraNames())
        fault("particles or rows differ");
    if (s.points().size() != std::size_t(s.rowCount() * s.particleCount() * 3))
        fault("tables of the wrong size");
    for (std::size_t i = 0; i < s.points().size(); ++i) {
        if (std::bit_cast<std::uint32_t>(s.points()[i]) != std::bit_cast<std::uint32_t>(t.points()[i]))
            fault("points differ");
    }
    if (s.summary().steps != t.summary().steps || s.summary().stop != t.summary().stop)
        fault("summaries differ");
}

inline int run(const std::uint8_t *data, std::size_t size, const Read &read)
{
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Outcome whole = outcome(content, TextBlocks::DefaultBlockSize, read);
    check(whole, outcome(content, 1 + size % 7, read));
    // Compressed, the same text reads the same. (A gzip or zstd input is
    // itself read compressed, and its compressed form then differs.)
    if (Decompression::kindOf(content.constData(), std::size_t(content.size())) == Decompression::Kind::None) {
        check(whole, outcome(gzipped(content), 64, read));
        check(whole, outcome(zstdCompressed(content), 64, read));
    }
    return 0;
}

} // namespace FormatFuzz
