#pragma once

#include <QString>
#include <QStringList>

#include <QByteArray>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

// A program run to read one file apart from this process, so that a fault
// of the library it reads with (a crash, a loop, a wait) cannot take this
// process with it: the file is its descriptor 3, what it writes to its
// descriptor 4 (a file in memory) is its answer, what it writes to its
// descriptor 5 (a pipe; bytes of per cent) its progress, told to the
// reading's ReadProgress, and it is killed once it runs past its time or
// the reading is cancelled (ReadProgress::Cancelled is thrown).
class ReaderProcess
{
public:
    enum class End { Finished, Failed, Signalled, TimedOut, NotStarted };

    // What a watched reader tells at its descriptor 5, a page it shares with
    // this process: how far it is (done of total, in its own unit) and the
    // items (frames...) it has read whole.
    struct Told
    {
        std::atomic<std::int64_t> done{0};
        std::atomic<std::int64_t> total{0};
        std::atomic<std::int64_t> items{0};
    };
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);

    struct Options
    {
        // Its standard error kept (errorText()) instead of going to this
        // process's: a library's complaints become a message, not noise.
        bool keepErrors = false;
        // It tells how far it is (Told): the waiting thread's ReadProgress
        // is told, and once that is cancelled the reader is killed and
        // ReadProgress::Cancelled thrown.
        bool watched = false;
    };

    // Runs program with arguments on the open file and waits for it.
    ReaderProcess(const QString &program, const QStringList &arguments, int file, std::chrono::milliseconds limit);
    ReaderProcess(const QString &program, const QStringList &arguments, int file, std::chrono::milliseconds limit,
                  Options options);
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
    // The last line it wrote to its standard error, when kept (at most the
    // first 64 KiB are looked at).
    QString errorText() const;
    // What a watched reader told last: how far it got, even when it failed.
    std::int64_t itemsTold() const { return m_items; }

    // The reader program of the tree or installation this program belongs
    // to: a build tree's program (or the core loaded from the build tree
    // into another, ProgramModule::programPath) takes the build tree's
    // (built), an installed one only the one installed beside it
    // (installed, relative to the program's folder).
    static QString programOf(const char *built, const char *installed, const char *buildTree);
    // Time for a library to read a file of this size: more than enough
    // for it from a slow disk.
    static std::chrono::milliseconds timeFor(std::int64_t size) { return std::chrono::milliseconds(20000 + size / 40000); }
    // Why a reading of the file open as file fails when it is no longer as
    // it was before it (its size or time changed); empty when it is.
    static QString changedSince(int file, const struct stat &before);

    // For tests: called on the waiting thread at each look at a watched
    // reader, with what it has told, before the progress is told.
    using WatchHook = std::function<void(const Told &)>;
    static void setWatchHook(WatchHook hook);

    // In a reader process: the page to tell on, or null when not watched.
    static Told *toldPage();
    // In a reader process, first: it ends with the program, leaves no core
    // file and is the first to go when memory runs out. False when the
    // program has ended already.
    static bool settleAsReader();

private:
    End m_end = End::NotStarted;
    int m_status = 0; // exit status, signal or errno
    std::chrono::milliseconds m_limit;
    void *m_output = nullptr;
    std::size_t m_outputSize = 0;
    QByteArray m_errors;
    std::int64_t m_items = 0;
};
