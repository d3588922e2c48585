#include "PictureZoom.h"

#include "ErrorReport.h"
#include "PictureView.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cmath>

PictureZoom::PictureZoom(PictureView *view, QWidget *window)
    : QObject(window), m_view(view), m_window(window), m_startSize(window->size())
{
    // Ctrl+= as well: on most keyboards "+" is Shift+= and Ctrl++ is typed so.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        ErrorReport::connect(new QShortcut(keys, window), &QShortcut::activated, this, [this] { zoomIn(); });
    ErrorReport::connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), window), &QShortcut::activated, this,
                         [this] { zoomOut(); });
    ErrorReport::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), window), &QShortcut::activated, this,
                         [this] { reset(); });
}

int PictureZoom::zoom() const { return std::max(m_view->fit().factor(), 1); }

void PictureZoom::zoomIn()
{
    // A window larger than the screen would hide its bar, and the window
    // manager would shrink it back to a smaller zoom anyway.
    if (fitsScreen(zoom() + 1))
        showAt(zoom() + 1);
}

void PictureZoom::zoomOut()
{
    if (zoom() > 1)
        showAt(zoom() - 1);
}

void PictureZoom::reset() { m_window->resize(m_startSize); }

QSize PictureZoom::windowSizeAt(int zoom) const
{
    const qreal ratio = m_view->devicePixelRatioF();
    const QSize picture = m_view->surface().image().size() * zoom;
    const QSize view(int(std::ceil(picture.width() / ratio)), int(std::ceil(picture.height() / ratio)));
    // The window's parts around the view keep their size.
    return view + (m_window->size() - m_view->size());
}

QRect PictureZoom::room() const
{
    const QScreen *screen = m_window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

bool PictureZoom::fitsScreen(int zoom) const
{
    const QRect available = room();
    if (available.isEmpty())
        return true;
    // The window manager's frame around the window counts too.
    const QSize outer = windowSizeAt(zoom) + (m_window->frameGeometry().size() - m_window->size());
    return outer.width() <= available.width() && outer.height() <= available.height();
}

void PictureZoom::showAt(int zoom)
{
    const QSize size = windowSizeAt(zoom);
    m_window->resize(size);
    // A larger window that would run past the screen's edge moves back onto it.
    const QRect available = room();
    if (available.isEmpty())
        return;
    const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    QRect outer(m_window->frameGeometry().topLeft(), size + frame);
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    outer.moveLeft(std::max(outer.left(), available.left()));
    outer.moveTop(std::max(outer.top(), available.top()));
    if (outer.topLeft() != m_window->frameGeometry().topLeft())
        m_window->move(outer.topLeft());
}
