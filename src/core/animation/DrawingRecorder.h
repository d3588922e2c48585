#pragma once

#include "DrawingLog.h"
#include "FilePalette.h"
#include "MarkChains.h"
#include "MarkPen.h"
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
    // Marks other than single pixels draw each point's square and its line
    // from the point before.
    DrawingRecorder(AnimationHost &host, const DrawingSetup &setup, bool insetOn, bool logged, const TrailStyle &trail,
                    int steps, const MarkStyle &marks = {});
    ~DrawingRecorder();
    DrawingRecorder(const DrawingRecorder &) = delete;
    DrawingRecorder &operator=(const DrawingRecorder &) = delete;

    DrawingLog *log() const { return m_log; }
    // Whether the point was on the picture, and so drawn (with wide marks:
    // whether any pixel of its mark was). With heads marked, a point just
    // off it still shows the part of its dot that is on it. The inset's
    // points are joined among themselves.
    bool draw(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref, bool inset = false);
    // Whether heads are marked: a point that draw() finds off the picture
    // through a grid, which knows no pixels beyond it, is then given to
    // beside() with its pixel from the mapping itself.
    bool marksHeads() const { return m_trail.head; }
    void beside(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref);
    // Whether points are marked wider than their pixel: the caller then
    // gives pixels off the picture too, which a mark may reach.
    bool marksWide() const { return !m_marks.style().isDefault(); }
    bool draw(PixelBatch &batch, const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref,
              bool inset = false)
    {
        if (marksWide())
            return drawMark(p, ref, inset, [&](QPoint q) { return pixel(batch, q, colour, ref); });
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
    bool pixel(PixelBatch &batch, QPoint q, BgrColour colour, DrawingLog::PointRef ref)
    {
        const bool set = m_log ? m_log->draw(batch, q, colour, ref) : batch.set(q, colour);
        if (set && m_canvas)
            m_canvas->written(q, colour, int(ref.step));
        return set;
    }
    // The point's line from the one before (when lines are drawn) and its
    // square, each pixel through `set`; whether any was on the picture.
    template <typename Set>
    bool drawMark(const std::optional<QPoint> &p, DrawingLog::PointRef ref, bool inset, Set &&set)
    {
        if (!p)
            return false;
        bool any = false;
        const auto put = [&](QPoint q) { any = set(q) || any; };
        const MarkStyle &style = m_marks.style();
        if (style.lines) {
            if (const std::optional<QPoint> from = m_chains.advance(ref.trajectory, inset, ref.step, *p))
                m_marks.line(*from, *p, put);
        }
        m_marks.point(*p, put);
        return any;
    }

    DrawingLog *m_log = nullptr;
    PictureSurface &m_picture;
    TrailStyle m_trail;
    std::optional<TrailCanvas> m_canvas;
    int m_behind = -1; // the last step passed without its frame, -1 for none
    MarkPen m_marks;
    MarkChains m_chains;
};
