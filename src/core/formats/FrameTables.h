#pragma once

#include "ParticleTables.h"
#include "RowChunk.h"
#include "TableBuilder.h"

#include <QString>

#include <limits>
#include <memory>

// Tables of a trajectory of frames of one atom count, as binary trajectory
// files hold them: a particle is its place in the frame (from 0), the drawing
// step is the frame's place in the file (from 0, as messages count frames). The reader hands the frames over in
// order; the first frame's count holds for all.
class FrameTables
{
public:
    // The summary names the format and the columns (extraColumns: the
    // values each atom has besides its point, in order).
    FrameTables(const StepSelection &selection, QString fileName, ReadSummary summary);

    // Whether a frame is asked for, and whether none after it is.
    bool requested(std::int64_t frame) const { return m_selection.rowOf(frame) >= 0; }
    bool isLastRequested(std::int64_t frame) const { return m_selection.stopsAfter(frame); }

    // The next frame: `atoms` points of 3 floats and, when the summary names
    // extra columns, as many values per atom (null: none in this frame). A
    // frame that is not requested needs no points. Throws FormatError when
    // the count is not the first frame's.
    // label: the frame's own step number or time; time: its time, NaN for none.
    void add(std::int64_t atoms, const float *xyz, const float *extras, double label,
             double time = std::numeric_limits<double>::quiet_NaN());
    std::int64_t frames() const { return m_frames; }

    // The tables of the frames added; stoppedEarly: reading ended after the
    // last requested frame, before the file's end.
    std::shared_ptr<ParticleTables> finish(bool stoppedEarly);
    // Throws FormatError "<file>: <where>: <reason>" (where may be empty: a
    // fault of the whole file) with the tables of the frames added.
    [[noreturn]] void fail(const QString &where, const QString &reason);

private:
    StepSelection m_selection;
    QString m_fileName;
    ReadSummary m_summary;
    TableBuilder m_builder;
    RowChunk m_rows;
    std::int64_t m_frames = 0;
    std::int64_t m_atoms = -1;
};
