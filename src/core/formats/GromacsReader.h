#pragma once

#include "ParticleTables.h"

#include <memory>

// GROMACS trajectories (.xtc, .trr) and coordinate files (.gro, one frame or
// several) through the GROMACS library's own reader, run in a process of its
// own (vellisk-gromacs-reader), so that the library's faults on a damaged
// file (a crash, what it leaves allocated or open, what it prints) end with
// that process and come back as one message naming the file and the frame.
// Each frame's positions, in the file's units (nm), and the velocities as
// vx vy vz where the first frame has them. A particle is its atom's place in
// the frame (from 0); the frame's step (else its time) labels it. Reading
// stops after the last requested frame, having read whether another
// follows. The reading tells its progress and ends at a stop
// (ReadProgress), as the text formats' do.
class GromacsReader
{
public:
    explicit GromacsReader(const StepSelection &selection);

    // Throws FormatError (with the frames before the fault) for a file the
    // library cannot read, that is cut short or changes while it is read,
    // VelliskError for a file that cannot be opened, ReadProgress::Cancelled
    // once the reading is stopped.
    std::shared_ptr<ParticleTables> read(const QString &fileName);

private:
    StepSelection m_selection;
};
