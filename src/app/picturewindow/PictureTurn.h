#pragma once

#include "PanelTexts.h"
#include "TurningPoints.h"
#include "ViewProjection.h"

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class PictureView;

// Turning the view with the mouse on the picture: a drag turns it (half a
// degree a pixel: right turns the data right, down lifts the eye), the
// picture following from the entries' points kept in memory, every second
// step while the mouse moves; letting go settles the view there, and a
// double-click returns to the plane. A plane is turned from the view that
// equals it. A press that does not move stays a click (picking). In a view
// the wheel brings the eye nearer (a tenth a notch, starting from four
// picture widths) or takes it further, past twenty widths to no
// perspective; the view settles once the wheel has rested a moment.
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
        // The view settled there, or back to the plane (none).
        std::function<void(const std::optional<ViewProjection> &)> settle;
    };

    static constexpr double DegreesPerPixel = 0.5;
    // How long the wheel rests before its view settles.
    static constexpr int WheelRestMs = 300;

    PictureTurn(PictureView *view, Panel panel);

    // The view a drag turns from: the panel's, or the plane's own.
    static ViewProjection startOf(const PanelTexts &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void turnTo(QPointF position);
    void wheel(int notches);
    // The turning frame of a view.
    void show(const ViewProjection &view);

    PictureView *m_view;
    Panel m_panel;
    std::optional<QPointF> m_pressed;
    ViewProjection m_start;
    std::optional<ViewProjection> m_turned;
    QTimer *m_wheelRest;
    std::unique_ptr<TurningPoints> m_points;
};
