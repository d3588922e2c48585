#include "SafeFile.h"

#include "InterruptCleanup.h"
#include "VelliskError.h"

#include <QDir>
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

// Whether the kernel would follow the link (protected_symlinks): not in a
// sticky folder that everyone may write, unless the link is this user's or
// the folder owner's: there anyone may plant a link, to a file that this
// user (root too) would then overwrite.
bool mayFollow(const QByteArray &link, const struct stat &entry)
{
    struct stat folder {};
    const qsizetype slash = link.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : link.left(slash);
    if (::stat(folderPath.constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

} // namespace

// The file a chain of symbolic links ends at, whether or not it exists yet.
QByteArray SafeFile::followLinks(const QString &fileName, QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return path;
        if (!mayFollow(path, entry))
            throw VelliskError(QStringLiteral("Cannot create file %1: %2 is a link in a shared folder, owned by "
                                              "another user, and is not followed")
                                   .arg(fileName, QFile::decodeName(path)));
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

SafeFile::SafeFile(const Target &target)
    : m_fileName(target.fileName), m_target(target.path), m_folder(target.folder), m_replacing(target.replacing)
{
    if (target.inPlace) {
        openInPlace();
        return;
    }
    // Without a temporary file an existing file can still be replaced.
    if (!openUnnamed(target.folder) && !openNamed(target.folder)) {
        if (!target.replacing)
            fail(m_fileName);
        openInPlace();
        return;
    }
    // A replaced file keeps its permissions.
    if (target.replacing)
        ::fchmod(m_fd, mode_t(target.mode));
}

QByteArray SafeFile::temporaryName(const QByteArray &folder)
{
    return folder + ".vellisk-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
}

// A file without a name, which vanishes with the last handle to it. It is
// named later through /proc/self/fd, which must therefore be there; writers
// of their own open it there too.
bool SafeFile::openUnnamed(const QByteArray &folder)
{
#ifdef O_TMPFILE
    // Mode 0666 lets the umask decide, as for any newly created file.
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(fd);
    if (::access(handle.constData(), F_OK) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_unnamed = true;
    m_writingPath = handle;
    return true;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

// Registered for removal before it exists, so that no signal finds it
// unregistered.
bool SafeFile::openNamed(const QByteArray &folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray path = temporaryName(folder);
        m_cleanupSlot = InterruptCleanup::add(path);
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = path;
            m_writingPath = path;
            return true;
        }
        const int error = errno;
        InterruptCleanup::release(m_cleanupSlot);
        m_cleanupSlot = -1;
        if (error != EEXIST)
            return false;
    }
    return false;
}

// Written over from its start and cut to the new length only once all is
// written: a failed open leaves the old contents whole.
void SafeFile::openInPlace()
{
    // The links were followed already: one put there since is not.
    m_fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        fail(m_fileName);
    m_inPlace = true;
}

const QByteArray &SafeFile::writingPath()
{
    if (m_inPlace && m_stageFd < 0 && m_fd >= 0)
        openStage();
    return m_writingPath;
}

// Beside the temporary folder's other files, without a name; a file system
// that takes no unnamed files gets a named one, removed at once (its
// handle keeps it, and /proc opens it still).
void SafeFile::openStage()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
    m_stageFd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    for (int attempt = 0; m_stageFd < 0 && attempt < 16; ++attempt) {
        const QByteArray path = temporaryName(folder + '/');
        m_stageFd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_stageFd >= 0)
            ::unlink(path.constData());
        else if (errno != EEXIST)
            break;
    }
    if (m_stageFd < 0)
        fail(m_fileName);
    m_writingPath = "/proc/self/fd/" + QByteArray::number(m_stageFd);
}

// The writer's contents over the old ones, from the start.
void SafeFile::copyStage()
{
    struct stat staged {};
    if (::fstat(m_stageFd, &staged) != 0)
        fail(m_fileName);
    reserve(std::size_t(staged.st_size));
    char buffer[1 << 16];
    for (off_t at = 0; at < staged.st_size;) {
        const ssize_t n = ::pread(m_stageFd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(m_fileName);
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(m_fd, buffer + done, std::size_t(n - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                fail(m_fileName);
            done += written;
        }
        at += n;
    }
}

SafeFile::~SafeFile()
{
    // An unnamed file goes with its handle.
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_stageFd >= 0)
        ::close(m_stageFd);
    forgetTemporary();
}

void SafeFile::forgetTemporary()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    InterruptCleanup::release(m_cleanupSlot);
    m_cleanupSlot = -1;
}

// Room for `size` bytes from the start, taken before the old contents are
// written over: where the disk cannot hold the new contents, the old ones
// stay byte for byte, at their old length.
void SafeFile::reserve(std::size_t size)
{
    struct stat old {};
    if (::fstat(m_fd, &old) != 0)
        fail(m_fileName);
    if (size == 0)
        return;
    int error = 0;
    do
        error = ::posix_fallocate(m_fd, 0, off_t(size));
    while (error == EINTR);
    if (error == 0)
        return;
    // A reservation that failed part-way may have lengthened the file.
    struct stat now {};
    // Cut back where it can be; the failure is reported either way.
    if (::fstat(m_fd, &now) == 0 && now.st_size > old.st_size && ::ftruncate(m_fd, old.st_size) != 0)
        errno = 0;
    ::close(m_fd);
    m_fd = -1;
    fail(m_fileName);
}

// No fsync: a snapshot series must keep pace with the animation, and the
// naming alone already keeps a half-written file from showing.
void SafeFile::commit(const char *data, std::size_t size)
{
    if (m_fd < 0)
        fail(m_fileName);
    if (m_inPlace)
        reserve(size);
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
    if (m_inPlace) {
        if (m_stageFd >= 0)
            copyStage();
        const int fd = m_fd;
        m_fd = -1;
        // What was written ends the file: the old contents past it go.
        const off_t length = ::lseek(fd, 0, SEEK_CUR);
        const bool cut = length >= 0 && ::ftruncate(fd, length) == 0;
        if (::close(fd) != 0 || !cut)
            fail(m_fileName);
        return;
    }
    if (m_unnamed) {
        // Named while its handle is open, which alone keeps it; file systems
        // that take unnamed files report write errors at the writes.
        nameUnnamed();
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            fail(m_fileName);
        return;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(m_fileName);
    m_temporary.clear();
    forgetTemporary();
}

bool SafeFile::linkUnnamed(const QByteArray &to) const
{
    if (::linkat(AT_FDCWD, m_writingPath.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc, a privileged process may still link the handle itself.
    return errno != EEXIST && ::linkat(m_fd, "", AT_FDCWD, to.constData(), AT_EMPTY_PATH) == 0;
}

// A new name is linked at once. A link cannot replace a file, so a replaced
// one is linked under a temporary name, registered for removal for the
// moment it exists, and renamed over the old.
void SafeFile::nameUnnamed()
{
    if (!m_replacing && linkUnnamed(m_target))
        return;
    for (int attempt = 0; attempt < 16 && m_temporary.isEmpty(); ++attempt) {
        const QByteArray path = temporaryName(m_folder);
        m_cleanupSlot = InterruptCleanup::add(path);
        if (linkUnnamed(path)) {
            m_temporary = path;
            break;
        }
        const int error = errno;
        InterruptCleanup::release(m_cleanupSlot);
        m_cleanupSlot = -1;
        if (error != EEXIST)
            break;
    }
    if (m_temporary.isEmpty() || ::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(m_fileName); // the destructor removes the temporary name
    m_temporary.clear();
    forgetTemporary();
}

void SafeFile::fail(const QString &fileName) { throw VelliskError(QStringLiteral("Cannot create file ") + fileName); }
