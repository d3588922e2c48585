/*
 * Finds what each drawing step is called in its many-particle file: a named label, or a time where
 * there is one. Both come from the tables ParticleStore shares, read for the selection's steps, so
 * a table row and a drawing step have the same number. Entries that are not particles yield no
 * labels.
 */
#include "StepLabels.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"

#include <cmath>
#include <limits>

namespace StepLabels {

Labels::Labels(const QString &entry, const PointSelection &selection) : m_entry(entry), m_selection(selection)
{
    const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
    if (!particle)
        return;
    const auto tables = ParticleStore::tablesOrNone(particle->file, selection);
    if (!tables || tables->summary().stepLabelName.isEmpty())
        return;
    m_name = tables->summary().stepLabelName;
    // Copied out, so that at() needs neither the tables nor another lookup in the store.
    for (std::int64_t r = 0; r < tables->rowCount(); ++r)
        m_values.push_back(tables->stepLabel(r));
}

std::optional<Label> Labels::at(int step) const
{
    if (step < 0 || std::size_t(step) >= m_values.size() || std::isnan(m_values[std::size_t(step)]))
        return std::nullopt;
    return Label{m_name, m_values[std::size_t(step)]};
}

std::optional<Label> of(const QString &entry, const PointSelection &selection, int step)
{
    // Copies every row's label to answer for one step; for many steps, keep one Labels and call
    // at().
    return Labels(entry, selection).at(step);
}

QString textOf(const std::optional<Label> &label)
{
    if (!label)
        return QString();
    // The shortest digits that read back as the same double: 0.1 gives "0.1".
    return label->name + QLatin1Char(' ') + QString::number(label->value, 'g', QLocale::FloatingPointShortest);
}

std::vector<Step> ofDrawing(const QStringList &entries, const PointSelection &selection, int steps)
{
    for (const QString &entry : entries) {
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
        if (!particle)
            continue;
        std::vector<Step> out;
        const auto tables = ParticleStore::tablesOrNone(particle->file, selection);
        // The first particle entry decides: if its file cannot be read, later entries are not
        // tried.
        if (!tables)
            return out;
        const std::int64_t rows = std::min<std::int64_t>(tables->rowCount(), steps);
        out.reserve(std::size_t(rows));
        for (std::int64_t r = 0; r < rows; ++r) {
            const double time = tables->stepTime(r);
            // The flag tells a time (true) from the label standing in for it (false), row by row.
            out.push_back(std::isnan(time) ? Step{tables->stepLabel(r), false} : Step{time, true});
        }
        return out;
    }
    return {};
}

} // namespace StepLabels
