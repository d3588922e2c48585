#pragma once

// A trajectory is drawn from its first points only: every animation takes
// this many steps, and reading stops after this many points.
inline constexpr int PointsPerTrajectory = 801;
