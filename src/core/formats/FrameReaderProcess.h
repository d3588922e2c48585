#pragma once

#include "ParticleTables.h"

#include <memory>

// Trajectories of frames read by a library in a process of its own, so that
// the library's faults on a damaged file (a crash, what it leaves allocated
// or open, what it prints) end with that process and come back as one
// message naming the file and the frame:
// - GROMACS trajectories (.xtc, .trr) and coordinate files (.gro, one frame
//   or several) through the GROMACS library (vellisk-gromacs-reader): each
//   frame's positions, in the file's units (nm), and the velocities as vx vy
//   vz where the first frame has them; the frame's step (else its time)
//   labels it.
// - AMBER NetCDF trajectories (.nc, .ncdf; netCDF-3 or netCDF-4) through the
//   netCDF library (vellisk-netcdf-reader): the global attribute Conventions
//   names AMBER, the dimensions frame, atom and spatial (3), the variable
//   coordinates [frame][atom][spatial] in the file's units (angstrom), an
//   optional time [frame] that labels the frames, optional velocities kept
//   as vx vy vz; a variable's scale_factor applies.
// A particle is its atom's place in the frame (from 0), the drawing step the
// frame's place. Only the requested frames' points are read; reading stops
// after the last requested frame, having read whether another follows. The
// process gets the open file (a regular file, never a FIFO or a device), is
// killed when it runs longer than the file's size can explain, tells its
// progress, and is killed at a stop (ReadProgress), as the text formats' reading ends.
class FrameReaderProcess
{
public:
    enum class Library { Gromacs, Netcdf };

    FrameReaderProcess(Library library, const StepSelection &selection);

    // Throws FormatError (with the frames before the fault) for a file the
    // library cannot read, that is cut short or changes while it is read,
    // VelliskError for a file that cannot be opened, ReadProgress::Cancelled
    // once the reading is stopped.
    std::shared_ptr<ParticleTables> read(const QString &fileName);

private:
    Library m_library;
    StepSelection m_selection;
};
