#include "SafeFile.h"

#include "InterruptCleanup.h"
#include "VelliskError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Permissions as they apply to this process's effective user.
bool mayAccess(const QByteArray &path, int how)
{
    return ::faccessat(AT_FDCWD, path.isEmpty() ? "." : path.constData(), how, AT_EACCESS) == 0;
}

} // namespace

// The file a chain of symbolic links ends at, whether or not it exists yet.
QByteArray SafeFile::followLinks(const QString &fileName, QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return path;
        QByteArray to(std::size_t(entry.st_size > 0 ? entry.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), std::size_t(to.size()));
        if (n <= 0 || n >= to.size())
            fail(fileName);
        to.truncate(n);
        path = to.startsWith('/') ? to : path.left(path.lastIndexOf('/') + 1) + to;
    }
    fail(fileName); // a loop of links
}

// A file that could not be opened for writing is not replaced behind its
// back, and a folder of that name could never be: both fail here, before
// anything is written.
SafeFile::Target SafeFile::targetOf(const QString &fileName)
{
    Target target;
    target.fileName = fileName;
    const QByteArray named = QFile::encodeName(fileName);
    if (named.isEmpty())
        fail(fileName);
    target.path = followLinks(fileName, named);
    struct stat existing {};
    if (::lstat(target.path.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            fail(fileName);
        target.replacing = S_ISREG(existing.st_mode);
        if (target.replacing && !mayAccess(target.path, W_OK))
            fail(fileName);
        target.mode = existing.st_mode & 07777;
    }
    target.folder = target.path.left(target.path.lastIndexOf('/') + 1);
    target.inPlace = target.replacing && !mayAccess(target.folder, W_OK | X_OK);
    return target;
}

SafeFile::Target SafeFile::check(const QString &fileName)
{
    Target target = targetOf(fileName);
    if (!target.inPlace && !mayAccess(target.folder, W_OK | X_OK))
        fail(fileName);
    return target;
}

SafeFile::SafeFile(const QString &fileName) : SafeFile(targetOf(fileName)) {}

SafeFile::SafeFile(const Target &target) : m_fileName(target.fileName), m_target(target.path)
{
    const QString &fileName = target.fileName;
    if (target.inPlace) {
        openInPlace();
        return;
    }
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
    // Without a temporary file an existing file can still be replaced.
    if (m_fd < 0 && target.replacing) {
        openInPlace();
        return;
    }
    if (m_fd < 0)
        fail(fileName);
    m_cleanupSlot = InterruptCleanup::add(m_temporary);
    // A replaced file keeps its permissions.
    if (target.replacing)
        ::fchmod(m_fd, mode_t(target.mode));
}

// Written over from its start and cut to the new length only once all is
// written: a failed open leaves the old contents whole.
void SafeFile::openInPlace()
{
    m_fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        fail(m_fileName);
    m_inPlace = true;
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
    if (m_inPlace) {
        // What was written ends the file: the old contents past it go.
        const off_t length = ::lseek(fd, 0, SEEK_CUR);
        const bool cut = length >= 0 && ::ftruncate(fd, length) == 0;
        if (::close(fd) != 0 || !cut)
            fail(m_fileName);
        return;
    }
    if (::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(m_fileName);
    m_temporary.clear();
    InterruptCleanup::release(m_cleanupSlot);
    m_cleanupSlot = -1;
}

void SafeFile::fail(const QString &fileName) { throw VelliskError(QStringLiteral("Cannot create file ") + fileName); }
