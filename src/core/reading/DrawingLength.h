#pragma once

#include "PointSelection.h"

#include <QStringList>

#include <vector>

// How many steps a drawing takes: as many as the data gives, up to the
// selection's step count. A data file (.dat) is always drawn for the whole
// count, as its points are read (told to take every step, for every point
// it holds, the most of any); a drawing of many-particle entries only, for
// the steps its files hold (the most of any), so that its film and its
// trails end where the data ends.
namespace DrawingLength {

int of(const QStringList &entries, const PointSelection &selection);

// The points per entry that reading for a drawing of the entries takes: its
// step count, or told to take every step, as many as the drawing takes.
int pointsToRead(const QStringList &entries, const PointSelection &selection);

// The steps of each drawing a run of the entries makes: a beam is one
// drawing of every fileStride-th entry; one by one, every drawable entry is one.
std::vector<int> ofRun(const QStringList &entries, bool beam, int fileStride, const PointSelection &selection);

// The smallest step stride with which a drawing of `count` steps from
// drawing step `first` reaches the last of a file's `steps` steps.
std::int64_t strideTakingAll(std::int64_t steps, std::int64_t first = 0, std::int64_t count = PointsPerTrajectory);

// The points of a data file (.dat) the selection takes, from its first step
// until the file ends, at most the selection's step limit.
int pointsOf(const QString &dataFile, const PointSelection &selection);

// What a drawing of the entries leaves out of their files, a line per file
// with steps after the drawing's last one ("FILE: the drawing takes 801 of
// its 2001 steps; --step-stride 3 takes them all, as does --steps 2001"). Files that cannot be
// read say nothing here.
QStringList stepsLeftOut(const QStringList &entries, const PointSelection &selection);

} // namespace DrawingLength
