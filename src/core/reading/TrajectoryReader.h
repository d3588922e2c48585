#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

// What a coordinate holds until a point gives it a value: the reader never
// stores NaN, and no mapping turns NaN into a pixel.
inline constexpr float UnreadCoordinate = std::numeric_limits<float>::quiet_NaN();

// Reads the numbers of one trajectory file, three at a time (x, y, z).
// Text mode: CR LF reads as LF and a byte 0x1A ends the data. A UTF-8
// byte-order mark at the very start of the file, which many editors write,
// is no part of the data: columns count from after it. The file is read
// in small blocks as points are asked for, never loaded whole. A name that is
// not a regular file (a folder, a FIFO, a device) reads as a file that could
// not be opened, and opening it never blocks.
// Each number is rounded once, to the nearest float. Beyond the float range
// that gives +-infinity (never drawn: the pixel mapping rejects it) or a zero
// that keeps its sign. A number cut short after its exponent letter ("1e")
// stores 0 and fails, like any other text that is not a number.
class TrajectoryReader
{
public:
    enum class State { Good, Ended, Failed };

    // Where and why reading stopped, for the file checker.
    struct StopInfo
    {
        State state = State::Good;
        bool openFailed = false;
        std::int64_t line = 0;   // 1-based line of the text that is not a number
        std::int64_t column = 0; // 1-based byte column of that text
        QByteArray text;         // the offending text, up to the next whitespace (at most 40 bytes)
        int readError = 0;       // the errno of a read that failed and so ended the data, else 0
    };

    static constexpr std::size_t DefaultBlockSize = 64 * 1024;

    explicit TrajectoryReader(const QString &fileName);
    ~TrajectoryReader();
    TrajectoryReader(const TrajectoryReader &) = delete;
    TrajectoryReader &operator=(const TrajectoryReader &) = delete;

    // Reads bytes held in memory as if they were a file's content, handed to
    // the scanner in blocks of blockSize bytes exactly as file blocks are.
    // Small blocks let tests and the fuzzer reach every block boundary.
    static std::unique_ptr<TrajectoryReader> fromBytes(const QByteArray &content,
                                                       std::size_t blockSize = DefaultBlockSize);

    // Reads the next three numbers into x, y and z, storing each as soon as it
    // is read; a destination whose number is not there keeps its value. Once
    // the reader has ended or failed it stays so and stores nothing more.
    void ReadPoint(float &x, float &y, float &z);

    State state() const;
    StopInfo stopInfo() const;

    // Numbers stored so far, and bytes taken from the file (or memory) so far:
    // the file checker reports the first, tests use the second to see that a
    // reader never reads ahead of what it was asked for by more than a block.
    std::int64_t numbersRead() const;
    std::int64_t bytesRead() const;

private:
    class Private;
    explicit TrajectoryReader(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
