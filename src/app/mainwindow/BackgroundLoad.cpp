/*
 * Runs a load on a worker thread while the calling thread waits, polling for a stop and for new
 * progress text. The first run() adapts a LoadControl and a ReadProgress to the callbacks of the
 * second, which does the threading. The worker writes to locals of the waiting call, so it must be
 * joined before they go out of scope.
 */
#include "BackgroundLoad.h"

#include "EventWait.h"
#include "LoadControl.h"
#include "PictureToolBar.h"
#include "ReadProgress.h"

#include <atomic>
#include <exception>
#include <thread>

void BackgroundLoad::run(LoadControl &control, const std::function<void()> &load, EventWait &wait,
                         PictureToolBar &bar, const std::function<bool()> &stopped)
{
    // A many-particle file the load reads (its entries' tables) ends with the
    // stop as well, at its next block.
    ReadProgress reading;
    try {
        run(
            [&] {
                const ReadProgress::Watch watch(reading);
                load();
            },
            wait, bar, stopped,
            [&] { return tr("载入 %1 / %2").arg(control.filesDone()).arg(control.files()); },
            [&] {
                control.cancel();
                reading.cancel();
            });
    } catch (const ReadProgress::Cancelled &) {
        // The control tells the caller it was cancelled.
    }
}

void BackgroundLoad::run(const std::function<void()> &load, EventWait &wait, PictureToolBar &bar,
                         const std::function<bool()> &stopped, const std::function<QString()> &progress,
                         const std::function<void()> &cancel)
{
    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            load();
        } catch (...) {
            // An exception leaving a thread's function would end the program; it is kept and
            // rethrown on the caller's thread after the join.
            failure = std::current_exception();
        }
        // Set before wake(), so that the woken waiter finds it true.
        ended.store(true, std::memory_order_release);
        wait.wake();
    });

    const QString before = bar.status();
    QString shown; // the progress last put on the status line
    bool cancelled = false;
    const auto poll = [&] {
        if (!cancelled && stopped()) {
            cancelled = true;
            cancel();
        }
        const QString text = progress();
        if (text != shown) {
            shown = text;
            bar.showStatus(text);
        }
    };
    try {
        wait.until([&] { return ended.load(std::memory_order_acquire); }, poll);
    } catch (...) {
        // The wait or the poll itself threw. The load is told to end, unless it was already, and
        // joined, as destroying a joinable thread would end the program.
        if (!cancelled)
            cancel();
        worker.join();
        throw;
    }
    worker.join();
    if (!shown.isEmpty() && bar.status() == shown)
        bar.showStatus(before);
    if (failure)
        std::rethrow_exception(failure);
}
