#pragma once

#include "PictureSurface.h"

#include <QWidget>

// Shows the picture, stretched to the widget's size. It owns the picture and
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

    QSize sizeHint() const override { return m_surface.image().size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureSurface m_surface;
};
