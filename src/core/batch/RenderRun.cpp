#include "RenderRun.h"

#include "HeadlessHost.h"
#include "DrawCommands.h"
#include "FieldConversion.h"
#include "NamedFiles.h"
#include "OptionRules.h"
#include "OptionValues.h"
#include "ParticleEntry.h"
#include "ColumnsOption.h"
#include "FilmFormat.h"
#include "FilmOptions.h"
#include "DrawingLength.h"
#include "FilmedDrawing.h"
#include "FigureOfDrawing.h"
#include "FitToData.h"
#include "InsetMap.h"
#include "InterruptCleanup.h"
#include "PictureWriter.h"
#include "PixelScale.h"
#include "PlotMap.h"
#include "ScreenFit.h"
#include "PointSelection.h"
#include "QuantitySource.h"
#include "RenderProgress.h"
#include "TrailOptions.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

namespace RenderRun {

namespace {

// A panel field given as an option: its name, its field and what it is.
struct FieldOption
{
    const char *name;
    QString PanelTexts::*field;
    const char *description;
};

const FieldOption fieldOptions[] = {
    {"x-start", &PanelTexts::XSLEdit, "Left end of the x range (X范围, default 0.2)."},
    {"x-end", &PanelTexts::XELEdit, "Right end of the x range (default 1.3)."},
    {"y-start", &PanelTexts::YSLEdit, "Lower end of the y range (Y范围, default 0.2)."},
    {"y-end", &PanelTexts::YELEdit, "Upper end of the y range (default 1.3)."},
    {"sphere-x", &PanelTexts::SXEdit, "x of the sphere's centre (球心, default 0.75)."},
    {"sphere-y", &PanelTexts::SYEdit, "y of the sphere's centre (default 0.5)."},
    {"sphere-radius", &PanelTexts::SREdit, "Radius of the sphere (半径, default 0.032)."},
    {"inset-left", &PanelTexts::LXEdit, "Inset's left edge, in picture widths (左上, default 0.75)."},
    {"inset-top", &PanelTexts::LYEdit, "Inset's top edge, in picture widths (default 0.0)."},
    {"inset-side", &PanelTexts::SLEdit, "Inset's side, in picture widths (边长, default 0.25)."},
    {"inset-x-start", &PanelTexts::LXSLEdit, "Left end of the inset's x range (default 0.7)."},
    {"inset-x-end", &PanelTexts::LXELEdit, "Right end of the inset's x range (default 0.8)."},
    {"inset-y-start", &PanelTexts::LYSLEdit, "Lower end of the inset's y range (default 0.45)."},
    {"inset-y-end", &PanelTexts::LYELEdit, "Upper end of the inset's y range (default 0.55)."},
};

// A picture file's format, or a vector figure's: one of the two.
std::variant<PictureWriter::Format, VectorFigure::Format> pictureFormat(const QString &fileName)
{
    if (const auto format = PictureWriter::formatOfName(fileName))
        return *format;
    if (const auto format = VectorFigure::formatOfName(fileName))
        return *format;
    throw UsageError(QStringLiteral("--picture: '%1' must end in .jpg, .bmp, .png, .svg or .pdf").arg(fileName));
}

// A range whose ends are the same number maps nothing to the picture, nor
// one whose scale (pixels over the range) is beyond the floats: the drawing
// would stop at "Division by zero" or "Floating point overflow", which name no
// option. `scale` computes the scale from the two ends, as the mapping does.
void checkRange(const PanelTexts &texts, QString PanelTexts::*start, QString PanelTexts::*end,
                const std::function<float(float, float)> &scale)
{
    const float from = FieldConversion::toDecimal(texts.*start);
    const float to = FieldConversion::toDecimal(texts.*end);
    auto optionOf = [](QString PanelTexts::*field) {
        for (const FieldOption &o : fieldOptions) {
            if (o.field == field)
                return QString::fromLatin1(o.name);
        }
        return QString();
    };
    if (from == to)
        throw UsageError(QStringLiteral("--%1 and --%2 are equal").arg(optionOf(start), optionOf(end)));
    try {
        scale(from, to);
    } catch (const VelliskError &) {
        throw UsageError(QStringLiteral("--%1 and --%2 are too close together: the picture's scale over them is "
                                        "beyond single precision")
                             .arg(optionOf(start), optionOf(end)));
    }
}

} // namespace

void addUnwrapOption(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("unwrap"),
                      QStringLiteral("Unwrap periodic many-particle files without image flags (dumps, extended XYZ "
                                     "with Lattice=, H5MD with box/edges) by the minimum image from each step's "
                                     "box; image flags always unwrap.")});
}

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("render"), QStringLiteral("Render the files without a window, then exit.")});
    parser.addOption({QStringLiteral("one-by-one"),
                      QStringLiteral("Draw the files one after another instead of as a beam (束流 unchecked).")});
    for (const FieldOption &o : fieldOptions)
        parser.addOption({QString::fromLatin1(o.name), QString::fromUtf8(o.description), QStringLiteral("number")});
    parser.addOption({QStringLiteral("inset"), QStringLiteral("Draw the magnified inset (局部图).")});
    parser.addOption({QStringLiteral("snapshots"),
                      QStringLiteral("Write a JPEG snapshot every N steps (连存 点间隔)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("stride"), QStringLiteral("Beam: take every N-th file (线间隔)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("extra-name"),
                      QStringLiteral("Beam: extra name part of the snapshot names (附加名字)."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("speed"),
                      QStringLiteral("Steps per second (速度); without it there is no pause."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("plane"),
                      QStringLiteral("The plane drawn: xy (default), xz or yz; the sphere's centre is given in it."),
                      QStringLiteral("xy|xz|yz")});
    parser.addOption({QStringLiteral("first-step"),
                      QStringLiteral("The file's point drawn at step 0 (default 0)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("step-stride"),
                      QStringLiteral("Step s draws the file's point N + s * K (default 1)."), QStringLiteral("K")});
    addUnwrapOption(parser);
    parser.addOption({QStringLiteral("fit"),
                      QStringLiteral("Set the x and y ranges to the points drawn, with a margin, at one scale.")});
    parser.addOption({QStringLiteral("picture"),
                      QStringLiteral("Save the final picture; the format follows the extension: .jpg, .bmp or .png, "
                                     "or a vector figure: .svg or .pdf."),
                      QStringLiteral("file")});
    ColumnsOption::add(parser);
    TrailOptions::add(parser);
    FilmOptions::add(parser);
}

int run(const QCommandLineParser &parser, QTextStream &err)
{
    // Every option is checked before anything is drawn: first that it can
    // take effect, then its value.
    OptionRules::check(parser);
    const std::optional<FilmSettings> filmSettings = FilmOptions::film(parser);
    const int pictureScale = FilmOptions::pictureScale(parser);
    const std::optional<QSize> frameSize = FilmOptions::frameSize(parser);
    // An interrupted run leaves no temporary file behind.
    InterruptCleanup::installHandlers();
    HeadlessHost::Settings settings;
    for (const FieldOption &o : fieldOptions) {
        const QString name = QString::fromLatin1(o.name);
        if (parser.isSet(name))
            settings.texts.*o.field = OptionValues::decimalText(parser, name);
    }
    // In the order the drawing would meet them.
    const float width = PictureSurface::DefaultWidth;
    const float height = PictureSurface::DefaultHeight;
    const auto across = [&](float a, float b) { return PlotMap::scale(width, a, b); };
    const auto up = [&](float a, float b) { return PlotMap::scale(height, a, b); };
    const auto inset = [&](float a, float b) {
        return InsetMap::scale(FieldConversion::toDecimal(settings.texts.SLEdit), a, b, width);
    };
    checkRange(settings.texts, &PanelTexts::XSLEdit, &PanelTexts::XELEdit, across);
    checkRange(settings.texts, &PanelTexts::YSLEdit, &PanelTexts::YELEdit, up);
    checkRange(settings.texts, &PanelTexts::LXSLEdit, &PanelTexts::LXELEdit, inset);
    checkRange(settings.texts, &PanelTexts::LYSLEdit, &PanelTexts::LYELEdit, inset);
    if (parser.isSet(QStringLiteral("plane"))) {
        const QString plane = parser.value(QStringLiteral("plane"));
        if (!PointSelection::planeNamed(plane))
            throw UsageError(QStringLiteral("--plane: '%1' is not xy, xz or yz").arg(plane));
        settings.texts.PlaneBox = plane;
    }
    if (parser.isSet(QStringLiteral("first-step")))
        settings.texts.FirstStepEdit = OptionValues::integerText(parser, QStringLiteral("first-step"), 0);
    if (parser.isSet(QStringLiteral("step-stride")))
        settings.texts.StepStrideEdit = OptionValues::integerText(parser, QStringLiteral("step-stride"), 1);
    settings.texts.Unwrap = parser.isSet(QStringLiteral("unwrap"));
    const bool fit = parser.isSet(QStringLiteral("fit"));
    settings.look = TrailOptions::settings(parser);
    // A GIF keeps every colour exactly, in one palette of the file colours:
    // a quantity's map and fading trails have more colours than it holds.
    if (filmSettings && FilmFormat::of(filmSettings->fileName).paletted() &&
        (!settings.look.byFile() || settings.look.trail.fade))
        throw UsageError(
            QStringLiteral("--video %1: a GIF holds the file colours only; colour by a quantity or fading trails "
                           "need .mp4 or .webm")
                .arg(filmSettings->fileName));
    settings.insetOn = parser.isSet(QStringLiteral("inset"));
    settings.extraName = parser.value(QStringLiteral("extra-name"));
    // Below 1 the panel counts an interval as 1; here it is a mistake.
    const int interval = parser.isSet(QStringLiteral("snapshots"))
                             ? OptionValues::integer(parser, QStringLiteral("snapshots"), 1)
                             : 0;
    const int stride =
        parser.isSet(QStringLiteral("stride")) ? OptionValues::integer(parser, QStringLiteral("stride"), 1) : 0;
    const QString speed = parser.isSet(QStringLiteral("speed"))
                              ? OptionValues::integerText(parser, QStringLiteral("speed"),
                                                          std::numeric_limits<std::int32_t>::min())
                              : QString();
    // The pause is a second divided by the speed.
    if (!speed.isEmpty() && FieldConversion::toInteger(speed) == 0)
        throw UsageError(QStringLiteral("--speed: 0 steps per second"));

    QString picture;
    if (parser.isSet(QStringLiteral("picture"))) {
        picture = parser.value(QStringLiteral("picture"));
        pictureFormat(picture);
    }

    // Entries as the list holds them, in its order: a file's colour and its
    // turn follow its place there, not the order the names were given in.
    ColumnsOption::apply(parser);
    const PointSelection selection = PointSelection::fromTexts(
        settings.texts.FirstStepEdit, settings.texts.StepStrideEdit, settings.texts.PlaneBox, settings.texts.Unwrap);
    const NamedFiles::Taken taken = NamedFiles::take(parser.positionalArguments(), err, selection);
    const QStringList &files = taken.entries;
    if (files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to render"));
    // A quantity to colour by that no entry carries is a mistake in the
    // command line, told with the quantities the entries do carry.
    if (!settings.look.byFile()) {
        std::unique_ptr<QuantitySource> source;
        try {
            source = QuantitySource::named(settings.look.colourBy, selection, files);
        } catch (const VelliskError &e) {
            throw UsageError(QStringLiteral("--color-by: ") + e.message());
        }
        // Categories take one palette colour each: no map, no range.
        for (const char *option : {"colormap", "color-range"}) {
            if (!source->categories().isEmpty() && parser.isSet(QLatin1String(option)))
                throw UsageError(QStringLiteral("--%1: '%2' is a category, coloured one palette colour each")
                                     .arg(QLatin1String(option), settings.look.colourBy));
        }
    }

    settings.snapshotsOn = parser.isSet(QStringLiteral("snapshots"));
    settings.beam = !parser.isSet(QStringLiteral("one-by-one"));
    if (frameSize && settings.snapshotsOn)
        settings.snapshotSize = *frameSize;
    HeadlessHost host(settings, files);
    if (frameSize)
        FilmOptions::checkFrameHolds(*frameSize, host.picture().image().size());
    // The files enter the list as the open command adds them.
    host.ReloadPending = 1;
    if (settings.snapshotsOn)
        host.Run.SnapshotInterval = interval;
    if (stride > 0)
        host.Run.FileStride = stride;
    if (fit) {
        // The ranges for the points this very drawing will plot.
        // Read right here: nothing cancels it.
        const RangeFit::Ranges ranges = FitToData::fit(host, settings.beam).value();
        PanelTexts texts = settings.texts;
        texts.XSLEdit = ranges.x.startText;
        texts.XELEdit = ranges.x.endText;
        texts.YSLEdit = ranges.y.startText;
        texts.YELEdit = ranges.y.endText;
        host.setTexts(texts);
    }

    // As "全绘": reset the picture, turn the speed into the pause, draw.
    host.resetPicture();
    if (!speed.isEmpty())
        DrawCommands::setDelayFromSpeed(speed, host.Run.DelayMs);
    // The film starts from the fresh picture; a GIF's colours are checked here.
    std::optional<FilmedDrawing> film;
    if (filmSettings)
        film.emplace(host, *filmSettings);

    // A drawing that cannot take all of its files' steps says so.
    for (const QString &line : DrawingLength::stepsLeftOut(files, selection))
        err << line << '\n';
    err.flush();

    // Where the run is, as the last step or file told it.
    long long stepsDrawn = 0;
    int fileNumber = 0;
    long long fileFirstStep = 0; // the steps drawn before the present file's
    const auto stepsOf = [&](const QStringList &entries) { return DrawingLength::of(entries, selection); };
    const int beamSteps = settings.beam ? stepsOf(files) : 0;
    int fileSteps = settings.beam ? 0 : stepsOf({files.value(0)});
    std::optional<std::pair<std::size_t, std::size_t>> filesDrawn;
    RenderProgress progress([&] {
        if (filesDrawn)
            return QStringLiteral("file %1/%2").arg(filesDrawn->first).arg(filesDrawn->second);
        QString text = settings.beam ? QStringLiteral("step %1/%2").arg(stepsDrawn).arg(beamSteps)
                                     : QStringLiteral("file %1/%2, step %3/%4")
                                           .arg(fileNumber + 1)
                                           .arg(files.size())
                                           .arg(stepsDrawn - fileFirstStep)
                                           .arg(fileSteps);
        if (film)
            text += QStringLiteral(", frame %1/%2").arg(film->framesTaken()).arg(film->plannedFrames());
        return text;
    });
    host.onStep = [&](long long steps) {
        if (host.Run.FileNumber != fileNumber) {
            fileNumber = host.Run.FileNumber;
            fileFirstStep = stepsDrawn;
            fileSteps = stepsOf({files.value(fileNumber)});
        }
        stepsDrawn = steps;
        progress.update();
    };
    host.onFiles = [&](std::size_t done, std::size_t total) {
        filesDrawn.emplace(done, total);
        progress.update();
    };
    // A word for each file that drew nothing; the status stays as it is.
    // Particles of one file that follow each other with one reason (a
    // fault of the file, or all their points outside the range, told with
    // the ranges of them all) share one line rather than fill the screen
    // with thousands.
    struct Untold
    {
        QString entry, file;
        std::optional<NothingDrawnReason> reason;
        int particles = 0;
    } untold;
    const auto tell = [&] {
        if (untold.particles == 0)
            return;
        progress.clear();
        if (untold.particles == 1)
            err << untold.entry << ": drew nothing: " << untold.reason->text() << '\n';
        else
            err << untold.file << ": " << untold.particles << " particles drew nothing: " << untold.reason->textOfMany()
                << '\n';
        err.flush();
        untold.particles = 0;
    };
    host.onNothingDrawn = [&](const DrawnFile &file) {
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(file.fileName);
        const NothingDrawnReason &reason = *file.nothingDrawn;
        if (particle && untold.particles > 0 && particle->file == untold.file && reason.sharesLineWith(*untold.reason)) {
            untold.reason->join(reason);
            ++untold.particles;
            return;
        }
        tell();
        untold = {file.fileName, particle ? particle->file : file.fileName, reason, 1};
        if (!particle)
            tell();
    };
    host.onLeftOut = [&](const QString &text) {
        progress.clear();
        err << text << '\n';
        err.flush();
    };
    host.draw();
    tell();
    if (film)
        film->finish();

    if (!picture.isEmpty()) {
        const auto format = pictureFormat(picture);
        // A vector figure has no pixels to enlarge: it is drawn at the
        // picture's size and scales as the reader wishes.
        if (const auto *vector = std::get_if<VectorFigure::Format>(&format)) {
            VectorFigure figure = FigureOfDrawing::figure(host, settings.beam);
            figure.setOverlays(host.overlays(), host.shownStep());
            figure.write(picture, *vector);
        } else {
            const QImage image = host.shownPicture();
            PictureWriter::write(frameSize ? ScreenFit(image.size(), *frameSize).framed(image)
                                           : PixelScale::scaled(image, pictureScale),
                                 picture, std::get<PictureWriter::Format>(format));
        }
    }
    return taken.leftOut ? 1 : 0;
}

} // namespace RenderRun
