#pragma once

#include "ParticleTables.h"
#include "PeriodicCell.h"
#include "RowChunk.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Turns the rows a reader parsed into ParticleTables: the particles sorted
// by group and id, the requested steps laid out step-major, NaN where a
// particle has no row. Rows come in any order and in any number of chunks.
class TableBuilder
{
public:
    TableBuilder(const StepSelection &selection, QStringList extraNames, QStringList groups = {QString()});

    void add(RowChunk &&chunk);
    // A group's points at whole steps, without rows: the particles ids (each
    // once) at each of tableRows, dims (2 or 3) floats each at points in
    // that order (z 0 for 2), read in place (they must outlive finish()).
    // They come after every chunk added.
    void addFrames(int group, const LargeColumn<std::int64_t> &ids, const std::vector<std::int64_t> &tableRows,
                   const char *points, int dims);
    // The extra columns that hold names (RowParser::wordValue): each becomes
    // a column of categories, its names sorted, its values their places.
    void setWordColumns(const QStringList &names) { m_wordColumns = names; }
    // The file's own label of a drawing step (only requested steps are kept;
    // the first label given to a step stands).
    void setStepLabel(std::int64_t drawingStep, double label);
    // The words the ids stand for, when the ids are words (see
    // ParticleTables::idNames()).
    void setIdNames(std::vector<QByteArray> names) { m_idNames = std::move(names); }
    // The periodic cell of a drawing step (of one group): with the chunks'
    // exact points, each particle is unwrapped by the minimum image from its
    // point at the step before, at the steps that have a cell.
    void setStepCell(std::int64_t drawingStep, const PeriodicCell &cell, int group = 0);
    // The file's own time of a drawing step, where it tells one besides or
    // as its label (the same rules).
    void setStepTime(std::int64_t drawingStep, double time);

    // The tables of every drawing step up to lastDrawingStep (-1: none). A
    // particle with two rows at one step keeps the first in the file (the
    // chunks' turns in order), and duplicate names the first such second
    // row ("particle 7 has two rows at drawing step 3"), duplicateLine its
    // line (-1 when the chunk knows no lines).
    std::shared_ptr<ParticleTables> finish(std::int64_t lastDrawingStep, ReadSummary summary,
                                           QString *duplicate = nullptr, std::int64_t *duplicateLine = nullptr);

    // For a reader that writes the cells itself, without rows: tables of
    // the given particles (sorted, each once) at every drawing step up to
    // lastDrawingStep, their points and extras not yet written (not even
    // touched). The reader writes every cell in place (points(), extras():
    // NaN where the particle has no point) and then hands them to
    // finishInPlace().
    std::shared_ptr<ParticleTables> layOut(std::vector<ParticleName> particles, std::int64_t lastDrawingStep);
    static float *points(ParticleTables &t) { return t.m_points.data(); }
    static float *extras(ParticleTables &t, int column) { return t.m_extras[std::size_t(column)].data(); }
    // Everything finish() does after the cells are filled.
    void finishInPlace(ParticleTables &t, std::int64_t lastDrawingStep, ReadSummary summary);

private:
    StepSelection m_selection;
    QStringList m_extraNames;
    QStringList m_groups;
    QStringList m_wordColumns;
    std::vector<RowChunk> m_chunks;
    struct Frames
    {
        int group;
        const LargeColumn<std::int64_t> *ids;
        const std::vector<std::int64_t> *tableRows;
        const char *points;
        int dims;
    };
    std::vector<Frames> m_frames;
    std::vector<std::pair<std::int64_t, double>> m_labels;
    std::vector<QByteArray> m_idNames;
    // Per group, the cell of each table row (none where the step has none).
    std::vector<std::vector<std::optional<PeriodicCell>>> m_cells;

    // Tables of no particle yet, with the builder's selection, groups,
    // columns and names.
    std::shared_ptr<ParticleTables> emptyTables(std::int64_t lastDrawingStep);
    void unwrap(ParticleTables &t, const std::vector<long double> &exact) const;
    std::vector<std::pair<std::int64_t, double>> m_times;
};
