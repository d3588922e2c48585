#include "SafeFile.h"

#include "VelliskError.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SafeFile::SafeFile(const QString &fileName) : m_fileName(fileName), m_target(QFile::encodeName(fileName))
{
    if (m_target.isEmpty())
        fail();

    struct stat existing {};
    const bool replacing = ::stat(m_target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A file that could not be opened for writing is not replaced behind its
    // back, and a folder of that name could never be: both fail here, before
    // anything is written.
    if (replacing && ::access(m_target.constData(), W_OK) != 0)
        fail();
    struct stat entry {};
    if (::lstat(m_target.constData(), &entry) == 0 && S_ISDIR(entry.st_mode))
        fail();

    const QByteArray folder = m_target.left(m_target.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        const QByteArray path =
            folder + ".vellisk-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        // Mode 0666 lets the umask decide, as for any newly created file.
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = path;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        fail();
    // A replaced file keeps its permissions.
    if (replacing)
        ::fchmod(m_fd, existing.st_mode & 07777);
}

SafeFile::~SafeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

// No fsync: a snapshot series must keep pace with the animation, and the
// rename alone already keeps a half-written file from showing.
void SafeFile::commit(const char *data, std::size_t size)
{
    if (m_fd < 0)
        fail();
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail();
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0)
        fail();
    m_temporary.clear();
}

void SafeFile::fail() const { throw VelliskError(QStringLiteral("Cannot create file ") + m_fileName); }
