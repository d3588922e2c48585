#pragma once

#include <QIcon>
#include <QStyledItemDelegate>


// Draws a list entry's full path so that the file's own name and a
// particle's name stay visible however narrow the column: the folder part
// gives way first, cut in its middle ("/tmp/ex…/deep/beam.csv · 17").
class FileNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text shown for an entry laid out by the option (its rectangle,
    // font and style), as paint() draws it.
    QString shownText(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The width the entry's text has, in pixels.
    int textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Why a drawing drew nothing of an entry (FileListModel::NothingDrawnRole):
    // an entry with a reason is shown greyed, the reason as its tooltip.
    static QString remarkOf(const QModelIndex &entry);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

    // A path fitted into a width: whole when it fits, else with the folder
    // cut in its middle, else the file's name alone cut in its middle; a
    // particle's name is never cut.
    static QString fitted(const QString &path, const QFont &font, int width);

};
