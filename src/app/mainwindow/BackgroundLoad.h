#pragma once

#include <QCoreApplication>

#include <cstddef>
#include <functional>

class EventWait;
class LoadControl;
class PictureToolBar;

// A drawing's load of files run on a thread of its own while the
// user-interface thread waits without blocking: no file is read on the
// windows' thread. A load done within EventWait's first moments (a few
// files from the page cache) returns before any handler can run; a longer
// one (many files, a large table) goes on while the windows keep handling
// events, the picture window's status line tells how many files are in,
// and once stopped() holds the load is cancelled and ends within a file (a
// many-particle file being read within a block of it).
class BackgroundLoad
{
    Q_DECLARE_TR_FUNCTIONS(BackgroundLoad)
public:
    // Returns when the load has ended, completed or cancelled; an error of
    // the load is thrown here. The status line gets back what it showed
    // before, unless something else has been shown there meanwhile.
    static void run(LoadControl &control, const std::function<void()> &load, EventWait &wait,
                    PictureToolBar &bar, const std::function<bool()> &stopped);
    // The same for a load that tells its own progress, the status line's
    // text, and is cancelled its own way, once.
    static void run(const std::function<void()> &load, EventWait &wait, PictureToolBar &bar,
                    const std::function<bool()> &stopped, const std::function<QString()> &progress,
                    const std::function<void()> &cancel);
};
