#include "PictureTurn.h"

#include "ErrorReport.h"
#include "PictureView.h"
#include "PointSelection.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// Movement below this many pixels is a click, not a turn.
constexpr double Slack = 3;

} // namespace

PictureTurn::PictureTurn(PictureView *view, Panel panel) : QObject(view), m_view(view), m_panel(std::move(panel))
{
    m_view->installEventFilter(this);
}

ViewProjection::Angles PictureTurn::anglesOf(const PanelTexts &texts)
{
    if (const auto angles = ViewProjection::anglesNamed(texts.ViewEdit))
        return *angles;
    switch (PointSelection::planeNamed(texts.PlaneBox).value_or(PointSelection::Plane::XY)) {
    case PointSelection::Plane::XZ:
        return {0, 0};
    case PointSelection::Plane::YZ:
        return {90, 0};
    case PointSelection::Plane::XY:
        break;
    }
    return {0, 90};
}

void PictureTurn::turnTo(QPointF position)
{
    const QPointF moved = position - *m_pressed;
    if (!m_turned && std::max(std::abs(moved.x()), std::abs(moved.y())) < Slack)
        return;
    PanelTexts texts = m_panel.texts();
    const ViewProjection start(m_start.azimuth, m_start.elevation);
    const ViewProjection turned = start.turned(-moved.x() * DegreesPerPixel, moved.y() * DegreesPerPixel);
    m_turned = ViewProjection::Angles{turned.azimuth(), turned.elevation()};
    texts.ViewEdit = ViewProjection::textOf(m_turned->azimuth, m_turned->elevation);
    const QStringList entries = m_panel.entries();
    const PointSelection selection = PointSelection::fromTexts(texts, texts.Unwrap);
    if (!m_points || !m_points->holds(entries, selection))
        m_points = std::make_unique<TurningPoints>(entries, selection, m_panel.colours());
    m_points->draw(m_view->surface(), texts, m_panel.insetShown(), 2);
    m_view->followPicture();
}

bool PictureTurn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressed = e->position();
            m_turned.reset();
            ErrorReport::guard([&] { m_start = anglesOf(m_panel.texts()); });
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_pressed && (e->buttons() & Qt::LeftButton)) {
            ErrorReport::guard([&] { turnTo(e->position()); });
            return m_turned.has_value();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !m_pressed)
            break;
        m_pressed.reset();
        if (const std::optional<ViewProjection::Angles> settled = std::exchange(m_turned, std::nullopt)) {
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
                if (inView)
                    m_panel.settle(std::nullopt);
            });
            return inView;
        }
        break;
    default:
        break;
    }
    return false;
}
