#include "ColumnsOption.h"

#include "ColumnChoice.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ParticleStore.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <QCommandLineParser>

namespace ColumnsOption {

namespace {
const QString Name = QStringLiteral("columns");
}

void add(QCommandLineParser &parser)
{
    parser.addOption({Name,
                      QStringLiteral("Long tables: the columns of the particle, step (or time), x, y and z, where the "
                                     "header's names are not recognised: particle=NAME,step=NAME,x=NAME,y=NAME,"
                                     "z=NAME (any of them); particle=none reads the table as one trajectory."),
                      QStringLiteral("ROLE=NAME,...")});
}

void apply(const QCommandLineParser &parser)
{
    if (!parser.isSet(Name))
        return;
    ColumnChoice choice;
    try {
        choice = ColumnChoice::parse(parser.value(Name));
    } catch (const VelliskError &e) {
        throw UsageError(QStringLiteral("--columns: ") + e.message());
    }
    for (const QString &name : parser.positionalArguments()) {
        // A particle entry's name reads its file's columns the same way.
        const std::optional<ParticleEntry> entry = ParticleEntry::parse(name);
        const QString file = entry ? entry->file : name;
        if (ParticleFormats::kindOf(file) == ParticleFormats::Kind::LongTable)
            ParticleStore::setColumns(file, choice);
    }
}

} // namespace ColumnsOption
