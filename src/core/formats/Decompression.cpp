/*
 * Sorts a compressed stream by its first bytes and reads its text through a decoder made for that
 * kind. Callers take a decoder from open() and call read(), which leaves the work to the
 * subclass's decode(). The compressed bytes come from the Input through one buffer that every
 * refill() fills anew, so a piece must be used up before the next is asked for.
 */
#include "Decompression.h"

#include "GzipDecompression.h"
#include "VelliskError.h"
#include "ZstdDecompression.h"

#include <cstring>

namespace {

// Compressed bytes are asked for in pieces of this size.
constexpr std::size_t InputSize = std::size_t(1) << 20;

} // namespace

Decompression::Kind Decompression::kindOf(const char *start, std::size_t size)
{
    const auto *b = reinterpret_cast<const unsigned char *>(start);
    // The size is tested first, so an empty or one-byte start gives None.
    if (size >= 2 && b[0] == 0x1f && b[1] == 0x8b)
        return Kind::Gzip;
    if (size >= 4 && b[0] == 0x28 && b[1] == 0xb5 && b[2] == 0x2f && b[3] == 0xfd)
        return Kind::Zstd;
    return Kind::None;
}

QString Decompression::nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Gzip:
        return QStringLiteral("gzip");
    case Kind::Zstd:
        return QStringLiteral("zstd");
    case Kind::None:
        break;
    }
    return QString();
}

QString Decompression::plainName(const QString &fileName)
{
    // One suffix is taken off: run.dump.GZ becomes run.dump.
    for (const char *suffix : {".gz", ".zst", ".zstd"}) {
        if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return fileName.chopped(qsizetype(std::strlen(suffix)));
    }
    return fileName;
}

std::unique_ptr<Decompression> Decompression::open(Kind kind, Input input)
{
    if (kind == Kind::Zstd)
        return std::make_unique<ZstdDecompression>(std::move(input));
    return std::make_unique<GzipDecompression>(std::move(input));
}

Decompression::Decompression(Kind kind, Input input)
    : m_kind(kind), m_input(std::move(input)), m_buffer(InputSize)
{
}

Decompression::~Decompression() = default;

std::size_t Decompression::read(char *into, std::size_t size)
{
    // The kept fault is not cleared, so each further call throws it again.
    if (!m_pendingFault.isEmpty())
        throw VelliskError(m_pendingFault);
    std::size_t done = 0;
    try {
        decode(into, size, done);
    } catch (const VelliskError &e) {
        // Returning 0 here would look like the stream's end, so the fault goes out at once.
        if (done == 0)
            throw;
        m_pendingFault = e.message();
    }
    return done;
}

bool Decompression::refill(const char *&data, std::size_t &size)
{
    size = m_input(m_buffer.data(), m_buffer.size());
    data = m_buffer.data();
    return size > 0;
}

void Decompression::cutShort() const
{
    throw VelliskError(QStringLiteral("the %1 stream is cut short").arg(nameOf(m_kind)));
}

void Decompression::damaged(const QString &reason) const
{
    throw VelliskError(QStringLiteral("the %1 stream is damaged (%2)").arg(nameOf(m_kind), reason));
}
