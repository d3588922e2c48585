#pragma once

#include "FilmSettings.h"
#include "FilmWriter.h"

#include <QImage>

#include <cstdint>
#include <vector>

// Turns drawings into a film: the picture after steps 0, N, 2N, ... and
// after a drawing's last step (once, when that is a multiple of N too),
// drawing after drawing, then the last frame held for the time asked.
class FilmRecorder
{
public:
    // `start` is the picture as the drawing begins; `drawColours` are all the
    // colours the drawing may add to it. A GIF's palette is made of these,
    // and more than 256 of them are refused here, before anything is drawn.
    FilmRecorder(const FilmSettings &settings, const QImage &start, const std::vector<QRgb> &drawColours);

    // `picture` is looked at only when the step is taken (takesStep).
    void stepDrawn(int step, const QImage &picture);
    void drawingEnded(const QImage &picture);
    // Holds the last frame and completes the file.
    void finish();

    // The film's frames so far; the held ones count once finish() adds them.
    std::int64_t framesTaken() const { return m_taken; }
    // Whether the picture of a drawing step becomes a frame as it is drawn.
    bool takesStep(int step) const { return step % m_settings.every == 0; }
    // Read from any thread.
    std::int64_t framesEncoded() const { return m_writer.framesEncoded(); }
    QSize frameSize() const { return m_writer.frameSize(); }
    const FilmSettings &settings() const { return m_settings; }

    // The frames one drawing of `steps` steps gives at a frame every `every`.
    static int framesPerDrawing(int steps, int every);
    // The frames of a film of drawings of these steps, each up to lastStep
    // when it is not -1, and the hold.
    static std::int64_t framesOfFilm(const std::vector<int> &drawings, int lastStep, const FilmSettings &settings);
    // Every colour of the picture and the extra ones, each once, in the
    // order found; throws when a GIF could not hold them.
    static std::vector<QRgb> palette(const QString &fileName, const QImage &start, const std::vector<QRgb> &extra);

private:
    FilmSettings m_settings;
    FilmWriter m_writer;
    std::int64_t m_taken = 0;
    bool m_lastStepTaken = false;
    bool m_stepsSinceStart = false;
};
