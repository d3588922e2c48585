/*
 * Draws each entry with its path fitted to the space the style leaves for text. Painting and
 * shownText() both go through initStyleOption(), which adds the grey state and the icon before
 * anything is measured. The icon and the remark come from callbacks asked anew each time, so
 * whoever sets them must repaint the view when their answers change.
 */
#include "FileNameDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

QString FileNameDelegate::fitted(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const QString tail = QStringLiteral("/") + name;
    const int room = width - metrics.horizontalAdvance(tail);
    const QString ellipsis(QChar(0x2026));
    // A path without a slash gives -1 and one directly under the root gives 0, and neither has a
    // folder to cut. With a width of 100 and a tail 60 wide, the folder gets 40, provided its
    // first character and the ellipsis fit there.
    if (slash > 0 && room >= metrics.horizontalAdvance(path.left(1) + ellipsis))
        return metrics.elidedText(path.left(slash), Qt::ElideRight, room) + tail;
    return metrics.elidedText(name, Qt::ElideMiddle, width);
}

void FileNameDelegate::setDecoration(Decoration decoration) { m_decoration = std::move(decoration); }

void FileNameDelegate::setRemark(Remark remark) { m_remark = std::move(remark); }

QString FileNameDelegate::remarkOf(const QModelIndex &entry) const
{
    if (!m_remark || !entry.isValid() || entry.parent().isValid())
        return {};
    return m_remark(entry);
}

bool FileNameDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const QString remark = remarkOf(index); !remark.isEmpty()) {
            QToolTip::showText(event->globalPos(), remark, view->viewport(), option.rect);
            return true;
        }
    }
    // Without a remark the base class shows the entry's own tooltip, the full caption.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void FileNameDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Drawn as a disabled entry is: the style's own grey. The entry's data
    // stays untouched, so the sorted list does not sort itself again.
    if (!remarkOf(index).isEmpty())
        option->state &= ~QStyle::State_Enabled;
    if (!m_decoration || index.parent().isValid())
        return;
    const QIcon icon = m_decoration(index);
    if (icon.isNull())
        return;
    option->icon = icon;
    // The icon's first size is used, so a 12 by 12 swatch takes just that room; an icon listing no
    // sizes keeps the option's size.
    option->decorationSize = icon.availableSizes().value(0, option->decorationSize);
    option->features |= QStyleOptionViewItem::HasDecoration;
}

QString FileNameDelegate::shownText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The icon must already be in the option, as it narrows the text rectangle. With a rectangle
    // 200 wide and a margin of 3, 194 remain.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The style keeps a small margin on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return fitted(opt.text, opt.fontMetrics, textRect.width() - 2 * margin);
}

void FileNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Set after initStyleOption(), which fills in the full caption. The base class's paint() would
    // call that again and undo the fitting, so the style draws directly.
    opt.text = shownText(option, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
