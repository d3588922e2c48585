#pragma once

#include "ParticleTables.h"

#include <memory>

// GROMACS trajectories (.xtc, .trr) and coordinate files (.gro, one frame or
// several) through the GROMACS library's own reader: each frame's positions,
// in the file's units (nm), and the velocities as vx vy vz where the first
// frame has them. A particle is its atom's place in the frame (from 0); the
// frame's step (else its time) labels it. Reading stops after the last
// requested frame, having read whether another follows.
class GromacsReader
{
public:
    explicit GromacsReader(const StepSelection &selection);

    // Throws FormatError (with the frames before the fault) for a file the
    // library cannot read or that is cut short, VelliskError for a file that
    // cannot be opened.
    std::shared_ptr<ParticleTables> read(const QString &fileName);

private:
    StepSelection m_selection;
};
