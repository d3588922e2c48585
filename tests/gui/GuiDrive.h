#pragma once

// Helpers for driving the real windows from a test: data files written on the
// fly, the picture compared pixel by pixel with its bare frame, drops sent
// through a window's own drag-and-drop routing, a hook run at every pass of
// the message pump, and answers given to the open dialog.

#include "../core/NumberText.h"
#include "FilePalette.h"
#include "PictureSurface.h"
#include "PlotFrame.h"
#include "UMain.h"
#include "UPic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace GuiDrive {

// ---- Data files ----

// A trajectory file holding the given points, one "x y 0" row each.
inline void writePoints(const QString &path, const QList<QPointF> &points)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text;
    text.reserve(points.size() * 24);
    for (const QPointF &p : points) {
        appendNumber(text, p.x(), std::chars_format::general, 9);
        text.append(' ');
        appendNumber(text, p.y(), std::chars_format::general, 9);
        text.append(" 0\n");
    }
    f.write(text);
}

inline void writeBytes(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

// ---- A world in which one unit is one pixel ----

// Sets the four range fields so that x runs from 0 to the picture's width
// and y from 0 to its height: the point pixelPoint(c, r) lands on (c, r).
inline void usePixelWorld(TForm1 &form)
{
    form.XSLEdit->setText(QStringLiteral("0"));
    form.XELEdit->setText(QString::number(PictureSurface::DefaultWidth));
    form.YSLEdit->setText(QStringLiteral("0"));
    form.YELEdit->setText(QString::number(PictureSurface::DefaultHeight));
}

inline QPointF pixelPoint(int column, int row)
{
    return QPointF(column + 0.5, PictureSurface::DefaultHeight - row - 0.5);
}

// A trajectory that moves one column per step along a row: step k is drawn
// at (k, row), so the pixels on the picture tell how many steps were drawn.
inline QList<QPointF> rowPath(int row, int points = 801)
{
    QList<QPointF> path;
    for (int k = 0; k < points; ++k)
        path.append(pixelPoint(k, row));
    return path;
}

// Lists a beam of two files of the pixel world moving along rows 100 and 200
// for 50 steps, then staying at column 49 to the last step, 800.
inline void listTwoRows(TForm1 &form, const QString &folder)
{
    usePixelWorld(form);
    for (int row : {100, 200}) {
        const QString path = folder + QStringLiteral("/r%1.dat").arg(row);
        QList<QPointF> points = rowPath(row, 50);
        while (points.size() < 801)
            points.append(points.last());
        writePoints(path, points);
        form.ListView1->addEntry(path);
    }
}

// "全绘" as fast as the panel allows: no pause between steps.
inline void drawAllUnpaused(TForm1 &form)
{
    form.LabeledEdit4->setText("2000");
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
}

// Clicks a check box on its box, on whichever side the box is drawn.
inline void clickCheckBox(QAbstractButton *box)
{
    const bool boxRight = box->layoutDirection() == Qt::RightToLeft;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(boxRight ? box->width() - 6 : 6, box->height() / 2));
}

// Picks a combo box's entry as a user does by keys: the down arrow until it
// shows. False when the arrow no longer moves before reaching it.
inline bool chooseByKeys(QComboBox *box, const QString &text)
{
    box->setFocus();
    while (box->currentText() != text) {
        const QString before = box->currentText();
        QTest::keyClick(box, Qt::Key_Down);
        if (box->currentText() == before)
            return false;
    }
    return true;
}

// ---- The picture ----

struct Pixel
{
    QPoint at;
    QRgb colour;
    bool operator==(const Pixel &) const = default;
};

inline char *toString(const Pixel &p)
{
    return qstrdup(QStringLiteral("(%1,%2 #%3)").arg(p.at.x()).arg(p.at.y()).arg(p.colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLatin1());
}

// The colour of file number or list position n, as a picture pixel.
inline QRgb fileRgb(int n) { return toRgb(paletteColour(n)); }

inline const QImage &picture() { return Form2->Image1->surface().image(); }

// The bare frame that a picture reset draws from the present fields.
inline QImage frame()
{
    PictureSurface surface;
    PlotFrame::draw(surface, Form1->panelTexts(), Form1->CheckBox7->isChecked());
    return surface.image();
}

// The pixels of the picture that differ from a reference, row by row.
inline QList<Pixel> changedPixels(const QImage &reference, const QImage &now = picture())
{
    QList<Pixel> changed;
    for (int y = 0; y < now.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(now.constScanLine(y));
        for (int x = 0; x < now.width(); ++x) {
            if (a[x] != b[x])
                changed.append({QPoint(x, y), b[x]});
        }
    }
    return changed;
}

// Pixels in the order changedPixels() lists them.
inline QList<Pixel> rowMajor(QList<Pixel> pixels)
{
    std::sort(pixels.begin(), pixels.end(), [](const Pixel &a, const Pixel &b) {
        return std::pair(a.at.y(), a.at.x()) < std::pair(b.at.y(), b.at.x());
    });
    return pixels;
}

// How many columns from the left of a row have the colour: the steps of a
// rowPath() trajectory drawn so far.
inline int stepsOnRow(int row, QRgb colour, const QImage &image = picture())
{
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
    int steps = 0;
    while (steps < 801 && line[steps] == colour)
        ++steps;
    return steps;
}

// How many of the 801 columns that a rowPath() trajectory covers have the colour.
inline int columnsOnRow(int row, QRgb colour, const QImage &image = picture())
{
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
    return int(std::count(line, line + 801, colour));
}

// ---- Drops ----

// Drags local files over a shown window and drops them at a point of its
// client area. The window routes the events itself, to the widget under the
// point that accepts drops, as for a drag from the desktop. Returns whether
// the drop was accepted.
inline bool dropFiles(QWidget *window, const QPoint &at, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    QWindow *handle = window->windowHandle();
    if (!handle)
        qFatal("dropFiles: the window is not shown");
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted())
        QCoreApplication::sendEvent(handle, &move);
    if (!enter.isAccepted() || !move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(handle, &leave);
        return false;
    }
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    return drop.isAccepted();
}

// The point of a window's client area at the middle of one of its widgets.
inline QPoint middleOf(const QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

// ---- The message pump ----

// Calls a function at every pass of the message pump, nested passes
// included, from its creation until its end: an animation's steps can be
// followed and acted on one by one. It rides on a posted event that posts
// itself again, so it runs exactly once per pass.
class PumpHook : public QObject
{
public:
    explicit PumpHook(std::function<void()> onPass) : m_onPass(std::move(onPass))
    {
        QCoreApplication::postEvent(this, new QEvent(PassEvent));
    }

    int passes = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != PassEvent)
            return QObject::event(e);
        QCoreApplication::postEvent(this, new QEvent(PassEvent));
        ++passes;
        m_onPass();
        return true;
    }

private:
    static constexpr QEvent::Type PassEvent = QEvent::Type(QEvent::User + 71);
    std::function<void()> m_onPass;
};

// ---- File dialogs ----

// Acts on the next run of a file dialog: once it shows, act() is called at
// every pass of its event loop until it returns true (having closed it).
inline void whenShown(QFileDialog *dialog, std::function<bool()> act)
{
    auto *poll = new QTimer(dialog);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, dialog, [=] {
        if (!dialog->isVisible() || !act())
            return;
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

// Answers the next run of a file dialog: it goes to the folder, the names are
// typed into its file-name field and the dialog is confirmed; with no names
// it is cancelled.
inline void answerFileDialog(QFileDialog *dialog, const QString &folder, const QStringList &names)
{
    whenShown(dialog, [=] {
        if (names.isEmpty()) {
            dialog->reject();
            return true;
        }
        dialog->setDirectory(folder);
        auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameField)
            qFatal("answerFileDialog: no file-name field");
        QString typed;
        for (const QString &n : names)
            typed += QLatin1Char('"') + n + QStringLiteral("\" ");
        nameField->setText(typed.trimmed());
        static_cast<QDialog *>(dialog)->accept(); // the dialog's own accept checks the names
        return true;
    });
}

// The names a file dialog lists in a folder it has read.
inline QStringList listedNames(QFileDialog *dialog, const QString &folder)
{
    QStringList names;
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return names;
    const QModelIndex parent = model->index(folder);
    for (int row = 0; row < model->rowCount(parent); ++row)
        names.append(model->fileName(model->index(row, 0, parent)));
    names.sort();
    return names;
}

} // namespace GuiDrive
