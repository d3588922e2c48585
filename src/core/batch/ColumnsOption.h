#pragma once

class QCommandLineParser;

// --columns particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME: the columns of
// the long tables named on the command line, where their header's names
// are not recognised.
namespace ColumnsOption {

void add(QCommandLineParser &parser);

// Makes the choice the one every long table among the positional arguments
// is read with. A text that is no choice is a usage error.
void apply(const QCommandLineParser &parser);

} // namespace ColumnsOption
