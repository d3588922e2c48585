#pragma once

#include "ParticleEntry.h"

#include <QTreeWidgetItem>

#include <cstdint>

// One entry of the data-file list: a file's full name as its caption, or a
// particle of a many-particle file (ParticleEntry). Entries sort in the
// list's own order (by file in NameOrder, then by particle), and each keeps
// an id for as long as it stays in the list.
class FileListItem : public QTreeWidgetItem
{
public:
    // The id, also for whoever has only the entry's model index (a delegate
    // painting an entry that is being removed, no longer a FileListItem).
    static constexpr int IdRole = Qt::UserRole;

    FileListItem(const QString &caption, std::uint64_t id);

    std::uint64_t id() const { return m_id; }
    QString caption() const { return text(0); }

    bool operator<(const QTreeWidgetItem &other) const override;

private:
    std::uint64_t m_id;
    ParticleEntry::SortKey m_key; // worked out once: a list sorts thousands of entries
};
