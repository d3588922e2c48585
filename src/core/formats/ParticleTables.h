#pragma once

#include "LargeColumn.h"
#include "ParticleName.h"
#include "PeriodicCell.h"
#include "ReadSummary.h"
#include "StepSelection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// What a reader makes of a many-particle file: its particles, sorted, and
// step-major tables of the requested drawing steps. Row r holds drawing step
// selection.first + r * selection.stride; within a row, particle p's point
// is x, y, z, NaN where the particle has no row at that step. Each kept extra
// column has the same layout with one value per particle.
class ParticleTables
{
public:
    const StepSelection &selection() const { return m_selection; }
    const std::vector<ParticleName> &particles() const { return m_particles; }
    // The names of the particle groups a ParticleName's group indexes.
    const QStringList &groups() const { return m_groups; }
    std::int64_t particleCount() const { return std::int64_t(m_particles.size()); }
    std::int64_t rowCount() const { return m_rows; }
    std::int64_t drawingStep(std::int64_t row) const { return m_selection.first + row * m_selection.stride; }
    // The file's own label of a row's step (a table's step number or time, a
    // dump's timestep, XYZ's Time=, H5MD's step), NaN when it has none.
    double stepLabel(std::int64_t row) const { return m_stepLabels[std::size_t(row)]; }
    // The file's own time of a row's step (a table's time, XYZ's Time=,
    // H5MD's or GROMACS's time), NaN when it tells none.
    double stepTime(std::int64_t row) const { return m_stepTimes[std::size_t(row)]; }

    const float *point(std::int64_t row, std::int64_t particle) const
    {
        if (m_view)
            return m_view + row * m_rowStride + particle * m_particleStride;
        return m_points.data() + std::size_t((row * particleCount() + particle) * 3);
    }
    // Empty for tables over points held elsewhere (see point()).
    const LargeColumn<float> &points() const { return m_points; }

    // The extra columns that hold at least one number at the steps read.
    const QStringList &extraNames() const { return m_extraNames; }
    float extra(int column, std::int64_t row, std::int64_t particle) const
    {
        return m_extras[std::size_t(column)][std::size_t(row * particleCount() + particle)];
    }

    // The names of a column of categories (a dump's element), sorted, whose
    // values are their places; empty for a column of numbers.
    const QStringList &categories(int column) const { return m_categories[std::size_t(column)]; }

    // The periodic box at a row (of the first group that has one), null
    // where the file gives none.
    const PeriodicCell *cell(std::int64_t row) const
    {
        return std::size_t(row) < m_cells.size() && m_cells[std::size_t(row)] ? &*m_cells[std::size_t(row)] : nullptr;
    }

    const ReadSummary &summary() const { return m_summary; }
    ReadSummary &summary() { return m_summary; }

    // The words that name the particles of a file whose ids are words
    // ("cell_A"), in byte order: a particle's id is its word's place here.
    // Empty when the ids are numbers.
    const std::vector<QByteArray> &idNames() const { return m_idNames; }

    // The particle's name as a list shows it: its id (or word), or group
    // and id when the file has more than one group.
    QString particleText(std::int64_t particle) const;
    // The particle a text of particleText() names, or -1.
    std::int64_t indexOf(const QString &particleText) const;
    // The last row in which the particle has a point, or -1.
    std::int64_t lastRowOf(std::int64_t particle) const;

private:
    friend class TableBuilder;
    friend class ArrayTables;

    StepSelection m_selection;
    std::vector<ParticleName> m_particles;
    std::vector<QByteArray> m_idNames;
    QStringList m_groups;
    std::int64_t m_rows = 0;
    std::vector<double> m_stepLabels;
    std::vector<double> m_stepTimes;
    LargeColumn<float> m_points;
    // Points held by someone else (ArrayTables), in place of m_points: x, y
    // and z next to each other, the rows and particles that many floats
    // apart. The holder keeps them while the tables exist.
    const float *m_view = nullptr;
    std::int64_t m_rowStride = 0;
    std::int64_t m_particleStride = 0;
    QStringList m_extraNames;
    std::vector<LargeColumn<float>> m_extras;
    std::vector<QStringList> m_categories;
    std::vector<std::optional<PeriodicCell>> m_cells;
    ReadSummary m_summary;
};
