#pragma once

#include "PointSelection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A drawing's steps as the drawn file numbers and times them itself: a
// table's step or time column, a dump's TIMESTEP, XYZ's Time=, H5MD's step
// and time. A data file (.dat) tells none: its steps are its points.
namespace StepLabels {

struct Label
{
    QString name; // as the file calls it: "TIMESTEP", "time", "Time", "step"
    double value = 0;
};

// The file's own label of an entry's drawing step, none when the file has
// none there (or cannot be read).
std::optional<Label> of(const QString &entry, const PointSelection &selection, int step);
// "TIMESTEP 155600", empty for none.
QString textOf(const std::optional<Label> &label);

// Every drawing step's label of an entry at once, for a view that shows
// them one after another: at(step) is of(entry, selection, step).
class Labels
{
public:
    Labels() = default;
    Labels(const QString &entry, const PointSelection &selection);
    const QString &entry() const { return m_entry; }
    const PointSelection &selection() const { return m_selection; }
    std::optional<Label> at(int step) const;

private:
    QString m_entry;
    PointSelection m_selection;
    QString m_name;
    std::vector<double> m_values;
};

// Per drawing step 0 .. steps - 1 of the first particle entry among
// entries: its file's own time, or else its own step number; NaN for
// neither. Empty when no entry is a particle's.
struct Step
{
    double value;
    bool isTime;
};
std::vector<Step> ofDrawing(const QStringList &entries, const PointSelection &selection, int steps);

} // namespace StepLabels
