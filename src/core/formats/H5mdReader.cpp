/*
 * Reads an H5MD file by passing its open descriptor to a separate reader process and building
 * tables from the answer. The file is checked before the process is started; afterwards come the
 * checks that it did not change, that the process finished and that the answer can be parsed, in
 * that order. A failure at any of these goes through the same tables call as a good answer.
 */
#include "H5mdReader.h"

#include "H5mdRows.h"
#include "ReaderProcess.h"
#include "SystemErrorText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// The reader process of the tree or installation this program belongs to:
// a build tree's program takes the build tree's, an installed one only the
// one installed beside it.
QString readerProgram()
{
    return ReaderProcess::programOf(VELLISK_H5MD_READER_BUILT, VELLISK_H5MD_READER_INSTALLED, VELLISK_BUILD_TREE);
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a file");
}

// Closes the descriptor on every way out of read, exceptions included; a failed open leaves -1,
// which is not closed.
struct OpenFile
{
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

H5mdReader::H5mdReader(const StepSelection &selection)
    : m_selection(selection)
{
}

std::shared_ptr<ParticleTables> H5mdReader::read(const QString &fileName)
{
    // Wraps a reason in rows that hold just one unnamed group and the fault.
    const auto fail = [&](const QString &reason) {
        H5mdRows rows;
        rows.groups << QString();
        rows.fail(QString(), reason);
        return std::move(rows).tables(fileName, m_selection);
    };
    const QByteArray encoded = QFile::encodeName(fileName);
    // A NUL inside the name would end the C string early, and open would then get a shorter path
    // than the one asked for.
    if (encoded.isEmpty() || encoded.contains('\0'))
        return fail(QStringLiteral("cannot be opened"));
    // Not blocking, so that a FIFO's open returns, to be refused.
    const OpenFile file{::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return fail(errno == ENOENT ? QStringLiteral("cannot be opened")
                                    : QStringLiteral("cannot be opened (%1)").arg(systemErrorText(errno)));
    // Taken from the descriptor and not the name, so it describes the very file the process gets,
    // even if the name is replaced meanwhile. It is also the state that changedSince compares with
    // later.
    struct stat before;
    if (::fstat(file.fd, &before) != 0)
        return fail(QStringLiteral("cannot be opened (%1)").arg(systemErrorText(errno)));
    if (!S_ISREG(before.st_mode))
        return fail(QStringLiteral("is not a regular file (it is %1)").arg(kindOf(before.st_mode)));

    const QString program = readerProgram();
    if (!QFileInfo(program).isExecutable())
        return fail(QStringLiteral("cannot be read: the H5MD reader %1 is missing").arg(program));
    QStringList arguments{QString::number(m_selection.first), QString::number(m_selection.stride),
                          QString::number(m_selection.count)};
    if (m_selection.unwrap)
        arguments << QStringLiteral("unwrap");
    // Watched: its samples tell the progress, and a stop ends it.
    ReaderProcess::Options options;
    options.watched = true;
    const ReaderProcess process(program, arguments, file.fd, ReaderProcess::timeFor(before.st_size), options);
    // Asked before the process's end is looked at, so that a file altered during the reading is
    // reported as changed and not as damaged.
    if (const QString changed = ReaderProcess::changedSince(file.fd, before); !changed.isEmpty())
        return fail(changed);
    if (process.end() != ReaderProcess::End::Finished)
        return fail(QStringLiteral("is damaged: the HDF5 library's reading of it %1").arg(process.endText()));
    // Empty only when the output is no valid answer; a fault the reader process found in the file
    // arrives inside the rows.
    std::optional<H5mdRows> rows = H5mdRows::read(process.output(), process.outputSize());
    if (!rows)
        return fail(QStringLiteral("cannot be read: the H5MD reader gave an answer that is not one"));
    return std::move(*rows).tables(fileName, m_selection);
}
