/*
 * Shows its own FileListModel as a one-column list and adds selection by hovering. Entries are
 * addressed by position, which is the model's row, and most calls pass straight to the model or
 * the delegate. A mouse move onto another entry starts a single-shot timer, and selectHovered()
 * selects that entry when the timer runs out; leaving the entries stops it. Questions about the
 * selection are answered from the selection model's ranges.
 */
#include "FileListView.h"

#include "ErrorReport.h"
#include "FileListModel.h"
#include "FileNameDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <climits>

FileListView::FileListView(QWidget *parent)
    : QTreeView(parent), m_entries(new FileListModel(this)), m_names(new FileNameDelegate(this))
{
    m_entries->setHeader(tr("文件名"));
    setModel(m_entries);
    header()->setSectionsClickable(false);
    // The one column always spans the list, whatever its width.
    header()->setSectionResizeMode(QHeaderView::Stretch);
    header()->setSortIndicatorShown(false);
    setItemDelegate(m_names);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row for all, which matters with thousands of entries.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events come only while a button is held, and hovering would select
    // nothing.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAcceptDrops(false);

    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(HoverSelectMs);
    ErrorReport::connect(&m_hoverTimer, &QTimer::timeout, this, [this] { selectHovered(); });
    connect(m_entries, &FileListModel::entriesChanged, this, &FileListView::entriesChanged);
}

FileListView::~FileListView()
{
    // The model goes with this view, after the view's own part is gone.
    disconnect(m_entries, nullptr, this, nullptr);
}

void FileListView::addEntry(const QString &caption) { m_entries->add({caption}); }

void FileListView::addEntries(const QStringList &captions) { m_entries->add(captions); }

void FileListView::addEntries(FileListModel::Batch entries) { m_entries->add(std::move(entries)); }

void FileListView::removeEntries(const QList<int> &positions) { m_entries->remove(positions); }

void FileListView::clear() { m_entries->clear(); }

int FileListView::entryCount() const { return m_entries->count(); }

QString FileListView::captionAt(int position) const { return m_entries->captionAt(position); }

std::uint64_t FileListView::idAt(int position) const { return m_entries->idAt(position); }

int FileListView::positionOf(std::uint64_t id, int likely) const { return m_entries->positionOf(id, likely); }

std::uint64_t FileListView::revision() const { return m_entries->revision(); }

QString FileListView::headerText() const { return m_entries->headerData(0, Qt::Horizontal).toString(); }

// A position outside the list gives an invalid index, for which entryRect() returns an empty
// rectangle.
QModelIndex FileListView::modelIndexAt(int position) const { return m_entries->index(position, 0); }

QStyleOptionViewItem FileListView::optionAt(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // initViewItemOption() is given no index, so the row's rectangle has to be filled in
    // afterwards.
    option.rect = visualRect(index);
    return option;
}

QString FileListView::shownTextAt(int position) const
{
    const QModelIndex index = modelIndexAt(position);
    return m_names->shownText(optionAt(index), index);
}

int FileListView::textWidthAt(int position) const
{
    const QModelIndex index = modelIndexAt(position);
    return m_names->textWidth(optionAt(index), index);
}

QRect FileListView::entryRect(int position) const { return visualRect(modelIndexAt(position)); }

int FileListView::positionAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

QList<int> FileListView::selectedEntries() const
{
    QList<int> positions;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            positions.append(row);
    }
    // Ranges stand in the order the selection was made, not in row order: picking 5 to 6 and then
    // 1 to 2 must still give 1, 2, 5, 6.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Looked for among the selection's ranges, not entry by entry: a walk
// through thousands of selected entries asks this once for each of them.
int FileListView::firstSelectedFrom(int position) const
{
    position = std::max(position, 0);
    int first = INT_MAX;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        // A range that ends before `position` is skipped; one that spans it counts from `position`
        // itself. With 2 to 4 and 8 to 9 selected, asking from 3 gives 3, from 5 gives 8 and from
        // 10 gives -1.
        if (range.bottom() >= position)
            first = std::min(first, std::max(range.top(), position));
    }
    return first == INT_MAX ? -1 : first;
}

bool FileListView::isEntrySelected(int position) const
{
    return selectionModel()->isSelected(modelIndexAt(position));
}

void FileListView::selectEntry(int position)
{
    // Adds to the selection and leaves the current entry where it was, unlike pickEntry().
    selectionModel()->select(modelIndexAt(position), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void FileListView::pickEntry(int position)
{
    const QModelIndex index = modelIndexAt(position);
    // Replaces the selection and also makes the entry current, so the arrow keys go on from it.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class goes first, so its own handling of the click is done before listeners act on
    // the signal.
    QTreeView::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    viewport()->setCursor(index.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The timer restarts only when the entry under the mouse changes; small movements within one
    // row do not put the selection off. Moving onto the empty area below the entries cancels it.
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
    QTreeView::leaveEvent(event);
    // Forgetting the entry makes a return to the same row count as a new hover, which starts the
    // timer again.
    m_hovered = QPersistentModelIndex();
    m_hoverTimer.stop();
}

void FileListView::selectHovered()
{
    if (!m_hovered.isValid())
        return;
    // The keys are read when the timer fires, not when the mouse arrived: Ctrl held at that moment
    // adds the entry, otherwise it replaces the selection.
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const auto how = (mods & Qt::ControlModifier) ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(m_hovered, how | QItemSelectionModel::Rows);
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        // The view removes nothing itself; listeners decide what the key does, and the base class
        // does not see it.
        emit deletePressed();
        return;
    }
    QTreeView::keyPressEvent(event);
}
