#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>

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

    // An icon shown before an entry's name; a null icon shows none. Unset,
    // no entry has one.
    using Decoration = std::function<QIcon(const QModelIndex &entry)>;
    void setDecoration(Decoration decoration);

    // A remark on an entry: an entry with one is shown greyed, the remark
    // as its tooltip. Unset, or an empty remark, leaves the entry as it is.
    using Remark = std::function<QString(const QModelIndex &entry)>;
    void setRemark(Remark remark);
    QString remarkOf(const QModelIndex &entry) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

    // A path fitted into a width: whole when it fits, else with the folder
    // cut in its middle, else the file's name alone cut in its middle; a
    // particle's name is never cut.
    static QString fitted(const QString &path, const QFont &font, int width);

private:
    Decoration m_decoration;
    Remark m_remark;
};
