#pragma once

#include <QString>
#include <QtGlobal>

// A module of the program's own, loaded when a feature first needs it
// rather than linked: the libraries it pulls in cost every start of the
// program otherwise. A program in its build tree takes the module the tree
// built; any other (the installed one, a copy) takes it from its path
// relative to the program's own folder, and from nowhere else: a module
// runs as the program, so it is never looked for where someone else might
// have put one.
namespace ProgramModule {

// The function `symbol` of the module, at `installed` (relative to the
// program's folder) or, for a program inside `buildTree`, at `built`. The
// module stays loaded. Throws VelliskError "the <what> cannot be loaded
// (<reason>)".
QFunctionPointer resolve(const char *installed, const char *built, const char *buildTree, const char *symbol,
                         const char *what);

// The program's canonical path; for the core loaded as a shared object of
// `buildTree` into another program, that object's.
QString programPath(const char *buildTree);

// Where a program at `program` (its canonical path) takes a module from.
QString locate(const QString &program, const QString &buildTree, const char *installed, const char *built);

} // namespace ProgramModule
