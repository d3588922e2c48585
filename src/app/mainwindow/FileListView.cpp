#include "FileListView.h"

#include "ErrorReport.h"
#include "FileListItem.h"
#include "FileNameDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

FileListView::FileListView(QWidget *parent) : QTreeWidget(parent), m_names(new FileNameDelegate(this))
{
    setColumnCount(1);
    setHeaderLabels({tr("文件名")});
    header()->setSectionsClickable(false);
    // The one column always spans the list, whatever its width.
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setItemDelegate(m_names);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAcceptDrops(false);

    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(HoverSelectMs);
    ErrorReport::connect(&m_hoverTimer, &QTimer::timeout, this, [this] { selectHovered(); });

    auto changed = [this] {
        ++m_revision;
        emit entriesChanged();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model(), &QAbstractItemModel::modelReset, this, changed);
    connect(model(), &QAbstractItemModel::layoutChanged, this, changed);
}

FileListView::~FileListView()
{
    // The model outlives this part of the view and reports its own clearing.
    disconnect(model(), nullptr, this, nullptr);
}

void FileListView::addEntry(const QString &caption)
{
    addTopLevelItem(new FileListItem(caption, m_nextId++));
}

void FileListView::addEntries(const QStringList &captions)
{
    if (captions.size() <= 1) {
        for (const QString &caption : captions)
            addEntry(caption);
        return;
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(captions.size());
    for (const QString &caption : captions)
        items.append(new FileListItem(caption, m_nextId++));
    setSortingEnabled(false);
    addTopLevelItems(items);
    setSortingEnabled(true);
}

FileListItem *FileListView::entryAt(int position) const
{
    return static_cast<FileListItem *>(topLevelItem(position));
}

QStyleOptionViewItem FileListView::optionAt(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return option;
}

QString FileListView::shownTextAt(int position) const
{
    const QModelIndex index = model()->index(position, 0);
    return m_names->shownText(optionAt(index), index);
}

int FileListView::textWidthAt(int position) const
{
    const QModelIndex index = model()->index(position, 0);
    return m_names->textWidth(optionAt(index), index);
}

QString FileListView::captionAt(int position) const
{
    const FileListItem *item = entryAt(position);
    return item ? item->caption() : QString();
}

int FileListView::positionOf(std::uint64_t id) const
{
    for (int p = 0; p < topLevelItemCount(); ++p) {
        if (entryAt(p)->id() == id)
            return p;
    }
    return -1;
}

QList<FileListItem *> FileListView::selectedEntries() const
{
    QList<FileListItem *> entries;
    for (int p = 0; p < topLevelItemCount(); ++p) {
        if (topLevelItem(p)->isSelected())
            entries.append(entryAt(p));
    }
    return entries;
}

FileListItem *FileListView::firstSelectedFrom(int position) const
{
    for (int p = std::max(position, 0); p < topLevelItemCount(); ++p) {
        if (topLevelItem(p)->isSelected())
            return entryAt(p);
    }
    return nullptr;
}

void FileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeWidget::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    viewport()->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (index != m_hovered) {
        m_hovered = index;
        if (index.isValid())
            m_hoverTimer.start();
        else
            m_hoverTimer.stop();
    }
    emit mouseMoved();
}

void FileListView::leaveEvent(QEvent *event)
{
    QTreeWidget::leaveEvent(event);
    m_hovered = QPersistentModelIndex();
    m_hoverTimer.stop();
}

void FileListView::selectHovered()
{
    if (!m_hovered.isValid())
        return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const auto how = (mods & Qt::ControlModifier) ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(m_hovered, how | QItemSelectionModel::Rows);
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
