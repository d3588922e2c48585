#pragma once

#include <functional>

// How a thread waits for work done on other threads. The work calls wake()
// whenever what the waiting thread looks at may have changed; until() returns
// once the waiting thread's condition holds. The windows wait this way so
// that the user-interface thread keeps handling events meanwhile; without
// one, a waiting thread simply blocks.
class ThreadWait
{
public:
    virtual ~ThreadWait() = default;

    // Returns once done() holds; done() is asked again after each wake()
    // and never while a lock of the waiter's own is held.
    virtual void until(const std::function<bool()> &done) = 0;
    // From any thread, also with the work's own lock held.
    virtual void wake() = 0;
};
