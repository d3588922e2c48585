#pragma once

#include "AppendLog.h"
#include "BeamLoad.h"
#include "FigureTrajectory.h"
#include "FilePalette.h"
#include "InsetMap.h"
#include "PictureSurface.h"
#include "PixelBatch.h"
#include "PixelIndex.h"
#include "PlotMap.h"
#include "PointLimit.h"
#include "PointSelection.h"
#include "QuantityColours.h"
#include "TrailCanvas.h"
#include "TrailStyle.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The player's log: every pixel the drawings set on the picture since it was
// last reset, in order, with what drew it. A drawing keeps the picture as it
// was when it started and the log position after each of its steps, so that
// any of its steps can be shown again by restoring that picture and replaying
// the writes up to the step; nested drawings and drops write into the same
// log and so are part of the step during which they ran. The log also says
// which trajectory set a pixel (picking) and in which colour each list entry
// was last drawn (the legend).
class DrawingLog
{
public:
    static constexpr int Steps = PointsPerTrajectory;

    // The point that set a pixel: its trajectory, any of the 2^32 a log
    // can hold since it was last reset, and the step.
    struct PointRef
    {
        std::uint32_t trajectory;
        std::uint32_t step;
        bool operator==(const PointRef &) const = default;
    };
    // One logged write, 12 bytes: the pixel (row * width + column) and the
    // point that set it. A reset of the picture in the middle of a drawing
    // is logged as pixel NoPixel with the number of the picture it left in
    // place of the trajectory.
    struct Write
    {
        std::uint32_t pixel;
        PointRef ref;
    };
    static_assert(sizeof(Write) == 12);
    static constexpr std::uint32_t NoPixel = 0xFFFFFFFFu;

    // What the status line tells about a pixel.
    struct Picked
    {
        QString fileName;
        std::uint64_t entryId = 0; // 0: not a list entry (a dropped file)
        int step = 0;              // the step that read the point
        float x = 0, y = 0, z = 0; // the plotted coordinates and the third
        std::int64_t point = 0;    // the file's own number of the point
        PointSelection selection;  // the points the drawing took, and its plane
        // The quantity the point's colour shows, when colour shows one, and
        // the name of the value's category when colour shows categories.
        QString quantity;
        float value = 0;
        QString category;

        void takeQuantity(const QuantityColours *colours, std::size_t row, int step);
    };

    // ---- Trajectories

    // A file drawn one point per step; entryId 0 for a file that is not a
    // list entry. Returns the trajectory's number for ref(). Every adding
    // throws a VelliskError when the log would hold more trajectories than
    // a PointRef names.
    std::uint32_t addFileTrajectory(const QString &fileName, std::uint64_t entryId,
                                    const PointSelection &selection = {});
    // The point a file's drawing holds at a step, read at step readStep, and
    // the colour it is drawn in.
    void recordFilePoint(std::uint32_t trajectory, int step, int readStep, float x, float y, float z,
                         BgrColour colour);
    // The quantity its colours show, when they show one; the file's point
    // at each step then records its value.
    void setFileQuantity(std::uint32_t trajectory, std::shared_ptr<const QuantityColours> colours);
    // The rows of a beam as loaded, with each row's file; row r is
    // trajectory first + r. A point makes at most writesPerPoint writes (two
    // with the inset).
    // With colours, each point is drawn in its quantity's colour.
    std::uint32_t addBeamRows(std::shared_ptr<const BeamTables> beam, const QStringList &fileNames,
                              int writesPerPoint, std::shared_ptr<const QuantityColours> colours = nullptr);

    static PointRef ref(std::uint32_t trajectory, int step) { return {trajectory, std::uint32_t(step)}; }

    // ---- Drawing

    // Sets a pixel of the live picture and logs it; a pixel outside the
    // picture is no change and is not logged.
    bool draw(PictureSurface &surface, const std::optional<QPoint> &p, BgrColour colour, PointRef ref)
    {
        if (!surface.setPixel(p, colour))
            return false;
        m_writes.push_back({std::uint32_t(p->y()) * m_width + std::uint32_t(p->x()), ref});
        return true;
    }
    // The same within a batch of pixels set in one go.
    bool draw(PixelBatch &batch, const std::optional<QPoint> &p, BgrColour colour, PointRef ref)
    {
        if (!batch.set(p, colour))
            return false;
        m_writes.push_back({std::uint32_t(p->y()) * m_width + std::uint32_t(p->x()), ref});
        return true;
    }
    // A point of a drawing with heads marked fell on the pixel p one beyond
    // the picture's edge (TrailCanvas::dotReaches), where nothing is set but
    // part of its head's dot shows: logged for the replay and the figures
    // only, as a pixel number past the picture's.
    void beside(QPoint p, PointRef ref)
    {
        const std::uint32_t ring = std::uint32_t(p.y() + 1) * (m_width + 2) + std::uint32_t(p.x() + 1);
        m_writes.push_back({m_width * m_height + ring, ref});
    }

    // A drawing is about to start: the picture goes back to its live state,
    // and an ended drawing can no longer be replayed.
    void drawingStarts(PictureSurface &surface);
    // Its steps begin: the picture as it stands is kept. The mappings are the
    // drawing's, for the status line's coordinates.
    // The selection tells the plotted plane; the trail style how a step's
    // picture follows from its writes (a TrailCanvas's frame). When it
    // throws, no recording has begun.
    // steps: how many the drawing takes, which its trail's length and fading follow.
    void beginRecording(PictureSurface &surface, const PlotMap &plot, const std::optional<InsetMap> &inset,
                        const PointSelection &selection = {}, const TrailStyle &trail = {}, int steps = Steps);
    // The innermost drawing has drawn its next step; the surface shows its
    // picture, and the canvas, when its trails need one, holds their record.
    // Now and then the log keeps a copy of either, from which a step after
    // it is shown again (the copies together take at most CheckpointBytes).
    void stepDrawn(const PictureSurface &surface, const TrailCanvas *canvas = nullptr);
    static constexpr std::size_t CheckpointBytes = std::size_t(47) << 20;
    // The fewest writes between two checkpoints, 0 for the default (a few
    // times the picture's pixels, so that copies cost a drawing little).
    // Small fixtures set it to see their steps shown from checkpoints.
    void setCheckpointSpacing(std::size_t writes) { m_leastSpacing = writes; }
    // The checkpoints the drawing shown by the player keeps.
    std::size_t checkpointCount() const { return target() ? target()->checkpoints.size() : 0; }
    // The memory they take.
    std::size_t checkpointBytes() const;
    // The innermost drawing ends; the last one to end stays replayable.
    void endRecording(PictureSurface &surface);
    // The live picture was reset (a fresh frame). Outside a drawing this
    // forgets everything; inside one the reset is logged, so replay follows it.
    // The mappings are the frame's, none when its fields did not convert.
    void pictureReset(const PictureSurface &surface, const std::optional<PlotMap> &plot,
                      const std::optional<InsetMap> &inset, const PointSelection &selection = {});

    // ---- The player

    // Whether a drawing (running, or the last one ended) can be replayed.
    bool hasDrawing() const { return target() != nullptr; }
    // Whether that drawing is still running.
    bool running() const { return !m_running.empty(); }
    // Its last step drawn, -1 before the first.
    int liveStep() const;
    // The step the picture shows.
    int shownStep() const { return m_view >= 0 ? m_view : liveStep(); }
    // The picture shows an earlier step than the live one.
    bool rewound() const { return m_view >= 0; }

    // Shows the picture as it stood after step k of the drawing (clamped to
    // the steps drawn); the last step drawn is the live picture.
    void showStep(PictureSurface &surface, int k);
    void showLive(PictureSurface &surface);

    // Pausing the innermost running drawing; a nested one starts unpaused.
    bool paused() const { return !m_running.empty() && m_running.back().paused; }
    void setPaused(bool paused);
    // Lets a paused drawing draw one more step.
    void grantStep();
    // Closing the picture window resumes every paused drawing.
    void resumeAll();
    // Whether the innermost running drawing may draw its next step now: it is
    // shown live and either plays or was granted a step (which this takes).
    bool takeStep();

    // ---- What the picture shows

    // The trajectory point whose write set the pixel of the picture as shown.
    // Asked again for the same pixel, it reads only the writes logged since
    // the last answer, so a mouse resting on the picture costs a step no
    // more than the step's own writes.
    std::optional<Picked> pick(QPoint pixel) const;
    // The mappings of the picture (of the drawing, or of the last reset).
    const std::optional<PlotMap> &plotMap() const { return m_plot; }
    const std::optional<InsetMap> &insetMap() const { return m_inset; }
    // The points and plane of the picture, as its mappings.
    const PointSelection &selection() const { return m_selection; }
    // The steps the drawing shown takes (all of them, however far it has come).
    int drawingSteps() const;
    // The entry the drawing shown took its first trajectory from; empty before any.
    QString firstEntryShown() const;

    // The colour in which each list entry was last drawn since the last
    // reset, brought up to date with the writes so far; the revision changes
    // whenever the map does.
    const std::unordered_map<std::uint64_t, BgrColour> &legend();
    // The same as last brought up to date.
    const std::unordered_map<std::uint64_t, BgrColour> &legendSoFar() const { return m_legend; }
    std::uint64_t legendRevision() const { return m_legendRevision; }

    // The pixels each trajectory set on the picture as shown since it was
    // last reset, in the order written and in the colours written, for a
    // vector figure; points that have left a trail are left out, and with
    // heads marked the last step's points are heads too. A point's second
    // write (the inset's) goes to the inset's line. Trajectories that set no
    // pixel are left out.
    std::vector<FigureTrajectory> figureTrajectories() const;

    std::size_t writeCount() const { return m_writes.size(); }
    // How many writes the last pick looked at.
    std::size_t writesReadByLastPick() const { return m_pickReads; }

private:
    struct Trajectory
    {
        QString fileName;
        std::uint64_t entryId;
        int legendSlot; // -1: not a list entry
        // A beam row: its fixed colour and points in the shared tables.
        std::shared_ptr<const BeamTables> beam;
        std::size_t beamRow = 0;
        BgrColour colour = 0;
        // The quantity a beam row's or a file's colours show, if any.
        std::shared_ptr<const QuantityColours> colours;
        // The points it takes (a beam row's are its tables').
        PointSelection selection;
        // A file: the point held at each step.
        struct Point
        {
            float x, y, z;
            BgrColour colour;
            int readStep;
        };
        std::vector<Point> points;
        // Once its drawing has ended: the drawing's last step and, for a
        // trail that ends, the steps a point stays (0: for good).
        int endStep = -1;
        int trailKept = 0;
        bool head = false;
    };
    // The picture (trails of the whole path, unfaded) or the trails' record
    // after the steps before `next`, where the log stood at `write`.
    struct Checkpoint
    {
        int next;
        std::size_t write;
        QImage picture;
        TrailCanvas::Record record;
    };
    struct Recording
    {
        QImage start;
        std::size_t firstWrite;
        std::vector<std::size_t> stepEnds; // the log's size after each step
        bool paused = false;
        int granted = 0;
        TrailStyle trail;
        std::size_t firstTrajectory = 0; // the first added while it ran
        int steps = Steps; // the drawing's
        std::vector<Checkpoint> checkpoints; // in order
        // A reset of the picture or a drawing inside it: its trails' record
        // then no longer follows from its own writes alone.
        bool onlyItsOwn = true;
    };

    const Recording *target() const;
    // The steps of the innermost running drawing, the usual count outside one.
    int runningSteps() const { return m_running.empty() ? Steps : m_running.back().steps; }
    // The place a write logged by beside() stands for; none for a pixel of
    // the picture.
    std::optional<QPoint> besidePlace(std::uint32_t pixel) const
    {
        if (pixel < m_width * m_height)
            return std::nullopt;
        const std::uint32_t ring = pixel - m_width * m_height;
        return QPoint(int(ring % (m_width + 2)) - 1, int(ring / (m_width + 2)) - 1);
    }
    BgrColour colourOf(PointRef ref) const
    {
        const Trajectory &t = m_trajectories[ref.trajectory];
        const int step = int(ref.step);
        if (t.beam)
            return t.colours ? t.colours->colour(t.beamRow, step) : t.colour;
        return t.points[std::size_t(step)].colour;
    }
    void replay(PictureSurface &surface, std::size_t from, std::size_t to) const;
    void keepCheckpoint(Recording &drawing, const PictureSurface &surface, const TrailCanvas *canvas);
    // Brings the picture to the log's position `to` (within the drawing, or
    // after its steps) from the nearest point before it that is at hand:
    // the picture shown, a checkpoint or the drawing's start.
    void replayPlain(PictureSurface &surface, const Recording &drawing, std::size_t to) const;
    // Shows step k of a drawing with trails: its frame from the writes of
    // the steps still in the trail, over the picture it started on.
    void replayTrail(PictureSurface &surface, const Recording &drawing, int k) const;
    std::size_t endOfShownStep() const;
    // The index of the last write before `end` that set the pixel or wiped
    // it (a reset), or npos when there is none.
    std::size_t lastWriteTo(std::uint32_t pixel, std::size_t end) const;
    Picked pickedAt(std::size_t write) const;
    int legendSlotOf(std::uint64_t entryId);
    // The number the next trajectory gets, when `count` more still fit.
    std::uint32_t nextTrajectory(std::size_t count) const;
    void useSize(const PictureSurface &surface);
    void forgetAll();

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    PixelIndex m_place{1}; // a write's pixel from its index
    std::size_t m_leastSpacing = 0;
    AppendLog<Write> m_writes;
    std::vector<QImage> m_resets; // pictures left by resets logged inside drawings
    std::vector<Trajectory> m_trajectories;
    // The log only grows until everything is forgotten, so an answer about
    // the writes before some index stays true until then.
    std::uint64_t m_generation = 0;
    struct PickMemo
    {
        std::uint64_t generation;
        std::uint32_t pixel;
        std::size_t scannedTo; // writes [0, scannedTo) were looked at
        std::size_t found;     // lastWriteTo(pixel, scannedTo)
    };
    mutable std::optional<PickMemo> m_pickMemo;
    mutable std::size_t m_pickReads = 0;
    // The record a trail's frame is replayed on, kept from one to the next.
    mutable std::unique_ptr<TrailCanvas> m_replayCanvas;
    std::vector<Recording> m_running; // innermost last
    std::optional<Recording> m_ended;
    int m_view = -1; // the step shown, or -1 for the live picture
    std::optional<PlotMap> m_plot;
    std::optional<InsetMap> m_inset;
    PointSelection m_selection;

    // The legend, kept by slot (one per list entry met since the last
    // forgetting), followed up to m_legendScanned writes.
    std::unordered_map<std::uint64_t, int> m_slotOfEntry;
    std::vector<std::uint64_t> m_entryOfSlot;
    std::vector<std::int64_t> m_slotColour; // -1: not drawn since the last reset
    std::unordered_map<std::uint64_t, BgrColour> m_legend;
    std::size_t m_legendScanned = 0;
    std::uint64_t m_legendRevision = 0;
};
