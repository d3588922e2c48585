#pragma once

#include "FileListModel.h"

#include <QTimer>
#include <QTreeView>

#include <cstdint>

class FileNameDelegate;

// The data-file list: one column "文件名" over the entries of a
// FileListModel, kept sorted by caption, extended selection, hot tracking
// (the entry under the mouse is highlighted, shows a hand cursor and is
// selected after the hover time). Entries are told by their position in the
// list, which changes as entries come and go, or by their id, which does not.
class FileListView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int HoverSelectMs = 400;

    explicit FileListView(QWidget *parent);
    ~FileListView() override;

    FileListModel *entries() const { return m_entries; }
    void addEntry(const QString &caption);
    // Many at once: they are sorted once, not placed one by one.
    void addEntries(const QStringList &captions);
    void addEntries(FileListModel::Batch entries);
    void removeEntries(const QList<int> &positions);
    void clear();

    int entryCount() const;
    QString captionAt(int position) const;
    std::uint64_t idAt(int position) const;
    // -1 when the entry is not in the list; looked for at `likely` first.
    int positionOf(std::uint64_t id, int likely = -1) const;
    // The column's caption.
    QString headerText() const;
    // The text the entry shows, its caption fitted into the column.
    QString shownTextAt(int position) const;
    // The width in pixels that text has.
    int textWidthAt(int position) const;
    // Where an entry stands in the viewport, and the entry at a point of the
    // viewport (-1 for none).
    QRect entryRect(int position) const;
    int positionAt(const QPoint &point) const;
    // Draws the entries: their names, and their swatches.
    FileNameDelegate *nameDelegate() const { return m_names; }

    // The positions of the selected entries in list order.
    QList<int> selectedEntries() const;
    // The first selected entry at or after a position; -1 for none.
    int firstSelectedFrom(int position) const;
    bool isEntrySelected(int position) const;
    // Adds the entry to the selection.
    void selectEntry(int position);
    // The entry alone selected, current and scrolled to.
    void pickEntry(int position);

    // Changes whenever entries are added or removed.
    std::uint64_t revision() const;

signals:
    // Entries were added or removed.
    void entriesChanged();
    void listDoubleClicked();
    void deletePressed();
    void mouseMoved();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // How an entry is laid out where it stands.
    QStyleOptionViewItem optionAt(const QModelIndex &index) const;
    QModelIndex modelIndexAt(int position) const;
    void selectHovered();

    FileListModel *m_entries;
    FileNameDelegate *m_names;
    QTimer m_hoverTimer;
    QPersistentModelIndex m_hovered;
};
