#include "FileListItem.h"

#include "NameOrder.h"

FileListItem::FileListItem(const QString &caption, std::uint64_t id) : QTreeWidgetItem(QStringList{caption}), m_id(id)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // The list may show it shortened; the whole path is at hand.
    setToolTip(0, caption);
    setData(0, IdRole, QVariant::fromValue(quint64(id)));
}

bool FileListItem::operator<(const QTreeWidgetItem &other) const
{
    return NameOrder::less(text(0), other.text(0));
}
