/*
 * Sends each point of a drawing to the picture, through the log when one is recording, and tells
 * the trail canvas which pixels were set. stepDrawn() closes a step once its points are written.
 * It may leave the picture behind the canvas, so catchUp() has to run before the last frame is
 * used. The destructor ends the recording.
 */
#include "DrawingRecorder.h"

#include "AnimationHost.h"
#include "DrawingSetup.h"
#include "PictureSurface.h"

DrawingRecorder::DrawingRecorder(AnimationHost &host, const DrawingSetup &setup, bool insetOn, bool logged,
                                 const TrailStyle &trail, int steps, const MarkStyle &marks)
    : m_picture(host.picture()), m_trail(trail), m_marks(marks)
{
    if (trail.needsCanvas())
        m_canvas.emplace(m_picture.image(), trail, steps);
    // The log's recording begins last, all or nothing: a constructor that
    // throws runs no destructor to end it.
    DrawingLog *const log = logged ? host.drawingLog() : nullptr;
    if (log)
        log->beginRecording(m_picture, setup.plot, insetOn ? std::optional(setup.inset) : std::nullopt,
                            setup.selection, trail, steps);
    m_log = log;
}

DrawingRecorder::~DrawingRecorder()
{
    if (m_log)
        m_log->endRecording(m_picture);
}

bool DrawingRecorder::draw(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref, bool inset)
{
    if (marksWide()) {
        PixelBatch batch(m_picture);
        return drawMark(p, ref, inset, [&](QPoint q) { return pixel(batch, q, colour, ref); });
    }
    const bool set = m_log ? m_log->draw(m_picture, p, colour, ref) : m_picture.setPixel(p, colour);
    if (set && m_canvas)
        m_canvas->written(*p, colour, int(ref.step));
    else if (!set && p)
        beside(*p, colour, ref);
    return set;
}

void DrawingRecorder::beside(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref)
{
    if (!m_trail.head || !p || !TrailCanvas::dotReaches(*p, m_picture.image().size()))
        return;
    if (m_log)
        m_log->beside(*p, ref);
    m_canvas->beside(*p, colour);
}

void DrawingRecorder::stepDrawn(int step, bool lookedAt)
{
    if (m_canvas) {
        // The log is handed the picture below, so a recorded step is settled even when no one
        // looks at it.
        if (lookedAt || m_log || !m_canvas->catchesUp()) {
            m_canvas->settle(m_picture, step);
            m_behind = -1;
        } else {
            // With steps 4 to 6 passed unwatched, m_behind ends at 6, and catchUp() settles once,
            // for step 6.
            m_canvas->pass(step);
            m_behind = step;
        }
    }
    if (m_log)
        m_log->stepDrawn(m_picture, m_canvas ? &*m_canvas : nullptr);
}

void DrawingRecorder::catchUp()
{
    if (m_canvas && m_behind >= 0)
        m_canvas->settle(m_picture, m_behind);
    // Cleared so that a second call settles nothing again.
    m_behind = -1;
}
