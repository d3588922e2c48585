#pragma once

#include "PictureSurface.h"
#include "ScreenFit.h"

#include <QWidget>

#include <optional>

// Shows the picture at the largest whole zoom that fits the widget, counted
// in the screen's own pixels (two of them a picture pixel at a device pixel
// ratio of 2 and 100 %), centred on the picture's background and never
// stretched or smoothed. It owns the picture and repaints only what changed
// since the screen last followed it.
class PictureView : public QWidget
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent);

    PictureSurface &surface() { return m_surface; }
    const PictureSurface &surface() const { return m_surface; }

    // Schedules the repaint of what was drawn since the last call.
    void followPicture();

    QSize sizeHint() const override { return m_surface.image().size(); }
    // Never smaller than the picture at one screen pixel a picture pixel.
    QSize minimumSizeHint() const override;

    // Where the picture lies, in the widget's device pixels.
    ScreenFit fit() const;
    // The picture's pixel under a point of the widget, or none in the margin.
    std::optional<QPoint> pixelAt(QPointF widgetPos) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureSurface m_surface;
};
