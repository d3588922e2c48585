/*
 * Gives each entry a sort key worked out from its caption at construction, which the comparison of
 * two entries then reuses.
 */
#include "FileListItem.h"

FileListItem::FileListItem(const QString &caption, std::uint64_t id)
    : QTreeWidgetItem(QStringList{caption}), m_id(id), m_key(ParticleEntry::sortKey(caption))
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // The list may show it shortened; the whole path is at hand.
    setToolTip(0, caption);
    setData(0, IdRole, QVariant::fromValue(quint64(id)));
}

// A later setText() would leave m_key, and so the order, at the old caption.
bool FileListItem::operator<(const QTreeWidgetItem &other) const
{
    if (const auto *entry = dynamic_cast<const FileListItem *>(&other))
        return ParticleEntry::compare(m_key, entry->m_key) < 0;
    return ParticleEntry::compare(text(0), other.text(0)) < 0;
}
