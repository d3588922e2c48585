/*
 * Resolves entry names to shared tables and a particle index, for a whole list or for one entry.
 * Both ways end in sourceIn, so they give the same kind of result.
 */
#include "EntrySources.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"

#include <QHash>

namespace {

EntrySources::Source sourceIn(const ParticleEntry &entry, std::shared_ptr<const ParticleTables> tables)
{
    EntrySources::Source source{true, std::move(tables), -1};
    if (source.tables)
        source.particle = source.tables->indexOf(entry.particle);
    return source;
}

} // namespace

EntrySources::EntrySources(const QStringList &entries, const PointSelection &selection)
{
    m_sources.reserve(std::size_t(entries.size()));
    // Entries of one file mostly come together; any order finds it once.
    QHash<QString, std::shared_ptr<const ParticleTables>> files;
    for (const QString &name : entries) {
        const std::optional<ParticleEntry> entry = ParticleEntry::parse(name);
        if (!entry) {
            // An empty source holds the place, so that at(i) still matches entry i.
            m_sources.emplace_back();
            continue;
        }
        auto found = files.find(entry->file);
        // A file without tables is stored too, as a null pointer, so its other entries do not ask
        // the store again.
        if (found == files.end())
            found = files.insert(entry->file, ParticleStore::tablesOrNone(entry->file, selection));
        m_sources.push_back(sourceIn(*entry, *found));
    }
}

// Looks in the store on each call, without the constructor's per-file map.
EntrySources::Source EntrySources::of(const QString &entry, const PointSelection &selection)
{
    const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
    if (!particle)
        return {};
    return sourceIn(*particle, ParticleStore::tablesOrNone(particle->file, selection));
}
