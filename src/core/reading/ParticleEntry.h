#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class ParticleTables;

// A list entry that stands for one particle of a many-particle file (a long
// table, a dump, XYZ, H5MD): "<file> · <particle>", the particle named as
// the file's tables name it ("17", or "group 17"). Everything that takes a
// data file's name takes such an entry in its place.
struct ParticleEntry
{
    QString file;
    QString particle;

    static QString name(const QString &file, const QString &particle);
    // The entry a name stands for, or none for a plain data file's name: the
    // part before the last " · " must be of a many-particle kind.
    static std::optional<ParticleEntry> parse(const QString &name);

    // Snapshot names of the entry's one-by-one drawings start with this:
    // the file's name, the particle as fileNamePart() gives it and '-', so
    // that every entry's names differ from every other's
    // ("beam.csv-17-001.jpg").
    QString snapshotBase() const;
    // A particle's name as one safe part of a file name: spaces as '-', and
    // '/', '\' and control characters as '_', so that a name a data file
    // chose ("../x") never leads a file out of its folder; "." and ".."
    // alone become "_" and "__". Numeric ids stay as they are.
    static QString fileNamePart(const QString &particle);

    // The entries of every particle of a file read into tables, in the
    // tables' order.
    static QStringList allOf(const QString &file, const ParticleTables &tables);

    // The order of the list: by file (the list's name order), then by
    // particle, group names by name order and ids as numbers. A plain data
    // file's name orders as a file without a particle. The key is what the
    // order looks at, worked out once per entry.
    struct SortKey
    {
        QString file;
        QString particle; // empty for a data file
        QString group;
        std::int64_t id = 0;
        bool numericId = false;
    };
    static SortKey sortKey(const QString &name);
    static int compare(const SortKey &a, const SortKey &b);
    static int compare(const QString &a, const QString &b) { return compare(sortKey(a), sortKey(b)); }
    // The names in list order; equal names keep the order they came in.
    static void sort(QStringList &names);

    // Whether a name stands for something a drawing can read: an existing
    // data file, or a particle entry whose file exists.
    static bool isDrawable(const QString &name);
    // The same over one pass of the list: the file of many particles is
    // looked at once for all its entries, not once per entry.
    class DrawableCheck
    {
    public:
        bool operator()(const QString &name);

    private:
        QHash<QString, bool> m_files;
    };
};
