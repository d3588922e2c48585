#pragma once

#include <QTimer>
#include <QTreeWidget>

#include <cstdint>

class FileListItem;
class FileNameDelegate;

// The data-file list: one column "文件名", kept sorted by caption, extended
// selection, hot tracking (the entry under the mouse is highlighted, shows a
// hand cursor and is selected after the hover time).
class FileListView : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int HoverSelectMs = 400;

    explicit FileListView(QWidget *parent);
    ~FileListView() override;

    void addEntry(const QString &caption);
    // Many at once: the list is sorted once, not at every entry.
    void addEntries(const QStringList &captions);
    int entryCount() const { return topLevelItemCount(); }
    FileListItem *entryAt(int position) const;
    QString captionAt(int position) const;
    // The text the entry shows, its caption fitted into the column.
    QString shownTextAt(int position) const;
    // The width in pixels that text has.
    int textWidthAt(int position) const;
    int positionOf(std::uint64_t id) const;
    // Draws the entries: their names, and icons when set there.
    FileNameDelegate *nameDelegate() const { return m_names; }

    // The selected entries in list order.
    QList<FileListItem *> selectedEntries() const;
    FileListItem *firstSelectedFrom(int position) const;

    // Changes whenever entries are added or removed.
    std::uint64_t revision() const { return m_revision; }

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
    void selectHovered();

    FileNameDelegate *m_names;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_revision = 0;
    QTimer m_hoverTimer;
    QPersistentModelIndex m_hovered;
};
