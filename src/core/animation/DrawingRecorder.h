#pragma once

#include "DrawingLog.h"
#include "FilePalette.h"
#include "PixelBatch.h"
#include "TrailCanvas.h"
#include "TrailStyle.h"

#include <QPoint>

#include <optional>

class AnimationHost;
class PictureSurface;
struct DrawingSetup;

// A drawing's writes to the picture from its first step to its end, however
// it ends: into the player's log when the host keeps one, and into the
// trails' per-pixel record when its trails need one. Made whole or not at
// all: a set-up that fails leaves the log as it was, not recording for ever.
class DrawingRecorder
{
public:
    // A drawing that is not `logged` leaves the log as it was. Trails of any
    // but the whole path, fading or heads are kept per pixel from the picture
    // as the drawing starts; they follow the drawing's `steps`.
    DrawingRecorder(AnimationHost &host, const DrawingSetup &setup, bool insetOn, bool logged, const TrailStyle &trail,
                    int steps);
    ~DrawingRecorder();
    DrawingRecorder(const DrawingRecorder &) = delete;
    DrawingRecorder &operator=(const DrawingRecorder &) = delete;

    DrawingLog *log() const { return m_log; }
    // Whether the point was on the picture, and so drawn. With heads marked,
    // a point just off it still shows the part of its dot that is on it.
    bool draw(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref);
    // Whether heads are marked: a point that draw() finds off the picture
    // through a grid, which knows no pixels beyond it, is then given to
    // beside() with its pixel from the mapping itself.
    bool marksHeads() const { return m_trail.head; }
    void beside(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref);
    bool draw(PixelBatch &batch, const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref)
    {
        const bool set = m_log ? m_log->draw(batch, p, colour, ref) : batch.set(p, colour);
        if (set && m_canvas)
            m_canvas->written(*p, colour, int(ref.step));
        return set;
    }
    // Step `step` is written: the picture becomes its frame, or, when no one
    // looks at it and the trails allow, only the trails' record moves on.
    void stepDrawn(int step, bool lookedAt);
    // Brings a picture left behind to the frame of the last step drawn;
    // before the drawing ends, so that its last frame is right.
    void catchUp();

private:
    DrawingLog *m_log = nullptr;
    PictureSurface &m_picture;
    TrailStyle m_trail;
    std::optional<TrailCanvas> m_canvas;
    int m_behind = -1; // the last step passed without its frame, -1 for none
};
