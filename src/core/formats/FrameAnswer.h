#pragma once

#include "ParticleTables.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a reader process of frame trajectories (vellisk-gromacs-reader,
// vellisk-netcdf-reader) hands back through its answer descriptor: the first frame's columns, the
// frames in order (points only for the first and those asked for), and how
// the reading ended. The reader process writes it; the program reads it back, trusting
// none of it, into FrameTables.
class FrameAnswer
{
public:
    enum Columns : std::uint32_t { Velocities = 1, StepLabels = 2, TimeLabels = 4 };
    enum class Ending : std::uint32_t { EndOfFile = 0, StoppedEarly = 1, Fault = 2 };

    // The reader's side: writes to fd, in blocks.
    explicit FrameAnswer(int fd);
    FrameAnswer(const FrameAnswer &) = delete;
    FrameAnswer &operator=(const FrameAnswer &) = delete;

    void begin(std::uint32_t columns);
    // points (atoms x 3) and extras (atoms x 3) may be null: not asked for,
    // or none in this frame. time: NaN for none.
    void frame(std::int64_t atoms, const float *points, const float *extras, double label, double time);
    // where: the fault's place ("frame 7", "variable coordinates"), empty
    // for the whole file. Before begin(), the answer has no columns.
    void end(Ending how, const std::string &where = {}, const std::string &message = {});
    // False when a write failed.
    bool flush();

    // What the program calls the format and its positions.
    struct Names
    {
        QString format;   // "GROMACS XTC"
        QString position; // the positions' role in the summary: "position"
        QString reader;   // in messages: "GROMACS"
    };

    // The program's side: the tables of the answer in data, or nothing when
    // it is not one. Throws FormatError (with the frames before it) for the
    // fault it tells, as FrameTables does.
    static std::optional<std::shared_ptr<ParticleTables>> tables(const char *data, std::size_t size,
                                                                 const QString &fileName, const Names &names,
                                                                 const StepSelection &selection);

private:
    void put(const void *bytes, std::size_t size);

    int m_fd;
    bool m_begun = false;
    bool m_failed = false;
    std::vector<char> m_buffer;
};
