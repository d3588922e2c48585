#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class PictureView;
class QWidget;

// Ctrl++ and Ctrl+- make the picture window the size of the next larger or
// smaller whole zoom, as long as the window fits the screen's available
// area; Ctrl+0 returns it to the size it starts at. The view then shows the
// picture at that zoom.
class PictureZoom : public QObject
{
    Q_OBJECT
public:
    PictureZoom(PictureView *view, QWidget *window);

    // The zoom shown, in screen pixels per picture pixel.
    int zoom() const;
    void zoomIn();
    void zoomOut();
    void reset();

private:
    // The window's size when its view holds the picture at `zoom`.
    QSize windowSizeAt(int zoom) const;
    // The screen's area free for windows; empty when the window has no screen.
    QRect room() const;
    // Whether the window, frame included, fits that area at `zoom`.
    bool fitsScreen(int zoom) const;
    // Resizes the window so that the view holds the picture at `zoom`, and
    // keeps it on the screen.
    void showAt(int zoom);

    PictureView *m_view;
    QWidget *m_window;
    QSize m_startSize;
};
