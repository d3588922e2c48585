#include "RenderRun.h"

#include "HeadlessHost.h"
#include "ColumnsOption.h"
#include "CommandLineOptions.h"
#include "DrawCommands.h"
#include "DrawingLength.h"
#include "DrawingSettings.h"
#include "FieldConversion.h"
#include "FigureOfDrawing.h"
#include "FilmFormat.h"
#include "FilmOptions.h"
#include "FilmedDrawing.h"
#include "OrbitFilm.h"
#include "FitToData.h"
#include "InterruptCleanup.h"
#include "NamedFiles.h"
#include "ParticleEntry.h"
#include "PictureWriter.h"
#include "PixelScale.h"
#include "PointSelection.h"
#include "QuantitySource.h"
#include "RenderProgress.h"
#include "ScreenFit.h"
#include "UsageError.h"
#include "VectorFigure.h"
#include "VelliskError.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <optional>
#include <utility>
#include <variant>

namespace RenderRun {

namespace {

// A picture file's format, or a vector figure's: one of the two.
std::variant<PictureWriter::Format, VectorFigure::Format> pictureFormat(const QString &fileName)
{
    if (const auto format = PictureWriter::formatOfName(fileName))
        return *format;
    if (const auto format = VectorFigure::formatOfName(fileName))
        return *format;
    throw UsageError(QStringLiteral("--picture: '%1' must end in .jpg, .bmp, .png, .svg or .pdf").arg(fileName));
}

} // namespace

void addOptions(QCommandLineParser &parser) { CommandLineOptions::add(parser, OptionRow::Render); }

int run(const QCommandLineParser &parser, QTextStream &err)
{
    return run(CommandLineOptions::settingsOf(parser), parser.positionalArguments(), err);
}

int run(const DrawingSettings &given, const QStringList &names, QTextStream &err, const Hooks &hooks)
{
    // The settings have checked every option and value; what depends on
    // the film's format, the picture's and the files is checked here,
    // still before anything is drawn.
    const std::optional<FilmSettings> filmSettings = FilmOptions::film(given);
    const int pictureScale = FilmOptions::pictureScale(given);
    const std::optional<QSize> frameSize = given.frameSize();
    // An interrupted run leaves no temporary file behind.
    if (!hooks.callerHandlesSignals)
        InterruptCleanup::installHandlers();
    HeadlessHost::Settings settings;
    settings.texts = given.panelTexts();
    const bool fit = given.isOn(QStringLiteral("fit"));
    settings.look = given.trailColour();
    // A GIF keeps every colour exactly, in one palette of the file colours:
    // a quantity's map and fading trails have more colours than it holds.
    if (filmSettings && FilmFormat::of(filmSettings->fileName).paletted() &&
        (!settings.look.byFile() || settings.look.trail.fade))
        throw UsageError(
            QStringLiteral("--video %1: a GIF holds the file colours only; colour by a quantity or fading trails "
                           "need .mp4 or .webm")
                .arg(filmSettings->fileName));
    if (filmSettings && FilmFormat::of(filmSettings->fileName).paletted() &&
        given.isGiven(QStringLiteral("background-image")))
        throw UsageError(QStringLiteral("--video %1: a GIF holds the file colours only; a background image needs .mp4 "
                                        "or .webm")
                             .arg(filmSettings->fileName));
    settings.insetOn = given.isOn(QStringLiteral("inset"));
    settings.pictureSize = given.pictureSize();
    settings.extraName = given.text(QStringLiteral("extra-name"));
    settings.snapshotsOn = given.isGiven(QStringLiteral("snapshots"));
    // Below 1 the panel counts an interval as 1; here it is a mistake.
    const int interval = settings.snapshotsOn ? given.integer(QStringLiteral("snapshots")) : 0;
    const int stride = given.isGiven(QStringLiteral("stride")) ? given.integer(QStringLiteral("stride")) : 0;
    const QString speed = given.isGiven(QStringLiteral("speed")) ? given.text(QStringLiteral("speed")) : QString();

    const bool pictureAsked = given.isGiven(QStringLiteral("picture"));
    const QString picture = given.text(QStringLiteral("picture"));
    if (pictureAsked)
        pictureFormat(picture);

    // Entries as the list holds them, in its order: a file's colour and its
    // turn follow its place there, not the order the names were given in.
    ColumnsOption::apply(given, names);
    const PointSelection selection = PointSelection::fromTexts(settings.texts, settings.texts.Unwrap);
    const NamedFiles::Taken taken = NamedFiles::take(names, err, selection);
    const QStringList &files = taken.entries;
    if (files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to render"));
    // A quantity to colour by that no entry carries is a mistake in the
    // command line, told with the quantities the entries do carry.
    if (!settings.look.byFile() && !settings.look.byDensity()) {
        std::unique_ptr<QuantitySource> source;
        try {
            source = QuantitySource::named(settings.look.colourBy, selection, files);
        } catch (const VelliskError &e) {
            throw UsageError(QStringLiteral("--color-by: ") + e.message());
        }
        // Categories take one palette colour each: no map, no range.
        for (const char *option : {"colormap", "color-range"}) {
            if (!source->categories().isEmpty() && given.isGiven(QLatin1String(option)))
                throw UsageError(QStringLiteral("--%1: '%2' is a category, coloured one palette colour each")
                                     .arg(QLatin1String(option), settings.look.colourBy));
        }
    }

    settings.beam = !given.isOn(QStringLiteral("one-by-one"));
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
        if (given.isOn(QStringLiteral("invert-y")))
            std::swap(texts.YSLEdit, texts.YELEdit);
        host.setTexts(texts);
    }

    // As "全绘": reset the picture, turn the speed into the pause, draw.
    host.resetPicture();
    if (!speed.isEmpty())
        DrawCommands::setDelayFromSpeed(speed, host.Run.DelayMs);
    // The film starts from the fresh picture; a GIF's colours are checked here.
    std::optional<FilmedDrawing> film;
    if (filmSettings && filmSettings->orbitDegrees == 0)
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
        if (!hooks.progress)
            return;
        if (film)
            hooks.progress(film->framesTaken(), film->plannedFrames());
        else if (settings.beam)
            hooks.progress(stepsDrawn, beamSteps);
        else
            hooks.progress(fileNumber, files.size());
    };
    host.onFiles = [&](std::size_t done, std::size_t total) {
        filesDrawn.emplace(done, total);
        progress.update();
        if (hooks.progress)
            hooks.progress(std::int64_t(done), std::int64_t(total));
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

    if (pictureAsked) {
        const auto format = pictureFormat(picture);
        // A vector figure has no pixels to enlarge: it is drawn at the
        // picture's size and scales as the reader wishes.
        if (const auto *vector = std::get_if<VectorFigure::Format>(&format)) {
            VectorFigure figure = FigureOfDrawing::figure(host, settings.beam);
            figure.setOverlays(host.overlays(), host.shownStep());
            figure.write(picture, *vector);
        } else {
            const QImage image = host.shownPicture();
            const QImage out =
                frameSize ? ScreenFit(image.size(), *frameSize).framed(image) : PixelScale::scaled(image, pictureScale);
            if (hooks.picture)
                hooks.picture(out);
            else
                PictureWriter::write(out, picture, std::get<PictureWriter::Format>(format));
        }
    }
    // An orbit's frames are drawn afresh, once the drawing's own picture
    // is written.
    if (filmSettings && filmSettings->orbitDegrees != 0) {
        // The drawing has told what it drew; the frames tell nothing more.
        host.onStep = nullptr;
        host.onFiles = nullptr;
        host.onNothingDrawn = nullptr;
        host.onLeftOut = nullptr;
        OrbitFilm orbit(host, *filmSettings);
        std::int64_t frame = 0;
        RenderProgress orbitProgress(
            [&] { return QStringLiteral("orbit frame %1/%2").arg(frame).arg(orbit.plannedFrames()); });
        orbit.draw([&] {
            ++frame;
            orbitProgress.update();
            return true;
        });
        orbit.finish();
    }
    return taken.leftOut ? 1 : 0;
}

} // namespace RenderRun
