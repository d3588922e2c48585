/*
 * Keeps the entries in one sorted vector and shows it to views as a flat list. Sorting is done in
 * a Batch, which touches no model; add() then numbers the entries and splices them in run by run,
 * and remove() takes runs out from the end. The rows' own signals drive the revision counter,
 * while swatches and reasons are fetched through callbacks during data() and leave the revision
 * alone.
 */
#include "FileListModel.h"

#include <algorithm>
#include <iterator>

FileListModel::FileListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Connected before a view can attach, so the revision is already new when a view's slots run.
    // It counts signals, not calls: an add() that goes in as three runs raises it by three, and
    // clearing an empty list raises it too.
    connect(this, &QAbstractItemModel::rowsInserted, this, &FileListModel::changed);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FileListModel::changed);
    connect(this, &QAbstractItemModel::modelReset, this, &FileListModel::changed);
}

void FileListModel::changed()
{
    ++m_revision;
    emit entriesChanged();
}

bool FileListModel::before(const Entry &a, const Entry &b) { return ParticleEntry::compare(a.key, b.key) < 0; }

int FileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Keeps the vector access below in range: an index of another model, or one past the last row,
    // gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the list may show it shortened; the whole path is at hand
        return entry.caption;
    case IdRole:
        // std::uint64_t and quint64 can be different C++ types on some platforms; the cast fixes
        // the type the variant holds.
        return QVariant::fromValue(quint64(entry.id));
    case Qt::DecorationRole:
        if (m_swatch) {
            if (QIcon icon = m_swatch(entry.id); !icon.isNull())
                return icon;
        }
        return {};
    case NothingDrawnRole:
        return m_reason ? m_reason(entry.id) : QString();
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_header;
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void FileListModel::setHeader(const QString &caption)
{
    m_header = caption;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

FileListModel::Batch::Batch(const QStringList &captions)
{
    m_entries.reserve(std::size_t(captions.size()));
    for (const QString &caption : captions)
        m_entries.push_back({caption, ParticleEntry::sortKey(caption)});
    std::stable_sort(m_entries.begin(), m_entries.end(), before);
}

void FileListModel::Batch::merge(Batch &&other)
{
    if (m_entries.empty()) {
        m_entries = std::move(other.m_entries);
        return;
    }
    std::vector<Entry> merged;
    merged.reserve(m_entries.size() + other.m_entries.size());
    // For equal keys std::merge takes from the first range first, which keeps this batch's entries
    // ahead.
    std::merge(std::make_move_iterator(m_entries.begin()), std::make_move_iterator(m_entries.end()),
               std::make_move_iterator(other.m_entries.begin()), std::make_move_iterator(other.m_entries.end()),
               std::back_inserter(merged), [](const Entry &a, const Entry &b) { return before(a, b); });
    m_entries = std::move(merged);
    other.m_entries.clear();
}

void FileListModel::add(Batch batch)
{
    std::vector<Entry> &added = batch.m_entries;
    // Numbered after sorting, so ids rise in list order within a batch. They start at 1 and are
    // not reused, not even after clear().
    for (Entry &entry : added)
        entry.id = m_nextId++;
    // The new entries go in as runs, each between two of the old ones (an
    // old entry equal to a new one stays before it), so that the views keep
    // their selection and their place. A large addition is most often one
    // run: a file's particles, or any entries into an empty list.
    auto next = added.begin();
    int inserted = 0;
    while (next != added.end()) {
        const auto oldBegin = m_entries.begin() + inserted;
        // `at` is the first old entry that sorts after *next, so a run holds at least one entry
        // and the loop moves on. With old b, d and new a, c, c, e: a goes in at 0, then both c at
        // 2, then e at 5. Searching from `inserted` suffices because the batch is sorted, and the
        // iterators are taken afresh each round because insert() may move the storage.
        const auto at = std::upper_bound(oldBegin, m_entries.end(), *next, before);
        // The run: the new entries up to the old one they stand before.
        const auto end = at == m_entries.end()
                             ? added.end()
                             : std::partition_point(next, added.end(), [&](const Entry &e) { return before(e, *at); });
        const int position = int(at - m_entries.begin());
        const int length = int(end - next);
        beginInsertRows({}, position, position + length - 1);
        m_entries.insert(at, std::make_move_iterator(next), std::make_move_iterator(end));
        endInsertRows();
        inserted = position + length;
        next = end;
    }
}

void FileListModel::remove(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Sorted, free of duplicates and within range, the positions can be grouped into runs: 7, 2,
    // 4, 3, 3 becomes 2, 3, 4, 7, removed as 7 and then 2 to 4. Going backwards keeps the smaller
    // positions valid.
    positions.removeIf([this](int p) { return p < 0 || p >= count(); });
    // From the end, a run of neighbours at a time.
    for (qsizetype last = positions.size() - 1; last >= 0;) {
        qsizetype first = last;
        while (first > 0 && positions[first - 1] == positions[first] - 1)
            --first;
        beginRemoveRows({}, positions[first], positions[last]);
        m_entries.erase(m_entries.begin() + positions[first], m_entries.begin() + positions[last] + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void FileListModel::clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

QString FileListModel::captionAt(int position) const
{
    return position >= 0 && position < count() ? m_entries[std::size_t(position)].caption : QString();
}

std::uint64_t FileListModel::idAt(int position) const
{
    return position >= 0 && position < count() ? m_entries[std::size_t(position)].id : 0;
}

int FileListModel::positionOf(std::uint64_t id, int likely) const
{
    // idAt() answers 0 for a position outside the list, so without the test for 0 an id of 0 would
    // be found at a `likely` that does not exist.
    if (idAt(likely) == id && id != 0)
        return likely;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    return it == m_entries.end() ? -1 : int(it - m_entries.begin());
}

void FileListModel::setSwatch(Swatch swatch)
{
    m_swatch = std::move(swatch);
    swatchesChanged();
}

void FileListModel::setReason(Reason reason)
{
    m_reason = std::move(reason);
    reasonsChanged();
}

void FileListModel::swatchesChanged() { allChanged(Qt::DecorationRole); }

void FileListModel::reasonsChanged() { allChanged(NothingDrawnRole); }

void FileListModel::allChanged(int role)
{
    // An empty list has no last index to name, so nothing is sent.
    if (!m_entries.empty())
        emit dataChanged(index(0), index(count() - 1), {role});
}
