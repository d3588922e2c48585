/*
 * Hands the settings' column choice to the particle store for each long table named, directly or
 * through a particle entry; without a choice nothing is touched.
 */
#include "ColumnsOption.h"

#include "ColumnChoice.h"
#include "DrawingSettings.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ParticleStore.h"

namespace ColumnsOption {

void apply(const DrawingSettings &settings, const QStringList &files)
{
    const std::optional<ColumnChoice> choice = settings.columns();
    if (!choice)
        return;
    for (const QString &name : files) {
        // A particle entry's name reads its file's columns the same way.
        const std::optional<ParticleEntry> entry = ParticleEntry::parse(name);
        const QString file = entry ? entry->file : name;
        // Several entries of one file just set the same choice again.
        if (ParticleFormats::kindOf(file) == ParticleFormats::Kind::LongTable)
            ParticleStore::setColumns(file, *choice);
    }
}

} // namespace ColumnsOption
