#pragma once

#include "PointSelection.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ParticleTables;

// What each entry of a drawing is read from, found once for the whole
// drawing: the file of particle entries is looked up in the store once,
// however many of its particles are drawn, and each particle in its tables
// once. A data file's entry is left for its own reader to open. Made on one
// thread, then read from any.
class EntrySources
{
public:
    struct Source
    {
        bool particleEntry = false;
        // A particle entry's tables; none when its file cannot be read.
        std::shared_ptr<const ParticleTables> tables;
        // The particle in them, or -1 when the file has lost it.
        std::int64_t particle = -1;
    };

    EntrySources(const QStringList &entries, const PointSelection &selection);

    const Source &at(std::size_t entry) const { return m_sources[entry]; }

    // One entry found on its own, for a reading of that entry alone.
    static Source of(const QString &entry, const PointSelection &selection);

private:
    std::vector<Source> m_sources;
};
