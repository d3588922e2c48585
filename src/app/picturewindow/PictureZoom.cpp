#include "PictureZoom.h"

#include "PictureView.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cmath>

PictureZoom::PictureZoom(PictureView *view, QWidget *window)
    : QObject(window), m_view(view), m_window(window), m_startSize(window->size())
{
    // Ctrl+= as well: on most keyboards "+" is Shift+= and Ctrl++ is typed so.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, window), &QShortcut::activated, this, &PictureZoom::zoomIn);
    connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), window), &QShortcut::activated, this,
            &PictureZoom::zoomOut);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), window), &QShortcut::activated, this,
            &PictureZoom::reset);
}

int PictureZoom::zoom() const { return std::max(m_view->fit().factor(), 1); }

void PictureZoom::zoomIn() { showAt(zoom() + 1); }

void PictureZoom::zoomOut()
{
    if (zoom() > 1)
        showAt(zoom() - 1);
}

void PictureZoom::reset() { m_window->resize(m_startSize); }

void PictureZoom::showAt(int zoom)
{
    const qreal ratio = m_view->devicePixelRatioF();
    const QSize picture = m_view->surface().image().size() * zoom;
    const QSize view(int(std::ceil(picture.width() / ratio)), int(std::ceil(picture.height() / ratio)));
    // The window's parts around the view keep their size; a window larger
    // than the screen is the window manager's to fit, and the view then
    // shows the largest zoom that fits.
    m_window->resize(view + (m_window->size() - m_view->size()));
}
