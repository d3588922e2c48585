#pragma once

#include <QCoreApplication>

#include <cstddef>
#include <functional>

class EventWait;
class LoadControl;
class PictureToolBar;

// A load of many files (a beam's) run on a thread of its own while the
// user-interface thread waits without blocking: the windows keep handling
// events, the picture window's status line tells how many files are in,
// and once stopped() holds the load is cancelled and ends within a file.
// A load of fewer than InPlaceFiles files, read in a few milliseconds from
// the page cache, runs in place as before, the user-interface thread being
// one of its loaders: no handler runs in the middle of it.
class BackgroundLoad
{
    Q_DECLARE_TR_FUNCTIONS(BackgroundLoad)
public:
    static constexpr std::size_t InPlaceFiles = 512;

    // Returns when the load has ended, completed or cancelled; an error of
    // the load is thrown here. The status line gets back what it showed
    // before, unless something else has been shown there meanwhile.
    static void run(LoadControl &control, const std::function<void()> &load, EventWait &wait,
                    PictureToolBar &bar, const std::function<bool()> &stopped);
};
