#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>

// A program run to read one file apart from this process, so that a fault
// of the library it reads with (a crash, a loop, a wait) cannot take this
// process with it: the file is its descriptor 3, what it writes to its
// descriptor 4 (a file in memory) is its answer, and it is killed once it
// runs past its time.
class ReaderProcess
{
public:
    enum class End { Finished, Failed, Signalled, TimedOut, NotStarted };

    // Runs program with arguments on the open file and waits for it.
    ReaderProcess(const QString &program, const QStringList &arguments, int file, std::chrono::milliseconds limit);
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess &) = delete;
    ReaderProcess &operator=(const ReaderProcess &) = delete;

    End end() const { return m_end; }
    // What it wrote, when it finished with status 0.
    const char *output() const { return static_cast<const char *>(m_output); }
    std::size_t outputSize() const { return m_outputSize; }
    // How it ended, when it did not finish: "was killed by signal 11
    // (Segmentation fault)", "did not end within 30 s"...
    QString endText() const;

private:
    End m_end = End::NotStarted;
    int m_status = 0; // exit status, signal or errno
    std::chrono::milliseconds m_limit;
    void *m_output = nullptr;
    std::size_t m_outputSize = 0;
};
