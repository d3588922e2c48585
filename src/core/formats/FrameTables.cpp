/*
 * Gathers the requested frames of a trajectory into one row chunk and gives that to the table
 * builder in a single step at the end. add counts every frame, requested or not, since the count
 * is also the next frame's place. finish and fail both close the gathering, and fail goes through
 * finish so that its exception carries the frames already added.
 */
#include "FrameTables.h"

#include "FormatError.h"

#include <algorithm>
#include <limits>

// m_builder reads the columns from m_summary, not from the moved-from parameter, so m_summary must
// stay declared before it.
FrameTables::FrameTables(const StepSelection &selection, QString fileName, ReadSummary summary)
    : m_selection(selection), m_fileName(std::move(fileName)), m_summary(std::move(summary)),
      m_builder(selection, m_summary.extraColumns)
{
}

void FrameTables::add(std::int64_t atoms, const float *xyz, const float *extras, double label, double time)
{
    const std::int64_t frame = m_frames;
    if (m_atoms < 0) {
        m_atoms = atoms;
        // Every particle has its entry, whichever frames are drawn.
        m_rows.seenIds.resize(std::size_t(atoms));
        for (std::int64_t a = 0; a < atoms; ++a)
            m_rows.seenIds[std::size_t(a)] = a;
    } else if (atoms != m_atoms) {
        // Thrown before this frame is counted or stored, so the tables hold only the frames before
        // it.
        fail(QStringLiteral("frame %1").arg(frame),
             QStringLiteral("has %1 atoms where the first frame has %2").arg(atoms).arg(m_atoms));
    }
    const std::int64_t row = m_selection.rowOf(frame);
    if (row >= 0) {
        const std::size_t n = std::size_t(atoms), base = m_rows.ids.size();
        const std::size_t extraCount = std::size_t(m_summary.extraColumns.size());
        m_rows.ids.resize(base + n);
        // With 2 atoms and one frame already kept, base is 2 and ids grows from 0 1 to 0 1 0 1.
        for (std::size_t a = 0; a < n; ++a)
            m_rows.ids[base + a] = std::int64_t(a);
        m_rows.tableRows.resize(base + n, row);
        // NaN fills absent points, so that the three floats per id of later frames stay aligned.
        if (xyz != nullptr)
            m_rows.xyz.insert(m_rows.xyz.end(), xyz, xyz + 3 * n);
        else
            m_rows.xyz.resize(m_rows.xyz.size() + 3 * n, std::numeric_limits<float>::quiet_NaN());
        if (extras != nullptr)
            m_rows.extras.insert(m_rows.extras.end(), extras, extras + extraCount * n);
        else
            m_rows.extras.resize(m_rows.extras.size() + extraCount * n, std::numeric_limits<float>::quiet_NaN());
        m_builder.setStepLabel(frame, label);
        m_builder.setStepTime(frame, time);
    }
    ++m_frames;
}

std::shared_ptr<ParticleTables> FrameTables::finish(bool stoppedEarly)
{
    if (stoppedEarly)
        m_summary.stop = ReadSummary::Stop::LastRequestedStep;
    m_builder.add(std::move(m_rows));
    m_rows = RowChunk();
    // The last frame's place, or -1 when none was added.
    return m_builder.finish(m_frames - 1, m_summary);
}

void FrameTables::fail(const QString &where, const QString &reason)
{
    m_summary.stop = ReadSummary::Stop::Error;
    m_summary.stopWhere = where;
    m_summary.stopReason = reason;
    auto tables = finish(false);
    const QString place = where.isEmpty() ? QString() : where + QStringLiteral(": ");
    throw FormatError(QStringLiteral("%1: %2%3").arg(m_fileName, place, reason), tables);
}
