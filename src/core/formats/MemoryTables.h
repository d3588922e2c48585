#pragma once

#include "ParticleTables.h"

#include <QString>

#include <functional>
#include <memory>

// Many-particle sources that are no file: points another program holds
// (ArrayTables), each under a name that stands where a file's path would,
// for as long as it is registered. Every part that takes a file of many
// particles takes such a name: it is of its own kind (ParticleFormats) and
// exists (FilePaths) while registered.
namespace MemoryTables {

// The tables of the steps asked for.
using Reader = std::function<std::shared_ptr<ParticleTables>(const StepSelection &selection)>;

// A name already registered is replaced.
void add(const QString &name, Reader reader);
void remove(const QString &name);
bool holds(const QString &name);
// Throws VelliskError for a name not registered.
std::shared_ptr<ParticleTables> read(const QString &name, const StepSelection &selection);

} // namespace MemoryTables
