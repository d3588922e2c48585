#include "RenderProgress.h"

#include <cstdio>

#include <unistd.h>

RenderProgress::RenderProgress() : m_terminal(::isatty(STDERR_FILENO) == 1) { m_clock.start(); }

RenderProgress::~RenderProgress()
{
    if (m_shown)
        std::fprintf(stderr, "\r%s\x1b[K\n", m_last.toLocal8Bit().constData());
}

void RenderProgress::show(const QString &text)
{
    if (!m_terminal)
        return;
    m_last = text;
    if (m_shown && m_clock.elapsed() < 100)
        return;
    m_clock.restart();
    m_shown = true;
    std::fprintf(stderr, "\r%s\x1b[K", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
