#include "GromacsReader.h"

#include "FrameTables.h"
#include "VelliskError.h"

#include <QFile>
#include <QFileInfo>

#include <gromacs/fileio/oenv.h>
#include <gromacs/fileio/trxio.h>
#include <gromacs/trajectory/trajectoryframe.h>

#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <string>

// The library's own handler of its fatal errors, which it calls before it
// ends the process; it is exported but its header is not installed. A
// handler that throws returns control to the reader instead.
void gmx_set_error_handler(void (*handler)(const char *title, const std::string &message, const char *file, int line));

namespace {

struct GromacsFault
{
    std::string message;
};

void throwFault(const char *, const std::string &message, const char *, int)
{
    throw GromacsFault{message};
}

// The library keeps global state (its open files, its error handler): one
// file at a time.
std::mutex &libraryLock()
{
    static std::mutex lock;
    return lock;
}

const gmx_output_env_t *outputEnvironment()
{
    static gmx_output_env_t *const environment = [] {
        gmx_output_env_t *made = nullptr;
        // Verbosity 0: no "Reading frame" lines.
        output_env_init_default(&made);
        gmx_set_error_handler(throwFault);
        return made;
    }();
    return environment;
}

QString formatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xtc"))
        return QStringLiteral("GROMACS XTC");
    if (suffix == QLatin1String("trr"))
        return QStringLiteral("GROMACS TRR");
    return QStringLiteral("GROMACS GRO");
}

// The library's message on one line.
QString oneLine(const std::string &message)
{
    return QString::fromStdString(message).simplified();
}

} // namespace

GromacsReader::GromacsReader(const StepSelection &selection)
    : m_selection(selection)
{
}

std::shared_ptr<ParticleTables> GromacsReader::read(const QString &fileName)
{
    const QByteArray encoded = QFile::encodeName(fileName);
    if (encoded.isEmpty() || encoded.contains('\0') || !QFileInfo(fileName).isFile())
        throw VelliskError(QStringLiteral("%1: cannot be opened").arg(fileName));
    const std::lock_guard lock(libraryLock());
    const gmx_output_env_t *environment = outputEnvironment();

    ReadSummary summary;
    summary.format = formatOf(fileName);
    summary.columns << QStringLiteral("particle=atom") << QStringLiteral("x=position") << QStringLiteral("y=position")
                    << QStringLiteral("z=position");
    t_trxframe frame;
    clear_trxframe(&frame, true);
    t_trxstatus *status = nullptr;
    bool more = false;
    try {
        more = read_first_frame(environment, &status, encoded.constData(), &frame, TRX_NEED_X | TRX_READ_V);
    } catch (const GromacsFault &f) {
        FrameTables(m_selection, fileName, summary).fail(QStringLiteral("frame 0"), oneLine(f.message));
    } catch (const std::exception &e) {
        throw VelliskError(QStringLiteral("%1: cannot be read (%2)").arg(fileName, oneLine(e.what())));
    }
    const bool velocities = more && frame.bV;
    if (more && (frame.bStep || frame.bTime))
        summary.stepLabelName = frame.bStep ? QStringLiteral("step") : QStringLiteral("time");
    if (velocities)
        summary.extraColumns << QStringLiteral("vx") << QStringLiteral("vy") << QStringLiteral("vz");
    FrameTables tables(m_selection, fileName, summary);
    if (!more) {
        if (status != nullptr)
            close_trx(status);
        done_frame(&frame);
        tables.fail(QStringLiteral("frame 0"), QStringLiteral("cannot be read: not a GROMACS file, or cut short"));
    }

    // After a fault the library's state of the file is not known: it is left
    // open rather than closed through that state.
    bool stoppedEarly = false;
    bool closable = true;
    try {
        for (;;) {
            const std::int64_t index = tables.frames();
            const double label = frame.bStep ? double(frame.step)
                                 : frame.bTime ? double(frame.time)
                                               : std::numeric_limits<double>::quiet_NaN();
            const float *points = frame.x != nullptr ? &frame.x[0][0] : nullptr;
            const float *extras = velocities && frame.bV && frame.v != nullptr ? &frame.v[0][0] : nullptr;
            tables.add(frame.natoms, points, extras, label,
                       frame.bTime ? double(frame.time) : std::numeric_limits<double>::quiet_NaN());
            if (tables.isLastRequested(index)) {
                // Whether the file goes on past the last frame drawn: a frame,
                // or one that is broken, which --check tells of.
                try {
                    stoppedEarly = read_next_frame(environment, status, &frame) || frame.not_ok != 0;
                } catch (const GromacsFault &) {
                    stoppedEarly = true;
                    closable = false;
                }
                break;
            }
            if (!read_next_frame(environment, status, &frame)) {
                if (frame.not_ok != 0)
                    tables.fail(QStringLiteral("frame %1").arg(index + 1), QStringLiteral("is cut short"));
                break;
            }
        }
    } catch (const GromacsFault &f) {
        tables.fail(QStringLiteral("frame %1").arg(tables.frames()), oneLine(f.message));
    }
    if (closable) {
        close_trx(status);
        done_frame(&frame);
    }
    return tables.finish(stoppedEarly);
}
