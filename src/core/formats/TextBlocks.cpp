#include "TextBlocks.h"

#include "Decompression.h"
#include "ReadProgress.h"
#include "SystemErrorText.h"
#include "VelliskError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

class TextBlocks::Private
{
public:
    QString name;
    FileDescriptor file;
    std::unique_ptr<Decompression> decompression;
    QByteArray memory;
    qsizetype memoryPos = 0;
    bool fromMemory = false;

    std::size_t blockSize = DefaultBlockSize;
    std::unique_ptr<char[]> buffer;
    std::size_t bufferRoom = 0;
    std::size_t filled = 0;  // bytes in the buffer
    std::size_t handed = 0;  // bytes of the buffer handed out by the last block
    // The next block is read (or decompressed) into the other buffer while
    // the caller parses this one.
    std::unique_ptr<char[]> spare;
    std::size_t spareRoom = 0;
    std::size_t spareFilled = 0;
    bool sourceDone = false;
    std::int64_t bytesHandedOut = 0;
    char savedByte = 0;
    std::int64_t sizeHint = 0;
    int pass = 0;
    int passes = 1;
    // A fault of the source met after text that is still to be handed out:
    // found by the reading of the next block, then thrown at the call after.
    QString fillFault;
    QString pendingFault;
    // The reading ahead, on one thread for the whole text: wanted while a
    // block is to be read into the spare buffer, done once it is.
    std::mutex aheadMutex;
    std::condition_variable aheadChange;
    bool aheadWanted = false;
    bool aheadDone = false;
    bool aheadPending = false; // asked for and not yet taken
    bool stopping = false;
    std::exception_ptr aheadFault;
    std::thread aheadThread;

    ~Private();
    void readAhead();
    void takeAhead();

    [[noreturn]] void fail(const QString &reason) const
    {
        throw VelliskError(QStringLiteral("%1: %2").arg(name, reason));
    }

    void open(const QString &fileName);
    void startDecompression(const char *start, std::size_t size);
    void rewind();
    std::size_t readRaw(char *into, std::size_t size);
    std::size_t readSome(char *into, std::size_t size);
    void fill(char *into, std::size_t &bytes);
    void waitAhead();
    bool next(const char *&begin, const char *&end);
};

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
    file.fd = f;
    struct stat st;
    if (f < 0 || ::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))
        fail(QStringLiteral("cannot be opened"));
    // The first bytes tell a compressed file.
    char start[4] = {};
    ssize_t n;
    do {
        n = ::pread(f, start, sizeof start, 0);
    } while (n < 0 && errno == EINTR);
    startDecompression(start, n > 0 ? std::size_t(n) : 0);
    // A small plain file needs no more room than itself (and the line end added).
    if (!decompression && st.st_size > 0) {
        blockSize = std::min<std::size_t>(blockSize, std::size_t(st.st_size) + 1);
        sizeHint = st.st_size;
    }
}

void TextBlocks::Private::startDecompression(const char *start, std::size_t size)
{
    const Decompression::Kind kind = Decompression::kindOf(start, size);
    if (kind != Decompression::Kind::None)
        decompression = Decompression::open(kind, [this](char *into, std::size_t n) { return readRaw(into, n); });
}

TextBlocks::Private::~Private()
{
    if (!aheadThread.joinable())
        return;
    {
        const std::lock_guard lock(aheadMutex);
        stopping = true;
    }
    aheadChange.notify_all();
    aheadThread.join();
}

void TextBlocks::Private::readAhead()
{
    if (!aheadThread.joinable()) {
        aheadThread = std::thread([this] {
            std::unique_lock lock(aheadMutex);
            for (;;) {
                aheadChange.wait(lock, [this] { return aheadWanted || stopping; });
                if (stopping)
                    return;
                lock.unlock();
                std::exception_ptr fault;
                try {
                    fill(spare.get(), spareFilled);
                } catch (...) {
                    fault = std::current_exception();
                }
                lock.lock();
                aheadWanted = false;
                aheadDone = true;
                aheadFault = fault;
                aheadChange.notify_all();
            }
        });
    }
    {
        const std::lock_guard lock(aheadMutex);
        aheadWanted = true;
        aheadDone = false;
    }
    aheadPending = true;
    aheadChange.notify_all();
}

// Waits for the block read ahead; throws the fault that stopped it.
void TextBlocks::Private::takeAhead()
{
    std::unique_lock lock(aheadMutex);
    aheadChange.wait(lock, [this] { return aheadDone; });
    aheadDone = false;
    aheadPending = false;
    if (aheadFault)
        std::rethrow_exception(std::exchange(aheadFault, nullptr));
}

void TextBlocks::Private::waitAhead()
{
    if (!aheadPending)
        return;
    try {
        takeAhead();
    } catch (const VelliskError &) {
        // Met again when the text is read again.
    }
}

void TextBlocks::Private::rewind()
{
    waitAhead();
    decompression.reset();
    filled = handed = 0;
    sourceDone = false;
    bytesHandedOut = 0;
    pendingFault.clear();
    fillFault.clear();
    if (fromMemory) {
        memoryPos = 0;
        startDecompression(memory.constData(), std::size_t(memory.size()));
        return;
    }
    char start[4] = {};
    ssize_t n;
    do {
        n = ::pread(file.fd, start, sizeof start, 0);
    } while (n < 0 && errno == EINTR);
    if (::lseek(file.fd, 0, SEEK_SET) != 0)
        fail(QStringLiteral("read error (%1)").arg(systemErrorText(errno)));
    startDecompression(start, n > 0 ? std::size_t(n) : 0);
}

std::size_t TextBlocks::Private::readRaw(char *into, std::size_t size)
{
    if (fromMemory) {
        const auto n = std::min<qsizetype>(qsizetype(size), memory.size() - memoryPos);
        std::memcpy(into, memory.constData() + memoryPos, std::size_t(n));
        memoryPos += n;
        return std::size_t(n);
    }
    for (;;) {
        const ssize_t n = ::read(file.fd, into, size);
        if (n >= 0)
            return std::size_t(n);
        if (errno != EINTR)
            fail(QStringLiteral("read error (%1)").arg(systemErrorText(errno)));
    }
}

std::size_t TextBlocks::Private::readSome(char *into, std::size_t size)
{
    if (!decompression)
        return readRaw(into, size);
    try {
        return decompression->read(into, size);
    } catch (const VelliskError &e) {
        // A read error names the file already; the stream's own faults do not.
        if (e.message().startsWith(name + QStringLiteral(": ")))
            throw;
        fail(e.message());
    }
}

// Reads into `into`, holding `bytes`, up to the block's size or the
// source's end.
void TextBlocks::Private::fill(char *into, std::size_t &bytes)
{
    while (!sourceDone && bytes < blockSize) {
        std::size_t n = 0;
        try {
            n = readSome(into + bytes, blockSize - bytes);
        } catch (const VelliskError &e) {
            // The whole lines before a fault (a compressed stream cut
            // short) are handed out first; a part of a line is not
            // text the file holds, and is dropped.
            if (memchr(into, '\n', bytes) == nullptr)
                throw;
            fillFault = e.message();
            sourceDone = true;
        }
        if (n == 0)
            sourceDone = true;
        bytes += n;
    }
}

bool TextBlocks::Private::next(const char *&begin, const char *&end)
{
    if (!pendingFault.isEmpty())
        throw VelliskError(pendingFault);
    if (aheadPending) {
        // Throws a fault met before a whole line.
        takeAhead();
        buffer.swap(spare);
        std::swap(bufferRoom, spareRoom);
        std::swap(filled, spareFilled);
    } else {
        // The unfinished line after the last block moves to the front.
        std::memmove(buffer.get(), buffer.get() + handed, filled - handed);
        filled -= handed;
        fill(buffer.get(), filled);
    }
    handed = 0;
    for (;;) {
        if (filled == 0)
            return false;
        const void *lastNewline = memrchr(buffer.get(), '\n', filled);
        if (lastNewline != nullptr) {
            handed = std::size_t(static_cast<const char *>(lastNewline) - buffer.get()) + 1;
        } else if (sourceDone) {
            buffer[filled++] = '\n';
            handed = filled;
        } else {
            // One line fills the block: grow it, up to the longest line allowed.
            if (blockSize >= MaxLineLength)
                fail(QStringLiteral("a line is longer than %1 MiB").arg(MaxLineLength >> 20));
            blockSize = std::min(blockSize * 2, MaxLineLength);
            auto larger = std::make_unique_for_overwrite<char[]>(blockSize + Padding);
            std::memcpy(larger.get(), buffer.get(), filled);
            buffer = std::move(larger);
            bufferRoom = blockSize + Padding;
            fill(buffer.get(), filled);
            continue;
        }
        break;
    }
    begin = buffer.get();
    end = begin + handed;
    // A fault after this text is thrown at the next call.
    pendingFault = std::exchange(fillFault, QString());
    if (!sourceDone) {
        // The rest of this block starts the next, read meanwhile.
        if (spareRoom < blockSize + Padding || !spare) {
            spare = std::make_unique_for_overwrite<char[]>(blockSize + Padding);
            spareRoom = blockSize + Padding;
        }
        spareFilled = filled - handed;
        std::memcpy(spare.get(), buffer.get() + handed, spareFilled);
        readAhead();
    }
    return true;
}

TextBlocks::TextBlocks(const QString &fileName, std::size_t blockSize)
    : d(std::make_unique<Private>())
{
    d->blockSize = std::max<std::size_t>(blockSize, 1);
    d->open(fileName);
}

TextBlocks::TextBlocks(const QByteArray &content, std::size_t blockSize)
    : d(std::make_unique<Private>())
{
    d->name = QStringLiteral("(memory)");
    d->fromMemory = true;
    d->memory = content;
    d->blockSize = std::max<std::size_t>(blockSize, 1);
    d->startDecompression(content.constData(), std::size_t(content.size()));
    if (!d->decompression) {
        d->blockSize = std::min<std::size_t>(d->blockSize, std::size_t(content.size()) + 1);
        d->sizeHint = content.size();
    }
}

TextBlocks::~TextBlocks() = default;

bool TextBlocks::next(const char *&begin, const char *&end)
{
    // Before the block: a reading no longer wanted ends here.
    ReadProgress::blockTaken(d->pass * d->sizeHint + d->bytesHandedOut, d->passes * d->sizeHint);
    if (!d->buffer) {
        d->buffer = std::make_unique_for_overwrite<char[]>(d->blockSize + Padding);
        d->bufferRoom = d->blockSize + Padding;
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

void TextBlocks::rewind()
{
    d->rewind();
    d->pass = std::min(d->pass + 1, d->passes - 1);
}

void TextBlocks::setPasses(int passes)
{
    d->passes = std::max(passes, 1);
}

// Counts text after decompression, including a line end that was added.
std::int64_t TextBlocks::bytesHandedOut() const
{
    return d->bytesHandedOut;
}
