#pragma once

#include "ParticleTables.h"

#include <memory>

// H5MD files (.h5, .h5md), through the HDF5 library: every group under
// /particles with position/value [step][particle][dimension] (2 or 3
// dimensions) and its step (or time) labels. An id element (id/value
// [step][particle], or id [particle]) names the rows' particles, and a row
// whose id is the dataset's fill value holds none; without it a particle is
// its row's place. Particles are named by group, then id. The drawing step is
// the sample's place along the step axis. Only the requested samples are
// read, one hyperslab each, never the whole file.
class H5mdReader
{
public:
    explicit H5mdReader(const StepSelection &selection);

    // Throws FormatError (with the samples read before the fault) for a file
    // that is not HDF5, has no /particles, or whose datasets do not fit.
    std::shared_ptr<ParticleTables> read(const QString &fileName);

private:
    StepSelection m_selection;
};
