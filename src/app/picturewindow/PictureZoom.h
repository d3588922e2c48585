#pragma once

#include <QObject>
#include <QSize>

class PictureView;
class QWidget;

// Ctrl++ and Ctrl+- make the picture window the size of the next larger or
// smaller whole zoom; Ctrl+0 returns it to the size it starts at. The view
// then shows the picture at that zoom.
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
    // Resizes the window so that the view holds the picture at `zoom`.
    void showAt(int zoom);

    PictureView *m_view;
    QWidget *m_window;
    QSize m_startSize;
};
