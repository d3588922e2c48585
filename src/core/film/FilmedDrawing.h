#pragma once

#include "FilmRecorder.h"

#include <cstdint>

class HeadlessHost;

// A windowless drawing that is also filmed: while it exists, the host's drawing
// hands its pictures to the film. The host's picture must be freshly reset:
// it is where every frame starts, and with the file colours a GIF's palette.
class FilmedDrawing
{
public:
    FilmedDrawing(HeadlessHost &host, const FilmSettings &settings);
    ~FilmedDrawing();
    FilmedDrawing(const FilmedDrawing &) = delete;
    FilmedDrawing &operator=(const FilmedDrawing &) = delete;

    // Frames the whole drawing and the hold give.
    std::int64_t plannedFrames() const { return m_planned; }
    std::int64_t framesTaken() const { return m_recorder.framesTaken(); }
    // After the drawing: holds the last frame and completes the file.
    void finish();

private:
    HeadlessHost &m_host;
    FilmRecorder m_recorder;
    std::int64_t m_planned;
};
