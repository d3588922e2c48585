#pragma once

#include "FilmRecorder.h"

#include <cstdint>
#include <functional>
#include <optional>

class HeadlessHost;

// A film that turns the view: frame k is the drawing's end picture (the
// trajectories drawn whole) with the view's azimuth turned by k / n of the
// orbit's degrees, n frames in all, one for each whole degree (at least
// two), then the last frame held. Growing, frame k is the beam drawn up to
// the k-th step a film takes (0, every, 2 every, ... and the last), n the
// frames the film of the drawing has. The host's texts must give a view;
// each frame is drawn afresh on the host, so its picture is the last
// frame's afterwards.
class OrbitFilm
{
public:
    OrbitFilm(HeadlessHost &host, const FilmSettings &settings);

    std::int64_t plannedFrames() const { return m_frames + m_settings.holdFrames(); }
    std::int64_t framesTaken() const { return m_recorder ? m_recorder->framesTaken() : 0; }
    static std::int64_t framesOf(double degrees);

    // Draws and films the frames, asking `goOn` after each; false stops
    // the film there (it is then not finished).
    bool draw(const std::function<bool()> &goOn);
    // Holds the last frame and completes the file.
    void finish();

private:
    HeadlessHost &m_host;
    FilmSettings m_settings;
    int m_steps = 0; // a growing beam's steps
    int m_every = 1; // and the steps between its frames
    std::int64_t m_frames;
    std::optional<FilmRecorder> m_recorder;
};
