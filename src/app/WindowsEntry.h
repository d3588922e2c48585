#pragma once

#include <QString>
#include <QStringList>

// The windows module's one entry: makes the application object from argc
// and argv, opens the windows with the files among `arguments` in the list,
// in `language` (empty: chosen from the environment), and runs them until
// they close.
using RunWindows = int(int argc, char **argv, const QStringList *arguments, const QString *language);
#define VELLISK_RUN_WINDOWS "vellisk_run_windows"
