#include "RenderRun.h"

#include "BatchHost.h"
#include "DrawCommands.h"
#include "FieldConversion.h"
#include "FilePaths.h"
#include "FilmOptions.h"
#include "FilmRun.h"
#include "InterruptCleanup.h"
#include "PictureWriter.h"
#include "PixelScale.h"
#include "PointLimit.h"
#include "RenderProgress.h"
#include "VelliskError.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <optional>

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

PictureWriter::Format pictureFormat(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return PictureWriter::Format::Jpeg;
    if (ext == QLatin1String("bmp"))
        return PictureWriter::Format::Bmp;
    if (ext == QLatin1String("png"))
        return PictureWriter::Format::Png;
    throw VelliskError(QStringLiteral("'%1': the picture's name must end in .jpg, .bmp or .png").arg(fileName));
}

} // namespace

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
    parser.addOption({QStringLiteral("picture"),
                      QStringLiteral("Save the final picture; the format follows the extension: .jpg, .bmp or .png."),
                      QStringLiteral("file")});
    FilmOptions::add(parser);
}

int run(const QCommandLineParser &parser, QTextStream &err)
{
    // A bad film or scale option is a usage error, found before anything else.
    const std::optional<FilmSettings> filmSettings = FilmOptions::film(parser);
    const int pictureScale = FilmOptions::pictureScale(parser);
    // An interrupted run leaves no temporary file behind.
    InterruptCleanup::installHandlers();

    BatchHost::Settings settings;
    for (const FieldOption &o : fieldOptions) {
        if (parser.isSet(QString::fromLatin1(o.name)))
            settings.texts.*o.field = parser.value(QString::fromLatin1(o.name));
    }
    settings.insetOn = parser.isSet(QStringLiteral("inset"));
    settings.extraName = parser.value(QStringLiteral("extra-name"));

    QStringList files;
    for (const QString &name : parser.positionalArguments()) {
        if (!FilePaths::IsDataFileName(name)) {
            err << name << ": skipped, not a .dat or .DAT file\n";
            continue;
        }
        // Kept in the list like any entry whose file has gone: it takes its
        // place and colour but draws nothing.
        if (!FilePaths::isExistingFile(name))
            err << name << ": not an existing file, draws nothing\n";
        files.append(name);
    }
    err.flush();
    if (files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to render"));
    // The list keeps its entries sorted, and a file's colour and its turn
    // follow its place there, not the order the names were given in.
    std::stable_sort(files.begin(), files.end(),
                     [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });

    QString picture;
    if (parser.isSet(QStringLiteral("picture"))) {
        picture = parser.value(QStringLiteral("picture"));
        pictureFormat(picture);
    }

    settings.snapshotsOn = parser.isSet(QStringLiteral("snapshots"));
    settings.beam = !parser.isSet(QStringLiteral("one-by-one"));
    BatchHost host(settings, files);
    // The files enter the list as the open command adds them.
    host.ReloadPending = 1;
    if (settings.snapshotsOn)
        host.Run.SnapshotInterval = FieldConversion::toInteger(parser.value(QStringLiteral("snapshots")));
    if (parser.isSet(QStringLiteral("stride")))
        host.Run.FileStride = FieldConversion::toInteger(parser.value(QStringLiteral("stride")));

    // As "全绘": reset the picture, turn the speed into the pause, draw.
    host.resetPicture();
    if (parser.isSet(QStringLiteral("speed")))
        DrawCommands::setDelayFromSpeed(parser.value(QStringLiteral("speed")), host.Run.DelayMs);
    // The film starts from the fresh picture; a GIF's colours are checked here.
    std::optional<FilmRun> film;
    if (filmSettings)
        film.emplace(host, *filmSettings);

    RenderProgress progress;
    host.onStep = [&](long long steps) {
        QString text = settings.beam ? QStringLiteral("step %1/%2").arg(steps).arg(PointsPerTrajectory)
                                     : QStringLiteral("file %1/%2, step %3/%4")
                                           .arg(host.Run.FileNumber + 1)
                                           .arg(files.size())
                                           .arg((steps - 1) % PointsPerTrajectory + 1)
                                           .arg(PointsPerTrajectory);
        if (film)
            text += QStringLiteral(", frame %1/%2").arg(film->framesTaken()).arg(film->plannedFrames());
        progress.show(text);
    };
    host.draw();
    if (film)
        film->finish();

    if (!picture.isEmpty())
        PictureWriter::write(PixelScale::scaled(host.picture().image(), pictureScale), picture, pictureFormat(picture));
    return 0;
}

} // namespace RenderRun
