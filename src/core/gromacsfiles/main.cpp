// The reader process of GROMACS files: vellisk-gromacs-reader FIRST STRIDE
// COUNT stop|all FILE reads the trajectory FILE (open as its descriptor 3)
// through the GROMACS library for those frames, stopping after the last one
// or reading to the end (all), and writes the frames (FrameAnswer) to its
// descriptor 4, telling how far it is on descriptor 5 (ReaderProcess). The
// program starts it for each file (FrameReaderProcess), so that what the library
// does with a damaged file (its messages, what it leaves allocated or open,
// a crash) ends with this process.

#include "FrameAnswer.h"
#include "ReaderMain.h"
#include "ReaderProcess.h"

#include <gromacs/fileio/oenv.h>
#include <gromacs/fileio/trxio.h>
#include <gromacs/trajectory/trajectoryframe.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>

// The library's own handler of its fatal errors, which it calls before it
// ends the process; it is exported but its header is not installed. A
// handler that throws returns control to the reader instead.
void gmx_set_error_handler(void (*handler)(const char *title, const std::string &message, const char *file, int line));
// Where the library is in a file it reads; exported, its header not installed.
std::int64_t gmx_fio_ftell(t_fileio *fio);

namespace {

struct GromacsFault
{
    std::string message;
};

void throwFault(const char *, const std::string &message, const char *, int)
{
    throw GromacsFault{message};
}

std::string frameName(std::int64_t index)
{
    return "frame " + std::to_string(index);
}

class Reading
{
public:
    Reading(const StepSelection &selection, const char *fileName, std::int64_t size)
        : m_selection(selection), m_fileName(fileName), m_size(size), m_told(ReaderProcess::toldPage())
    {
    }

    // The exit status.
    int run();

private:
    void tell(std::int64_t frames)
    {
        if (!m_told)
            return;
        if (m_status != nullptr) {
            if (t_fileio *fio = trx_get_fileio(m_status))
                m_told->done.store(gmx_fio_ftell(fio), std::memory_order_relaxed);
        }
        m_told->total.store(m_size, std::memory_order_relaxed);
        m_told->items.store(frames, std::memory_order_relaxed);
    }
    void write(std::int64_t index, bool velocities)
    {
        // The first frame's points always: they vouch for its atom count,
        // which the program sizes the tables by.
        const bool requested = m_selection.rowOf(index) >= 0 || index == 0;
        const double label = m_frame.bStep ? double(m_frame.step)
                             : m_frame.bTime ? double(m_frame.time)
                                             : std::numeric_limits<double>::quiet_NaN();
        const float *points = requested && m_frame.x != nullptr ? &m_frame.x[0][0] : nullptr;
        const float *extras = requested && velocities && m_frame.bV && m_frame.v != nullptr ? &m_frame.v[0][0] : nullptr;
        m_answer.frame(m_frame.natoms, points, extras, label,
                       m_frame.bTime ? double(m_frame.time) : std::numeric_limits<double>::quiet_NaN());
        tell(index + 1);
    }

    StepSelection m_selection;
    const char *m_fileName;
    std::int64_t m_size;
    ReaderProcess::Told *m_told;
    FrameAnswer m_answer{4};
    t_trxframe m_frame{};
    t_trxstatus *m_status = nullptr;
};

int Reading::run()
{
    const auto finish = [this] { return m_answer.flush() ? 0 : 4; };
    gmx_output_env_t *environment = nullptr;
    // Verbosity 0: no "Reading frame" lines.
    output_env_init_default(&environment);
    gmx_set_error_handler(throwFault);
    clear_trxframe(&m_frame, true);
    bool more = false;
    try {
        more = read_first_frame(environment, &m_status, m_fileName, &m_frame, TRX_NEED_X | TRX_READ_V);
    } catch (const GromacsFault &f) {
        m_answer.end(FrameAnswer::Ending::Fault, "frame 0", f.message);
        return finish();
    } catch (const std::exception &e) {
        m_answer.end(FrameAnswer::Ending::Fault, {}, std::string("cannot be read (") + e.what() + ")");
        return finish();
    }
    if (!more) {
        m_answer.end(FrameAnswer::Ending::Fault, "frame 0", "cannot be read: not a GROMACS file, or cut short");
        return finish();
    }
    const bool velocities = m_frame.bV;
    m_answer.begin((velocities ? FrameAnswer::Velocities : 0u)
                   | (m_frame.bStep ? FrameAnswer::StepLabels : m_frame.bTime ? FrameAnswer::TimeLabels : 0u));
    std::int64_t index = 0;
    try {
        for (;; ++index) {
            write(index, velocities);
            if (m_selection.stopsAfter(index)) {
                // Whether the file goes on past the last frame drawn: a
                // frame, or one that is broken, which --check tells of.
                bool stoppedEarly = true;
                try {
                    stoppedEarly = read_next_frame(environment, m_status, &m_frame) || m_frame.not_ok != 0;
                } catch (const GromacsFault &) {
                }
                m_answer.end(stoppedEarly ? FrameAnswer::Ending::StoppedEarly : FrameAnswer::Ending::EndOfFile);
                return finish();
            }
            if (!read_next_frame(environment, m_status, &m_frame)) {
                if (m_frame.not_ok != 0)
                    m_answer.end(FrameAnswer::Ending::Fault, frameName(index + 1), "is cut short");
                else
                    m_answer.end(FrameAnswer::Ending::EndOfFile);
                return finish();
            }
        }
    } catch (const GromacsFault &f) {
        m_answer.end(FrameAnswer::Ending::Fault, frameName(index + 1), f.message);
        return finish();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    ReaderMain::run(argc, argv, "vellisk-gromacs-reader", [](const ReaderMain::Arguments &arguments) {
        return Reading(arguments.selection, arguments.fileName, arguments.fileSize).run();
    });
}
