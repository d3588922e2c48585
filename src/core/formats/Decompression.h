#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// The text of a compressed file, read piece by piece: gzip (one member or
// several, as gzip and LAMMPS's compressed dumps write it) or zstd (one frame
// or several). The kind is told by the first bytes, never by the name, so a
// compressed file under a plain name reads too, and plain text under a
// compressed name reads as it is.
class Decompression
{
public:
    enum class Kind { None, Gzip, Zstd };
    // Reads up to `size` compressed bytes; 0 at their end.
    using Input = std::function<std::size_t(char *into, std::size_t size)>;

    // The kind of the stream starting with these bytes (at least 4 of them
    // when the stream has so many).
    static Kind kindOf(const char *start, std::size_t size);
    static QString nameOf(Kind kind);
    // The name without a compressed file's suffix (.gz, .zst, .zstd, in any
    // case): the name that tells its format.
    static QString plainName(const QString &fileName);
    // A decompression of the kind (not None).
    static std::unique_ptr<Decompression> open(Kind kind, Input input);

    virtual ~Decompression();
    Decompression(const Decompression &) = delete;
    Decompression &operator=(const Decompression &) = delete;

    // Up to `size` bytes of text, 0 at the stream's end. Text before a fault
    // is returned first; the fault comes with the next call, as VelliskError
    // "the gzip stream is cut short" or "the zstd stream is damaged (...)".
    std::size_t read(char *into, std::size_t size);

protected:
    Decompression(Kind kind, Input input);

    // Decodes into [into, into + size), counting the bytes written in `done`
    // as it goes (a fault may come after some); 0 at the stream's end.
    virtual void decode(char *into, std::size_t size, std::size_t &done) = 0;

    // The next compressed bytes, false at their end.
    bool refill(const char *&data, std::size_t &size);
    [[noreturn]] void cutShort() const;
    [[noreturn]] void damaged(const QString &reason) const;

private:
    Kind m_kind;
    Input m_input;
    std::vector<char> m_buffer;
    QString m_pendingFault;
};
