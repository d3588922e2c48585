#pragma once

#include "PanelTexts.h"
#include "TurningPoints.h"
#include "ViewProjection.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class PictureView;

// Turning the view with the mouse on the picture: a drag turns it (half a
// degree a pixel: right turns the data right, down lifts the eye), the
// picture following from the entries' points kept in memory, every second
// step while the mouse moves; letting go settles the view there, and a
// double-click returns to the plane. A plane is turned from the view that
// equals it. A press that does not move stays a click (picking).
class PictureTurn : public QObject
{
    Q_OBJECT
public:
    struct Panel
    {
        std::function<PanelTexts()> texts;
        std::function<QStringList()> entries;
        std::function<std::vector<QRgb>()> colours;
        std::function<bool()> insetShown;
        // The view settled at these angles, or back to the plane (none).
        std::function<void(std::optional<ViewProjection::Angles>)> settle;
    };

    static constexpr double DegreesPerPixel = 0.5;

    PictureTurn(PictureView *view, Panel panel);

    // The view a drag turns from: the panel's, or the plane's own.
    static ViewProjection::Angles anglesOf(const PanelTexts &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turnTo(QPointF position);

    PictureView *m_view;
    Panel m_panel;
    std::optional<QPointF> m_pressed;
    ViewProjection::Angles m_start{0, 90};
    std::optional<ViewProjection::Angles> m_turned;
    std::unique_ptr<TurningPoints> m_points;
};
