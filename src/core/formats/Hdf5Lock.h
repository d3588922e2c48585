#pragma once

#include <mutex>

// Debian's HDF5 library is built without thread safety, and the netCDF
// library reads netCDF-4 files through it: one reading through HDF5 at a
// time, whichever library calls it.
std::mutex &hdf5Lock();
