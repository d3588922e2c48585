/*
 * Names the axes a selection plots and turns the panel's texts into a selection. One table of axis
 * letters, namesOf, serves the axis names, the plane names and, through nameOf, the reading of a
 * plane's name. stepsNamed and planeNamed answer none for text they cannot read, and fromTexts
 * turns that into a VelliskError.
 */
#include "PointSelection.h"

#include "FieldConversion.h"
#include "PanelTexts.h"
#include "VelliskError.h"

#include <algorithm>

namespace {

// The file's coordinate shown on each axis, and the third.
struct Names
{
    char horizontal, vertical, third;
};

Names namesOf(PointSelection::Plane plane)
{
    switch (plane) {
    case PointSelection::Plane::XZ:
        return {'x', 'z', 'y'};
    case PointSelection::Plane::YZ:
        return {'y', 'z', 'x'};
    case PointSelection::Plane::XY:
        break;
    }
    return {'x', 'y', 'z'};
}

} // namespace

// A view's picture shows its own two coordinates, u across and v up; the
// third kept is the data's z.
QString PointSelection::horizontalName() const
{
    return QString(QLatin1Char(view.isView() ? 'u' : namesOf(plane).horizontal));
}
QString PointSelection::verticalName() const
{
    return QString(QLatin1Char(view.isView() ? 'v' : namesOf(plane).vertical));
}
QString PointSelection::thirdName() const { return QString(QLatin1Char(view.isView() ? 'z' : namesOf(plane).third)); }

QString PointSelection::nameOf(Plane plane)
{
    const Names n = namesOf(plane);
    return QString(QLatin1Char(n.horizontal)) + QLatin1Char(n.vertical);
}

std::optional<PointSelection::Plane> PointSelection::planeNamed(const QString &name)
{
    // Compared with nameOf's own output, so the two cannot disagree. The match is exact: "xz" is
    // found, "XZ" or "zx" is not.
    for (Plane p : {Plane::XY, Plane::XZ, Plane::YZ}) {
        if (name == nameOf(p))
            return p;
    }
    return std::nullopt;
}

std::optional<std::int32_t> PointSelection::stepsNamed(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return AllSteps;
    bool ok = false;
    // Parsed in 64 bits and checked against the limit before narrowing, so a huge number is
    // refused rather than wrapped. "0" is refused too, although AllSteps is stored as 0: only the
    // word gives it.
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 1 || n > MostDrawingSteps)
        return std::nullopt;
    return std::int32_t(n);
}

QString PointSelection::stepsText(std::int32_t steps)
{
    return steps == AllSteps ? QStringLiteral("all") : QString::number(steps);
}

PointSelection PointSelection::fromTexts(const QString &firstStep, const QString &stride, const QString &steps,
                                         const QString &plane, bool unwrap)
{
    PointSelection s;
    s.unwrap = unwrap;
    // Clamped, not refused: "-5" starts at step 0, and a stride of "0" becomes 1.
    s.firstStep = std::max(FieldConversion::toInteger(firstStep), 0);
    s.stride = std::max(FieldConversion::toInteger(stride), 1);
    const std::optional<std::int32_t> count = stepsNamed(steps);
    if (!count)
        throw VelliskError(QStringLiteral("'%1' is not a step count: a whole number from 1 to %2, or all")
                               .arg(steps)
                               .arg(MostDrawingSteps));
    s.steps = *count;
    const std::optional<Plane> p = planeNamed(plane);
    if (!p)
        throw VelliskError(QStringLiteral("'%1' is not a plane: xy, xz or yz").arg(plane));
    s.plane = *p;
    return s;
}

PointSelection PointSelection::fromTexts(const PanelTexts &texts, bool unwrap)
{
    PointSelection s = fromTexts(texts.FirstStepEdit, texts.StepStrideEdit, texts.StepsEdit, texts.PlaneBox, unwrap);
    // Set after the plane, whose text must therefore be valid even when a view replaces it.
    s.view = ViewProjection::fromTexts(texts);
    return s;
}
