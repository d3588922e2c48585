#pragma once

#include "AnimationHost.h"
#include "FilmRecorder.h"
#include "PictureOverlays.h"
#include "PictureSurface.h"
#include "SnapshotWriter.h"

#include <QStringList>

#include <functional>

// Runs the animations without any window: the panel's settings are given
// (by the command line, a film's job, a test), the list is the files given,
// the picture is never shown on a screen. Drawing goes through the same step
// loops as the windows use.
class HeadlessHost : public AnimationHost
{
public:
    struct Settings
    {
        PanelTexts texts;
        bool beam = true;  // "束流"
        bool insetOn = false;
        bool snapshotsOn = false;
        // The snapshots' size (ScreenFit), or empty for the picture's own.
        QSize snapshotSize;
        QString extraName;
        // Draws every step even where only the final picture is kept, as
        // the windows do: for comparisons and benchmarks of the step loop.
        bool everyStep = false;
        // Trails and what colour shows.
        TrailColourSettings look;
        // The picture's own size (PictureLayout lays it out).
        QSize pictureSize{PictureSurface::DefaultWidth, PictureSurface::DefaultHeight};
    };

    HeadlessHost(const Settings &settings, const QStringList &files);

    // What "全绘" does once the picture is reset and the pause is set.
    void draw();
    const Settings &settings() const { return m_settings; }
    // The panel's texts from now on (--fit's ranges).
    void setTexts(const PanelTexts &texts) { m_settings.texts = texts; }
    const QStringList &files() const { return m_files; }

    // Called once per step with the number of steps taken so far. A beam
    // that keeps only its final picture takes no steps one by one: it calls
    // onFiles with the files drawn so far instead.
    std::function<void(long long steps)> onStep;
    std::function<void(std::size_t done, std::size_t total)> onFiles;
    // Called for each file that a drawing drew nothing of, with why.
    std::function<void(const DrawnFile &file)> onNothingDrawn;
    // Called once with what an overlay asked for could not be placed
    // (PictureOverlays::leftOutText), when one could not.
    std::function<void(const QString &text)> onLeftOut;

    // Takes the film's frames while set.
    FilmRecorder *film = nullptr;
    // A drawing stops once it has drawn this step, as "停止" would stop it
    // there; -1 draws every step.
    int lastStep = -1;

    std::int32_t StopFlag = 0;
    std::uint8_t ResetPending = 1;
    std::uint8_t ReloadPending = 0;
    RunState Run;

    RunState &runState() override { return Run; }
    std::int32_t stopFlag() const override { return StopFlag; }
    void setStopFlag(std::int32_t value) override { StopFlag = value; }
    bool resetPending() const override { return ResetPending != 0; }
    bool reloadPending() const override { return ReloadPending != 0; }
    void setReloadPending(bool value) override { ReloadPending = value ? 1 : 0; }
    void showPicture() override;
    void resetPicture() override;
    PictureSurface &picture() override { return m_picture; }
    PanelTexts panelTexts() const override { return m_settings.texts; }
    bool insetShown() const override { return m_settings.insetOn; }
    TrailColourSettings trailColour() const override { return m_settings.look; }
    bool snapshotsOn() const override { return m_settings.snapshotsOn; }
    QSize snapshotSize() const override { return m_settings.snapshotSize; }
    QString extraName() const override { return m_settings.extraName; }
    void setDrawCommandsEnabled(bool) override {}
    void pause(std::int32_t milliseconds) override;
    // A drawing that stops at a step leaves that step's picture, not the end's.
    bool onlyEndPictureMatters() const override
    {
        return !m_settings.everyStep && !m_settings.snapshotsOn && film == nullptr && Run.DelayMs <= 0 && lastStep < 0;
    }
    void filesDrawn(std::size_t done, std::size_t total) override
    {
        if (onFiles)
            onFiles(done, total);
    }
    void pumpMessages() override;
    void showOverlays(std::shared_ptr<const PictureOverlays> overlays) override;
    // The picture as it goes out (films, --picture): the drawing's with what
    // the last drawing shows over it, at the step it shows.
    QImage shownPicture() const { return m_overlays->over(m_picture.image(), m_shownStep); }
    const std::shared_ptr<const PictureOverlays> &overlays() const { return m_overlays; }
    int shownStep() const { return m_shownStep; }
    // Nothing is shown: only a film looks at the steps it takes.
    bool looksAtStep(int step) const override { return film && film->takesStep(step); }
    void stepDrawn(int step) override
    {
        m_shownStep = step;
        // The picture as it goes out is made only for a step that becomes
        // a frame: a copy with the overlays at every step would cost more
        // than the step's drawing.
        if (film)
            film->stepDrawn(step, film->takesStep(step) ? shownPicture() : QImage());
        if (lastStep >= 0 && step >= lastStep)
            StopFlag = 1;
    }
    void drawingEnded() override
    {
        if (film)
            film->drawingEnded(shownPicture());
    }
    void drawingOutcome(const std::vector<DrawnFile> &files) override
    {
        for (const DrawnFile &file : files) {
            if (file.nothingDrawn && onNothingDrawn)
                onNothingDrawn(file);
        }
    }
    SnapshotWriter &snapshotWriter() override { return m_snapshotWriter; }
    int entryCount() const override { return int(m_files.size()); }
    QString entryCaption(int position) const override { return m_files.value(position); }
    std::uint64_t entryId(int position) const override { return std::uint64_t(position) + 1; }
    std::uint64_t listRevision() const override { return 0; }

private:
    Settings m_settings;
    QStringList m_files;
    PictureSurface m_picture;
    SnapshotWriter m_snapshotWriter;
    bool m_shown = false;
    // The picture's change count right after its last reset; never one
    // before the first.
    std::uint64_t m_freshCount = UINT64_MAX;
    long long m_steps = 0;
    std::shared_ptr<const PictureOverlays> m_overlays = std::make_shared<const PictureOverlays>();
    QString m_leftOutTold; // one drawing after another leaves the same out
    int m_shownStep = -1;

};
