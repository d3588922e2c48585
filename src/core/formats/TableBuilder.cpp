#include "TableBuilder.h"

#include "ParticleIndex.h"

#include <cmath>
#include <limits>

TableBuilder::TableBuilder(const StepSelection &selection, QStringList extraNames, QStringList groups)
    : m_selection(selection), m_extraNames(std::move(extraNames)), m_groups(std::move(groups))
{
}

void TableBuilder::add(RowChunk &&chunk)
{
    if (chunk.ids.empty() && chunk.seenIds.empty())
        return;
    m_chunks.push_back(std::move(chunk));
}

void TableBuilder::setStepLabel(std::int64_t drawingStep, double label)
{
    const std::int64_t row = m_selection.rowOf(drawingStep);
    if (row >= 0)
        m_labels.emplace_back(row, label);
}

std::shared_ptr<ParticleTables> TableBuilder::finish(std::int64_t lastDrawingStep, ReadSummary summary,
                                                     QString *duplicate)
{
    auto tables = std::make_shared<ParticleTables>();
    ParticleTables &t = *tables;
    t.m_selection = m_selection;
    t.m_groups = m_groups;
    t.m_extraNames = m_extraNames;
    t.m_rows = m_selection.rowsUpTo(lastDrawingStep);

    // Particles by group, then id; each group's first place in the list.
    std::vector<ParticleIndex> indexes;
    std::vector<std::int64_t> groupStart;
    for (int g = 0; g < m_groups.size(); ++g) {
        std::vector<const std::vector<std::int64_t> *> lists;
        for (const RowChunk &chunk : m_chunks) {
            if (chunk.group == g) {
                lists.push_back(&chunk.ids);
                lists.push_back(&chunk.seenIds);
            }
        }
        indexes.emplace_back(lists);
        groupStart.push_back(std::int64_t(t.m_particles.size()));
        for (const std::int64_t id : indexes.back().ids())
            t.m_particles.push_back(ParticleName{g, id});
    }

    const std::size_t particles = t.m_particles.size();
    const std::size_t cells = std::size_t(t.m_rows) * particles;
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    t.m_points.assign(cells * 3, NaN);
    const int extraCount = int(m_extraNames.size());
    t.m_extras.assign(std::size_t(extraCount), std::vector<float>(cells, NaN));
    std::vector<bool> filled(cells, false);
    bool duplicateFound = false;

    for (RowChunk &chunk : m_chunks) {
        const ParticleIndex &index = indexes[std::size_t(chunk.group)];
        const std::size_t base = std::size_t(groupStart[std::size_t(chunk.group)]);
        const std::size_t n = chunk.ids.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t row = chunk.tableRows[i];
            if (row < 0 || row >= t.m_rows)
                continue;
            const std::size_t particle = base + std::size_t(index.find(chunk.ids[i]));
            const std::size_t cell = std::size_t(row) * particles + particle;
            if (filled[cell]) {
                if (!duplicateFound && duplicate != nullptr) {
                    *duplicate = QStringLiteral("particle %1 has two rows at drawing step %2")
                                     .arg(t.particleText(std::int64_t(particle)))
                                     .arg(t.drawingStep(row));
                }
                duplicateFound = true;
                continue;
            }
            filled[cell] = true;
            std::copy_n(chunk.xyz.data() + 3 * i, 3, t.m_points.data() + 3 * cell);
            for (int e = 0; e < extraCount; ++e)
                t.m_extras[std::size_t(e)][cell] = chunk.extras[i * std::size_t(extraCount) + std::size_t(e)];
        }
        // The rows are in the tables now.
        chunk = RowChunk();
    }
    m_chunks.clear();

    t.m_stepLabels.assign(std::size_t(t.m_rows), std::numeric_limits<double>::quiet_NaN());
    for (const auto &[row, label] : m_labels) {
        // The first label of a step stands (H5MD's first group).
        if (row < t.m_rows && std::isnan(t.m_stepLabels[std::size_t(row)]))
            t.m_stepLabels[std::size_t(row)] = label;
    }

    summary.particles = std::int64_t(particles);
    summary.steps = lastDrawingStep + 1;
    t.m_summary = std::move(summary);
    return tables;
}
