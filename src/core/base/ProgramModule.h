#pragma once

#include <QtGlobal>

// A module of the program's own, loaded when a feature first needs it
// rather than linked: the libraries it pulls in cost every start of the
// program otherwise. Installed, it lies at a path relative to the program's
// folder; in a build tree, where the build put it.
namespace ProgramModule {

// The function `symbol` of the first module found at `installed` (relative
// to the program's folder) or `built`. The module stays loaded. Throws
// VelliskError "the <what> cannot be loaded (<reason>)".
QFunctionPointer resolve(const char *installed, const char *built, const char *symbol, const char *what);

} // namespace ProgramModule
