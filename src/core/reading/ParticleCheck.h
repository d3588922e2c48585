#pragma once

#include "FileCheck.h"

#include <QString>
#include <QTextStream>

// The file checker's word on many-particle files: for a whole file, what
// was found (format, particles, steps, the columns recognised and kept) and
// where and why reading stopped; for one particle's entry, the points its
// drawing takes, as for a data file.
namespace ParticleCheck {

// Whether the name is a many-particle file or a particle's entry.
bool handles(const QString &name);

FileCheck::Result report(QTextStream *out, const QString &name, bool withPoints, bool unwrap = false);

} // namespace ParticleCheck
