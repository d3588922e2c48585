/*
 * Builds a film's settings from a drawing's settings and refuses combinations that only the film's
 * format or the picture's size can rule out. The file name is resolved to a format first, because
 * the frame rate and frame size are tested against it. The picture's size is tested by a separate
 * call, made once the picture exists.
 */
#include "FilmOptions.h"

#include "DrawingSettings.h"
#include "FieldConversion.h"
#include "ScreenFit.h"
#include "UsageError.h"

namespace FilmOptions {

std::optional<FilmSettings> film(const DrawingSettings &s)
{
    // What each option needs, and each value, the settings have checked.
    if (!s.isGiven(QStringLiteral("video"))) {
        // Tested before the early return, which would otherwise drop the orbit without a word.
        if (s.isGiven(QStringLiteral("orbit")))
            throw UsageError(QStringLiteral("--orbit turns a film's view: give --video too"));
        return std::nullopt;
    }
    FilmSettings settings;
    settings.fileName = s.text(QStringLiteral("video"));
    const std::optional<FilmFormat> format = FilmFormat::fromFileName(settings.fileName);
    if (!format)
        throw UsageError(QStringLiteral("--video: '%1' must end in .mp4, .webm or .gif").arg(settings.fileName));
    settings.fps = s.integer(QStringLiteral("fps"));
    if (settings.fps > format->maxFps())
        throw UsageError(QStringLiteral("--fps: a GIF runs at most %1 frames per second").arg(format->maxFps()));
    settings.every = s.integer(QStringLiteral("every"));
    // --scale wins over --picture-size; with neither, the scale FilmSettings starts with stays.
    if (s.isGiven(QStringLiteral("scale")))
        settings.scale = s.integer(QStringLiteral("scale"));
    else if (s.isGiven(QStringLiteral("picture-size")))
        settings.scale = 1; // the picture is drawn at the size asked for

    // Where the format needs even sides, 641x480 is refused because 641 % 2 is 1; without --size
    // no test is made.
    if (const std::optional<QSize> size = s.frameSize()) {
        if (format->evenSides() && (size->width() % 2 != 0 || size->height() % 2 != 0))
            throw UsageError(QStringLiteral("--size: %1x%2 has an odd side; .mp4 and .webm films need even sides")
                                 .arg(size->width())
                                 .arg(size->height()));
        settings.size = *size;
    }
    settings.holdSeconds = s.seconds(QStringLiteral("hold"));
    // The render run takes 0 degrees as no orbit and films the drawing itself; any other angle is
    // filmed afterwards, once the picture is written.
    if (s.isGiven(QStringLiteral("orbit"))) {
        settings.orbitDegrees = FieldConversion::toDecimal(s.text(QStringLiteral("orbit")));
        settings.orbitGrowing = s.isOn(QStringLiteral("orbit-growing"));
        // An orbit of whole trajectories takes a frame a degree, not steps.
        if (s.isGiven(QStringLiteral("every")) && !settings.orbitGrowing)
            throw UsageError(QStringLiteral("--every: an orbit of whole trajectories films a frame a degree; "
                                            "--orbit-growing takes a frame every N steps"));
    }
    return settings;
}

int pictureScale(const DrawingSettings &s)
{
    return s.isGiven(QStringLiteral("scale")) ? s.integer(QStringLiteral("scale")) : 1;
}

// Takes the picture before enlargement, so passing means that at least a scale of 1 fits the
// frame.
void checkFrameHolds(QSize frame, QSize picture)
{
    if (!ScreenFit(picture, frame).fits())
        throw UsageError(QStringLiteral("--size: %1x%2 is smaller than the picture, %3x%4")
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(picture.width())
                             .arg(picture.height()));
}

} // namespace FilmOptions
