#pragma once

// A drawing takes this many steps unless told otherwise (the step count of
// PointSelection), and reading stops after this many points.
inline constexpr int PointsPerTrajectory = 801;
// The most steps a drawing may be told to take, and what "every step the data
// has" is held to.
inline constexpr int MostDrawingSteps = 10'000'000;
