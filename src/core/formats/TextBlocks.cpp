/*
 * Reads a plain file, a gzip stream or bytes in memory into one buffer and hands out as many whole
 * lines as it holds. The public next wraps the private one: it puts back the byte its last NUL
 * replaced, lets the private next move the unfinished line to the front and refill, then ends the
 * new block with a NUL. The three sources differ only in readSome, where 0 bytes mean the end.
 * Since the buffer is reused, a block's pointers die with the next call.
 */
#include "TextBlocks.h"

#include "VelliskError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr std::size_t Padding = 2; // the added '\n' and the NUL after every block

struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct GzClose
{
    void operator()(gzFile f) const { gzclose(f); }
};

} // namespace

class TextBlocks::Private
{
public:
    QString name;
    FileDescriptor file;
    // Owns its descriptor once gzdopen succeeds; file.fd is then set to -1 so that it is not
    // closed twice.
    std::unique_ptr<gzFile_s, GzClose> gz;
    QByteArray memory;
    qsizetype memoryPos = 0;
    bool fromMemory = false;

    std::size_t blockSize = DefaultBlockSize;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t filled = 0;  // bytes in the buffer
    std::size_t handed = 0;  // bytes of the buffer handed out by the last block
    bool sourceDone = false;
    std::int64_t bytesHandedOut = 0;
    // The byte after the block, overwritten by the NUL; it is the first byte of the next block
    // when text is left over.
    char savedByte = 0;
    std::int64_t sizeHint = 0;

    [[noreturn]] void fail(const QString &reason) const
    {
        throw VelliskError(QStringLiteral("%1: %2").arg(name, reason));
    }

    void open(const QString &fileName);
    std::size_t readSome(char *into, std::size_t size);
    bool next(const char *&begin, const char *&end);
};

// Only regular files pass: directories, FIFOs and devices are refused after the open, through
// fstat on the descriptor itself.
void TextBlocks::Private::open(const QString &fileName)
{
    name = fileName;
    const QByteArray encoded = QFile::encodeName(fileName);
    if (encoded.isEmpty() || encoded.contains('\0'))
        fail(QStringLiteral("cannot be opened"));
    // Non-blocking so that a FIFO without a writer cannot hang the open.
    int f;
    do {
        f = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (f < 0 && errno == EINTR);
    // Handed over before the checks, so that a throw below still closes it.
    file.fd = f;
    struct stat st;
    if (f < 0 || ::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))
        fail(QStringLiteral("cannot be opened"));
    // A small file needs no more room than itself (and the line end added).
    if (st.st_size > 0 && !fileName.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)) {
        // The extra byte leaves room after the last byte read, so the next read returns 0 and the
        // end is noticed. Without it, a 100-byte file with no line end would fill its block and
        // the buffer would be doubled for nothing.
        blockSize = std::min<std::size_t>(blockSize, std::size_t(st.st_size) + 1);
        sizeHint = st.st_size;
    }
    if (fileName.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)) {
        gz.reset(gzdopen(f, "rb"));
        if (!gz)
            fail(QStringLiteral("cannot be opened"));
        file.fd = -1; // zlib closes it
        gzbuffer(gz.get(), 1 << 20);
    }
}

// Returns between 1 and size bytes, or 0 at the end of the source; a short read is normal, and the
// caller asks again.
std::size_t TextBlocks::Private::readSome(char *into, std::size_t size)
{
    if (fromMemory && !gz) {
        const auto n = std::min<qsizetype>(qsizetype(size), memory.size() - memoryPos);
        std::memcpy(into, memory.constData() + memoryPos, std::size_t(n));
        memoryPos += n;
        return std::size_t(n);
    }
    if (gz) {
        // gzread takes an unsigned size but returns an int, so one request stays at 1 GiB or less.
        const unsigned ask = unsigned(std::min<std::size_t>(size, 1u << 30));
        const int n = gzread(gz.get(), into, ask);
        // Text before a fault is handed out first; the fault comes with the next read.
        if (n > 0)
            return std::size_t(n);
        // Reading 0 bytes is either the true end or a stream that stops early; only gzerror tells
        // them apart.
        int code = Z_OK;
        const char *message = gzerror(gz.get(), &code);
        if (n < 0 || (code != Z_OK && code != Z_STREAM_END)) {
            if (code == Z_BUF_ERROR)
                fail(QStringLiteral("the gzip stream is cut short"));
            fail(QStringLiteral("the gzip stream is damaged (%1)").arg(QString::fromUtf8(message)));
        }
        return std::size_t(n);
    }
    for (;;) {
        const ssize_t n = ::read(file.fd, into, size);
        if (n >= 0)
            return std::size_t(n);
        // A read interrupted by a signal is tried again.
        if (errno != EINTR)
            fail(QStringLiteral("read error (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

// Example with a block size of 8 and the text "ab\ncd\nefgh\n": the buffer takes "ab\ncd\nef", the
// first 6 bytes are handed out, and the next call moves "ef" to the front and reads on behind it.
bool TextBlocks::Private::next(const char *&begin, const char *&end)
{
    // The unfinished line after the last block moves to the front.
    std::memmove(buffer.get(), buffer.get() + handed, filled - handed);
    filled -= handed;
    handed = 0;
    for (;;) {
        // Filled up even when reads are short, so that a missing line end below means a long line
        // or the end of the text, not a slow source.
        while (!sourceDone && filled < blockSize) {
            const std::size_t n = readSome(buffer.get() + filled, blockSize - filled);
            if (n == 0)
                sourceDone = true;
            filled += n;
        }
        if (filled == 0)
            return false;
        const void *lastNewline = memrchr(buffer.get(), '\n', filled);
        if (lastNewline != nullptr) {
            handed = std::size_t(static_cast<const char *>(lastNewline) - buffer.get()) + 1;
        } else if (sourceDone) {
            // Fits even in a full buffer, as Padding lies beyond blockSize; the NUL goes behind
            // it.
            buffer[filled++] = '\n';
            handed = filled;
        } else {
            // One line fills the block: grow it, up to the longest line allowed.
            if (blockSize >= MaxLineLength)
                fail(QStringLiteral("a line is longer than %1 MiB").arg(MaxLineLength >> 20));
            // The larger size is kept for later blocks. From 16 MiB it goes to 32, then 64, and a
            // line that fills that too is refused.
            blockSize = std::min(blockSize * 2, MaxLineLength);
            auto larger = std::make_unique_for_overwrite<char[]>(blockSize + Padding);
            std::memcpy(larger.get(), buffer.get(), filled);
            buffer = std::move(larger);
            capacity = blockSize;
            continue;
        }
        begin = buffer.get();
        end = begin + handed;
        return true;
    }
}

TextBlocks::TextBlocks(const QString &fileName, std::size_t blockSize)
    : d(std::make_unique<Private>())
{
    d->blockSize = std::max<std::size_t>(blockSize, 1);
    d->open(fileName);
}

TextBlocks::TextBlocks(const QByteArray &content, bool gzip, std::size_t blockSize)
    : d(std::make_unique<Private>())
{
    d->name = QStringLiteral("(memory)");
    d->fromMemory = true;
    d->memory = content;
    d->blockSize = std::max<std::size_t>(blockSize, 1);
    if (!gzip) {
        // One byte more than the content, for the same reason as in open.
        d->blockSize = std::min<std::size_t>(d->blockSize, std::size_t(content.size()) + 1);
        d->sizeHint = content.size();
    }
    if (gzip) {
        // zlib reads the compressed bytes through a pipe-free descriptor: a
        // memory file.
        const int fd = memfd_create("vellisk-gz", MFD_CLOEXEC);
        if (fd < 0)
            d->fail(QStringLiteral("cannot be opened"));
        // Owned from here, so that a failed write or gzdopen closes it.
        d->file.fd = fd;
        for (qsizetype done = 0; done < content.size();) {
            // A write may take only part of the bytes, hence the loop. The offset ends up behind
            // the data and must go back to 0 before zlib reads.
            const ssize_t n = ::write(fd, content.constData() + done, std::size_t(content.size() - done));
            if (n <= 0)
                d->fail(QStringLiteral("cannot be opened"));
            done += n;
        }
        ::lseek(fd, 0, SEEK_SET);
        d->gz.reset(gzdopen(fd, "rb"));
        if (!d->gz)
            d->fail(QStringLiteral("cannot be opened"));
        d->file.fd = -1;
    }
}

TextBlocks::~TextBlocks() = default;

bool TextBlocks::next(const char *&begin, const char *&end)
{
    // Made at the first call rather than in the constructors, once blockSize has been cut down to
    // the size of the content.
    if (!d->buffer) {
        d->capacity = d->blockSize;
        d->buffer = std::make_unique_for_overwrite<char[]>(d->blockSize + Padding);
    }
    // The bytes after the last block were the next block's start, where a
    // NUL was written: put back what was there.
    if (d->handed != 0 && d->handed < d->filled)
        d->buffer[d->handed] = d->savedByte;
    const bool more = d->next(begin, end);
    if (more) {
        d->savedByte = d->buffer[d->handed];
        d->buffer[d->handed] = '\0';
        d->bytesHandedOut += end - begin;
    }
    return more;
}

std::int64_t TextBlocks::sizeHint() const
{
    return d->sizeHint;
}

// Counts text after decompression, including a line end that was added.
std::int64_t TextBlocks::bytesHandedOut() const
{
    return d->bytesHandedOut;
}

// The buffer never shrinks, so its present size is also its largest; before the first next only
// Padding is counted.
std::size_t TextBlocks::bufferSize() const
{
    return d->capacity + Padding;
}
