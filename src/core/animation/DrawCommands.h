#pragma once

#include "PictureOverlays.h"

#include <QString>

#include <cstdint>
#include <vector>

class AnimationHost;

// What "全绘" does once the picture is reset: the shared part of the windows'
// command and the batch renderer.
namespace DrawCommands {

// Turns the speed field's text (steps per second) into the pause between two
// steps. An empty text keeps the pause. Returns true when the field is to be
// rewritten to "1000" because the pause came out as 0 or less. Throws the
// integer error, or "Division by zero" for a speed of 0.
bool setDelayFromSpeed(const QString &speedText, std::int32_t &delayMs);

// Draws every listed file: in lockstep (beam) or one after another, each in
// the colour of its list position, skipping entries that are not files
// (which the host is told of as files that drew nothing).
void DrawAll(AnimationHost &host, bool beam);

// The legend of files drawn one after another: every listed entry that can
// be drawn, in its place's colour.
std::vector<PictureOverlays::Entry> legendEntries(AnimationHost &host);

} // namespace DrawCommands
