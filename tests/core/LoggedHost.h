#pragma once

// A headless host whose drawings are logged, as the windows' are, so a test
// can pick points from what was drawn.

#include "DrawingLog.h"
#include "HeadlessHost.h"

class LoggedHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;
    DrawingLog *drawingLog() override { return &log; }
    DrawingLog log;
};
