#include "FilmOptions.h"

#include "PointLimit.h"
#include "PixelScale.h"
#include "UsageError.h"

#include <QCommandLineParser>

#include <cmath>

namespace FilmOptions {

namespace {

const QString Video = QStringLiteral("video");
const QString Fps = QStringLiteral("fps");
const QString Every = QStringLiteral("every");
const QString Scale = QStringLiteral("scale");
const QString Hold = QStringLiteral("hold");
const QString Picture = QStringLiteral("picture");

constexpr int MaxFps = 120;
constexpr double MaxHoldSeconds = 3600;

int wholeNumber(const QCommandLineParser &parser, const QString &option, int low, int high)
{
    bool ok = false;
    const QString text = parser.value(option);
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError(QStringLiteral("--%1: '%2' is not a whole number from %3 to %4")
                             .arg(option, text)
                             .arg(low)
                             .arg(high));
    return value;
}

int scaleOption(const QCommandLineParser &parser)
{
    return wholeNumber(parser, Scale, PixelScale::MinFactor, PixelScale::MaxFactor);
}

} // namespace

void add(QCommandLineParser &parser)
{
    parser.addOption({Video,
                      QStringLiteral("Also make a film of the drawing; the format follows the extension: "
                                     ".mp4 (H.264), .webm (VP9) or .gif (lossless)."),
                      QStringLiteral("file")});
    parser.addOption({Fps, QStringLiteral("Film: frames per second, 1 to 120, a GIF's up to 50 (default 25)."),
                      QStringLiteral("F")});
    parser.addOption({Every,
                      QStringLiteral("Film: a frame every N steps, and one at the last step (default 1)."),
                      QStringLiteral("N")});
    parser.addOption({Scale,
                      QStringLiteral("Enlarge the film and --picture K times, 1 to 4, every point a K x K square "
                                     "(default: 2 for .mp4 and .webm, 1 for .gif and --picture)."),
                      QStringLiteral("K")});
    parser.addOption({Hold, QStringLiteral("Film: seconds the last frame stays, 0 for none (default 1)."),
                      QStringLiteral("S")});
}

std::optional<FilmSettings> film(const QCommandLineParser &parser)
{
    if (!parser.isSet(Video)) {
        for (const QString &option : {Fps, Every, Hold}) {
            if (parser.isSet(option))
                throw UsageError(QStringLiteral("--%1 needs --video").arg(option));
        }
        if (parser.isSet(Scale) && !parser.isSet(Picture))
            throw UsageError(QStringLiteral("--scale needs --video or --picture"));
        return std::nullopt;
    }
    FilmSettings settings;
    settings.fileName = parser.value(Video);
    const std::optional<FilmFormat> format = FilmFormat::fromFileName(settings.fileName);
    if (!format)
        throw UsageError(QStringLiteral("--video: '%1' must end in .mp4, .webm or .gif").arg(settings.fileName));
    if (parser.isSet(Fps)) {
        settings.fps = wholeNumber(parser, Fps, FilmFormat::MinFps, MaxFps);
        if (settings.fps > format->maxFps())
            throw UsageError(QStringLiteral("--fps: a GIF runs at most %1 frames per second").arg(format->maxFps()));
    }
    if (parser.isSet(Every))
        settings.every = wholeNumber(parser, Every, 1, PointsPerTrajectory - 1);
    if (parser.isSet(Scale))
        settings.scale = scaleOption(parser);
    if (parser.isSet(Hold)) {
        bool ok = false;
        const QString text = parser.value(Hold);
        settings.holdSeconds = text.toDouble(&ok);
        if (!ok || !std::isfinite(settings.holdSeconds) || settings.holdSeconds < 0
            || settings.holdSeconds > MaxHoldSeconds)
            throw UsageError(QStringLiteral("--hold: '%1' is not a number of seconds from 0 to %2")
                                 .arg(text)
                                 .arg(MaxHoldSeconds));
    }
    return settings;
}

int pictureScale(const QCommandLineParser &parser) { return parser.isSet(Scale) ? scaleOption(parser) : 1; }

} // namespace FilmOptions
