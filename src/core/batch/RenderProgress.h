#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

// A progress line on standard error, rewritten in place at most ten times a
// second, and only when standard error is a terminal. The line is put into
// words only when it is written: a run calls update() at every step, and
// millions of steps must not each format a line that nobody sees.
class RenderProgress
{
public:
    explicit RenderProgress(std::function<QString()> describe);
    // The line ends showing where the run got to.
    ~RenderProgress();
    RenderProgress(const RenderProgress &) = delete;
    RenderProgress &operator=(const RenderProgress &) = delete;

    // The run has moved on.
    void update();
    // Takes the line off the terminal, so that a message can be written
    // where it stood; the next update (or the end) shows it again.
    void clear();

private:
    void write(const char *end);

    std::function<QString()> m_describe;
    bool m_terminal;
    bool m_shown = false;
    QElapsedTimer m_clock;
};
