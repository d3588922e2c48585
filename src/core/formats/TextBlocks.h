#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// A text file handed out in large blocks of whole lines, never loaded whole:
// two reading buffers are the only memory it holds, the next block read (or
// decompressed) into one on a thread of its own while the caller parses the
// other. A gzip or zstd file (told by its first bytes) is decompressed as it
// is read. Every block ends in '\n'
// (one is added after a last line that has none) followed by a NUL, so
// numbers can be scanned without bounds checks. Throws VelliskError for a
// file that cannot be opened, a compressed stream cut short or damaged (after
// the whole lines before the fault, which come first), and a line longer
// than MaxLineLength.
class TextBlocks
{
public:
    static constexpr std::size_t DefaultBlockSize = std::size_t(8) << 20;
    static constexpr std::size_t MaxLineLength = std::size_t(64) << 20;

    explicit TextBlocks(const QString &fileName, std::size_t blockSize = DefaultBlockSize);
    // Bytes held in memory read as a file's content, for tests and fuzzers;
    // small blocks reach every block boundary.
    TextBlocks(const QByteArray &content, std::size_t blockSize);
    ~TextBlocks();
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;

    // The next block, [begin, end) with *(end - 1) == '\n'; false at the end.
    // A block may be shorter than blockSize, never empty; it stays valid
    // until the next call.
    bool next(const char *&begin, const char *&end);

    // The text's size when it is known beforehand (not compressed), else 0:
    // for making room once rather than growing it.
    std::int64_t sizeHint() const;

    // Bytes of text handed out so far (in this pass).
    std::int64_t bytesHandedOut() const;

    // For a reader that reads the text more than once: starts again at its
    // first byte, the same blocks following (a file is read again). The
    // progress told counts `passes` readings of the text as the whole.
    void rewind();
    void setPasses(int passes);

private:
    class Private;
    std::unique_ptr<Private> d;
};
