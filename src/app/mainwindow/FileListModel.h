#pragma once

#include "ParticleEntry.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The entries of the data-file list, kept in the list's order (by file in
// NameOrder, then by particle; equal captions in the order they came). Each
// entry is its caption, the full name of a data file or a particle of a
// many-particle file (ParticleEntry), with an id it keeps for as long as it
// stays in the list. Beside the caption (display and tooltip) an entry shows
// the colour it was last drawn in and why a drawing drew nothing of it; both
// are asked of whoever knows them, by the entry's id, as the list paints.
class FileListModel : public QAbstractListModel
{
    Q_OBJECT

    struct Entry
    {
        QString caption;
        ParticleEntry::SortKey key; // worked out once: a list sorts thousands of entries
        std::uint64_t id = 0;
    };
    static bool before(const Entry &a, const Entry &b);

public:
    // Entries made ready to go into a list: put in its order, which for a
    // hundred thousand takes a while, and may be done on any thread.
    class Batch
    {
    public:
        Batch() = default;
        explicit Batch(const QStringList &captions);
        // Both batches' entries in order, equal ones of this batch first.
        void merge(Batch &&other);
        qsizetype size() const { return qsizetype(m_entries.size()); }
        bool isEmpty() const { return m_entries.empty(); }

    private:
        friend class FileListModel;
        std::vector<Entry> m_entries;
    };

    enum Role {
        IdRole = Qt::UserRole,  // quint64
        NothingDrawnRole,       // QString, empty when something was drawn
    };
    using Swatch = std::function<QIcon(std::uint64_t id)>;
    using Reason = std::function<QString(std::uint64_t id)>;

    explicit FileListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setHeader(const QString &caption);

    // Adds entries, each where the order puts it. Many at once cost one sort
    // of them and one pass over the list, not a search for each.
    void add(const QStringList &captions) { add(Batch(captions)); }
    void add(Batch batch);
    // Removes the entries at these positions.
    void remove(QList<int> positions);
    void clear();

    int count() const { return int(m_entries.size()); }
    QString captionAt(int position) const;
    std::uint64_t idAt(int position) const;
    // -1 when the entry is not in the list; looked for at `likely` first.
    int positionOf(std::uint64_t id, int likely = -1) const;

    // Where an entry's colour swatch and its reason for drawing nothing come
    // from; unset, or null, an entry shows neither. Tell the list when what
    // they answer has changed.
    void setSwatch(Swatch swatch);
    void setReason(Reason reason);
    void swatchesChanged();
    void reasonsChanged();

    // Changes whenever entries are added or removed, not when their swatches
    // or reasons change.
    std::uint64_t revision() const { return m_revision; }

signals:
    // Entries were added or removed.
    void entriesChanged();

private:
    void changed();
    void allChanged(int role);

    std::vector<Entry> m_entries;
    QString m_header;
    Swatch m_swatch;
    Reason m_reason;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_revision = 0;
};
