/*
 * Reads a trajectory by running the GROMACS or netCDF reader as a process of its own, so a crash
 * in the library ends that process and becomes an error here. read() opens and checks the file,
 * starts the reader with the descriptor and the step selection, and turns its output into tables
 * through FrameAnswer::tables(). Failures to open are thrown as plain VelliskError, and later ones
 * go through FrameTables::fail().
 */
#include "FrameReaderProcess.h"

#include "FrameAnswer.h"
#include "FrameTables.h"
#include "ReaderProcess.h"
#include "SystemErrorText.h"
#include "VelliskError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

namespace {

// Goes by the last suffix in any case, so RUN.XTC is GROMACS XTC. A name with another suffix or
// none counts as GRO.
QString gromacsFormatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xtc"))
        return QStringLiteral("GROMACS XTC");
    if (suffix == QLatin1String("trr"))
        return QStringLiteral("GROMACS TRR");
    return QStringLiteral("GROMACS GRO");
}

} // namespace

FrameReaderProcess::FrameReaderProcess(Library library, const StepSelection &selection)
    : m_library(library), m_selection(selection)
{
}

std::shared_ptr<ParticleTables> FrameReaderProcess::read(const QString &fileName)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    const auto cannotOpen = [&](const QString &why) {
        throw VelliskError(QStringLiteral("%1: cannot be opened%2").arg(fileName, why));
    };
    // A zero byte would end the path early in open(), which would then look for another name.
    if (encoded.isEmpty() || encoded.contains('\0'))
        cannotOpen(QString());
    // Not blocking, so that a FIFO's open returns, to be refused.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Set up before the checks below, so that a throw closes the descriptor too. It has to stay
    // open while the reader runs and for the changedSince() test.
    const auto closeFile = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    // The file as it was before the reading: its size goes into the time allowed, and
    // changedSince() compares with it afterwards.
    struct stat before;
    if (fd < 0 || ::fstat(fd, &before) != 0)
        cannotOpen(errno == ENOENT ? QString() : QStringLiteral(" (%1)").arg(systemErrorText(errno)));
    // A directory can be opened for reading too, so opening alone does not prove a regular file.
    if (!S_ISREG(before.st_mode))
        cannotOpen(QStringLiteral(" (not a regular file)"));

    const bool gromacs = m_library == Library::Gromacs;
    const FrameAnswer::Names names = gromacs ? FrameAnswer::Names{gromacsFormatOf(fileName), QStringLiteral("position"),
                                                                  QStringLiteral("GROMACS")}
                                             : FrameAnswer::Names{QStringLiteral("AMBER NetCDF"),
                                                                  QStringLiteral("coordinates"), QStringLiteral("netCDF")};
    // No frame is added to these tables, so the error's partial tables carry the format but no
    // atoms.
    const auto fail = [&](const QString &where, const QString &reason) {
        ReadSummary summary;
        summary.format = names.format;
        FrameTables(m_selection, fileName, summary).fail(where, reason);
    };
    const QString program = gromacs ? ReaderProcess::programOf(VELLISK_GROMACS_READER_BUILT,
                                                               VELLISK_GROMACS_READER_INSTALLED, VELLISK_BUILD_TREE)
                                    : ReaderProcess::programOf(VELLISK_NETCDF_READER_BUILT,
                                                               VELLISK_NETCDF_READER_INSTALLED, VELLISK_BUILD_TREE);
    if (!QFileInfo(program).isExecutable())
        fail(QString(), QStringLiteral("cannot be read: the %1 reader %2 is missing").arg(names.reader, program));
    // The libraries open the file by its name (GROMACS's names the format by
    // its suffix), which the reader checks is the file given (descriptor 3).
    const QStringList arguments{QString::number(m_selection.first), QString::number(m_selection.stride),
                                QString::number(m_selection.count),
                                m_selection.countAll ? QStringLiteral("all") : QStringLiteral("stop"),
                                QString::fromUtf8(encoded)};
    ReaderProcess::Options options;
    options.keepErrors = true;
    options.watched = true;
    const ReaderProcess process(program, arguments, fd, ReaderProcess::timeFor(before.st_size), options);
    // Tested before the way the process ended: a file that changes while it is read can itself
    // make the reader fail, and calling it damaged would then give the wrong reason.
    if (const QString changed = ReaderProcess::changedSince(fd, before); !changed.isEmpty())
        fail(QString(), changed);
    // The output of a reader that did not finish is not looked at. The count of items it had told
    // of stands in the message as the frame where it stopped.
    if (process.end() != ReaderProcess::End::Finished) {
        const QString said = process.errorText();
        fail(QStringLiteral("frame %1").arg(process.itemsTold()),
             QStringLiteral("is damaged: the %1 library's reading of it %2%3")
                 .arg(names.reader, process.endText(), said.isEmpty() ? QString() : QStringLiteral(" (it said: %1)").arg(said)));
    }
    std::optional<std::shared_ptr<ParticleTables>> tables =
        FrameAnswer::tables(process.output(), process.outputSize(), fileName, names, m_selection);
    // Nothing comes back when the output does not start with a valid header. Faults further on are
    // thrown from within tables().
    if (!tables)
        fail(QString(), QStringLiteral("cannot be read: the %1 reader gave an answer that is not one").arg(names.reader));
    return std::move(*tables);
}
