#pragma once

#include "AnimationHost.h"

// Disables the three commands for the guard's life. They come back however
// the drawing ends, a snapshot error included, so the program is never left
// without "打开", "存图" and "全绘".
class CommandsDisabled
{
public:
    explicit CommandsDisabled(AnimationHost &host) : m_host(host) { m_host.setDrawCommandsEnabled(false); }
    ~CommandsDisabled() { m_host.setDrawCommandsEnabled(true); }
    CommandsDisabled(const CommandsDisabled &) = delete;
    CommandsDisabled &operator=(const CommandsDisabled &) = delete;

private:
    AnimationHost &m_host;
};
