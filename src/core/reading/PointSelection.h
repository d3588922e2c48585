#pragma once

#include "PointLimit.h"
#include "SharedView.h"

#include <QString>

#include <cstdint>
#include <optional>

struct PanelTexts;

// Which points of a trajectory file a drawing takes and which two of their
// coordinates it plots: drawing step s takes the file's point
// firstStep + s * stride, and the picture's horizontal and vertical axes
// show two of its coordinates (the plane), the third being kept beside them.
// A drawing takes `steps` steps (AllSteps: every step the data has, for a
// data file every point it holds from the first step on).
// The default (0, 1, xy, 801 steps) is the drawing of the first points, x against y.
struct PointSelection
{
    enum class Plane { XY, XZ, YZ };
    static constexpr std::int32_t AllSteps = 0;

    std::int32_t firstStep = 0;
    std::int32_t stride = 1;
    Plane plane = Plane::XY;
    // Whether many-particle files of a periodic box without image flags are
    // unwrapped by the minimum image.
    bool unwrap = false;
    // A view from any direction instead of the plane: the points are
    // projected as they are read, and the plane is not used.
    SharedView view = SharedView();
    std::int32_t steps = PointsPerTrajectory;

    bool isDefault() const
    {
        return firstStep == 0 && stride == 1 && plane == Plane::XY && !view.isView() && steps == PointsPerTrajectory;
    }
    bool takesEveryPoint() const { return firstStep == 0 && stride == 1; }

    // The file's own number (from 0) of the point drawn at a step.
    std::int64_t pointAt(int step) const { return std::int64_t(firstStep) + std::int64_t(step) * stride; }

    // The coordinates' names: the plotted horizontal one, the plotted
    // vertical one and the third ("x", "z" and "y" for the xz plane; "u",
    // "v" and "z" for a view).
    QString horizontalName() const;
    QString verticalName() const;
    QString thirdName() const;

    // The most steps a drawing may take: its step count, or for every step
    // the data has, the most a drawing takes at all.
    std::int32_t stepLimit() const { return steps == AllSteps ? MostDrawingSteps : steps; }
    bool takesAllSteps() const { return steps == AllSteps; }

    // The step count a text gives: "all", or a whole number from 1 to
    // MostDrawingSteps; none for any other text.
    static std::optional<std::int32_t> stepsNamed(const QString &text);
    // The text of a step count, as stepsNamed reads it.
    static QString stepsText(std::int32_t steps);

    static QString nameOf(Plane plane);
    static std::optional<Plane> planeNamed(const QString &name);

    // The selection the panel's texts give. The step fields go through the
    // integer conversion (and its error); as with the panel's other counts, a
    // first step below 0 counts as 0 and a stride below 1 as 1. A plane
    // other than xy, xz or yz is an error, as is a step count stepsNamed
    // does not read.
    static PointSelection fromTexts(const QString &firstStep, const QString &stride, const QString &steps,
                                    const QString &plane, bool unwrap = false);
    // The same from all the panel's texts, the view included.
    static PointSelection fromTexts(const PanelTexts &texts, bool unwrap);

    friend bool operator==(const PointSelection &, const PointSelection &) = default;
};
