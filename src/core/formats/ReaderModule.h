#pragma once

#include "ParticleTables.h"

#include <QString>

#include <memory>

// What a module that reads a format exports, by the names below: reads a
// file into tables, throwing as the other readers do (FormatError with what
// was read before a fault, VelliskError for a file that cannot be opened).
using ReadParticleFile = void(const QString &fileName, const StepSelection &selection,
                              std::shared_ptr<ParticleTables> &tables);
#define VELLISK_READ_AMBER_NETCDF "vellisk_read_amber_netcdf"
