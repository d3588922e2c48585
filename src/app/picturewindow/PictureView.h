#pragma once

#include "PictureOverlays.h"
#include "PictureSurface.h"
#include "ScreenFit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// Shows the picture at the largest whole zoom that fits the widget, counted
// in the screen's own pixels (two of them a picture pixel at a device pixel
// ratio of 2 and 100 %), centred on the picture's background and never
// stretched or smoothed, with what is drawn over it (PictureOverlays) at the
// step it shows. It owns the picture and repaints only what changed since
// the screen last followed it.
class PictureView : public QWidget
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent);

    PictureSurface &surface() { return m_surface; }
    const PictureSurface &surface() const { return m_surface; }

    // Schedules the repaint of what was drawn since the last call.
    void followPicture();

    // What is drawn over the picture from now on; none: nothing.
    void setOverlays(std::shared_ptr<const PictureOverlays> overlays);
    // Tells which drawing step the picture shows (below 0: none).
    void setShownStep(std::function<int()> shownStep) { m_shownStep = std::move(shownStep); }
    const std::shared_ptr<const PictureOverlays> &overlays() const { return m_overlays; }
    int shownStep() const { return m_shownStep ? m_shownStep() : -1; }
    // The picture as shown, overlays included: what "存图" saves.
    QImage shownPicture() const;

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
    std::shared_ptr<const PictureOverlays> m_overlays = std::make_shared<const PictureOverlays>();
    std::function<int()> m_shownStep;
    int m_paintedStep = -1; // the step the overlays were last painted at
};
