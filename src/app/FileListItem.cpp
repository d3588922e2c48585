/*
 * A childless list row that carries an id and sorts by its caption in the locale's order.
 */
#include "FileListItem.h"

FileListItem::FileListItem(const QString &caption, std::uint64_t id) : QTreeWidgetItem(QStringList{caption}), m_id(id)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
}

bool FileListItem::operator<(const QTreeWidgetItem &other) const
{
    return QString::localeAwareCompare(text(0), other.text(0)) < 0;
}
