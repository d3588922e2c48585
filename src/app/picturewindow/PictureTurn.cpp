/*
 * Turns the picture by dragging and moves the eye by the wheel, through an event filter on the
 * view. While the mouse or wheel is at work, the view exists only in m_turned and show() draws it
 * from a copy of the panel's texts. The panel hears of it once, through settle(), when the button
 * is released or the wheel has rested. Drag and wheel share m_turned, so a press settles a pending
 * wheel view first and the wheel is ignored during a drag.
 */
#include "PictureTurn.h"

#include "ErrorReport.h"
#include "FieldConversion.h"
#include "PictureView.h"
#include "PointSelection.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Movement below this many pixels is a click, not a turn.
constexpr double Slack = 3;

// The wheel's distances, in picture widths of data: where the eye starts,
// and beyond which it has no perspective.
constexpr double FirstDistance = 4;
constexpr double FarthestDistance = 20;

} // namespace

PictureTurn::PictureTurn(PictureView *view, Panel panel)
    : QObject(view), m_view(view), m_panel(std::move(panel)), m_wheelRest(new QTimer(this))
{
    m_view->installEventFilter(this);
    m_wheelRest->setSingleShot(true);
    m_wheelRest->setInterval(WheelRestMs);
    ErrorReport::connect(m_wheelRest, &QTimer::timeout, this, [this] {
        // The exchange empties m_turned before settle() runs, so the same view cannot be settled
        // twice.
        if (const std::optional<ViewProjection> settled = std::exchange(m_turned, std::nullopt))
            m_panel.settle(settled);
    });
}

ViewProjection PictureTurn::startOf(const PanelTexts &texts)
{
    const ViewProjection view = ViewProjection::fromTexts(texts);
    if (view.isView())
        return view;
    // Without a view, the turn starts from the angles that match the flat plane; an unknown plane
    // name counts as XY.
    switch (PointSelection::planeNamed(texts.PlaneBox).value_or(PointSelection::Plane::XY)) {
    case PointSelection::Plane::XZ:
        return ViewProjection(0, 0);
    case PointSelection::Plane::YZ:
        return ViewProjection(90, 0);
    case PointSelection::Plane::XY:
        break;
    }
    return ViewProjection(0, 90);
}

void PictureTurn::show(const ViewProjection &view)
{
    PanelTexts texts = m_panel.texts();
    texts.ViewEdit = ViewProjection::textOf(view.azimuth(), view.elevation());
    // Distance 0 means no perspective and is written as an empty field.
    texts.PerspectiveEdit = view.distance() > 0 ? QString::number(view.distance(), 'g', 6) : QString();
    const QStringList entries = m_panel.entries();
    const PointSelection selection = PointSelection::fromTexts(texts, texts.Unwrap);
    // The points are kept from one mouse move to the next and built anew only when the entries or
    // the selection no longer match.
    if (!m_points || !m_points->holds(entries, selection))
        m_points = std::make_unique<TurningPoints>(entries, selection, m_panel.colours());
    m_points->draw(m_view->surface(), texts, m_panel.insetShown(), 2);
    m_view->followPicture();
}

void PictureTurn::turnTo(QPointF position)
{
    const QPointF moved = position - *m_pressed;
    // The slack holds only until the turn begins: a move of (2, 2) is still a click, (3, 0) turns,
    // and after that even a return to the start point is followed.
    if (!m_turned && std::max(std::abs(moved.x()), std::abs(moved.y())) < Slack)
        return;
    // Reckoned from the view at the press, not from the last one shown, so rounding does not add
    // up over many moves.
    m_turned = m_start.turned(-moved.x() * DegreesPerPixel, moved.y() * DegreesPerPixel);
    show(*m_turned);
}

void PictureTurn::wheel(int notches)
{
    const PanelTexts texts = m_panel.texts();
    const ViewProjection view = m_turned ? *m_turned : startOf(texts);
    const double width = std::fabs(double(FieldConversion::toDecimal(texts.XELEdit)) -
                                   double(FieldConversion::toDecimal(texts.XSLEdit)));
    // Divided by 0.9 so that the first notch inwards lands on FirstDistance: for a width of 10,
    // 44.4 * 0.9 = 40.
    double distance = view.distance() > 0 ? view.distance() : FirstDistance * width / 0.9;
    distance *= std::pow(0.9, notches);
    if (distance > FarthestDistance * width)
        distance = 0;
    m_turned = view.withDistance(distance);
    show(*m_turned);
    // Starts the wait again at each turn of the wheel, so a run of notches is settled once.
    m_wheelRest->start();
}

bool PictureTurn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            ErrorReport::guard([&] {
                // A wheel's view not settled yet is settled first.
                if (m_wheelRest->isActive()) {
                    m_wheelRest->stop();
                    if (const std::optional<ViewProjection> settled = std::exchange(m_turned, std::nullopt))
                        m_panel.settle(settled);
                }
                m_start = startOf(m_panel.texts());
            });
            m_pressed = e->position();
            m_turned.reset();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_pressed && (e->buttons() & Qt::LeftButton)) {
            ErrorReport::guard([&] { turnTo(e->position()); });
            // Consumed only once a turn has begun; until then the moves pass on as usual.
            return m_turned.has_value();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !m_pressed)
            break;
        m_pressed.reset();
        // A press and release without a turn leaves m_turned empty, and the release passes on as a
        // plain click.
        if (const std::optional<ViewProjection> settled = std::exchange(m_turned, std::nullopt)) {
            ErrorReport::guard([&] { m_panel.settle(settled); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed.reset();
            bool inView = false;
            ErrorReport::guard([&] {
                inView = !m_panel.texts().ViewEdit.trimmed().isEmpty();
                // Settling with no view leaves the view; where the panel has none, the double
                // click passes on.
                if (inView)
                    m_panel.settle(std::nullopt);
            });
            return inView;
        }
        break;
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        // A wheel notch is 120 units, so 240 gives 2 and -120 gives -1.
        const int notches = e->angleDelta().y() / 120;
        if (notches == 0 || m_pressed)
            break;
        bool inView = false;
        ErrorReport::guard([&] {
            // A view not settled yet counts too, as the panel's text does not show it.
            inView = m_turned || !m_panel.texts().ViewEdit.trimmed().isEmpty();
            if (inView)
                wheel(notches);
        });
        return inView;
    }
    default:
        break;
    }
    return false;
}
