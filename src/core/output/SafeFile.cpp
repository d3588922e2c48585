#include "SafeFile.h"

#include "InterruptCleanup.h"
#include "VelliskError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file that could not be opened for writing is not replaced behind its
// back, and a folder of that name could never be: both fail here, before
// anything is written.
SafeFile::Target SafeFile::targetOf(const QString &fileName)
{
    Target target;
    target.fileName = fileName;
    target.path = QFile::encodeName(fileName);
    if (target.path.isEmpty())
        fail(fileName);
    struct stat entry {};
    if (::lstat(target.path.constData(), &entry) == 0) {
        if (S_ISDIR(entry.st_mode))
            fail(fileName);
        struct stat existing {};
        target.replacing = ::stat(target.path.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
        if (target.replacing && ::access(target.path.constData(), W_OK) != 0)
            fail(fileName);
        target.mode = existing.st_mode & 07777;
    }
    target.folder = target.path.left(target.path.lastIndexOf('/') + 1);
    return target;
}

SafeFile::Target SafeFile::check(const QString &fileName)
{
    Target target = targetOf(fileName);
    if (::access(target.folder.isEmpty() ? "." : target.folder.constData(), W_OK | X_OK) != 0)
        fail(fileName);
    return target;
}

SafeFile::SafeFile(const QString &fileName) : SafeFile(targetOf(fileName)) {}

SafeFile::SafeFile(const Target &target) : m_fileName(target.fileName), m_target(target.path)
{
    const QString &fileName = target.fileName;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        const QByteArray path =
            target.folder + ".vellisk-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        // Mode 0666 lets the umask decide, as for any newly created file.
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = path;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        fail(fileName);
    m_cleanupSlot = InterruptCleanup::add(m_temporary);
    // A replaced file keeps its permissions.
    if (target.replacing)
        ::fchmod(m_fd, mode_t(target.mode));
}

SafeFile::~SafeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    InterruptCleanup::release(m_cleanupSlot);
}

// No fsync: a snapshot series must keep pace with the animation, and the
// rename alone already keeps a half-written file from showing.
void SafeFile::commit(const char *data, std::size_t size)
{
    if (m_fd < 0)
        fail(m_fileName);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(m_fileName);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    commit();
}

void SafeFile::commit()
{
    if (m_fd < 0)
        fail(m_fileName);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(m_fileName);
    m_temporary.clear();
    InterruptCleanup::release(m_cleanupSlot);
    m_cleanupSlot = -1;
}

void SafeFile::fail(const QString &fileName) { throw VelliskError(QStringLiteral("Cannot create file ") + fileName); }
