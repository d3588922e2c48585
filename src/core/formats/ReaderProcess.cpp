#include "ReaderProcess.h"

#include "SystemErrorText.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <cstring>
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

// Waits for the child up to the limit; false when it is still running.
bool waitFor(pid_t pid, std::chrono::milliseconds limit, int &status)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const ChildDescriptor process(int(::syscall(SYS_pidfd_open, pid, 0)));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR) {
            status = 0;
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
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

} // namespace

ReaderProcess::ReaderProcess(const QString &program, const QStringList &arguments, int file, std::chrono::milliseconds limit)
    : m_limit(limit)
{
    // The descriptors are moved above those the child is given, so that
    // its two dup2 calls never meet a descriptor already in place.
    const ChildDescriptor input(::fcntl(file, F_DUPFD_CLOEXEC, 10));
    const ChildDescriptor answer(int(::syscall(SYS_memfd_create, "vellisk-reader", unsigned(MFD_CLOEXEC))));
    const ChildDescriptor moved(answer.fd >= 0 ? ::fcntl(answer.fd, F_DUPFD_CLOEXEC, 10) : -1);
    if (input.fd < 0 || moved.fd < 0) {
        m_status = errno;
        return;
    }
    const QByteArray path = QFile::encodeName(program);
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
    posix_spawn_file_actions_adddup2(&actions, input.fd, 3);
    posix_spawn_file_actions_adddup2(&actions, moved.fd, 4);
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);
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
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        m_status = started;
        return;
    }
    int status = 0;
    if (!waitFor(pid, limit, status)) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_end = End::TimedOut;
        return;
    }
    if (WIFSIGNALED(status)) {
        m_end = End::Signalled;
        m_status = WTERMSIG(status);
        return;
    }
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (m_status != 0) {
        m_end = End::Failed;
        return;
    }
    struct stat written;
    if (::fstat(moved.fd, &written) != 0) {
        m_end = End::Failed;
        m_status = -1;
        return;
    }
    m_end = End::Finished;
    m_outputSize = std::size_t(written.st_size);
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
