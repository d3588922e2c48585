#pragma once

#include <QStringList>

class DrawingSettings;

// --columns particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME: the columns of
// the long tables named, where their header's names are not recognised.
namespace ColumnsOption {

// Makes the settings' choice, when they have one, the one every long table
// among `files` is read with.
void apply(const DrawingSettings &settings, const QStringList &files);

} // namespace ColumnsOption
