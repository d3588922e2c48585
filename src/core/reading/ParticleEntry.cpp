/*
 * Turns a file and a particle into one list name and back, and orders and checks such names.
 * parse() is the base of the rest: sorting and the existence checks first ask it whether a name is
 * an entry, and treat a name it refuses as a plain file. sort() works on keys made once per name,
 * while DrawableCheck remembers its answers per file.
 */
#include "ParticleEntry.h"

#include "FilePaths.h"
#include "NameOrder.h"
#include "ParticleFormats.h"
#include "ParticleTables.h"

#include <algorithm>
#include <vector>

namespace {

// name() and parse() must agree on this text. It is 3 characters long, so "a.csv · 17" splits at 5
// and the particle starts at 8.
const QString Separator = QStringLiteral(" \u00B7 ");

} // namespace

QString ParticleEntry::name(const QString &file, const QString &particle) { return file + Separator + particle; }

std::optional<ParticleEntry> ParticleEntry::parse(const QString &name)
{
    const qsizetype at = name.lastIndexOf(Separator);
    // Refuses a name without the separator (-1) as well as one with nothing before it (0).
    if (at <= 0)
        return std::nullopt;
    ParticleEntry entry{name.left(at), name.mid(at + Separator.size())};
    if (entry.particle.isEmpty() || ParticleFormats::kindOf(entry.file) == ParticleFormats::Kind::None)
        return std::nullopt;
    return entry;
}

QString ParticleEntry::snapshotBase() const { return file + QLatin1Char('-') + fileNamePart(particle) + QLatin1Char('-'); }

QString ParticleEntry::fileNamePart(const QString &particle)
{
    QString part = particle;
    for (QChar &c : part) {
        if (c == QLatin1Char(' '))
            c = QLatin1Char('-');
        else if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    // Tested after the replacements, on the text that will really be used. "../x" has become
    // ".._x" by then and is left alone.
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        part.fill(QLatin1Char('_'));
    return part;
}

QStringList ParticleEntry::allOf(const QString &file, const ParticleTables &tables)
{
    QStringList names;
    names.reserve(qsizetype(tables.particleCount()));
    for (std::int64_t p = 0; p < tables.particleCount(); ++p)
        names.append(name(file, tables.particleText(p)));
    return names;
}

ParticleEntry::SortKey ParticleEntry::sortKey(const QString &name)
{
    const std::optional<ParticleEntry> entry = parse(name);
    if (!entry)
        return {name, {}, {}, 0, false};
    SortKey key{entry->file, entry->particle, {}, 0, false};
    const qsizetype space = entry->particle.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        key.group = entry->particle.left(space);
    // "group 17" gives the group "group" and the id 17. For "17" no space is found, so mid(0)
    // takes the whole text and the group stays empty. If the last part is not a number, numericId
    // becomes false and the id is not used for ordering.
    key.id = QStringView(entry->particle).mid(space + 1).toLongLong(&key.numericId);
    return key;
}

int ParticleEntry::compare(const SortKey &a, const SortKey &b)
{
    // Entries of one file are the many: their file names are equal, which
    // is quicker to see than to order.
    if (a.file != b.file) {
        if (const int byFile = NameOrder::compare(a.file, b.file); byFile != 0)
            return byFile;
    }
    // A file against one of its own entries gives 0 - 1 = -1; two plain names of the same file
    // give 0.
    if (a.particle.isEmpty() || b.particle.isEmpty())
        return int(!a.particle.isEmpty()) - int(!b.particle.isEmpty()); // the file itself first
    if (a.group != b.group) {
        if (const int byGroup = NameOrder::compare(a.group, b.group); byGroup != 0)
            return byGroup;
    }
    // Ids compare as numbers, so 9 comes before 10. Equal ids written differently, such as "07"
    // and "7", go on to the text comparison, so that different names do not tie.
    if (a.numericId && b.numericId && a.id != b.id)
        return a.id < b.id ? -1 : 1;
    return a.particle == b.particle ? 0 : NameOrder::compare(a.particle, b.particle);
}

void ParticleEntry::sort(QStringList &names)
{
    std::vector<std::pair<SortKey, QString>> keyed;
    keyed.reserve(std::size_t(names.size()));
    // std::move(name) is only a cast here; the text is moved when the pair is built, after
    // sortKey() has returned, so the key is made from the full name.
    for (QString &name : names)
        keyed.emplace_back(sortKey(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return compare(a.first, b.first) < 0; });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[std::size_t(i)].second);
}

bool ParticleEntry::isDrawable(const QString &name)
{
    if (const std::optional<ParticleEntry> entry = ParticleEntry::parse(name))
        return FilePaths::isExistingFile(entry->file);
    return FilePaths::isExistingFile(name);
}

bool ParticleEntry::DrawableCheck::operator()(const QString &name)
{
    const std::optional<ParticleEntry> entry = ParticleEntry::parse(name);
    if (!entry)
        return FilePaths::isExistingFile(name);
    // An answer is kept for the life of the object, so a file that appears or vanishes later is
    // not noticed; a new pass needs a new DrawableCheck.
    auto found = m_files.find(entry->file);
    if (found == m_files.end())
        found = m_files.insert(entry->file, FilePaths::isExistingFile(entry->file));
    return *found;
}
