#pragma once

#include <QElapsedTimer>
#include <QString>

// A progress line on standard error, rewritten in place at most ten times a
// second, and only when standard error is a terminal.
class RenderProgress
{
public:
    RenderProgress();
    // The line ends showing where the run got to.
    ~RenderProgress();
    RenderProgress(const RenderProgress &) = delete;
    RenderProgress &operator=(const RenderProgress &) = delete;

    void show(const QString &text);

private:
    bool m_terminal;
    bool m_shown = false;
    QString m_last;
    QElapsedTimer m_clock;
};
