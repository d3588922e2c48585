#include "FilmOptions.h"

#include "PointLimit.h"
#include "PixelScale.h"
#include "ScreenFit.h"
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
const QString Size = QStringLiteral("size");

constexpr int MaxFps = 120;
constexpr double MaxHoldSeconds = 3600;
// Past 8K a side, and encoders and memory give out.
constexpr int MaxFrameSide = 8192;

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

// "WxH", both whole numbers from 1 to MaxFrameSide.
QSize sizeOption(const QCommandLineParser &parser)
{
    const QString text = parser.value(Size);
    const QStringList sides = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    bool ok = sides.size() == 2;
    QSize size;
    if (ok) {
        bool wOk = false;
        bool hOk = false;
        size = QSize(sides[0].toInt(&wOk), sides[1].toInt(&hOk));
        ok = wOk && hOk && size.width() >= 1 && size.height() >= 1 && size.width() <= MaxFrameSide
             && size.height() <= MaxFrameSide;
    }
    if (!ok)
        throw UsageError(QStringLiteral("--size: '%1' is not WIDTHxHEIGHT, each a whole number from 1 to %2")
                             .arg(text)
                             .arg(MaxFrameSide));
    return size;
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
    parser.addOption({Size,
                      QStringLiteral("Make the film, --picture and the snapshots W x H pixels, the picture "
                                     "enlarged by the largest whole factor that fits and centred "
                                     "(e.g. 1920x1080; even sides for .mp4 and .webm)."),
                      QStringLiteral("WxH")});
    parser.addOption({Hold, QStringLiteral("Film: seconds the last frame stays, 0 for none (default 1)."),
                      QStringLiteral("S")});
}

std::optional<FilmSettings> film(const QCommandLineParser &parser)
{
    // What each option needs is OptionRules' part.
    if (!parser.isSet(Video)) {
        frameSize(parser);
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
    if (const std::optional<QSize> size = frameSize(parser)) {
        if (format->evenSides() && (size->width() % 2 != 0 || size->height() % 2 != 0))
            throw UsageError(QStringLiteral("--size: %1x%2 has an odd side; .mp4 and .webm films need even sides")
                                 .arg(size->width())
                                 .arg(size->height()));
        settings.size = *size;
    }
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

std::optional<QSize> frameSize(const QCommandLineParser &parser)
{
    if (!parser.isSet(Size))
        return std::nullopt;
    return sizeOption(parser);
}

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
