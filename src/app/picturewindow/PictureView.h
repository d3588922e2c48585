#pragma once

#include "PictureOverlays.h"
#include "PictureSurface.h"

#include <QWidget>

#include <functional>
#include <memory>

// Shows the picture, stretched to the widget's size, with what is drawn over
// it (PictureOverlays) at the step it shows. It owns the picture and
// repaints only what changed since the screen last followed it.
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
    // The picture as shown, overlays included: what "存图" saves.
    QImage shownPicture() const;

    QSize sizeHint() const override { return m_surface.image().size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int shownStep() const { return m_shownStep ? m_shownStep() : -1; }

    PictureSurface m_surface;
    std::shared_ptr<const PictureOverlays> m_overlays = std::make_shared<const PictureOverlays>();
    std::function<int()> m_shownStep;
    int m_paintedStep = -1; // the step the overlays were last painted at
};
