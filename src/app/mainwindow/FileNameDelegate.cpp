#include "FileNameDelegate.h"

#include "FileListModel.h"
#include "ParticleEntry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <optional>

QString FileNameDelegate::fitted(const QString &path, const QFont &font, int width)
{
    // Measured as the style lays the text out, in fractions of a pixel: a
    // text rounded down to fit would be cut at its end by the style, and
    // the end is what must show.
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(path))
        return path;
    // `text` cut in its middle, keeping its first and last characters as far
    // as there is room, then `after`; empty when not even one character
    // and the ellipsis fit. The width grows with the characters kept.
    const QString ellipsis(QChar(0x2026));
    const auto cutInMiddle = [&](const QString &text, const QString &after) {
        const auto kept = [&](qsizetype k) { return text.left(k - k / 2) + ellipsis + text.right(k / 2) + after; };
        qsizetype low = 0; // fits (or none does)
        qsizetype high = text.size();
        while (high - low > 1) {
            const qsizetype k = (low + high) / 2;
            (fits(kept(k)) ? low : high) = k;
        }
        return low > 0 ? kept(low) : QString();
    };
    // The file's own name and a particle's name stay whole; the folder gives
    // way in its middle ("/data/r…/tables/run.csv · 17").
    const std::optional<ParticleEntry> entry = ParticleEntry::parse(path);
    const QString file = entry ? entry->file : path;
    const QString particle = path.mid(file.size()); // " · 17", or nothing
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        if (QString shown = cutInMiddle(file.left(slash), file.mid(slash) + particle); !shown.isEmpty())
            return shown;
    }
    // No room for the whole name: the file's name gives way in its middle,
    // the particle's never.
    if (QString shown = cutInMiddle(file.mid(slash + 1), particle); !shown.isEmpty())
        return shown;
    return metrics.elidedText(path, Qt::ElideLeft, width);
}

QString FileNameDelegate::remarkOf(const QModelIndex &entry)
{
    if (!entry.isValid() || entry.parent().isValid())
        return {};
    return entry.data(FileListModel::NothingDrawnRole).toString();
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
    // Drawn as a disabled entry is: the style's own grey.
    if (!remarkOf(index).isEmpty())
        option->state &= ~QStyle::State_Enabled;
    // A swatch is shown at its own size.
    if (option->features & QStyleOptionViewItem::HasDecoration)
        option->decorationSize = option->icon.availableSizes().value(0, option->decorationSize);
}

int FileNameDelegate::textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The style keeps a small margin on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return textRect.width() - 2 * margin;
}

QString FileNameDelegate::shownText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    return fitted(opt.text, opt.font, textWidth(option, index));
}

void FileNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text = shownText(option, index);
    // Fitted already: the style must not cut its end off again.
    opt.textElideMode = Qt::ElideNone;
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
