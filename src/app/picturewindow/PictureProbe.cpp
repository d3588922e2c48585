#include "PictureProbe.h"

#include "ErrorReport.h"
#include "PictureToolBar.h"
#include "PictureView.h"
#include "PixelMath.h"
#include "Player.h"
#include "StepLabels.h"

#include <QFileInfo>
#include <QMouseEvent>

#include <charconv>
#include <cmath>

namespace {

// A number as read: the shortest text that reads back as the same float.
QString asRead(float v)
{
    if (std::isnan(v))
        return QStringLiteral("?");
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return QString::fromLatin1(text, int(r.ptr - text));
}

// The first number of so many decimals in a pixel's world span, from its low
// edge up: a column takes its left edge, a row does not take its bottom edge
// (the mapping truncates x - xa upwards from a column's left side, but the
// row from the picture's bottom). One pixel spans at least one unit of the
// last decimal, so the number lies within the pixel.
QString inPixel(double low, int decimals, bool lowEdgeIncluded)
{
    const double unit = std::pow(10.0, decimals);
    double v = (lowEdgeIncluded ? std::ceil(low * unit - 1e-6) : std::floor(low * unit + 1e-6) + 1) / unit;
    if (v == 0)
        v = 0; // no "-0"
    return QString::number(v, 'f', decimals);
}

} // namespace

PictureProbe::PictureProbe(PictureView *view, Player *player, PictureToolBar *bar,
                           std::function<void(std::uint64_t)> selectEntry)
    : QObject(view), m_view(view), m_player(player), m_bar(bar), m_selectEntry(std::move(selectEntry))
{
    m_view->setMouseTracking(true);
    m_view->installEventFilter(this);
    // What lies under a mouse at rest changes as the drawing goes on or is rewound.
    for (const auto signal : {&Player::followed, &Player::changed}) {
        ErrorReport::connect(m_player, signal, this, [this] {
            if (m_under)
                showFor(m_under);
        });
    }
}

QString PictureProbe::Description::whole() const
{
    if (where.isEmpty() || point.isEmpty())
        return where + point;
    return where + QStringLiteral("    ") + point;
}

QString PictureProbe::describe(QPoint pixel) const { return describeParts(pixel).whole(); }

PictureProbe::Description PictureProbe::describeParts(QPoint pixel) const
{
    const DrawingLog &log = m_player->log();
    const QPointF middle(pixel.x() + 0.5, pixel.y() + 0.5);
    // The pixel's low world edges: its left side, and its bottom side (one
    // row down, as rows grow downwards).
    const QPointF lowCorner(pixel.x(), pixel.y() + 1);
    Description parts;
    const PointSelection &plane = log.selection();
    if (log.insetMap() && log.insetMap()->square().contains(middle)) {
        const InsetMap &inset = *log.insetMap();
        const QPointF low = inset.unmap(lowCorner);
        parts.where = tr("局部图 %1 = %2  %3 = %4")
                          .arg(plane.horizontalName(),
                               inPixel(low.x(), PixelMath::decimalsResolving(inset.ikx()), true),
                               plane.verticalName(),
                               inPixel(low.y(), PixelMath::decimalsResolving(inset.iky()), false));
    } else if (log.plotMap()) {
        const PlotMap &plot = *log.plotMap();
        const QPointF low = plot.unmap(lowCorner);
        parts.where = tr("%1 = %2  %3 = %4")
                          .arg(plane.horizontalName(),
                               inPixel(low.x(), PixelMath::decimalsResolving(plot.kx()), true),
                               plane.verticalName(),
                               inPixel(low.y(), PixelMath::decimalsResolving(plot.ky()), false));
    }
    if (const auto p = log.pick(pixel)) {
        const PointSelection &s = p->selection;
        // In the xy plane the numbers stand in the file's order; in another
        // plane or a view they are named, the plotted two first.
        const QString coordinates =
            s.plane == PointSelection::Plane::XY && !s.view.isView()
                ? QStringLiteral("%1, %2, %3").arg(asRead(p->x), asRead(p->y), asRead(p->z))
                : QStringLiteral("%1 = %2, %3 = %4, %5 = %6")
                      .arg(s.horizontalName(), asRead(p->x), s.verticalName(), asRead(p->y), s.thirdName(),
                           asRead(p->z));
        const QString file = QFileInfo(p->fileName).fileName();
        // The step as the file labels it too ("778, TIMESTEP 155600").
        const QString own = StepLabels::textOf(StepLabels::of(p->fileName, s, p->step));
        const QString step = own.isEmpty() ? QString::number(p->step) : QStringLiteral("%1, %2").arg(p->step).arg(own);
        // The file's own point number, where it is not the step's.
        parts.point = s.takesEveryPoint()
                          ? tr("%1 步 %2 (%3)").arg(file, step, coordinates)
                          : tr("%1 步 %2 点 %3 (%4)").arg(file, step).arg(p->point).arg(coordinates);
        // The value the point's colour shows, or its category's name.
        if (!p->quantity.isEmpty())
            parts.point += QStringLiteral("  %1 = %2").arg(p->quantity, p->category.isEmpty() ? asRead(p->value) : p->category);
    }
    return parts;
}

void PictureProbe::showFor(const std::optional<QPoint> &pixel)
{
    m_under = pixel;
    if (!pixel) {
        m_bar->showStatus(QString());
        return;
    }
    // The point that set the pixel lies in it and tells its place to more
    // digits than the pixel can: where the line is short, the point stays,
    // and its numbers stay if its file name must give way.
    const Description d = describeParts(*pixel);
    m_bar->showStatus(d.whole(), d.point.isEmpty() ? QStringList() : QStringList{d.point}, Qt::ElideLeft);
}

bool PictureProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        ErrorReport::guard([&] { showFor(m_view->pixelAt(static_cast<QMouseEvent *>(event)->position())); });
        break;
    case QEvent::Leave:
        ErrorReport::guard([&] { showFor(std::nullopt); });
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        ErrorReport::guard([&] {
            const auto pixel = m_view->pixelAt(e->position());
            showFor(pixel);
            if (!pixel)
                return;
            if (const auto p = m_player->log().pick(*pixel); p && p->entryId != 0)
                m_selectEntry(p->entryId);
        });
        break;
    }
    default:
        break;
    }
    return false;
}
