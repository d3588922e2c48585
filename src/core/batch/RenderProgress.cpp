/*
 * Keeps one status line on the terminal by returning to its start and writing over it.
 */
#include "RenderProgress.h"

#include <cstdio>

#include <unistd.h>

RenderProgress::RenderProgress(std::function<QString()> describe)
    : m_describe(std::move(describe)), m_terminal(::isatty(STDERR_FILENO) == 1)
{
    m_clock.start();
}

RenderProgress::~RenderProgress()
{
    if (m_shown)
        write("\n");
}

void RenderProgress::update()
{
    // The first update shows at once, later ones after at least 100 ms.
    if (!m_terminal || (m_shown && m_clock.elapsed() < 100))
        return;
    m_clock.restart();
    m_shown = true;
    write("");
}

void RenderProgress::clear()
{
    if (!m_shown)
        return;
    // m_shown stays true, so the destructor still writes the final line.
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

void RenderProgress::write(const char *end)
{
    // The escape sequence erases what a longer previous line left behind.
    std::fprintf(stderr, "\r%s\x1b[K%s", m_describe().toLocal8Bit().constData(), end);
    std::fflush(stderr);
}
