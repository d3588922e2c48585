#pragma once

#include "FilePalette.h"
#include "PixelIndex.h"
#include "TrailStyle.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <vector>

class PictureSurface;
class PixelBatch;

// The per-pixel record behind trails of limited length, fading and marked
// heads. It keeps, for every pixel, the step and colour of the latest point
// written on it, and the picture as the drawing started (the background).
// The frame of step k follows from that alone: a pixel whose latest point is
// within the last `length` steps shows that point's colour, moved toward the
// background by its age when fading, and any other pixel the background.
// Only the pixels whose look changes are touched, so the cost of a step does
// not grow with the trail's length: without fading those written this step
// and those that leave the trail now, with fading those in the trail (at
// most the picture).
class TrailCanvas
{
public:
    // A drawing of `steps` steps on a picture that shows `background` now.
    TrailCanvas(const QImage &background, TrailStyle style, int steps);

    // Starts again as a fresh canvas of the same size, style and steps would,
    // on the memory it holds (a fresh one's pages cost a player's jump more
    // than the clearing). Says whether it could; else make a fresh one.
    bool restart(const QImage &background, TrailStyle style, int steps);

    // The drawing has set the pixel (inside the picture) to the point's full
    // colour during step `step`.
    void written(QPoint p, BgrColour colour, int step);
    // The same for the pixel of index y * width + x.
    void writtenAt(std::uint32_t pixel, BgrColour colour, int step);
    // A point of this step fell on the pixel p just off the picture: with
    // heads marked, the part of its dot that lies on the picture shows.
    void beside(QPoint p, BgrColour colour);
    // Whether a pixel off the picture is near enough for a head's dot to
    // show on it: one pixel beyond an edge at the most.
    static bool dotReaches(QPoint p, QSize picture);
    // Step `step` is written: brings the surface to its frame.
    void settle(PictureSurface &surface, int step);
    // Step `step` is written and its frame is not shown now (a replay on its
    // way to a later step, or a step no one looks at): only the record moves
    // on. With fading, settle() may then bring the picture to the frame of
    // the last step passed, heads included, however many were passed.
    void pass(int step);
    // Whether this step's heads are noted (by default they are): a replay
    // on its way to a later step's frame needs none of the steps before.
    void markHeads(bool noted) { m_noteHeads = noted; }
    // Whether a step may be passed and its frame settled later: with fading
    // every pixel in a trail is brought up to date at each settle anyway.
    bool catchesUp() const { return m_style.fade; }

    // The record as it stands, compact: per pixel the step of its latest
    // point (-1 for none) and that point's colour. A player keeps a few, so
    // that a step can be shown again without replaying the whole drawing.
    // Steps take two bytes where the drawing's steps fit in them, else four.
    struct Record
    {
        std::vector<std::int16_t> step;
        std::vector<std::int32_t> wideStep; // instead of step, for long drawings
        std::vector<BgrColour> colour;
        int stepAt(std::size_t pixel) const { return wideStep.empty() ? step[pixel] : wideStep[pixel]; }
        std::size_t pixels() const { return colour.size(); }
        std::size_t bytes() const
        {
            return step.size() * sizeof(std::int16_t) + wideStep.size() * sizeof(std::int32_t) +
                   colour.size() * sizeof(BgrColour);
        }
        // The bytes of a record of a picture of `pixels` pixels for a drawing of `steps` steps.
        static std::size_t bytesFor(std::size_t pixels, int steps)
        {
            return pixels * ((wide(steps) ? sizeof(std::int32_t) : sizeof(std::int16_t)) + sizeof(BgrColour));
        }
        static bool wide(int steps) { return steps > 32767; }
    };
    Record record() const;
    // A fresh canvas takes up a record kept after the steps before those it
    // will be given, on its way to the frame of step `at`: the points that
    // leave the trail by then are dropped, and without fading the others are
    // set on the surface, which shows the background.
    void resume(const Record &record, int at, PictureSurface &surface);

    // The colour of a point of the given age (0: the current step) over the
    // background colour, for a trail fading over `length` steps; exact
    // integer arithmetic, wide enough for any length, so every path agrees.
    static BgrColour faded(BgrColour colour, BgrColour background, int age, int length);

private:
    struct Written
    {
        std::uint32_t pixel;
        BgrColour colour;
    };
    BgrColour backgroundAt(std::uint32_t pixel) const;

    QImage m_background;
    TrailStyle m_style;
    int m_steps;     // the drawing's
    int m_kept;      // steps a point stays, at most the drawing's
    int m_fadeSteps; // steps over which it fades
    int m_width;
    int m_height;
    PixelIndex m_place; // a pixel's place from its index
    std::vector<std::int32_t> m_step; // per pixel, the step of its latest point, -1 for none
    std::vector<BgrColour> m_colour;  // per pixel, that point's colour
    std::vector<Written> m_thisStep;  // this step's writes, in order
    // With heads marked: the centres of this step's dots, in the order
    // written, those just off the picture among them, and the last step
    // passed's.
    struct Dot
    {
        QPoint centre;
        BgrColour colour;
    };
    std::vector<Dot> m_dotsThisStep;
    std::vector<Dot> m_dotsPassed;
    bool m_noteHeads = true;
    int m_passedStep = -1;
    // Without fading: the pixels written at each of the steps kept, when
    // points leave the trail at all before the drawing ends.
    std::vector<std::vector<std::uint32_t>> m_byStep;
    // With fading: every pixel whose latest point is within the trail.
    std::vector<std::uint32_t> m_live;
    std::size_t m_liveInOrder = 0; // m_live's first ones, in ascending order
    // The pixels in the trail, and whether m_live lists them: walks of the
    // whole picture leave the list behind.
    std::size_t m_liveCount = 0;
    bool m_liveListed = true;
    std::size_t m_writtenThisStep = 0; // writes since the last step passed
    std::vector<std::uint8_t> m_rowFlags; // the pixels of a line that a walk set
    std::vector<std::uint32_t> m_added; // room for those added after them
    // Brings the pixels added to m_live since it was last in order into it.
    void mergeAdded();
    // The frame's trail, dots aside: with fading every pixel in the trail,
    // without only those leaving it.
    void settleFading(PixelBatch &pixels, int step);
    template <typename Point>
    void settleCut(PixelBatch &pixels, int step, const Point &point);
    // The pixels under the dots shown now, each once: the first
    // m_headCount, and the frame that last put each pixel in.
    std::vector<std::uint32_t> m_heads;
    std::size_t m_headCount = 0;
    std::vector<std::uint8_t> m_headMark;
    std::uint8_t m_headFrame = 0;
    // The dots to draw, the last at each centre, latest first, and per
    // pixel the frame that last found a dot centred on it.
    std::vector<std::uint32_t> m_shownDots;
    std::vector<std::uint8_t> m_centreMark;
    const std::vector<std::uint32_t> &lastAtEachCentre(const std::vector<Dot> &dots, std::uint8_t frame);
};
