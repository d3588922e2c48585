/*
 * Runs a reader program in a child process and collects its answer through files in memory. The
 * constructor does the whole run: it sets up the descriptors, spawns the child, waits for it up to
 * the limit and maps what it wrote, so that afterwards the object only holds results. While it
 * waits, a tick passes the numbers on a shared page to the thread's ReadProgress, and an exception
 * from there ends the child before it travels on. toldPage and settleAsReader are for the child's
 * side and rely on the descriptor numbers the constructor hands out.
 */
#include "ReaderProcess.h"

#include "ProgramModule.h"
#include "ReadProgress.h"
#include "SystemErrorText.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// A descriptor closed when it goes.
struct ChildDescriptor
{
    int fd = -1;
    explicit ChildDescriptor(int f) : fd(f) {}
    ~ChildDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ChildDescriptor(const ChildDescriptor &) = delete;
    ChildDescriptor &operator=(const ChildDescriptor &) = delete;
};

// How often a watched reader is looked at: the status line's pace, and
// soon enough after a stop.
constexpr std::chrono::milliseconds WatchEvery{50};

// Waits for the child up to the limit, calling tick (when set) at least
// every WatchEvery; false when it is still running.
bool waitFor(pid_t pid, std::chrono::milliseconds limit, int &status, const std::function<void()> &tick = {})
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A pidfd becomes readable when its process ends, so the poll below wakes at once instead of
    // at the next look. Where the call fails, fd is -1 and the loop sleeps between looks.
    const ChildDescriptor process(int(::syscall(SYS_pidfd_open, pid, 0)));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        // There is no such child to wait for any more, as when SIGCHLD is ignored: its status is
        // lost, and 0 reads as a normal exit with code 0.
        if (done < 0 && errno != EINTR) {
            status = 0;
            return true;
        }
        // The tick may throw, which leaves the child running and unreaped: the caller has to end
        // it.
        if (tick)
            tick();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // With 30 s left and a tick set, the wait is 50 ms; without a tick, poll waits at most 1 s
        // at a time, which also keeps the value within an int.
        if (tick)
            left = std::min(left, WatchEvery);
        if (process.fd >= 0) {
            pollfd p{process.fd, POLLIN, 0};
            ::poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
        } else {
            // Kernels before 5.3: look again every few milliseconds.
            std::this_thread::sleep_for(std::min(pause, left));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }
}

// The group goes first, to take along whatever the reader started in it. The wait then blocks
// until the child is reaped, so it must not have been reaped before.
void killAndReap(pid_t pid, int &status)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The page a watched reader tells on, mapped while it lives.
struct ToldPage
{
    ReaderProcess::Told *page = nullptr;
    explicit ToldPage(int fd)
    {
        // A new file in memory has size 0, and touching a mapping beyond a file's end raises
        // SIGBUS, so it gets its size before it is mapped.
        if (fd < 0 || ::ftruncate(fd, sizeof(ReaderProcess::Told)) != 0)
            return;
        void *mapped = ::mmap(nullptr, sizeof(ReaderProcess::Told), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // The counters are constructed here, before the child is spawned; the child only casts its
        // mapping to Told, as constructing again would set them back to 0.
        if (mapped != MAP_FAILED)
            page = new (mapped) ReaderProcess::Told;
    }
    ~ToldPage()
    {
        if (page)
            ::munmap(page, sizeof(ReaderProcess::Told));
    }
    ToldPage(const ToldPage &) = delete;
    ToldPage &operator=(const ToldPage &) = delete;
};

struct WatchHookSlot
{
    std::mutex lock;
    ReaderProcess::WatchHook hook;
};

WatchHookSlot &watchHook()
{
    static WatchHookSlot slot;
    return slot;
}

} // namespace

void ReaderProcess::setWatchHook(WatchHook hook)
{
    WatchHookSlot &slot = watchHook();
    const std::lock_guard guard(slot.lock);
    slot.hook = std::move(hook);
}

// Maps the page on the first call and gives the same pointer, or the same null, from then on.
// Descriptor 5 counts only when it is a regular file of exactly Told's size, so one that is
// something else is not written to.
ReaderProcess::Told *ReaderProcess::toldPage()
{
    static Told *const page = []() -> Told * {
        struct stat shared;
        if (::fstat(5, &shared) != 0 || !S_ISREG(shared.st_mode) || shared.st_size != off_t(sizeof(Told)))
            return nullptr;
        void *mapped = ::mmap(nullptr, sizeof(Told), PROT_READ | PROT_WRITE, MAP_SHARED, 5, 0);
        return mapped == MAP_FAILED ? nullptr : static_cast<Told *>(mapped);
    }();
    return page;
}

bool ReaderProcess::settleAsReader()
{
    // Asked for before the parent is looked at: a parent that ended earlier sends no signal, and
    // the check for parent 1 finds that case. Linux ties the signal to the thread that spawned
    // this process, which stays in the constructor until the child has ended.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return false;
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // 1000 is the highest score the kernel takes. A file that cannot be opened is passed over, as
    // the reading works without it.
    if (FILE *score = std::fopen("/proc/self/oom_score_adj", "w")) {
        std::fputs("1000", score);
        std::fclose(score);
    }
    return true;
}

QString ReaderProcess::programOf(const char *built, const char *installed, const char *buildTree)
{
    return ProgramModule::locate(ProgramModule::programPath(buildTree), QString::fromUtf8(buildTree), installed, built);
}

// Compares the time to the nanosecond, so a rewrite that keeps the size shows as well. A failing
// fstat gives the empty text, like no change.
QString ReaderProcess::changedSince(int file, const struct stat &before)
{
    struct stat after;
    if (::fstat(file, &after) == 0
        && (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec
            || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec))
        return QStringLiteral("changed while it was read (from %1 to %2 bytes): read it once it is written")
            .arg(before.st_size).arg(after.st_size);
    return QString();
}

QString ReaderProcess::errorText() const
{
    const QList<QByteArray> lines = m_errors.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = QString::fromUtf8(*line).simplified();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

ReaderProcess::ReaderProcess(const QString &program, const QStringList &arguments, int file, std::chrono::milliseconds limit)
    : ReaderProcess(program, arguments, file, limit, Options())
{
}

ReaderProcess::ReaderProcess(const QString &program, const QStringList &arguments, int file, std::chrono::milliseconds limit,
                             Options options)
    : m_limit(limit)
{
    // The descriptors are moved above those the child is given, so that
    // its two dup2 calls never meet a descriptor already in place.
    const ChildDescriptor input(::fcntl(file, F_DUPFD_CLOEXEC, 10));
    const ChildDescriptor answer(int(::syscall(SYS_memfd_create, "vellisk-reader", unsigned(MFD_CLOEXEC))));
    const ChildDescriptor moved(answer.fd >= 0 ? ::fcntl(answer.fd, F_DUPFD_CLOEXEC, 10) : -1);
    if (input.fd < 0 || moved.fd < 0) {
        // m_end is still NotStarted on these early returns, which makes endText() read m_status as
        // an errno value.
        m_status = errno;
        return;
    }
    const ChildDescriptor errors(options.keepErrors ? int(::syscall(SYS_memfd_create, "vellisk-reader-errors", unsigned(MFD_CLOEXEC))) : -1);
    const ChildDescriptor errorsMoved(errors.fd >= 0 ? ::fcntl(errors.fd, F_DUPFD_CLOEXEC, 10) : -1);
    const ChildDescriptor told(options.watched ? int(::syscall(SYS_memfd_create, "vellisk-reader-told", unsigned(MFD_CLOEXEC))) : -1);
    const ChildDescriptor toldMoved(told.fd >= 0 ? ::fcntl(told.fd, F_DUPFD_CLOEXEC, 10) : -1);
    const ToldPage page(toldMoved.fd);
    if ((options.keepErrors && errorsMoved.fd < 0) || (options.watched && !page.page)) {
        m_status = errno;
        return;
    }
    const QByteArray path = QFile::encodeName(program);
    // argv points into these byte arrays, so texts must stay alive and unchanged until posix_spawn
    // has returned.
    std::vector<QByteArray> texts{path};
    for (const QString &a : arguments)
        texts.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // dup2 clears close-on-exec on its target, so 3 and 4 stay open in the program while the
    // originals, at 10 or above, do not.
    posix_spawn_file_actions_adddup2(&actions, input.fd, 3);
    posix_spawn_file_actions_adddup2(&actions, moved.fd, 4);
    if (options.keepErrors)
        posix_spawn_file_actions_adddup2(&actions, errorsMoved.fd, 2);
    if (options.watched)
        posix_spawn_file_actions_adddup2(&actions, toldMoved.fd, 5);
    // The actions run in the order they were added, so this has to follow the dup2 calls, whose
    // sources it closes. It also shuts descriptors that other code of this process opened without
    // close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, options.watched ? 6 : 5);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that the whole of it can be killed, and no
    // signal handler or mask of this process.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Each attribute set above takes effect only with its flag here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // The error is the return value, not errno.
    const int started = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        m_status = started;
        return;
    }
    int status = 0;
    // A watched reader's progress goes to the waiting thread's ReadProgress,
    // which throws once that is cancelled.
    std::function<void()> tick;
    if (page.page) {
        tick = [&page] {
            // The hook is copied out and called without the lock, so it may take its time or set
            // another hook.
            WatchHook hook;
            {
                WatchHookSlot &slot = watchHook();
                const std::lock_guard guard(slot.lock);
                hook = slot.hook;
            }
            if (hook)
                hook(*page.page);
            ReadProgress::blockTaken(page.page->done.load(std::memory_order_relaxed),
                                     page.page->total.load(std::memory_order_relaxed));
        };
    }
    // Called once the child has ended, so that the count and the errors are final. pread starts at
    // 0 because the child shares the file's offset, which its writing has moved to the end.
    const auto keepTold = [&] {
        if (page.page)
            m_items = page.page->items.load(std::memory_order_relaxed);
        if (errorsMoved.fd >= 0) {
            m_errors.resize(65536);
            const ssize_t got = ::pread(errorsMoved.fd, m_errors.data(), std::size_t(m_errors.size()), 0);
            m_errors.resize(got > 0 ? qsizetype(got) : 0);
        }
    };
    bool ended = false;
    try {
        ended = waitFor(pid, limit, status, tick);
        // Told once more after its end: a stop that came meanwhile holds.
        if (ended && tick)
            tick();
    } catch (...) {
        // A throw from the last tick comes after the child was reaped: its pid may then belong to
        // another process and must not be signalled. Before that, the child is still ours to end.
        if (!ended)
            killAndReap(pid, status);
        throw;
    }
    if (!ended) {
        killAndReap(pid, status);
        keepTold();
        m_end = End::TimedOut;
        return;
    }
    keepTold();
    if (WIFSIGNALED(status)) {
        m_end = End::Signalled;
        m_status = WTERMSIG(status);
        return;
    }
    // From here m_status is an exit code, and any but 0 makes the run Failed, with its output left
    // unmapped.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (m_status != 0) {
        m_end = End::Failed;
        return;
    }
    struct stat written;
    // The child wrote to the same file in memory, so its size is the length of the answer.
    if (::fstat(moved.fd, &written) != 0) {
        m_end = End::Failed;
        m_status = -1;
        return;
    }
    m_end = End::Finished;
    m_outputSize = std::size_t(written.st_size);
    // mmap refuses a length of 0, so an empty answer is Finished with a null output(). The mapping
    // outlives the descriptor, which closes when the constructor returns.
    if (m_outputSize > 0) {
        // Mapped at once: the answer is read whole, and a fault for each
        // page of it cost more than the reading.
        void *mapped = ::mmap(nullptr, m_outputSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, moved.fd, 0);
        if (mapped == MAP_FAILED) {
            m_end = End::Failed;
            m_status = -1;
            m_outputSize = 0;
            return;
        }
        m_output = mapped;
    }
}

ReaderProcess::~ReaderProcess()
{
    if (m_output)
        ::munmap(m_output, m_outputSize);
}

// What m_status means depends on m_end: an exit code when Failed, a signal number when Signalled,
// an errno value when NotStarted.
QString ReaderProcess::endText() const
{
    switch (m_end) {
    case End::Finished:
        return QStringLiteral("ended well");
    case End::Failed:
        return QStringLiteral("ended with status %1").arg(m_status);
    case End::Signalled:
        return QStringLiteral("was killed by signal %1 (%2)").arg(m_status).arg(QString::fromUtf8(sigdescr_np(m_status)));
    case End::TimedOut:
        return QStringLiteral("did not end within %1 s").arg(double(m_limit.count()) / 1000.0);
    case End::NotStarted:
        break;
    }
    return QStringLiteral("could not be started (%1)").arg(systemErrorText(m_status));
}
