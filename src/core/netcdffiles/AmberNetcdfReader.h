#pragma once

#include "ParticleTables.h"

#include <memory>

// AMBER NetCDF trajectories (.nc, .ncdf; netCDF-3 or netCDF-4) through the
// netCDF library: the global attribute Conventions names AMBER, the
// dimensions frame, atom and spatial (3), the variable coordinates
// [frame][atom][spatial] in the file's units (angstrom), an optional time
// [frame] that labels the frames, optional velocities kept as vx vy vz; a
// variable's scale_factor applies. A particle is its atom's place (from 0),
// the drawing step the frame's place. Only the requested frames are read;
// the reading tells its progress in frames and ends at a stop before the
// next one (ReadProgress).
class AmberNetcdfReader
{
public:
    explicit AmberNetcdfReader(const StepSelection &selection);

    // Throws FormatError (with the frames before the fault) for a file that
    // is not NetCDF, not of the AMBER convention, or whose data cannot be
    // read; ReadProgress::Cancelled once the reading is stopped.
    std::shared_ptr<ParticleTables> read(const QString &fileName);

private:
    StepSelection m_selection;
};
