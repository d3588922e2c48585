/*
 * Runs one film export from the click to the final status message. start() asks for a file name
 * and options, copies the panel's state into a FilmJob and returns. From then on a timer calls
 * poll(), which reads the job's progress into the dialog until the job reports that it has
 * finished. A cancelled job is handed to Cancelled instead of being waited for. Whether m_job is
 * set is the one sign that a film is running, and both ways out empty it before they call end().
 */
#include "FilmExport.h"

#include "BoxOwner.h"
#include "DrawingLength.h"
#include "ErrorReport.h"
#include "FilmExportDialog.h"
#include "FilmFormat.h"
#include "FilmJob.h"
#include "PictureToolBar.h"
#include "QuietFileDialog.h"
#include "PanelFields.h"
#include "Player.h"
#include "VelliskError.h"
#include "WindowsHost.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

// "MP4 (*.mp4)" -> "mp4"
QString suffixOf(const QString &filter)
{
    // For "MP4 (*.mp4)" the star is at 5, so the text from 7 on is "mp4)", cut at the bracket. Of
    // several patterns only the first would count; a filter without "*." gives no suffix.
    const qsizetype star = filter.indexOf(QLatin1String("*."));
    return star < 0 ? QString() : filter.mid(star + 2).section(QLatin1Char(')'), 0, 0);
}

} // namespace

FilmExport::FilmExport(PictureToolBar *bar, QWidget *window, WindowsHost &host, QWidget *mainWindow)
    : QObject(window), m_bar(bar), m_host(host), m_mainWindow(mainWindow)
{
    ExportAction = new QAction(tr("导出视频"), this);
    ExportAction->setObjectName(QStringLiteral("ExportFilm"));
    ExportAction->setToolTip(tr("把“全绘”要画的动画存成视频（MP4、WebM 或 GIF）"));
    bar->addControl(ExportAction);
    ErrorReport::connect(ExportAction, &QAction::triggered, this, [this] { start(); });

    OptionsDialog = new FilmExportDialog(window);

    ProgressDialog = new QProgressDialog(window);
    ProgressDialog->setWindowTitle(tr("导出视频"));
    // Not modal also matters to poll(): in a modal dialog setValue() handles pending events, and a
    // cancel among them could empty m_job halfway through.
    ProgressDialog->setWindowModality(Qt::NonModal);
    // Reaching the last frame must not hide or reset the dialog, since the job may not have
    // finished yet; end() hides it.
    ProgressDialog->setAutoClose(false);
    ProgressDialog->setAutoReset(false);
    ProgressDialog->setCancelButtonText(tr("取消"));
    // A new QProgressDialog has a timer running that would show it after a few seconds; this stops
    // it.
    ProgressDialog->cancel(); // not shown until a film starts
    ErrorReport::connect(ProgressDialog, &QProgressDialog::canceled, this, [this] { cancel(); });

    m_poll.setInterval(100);
    ErrorReport::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });

    // Closing the main window ends the program, and a film with it.
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
}

// A film still running ends with the windows, which are gone by now; the
// wait for its thread is Cancelled's.
FilmExport::~FilmExport()
{
    if (m_job)
        Cancelled.add(std::move(m_job));
}

bool FilmExport::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched, not consumed, so the window goes on closing.
    if (watched == m_mainWindow && event->type() == QEvent::Close && m_job)
        ErrorReport::guard([this] { cancel(); });
    return QObject::eventFilter(watched, event);
}

QuietFileDialog *FilmExport::fileDialog()
{
    if (FileDialog)
        return FileDialog;
    FileDialog = new QuietFileDialog(qobject_cast<QWidget *>(parent()), tr("导出视频"));
    FileDialog->setAcceptMode(QFileDialog::AcceptSave);
    FileDialog->setFileMode(QFileDialog::AnyFile);
    FileDialog->setNameFilters(FilmFormat::filters().split(QStringLiteral(";;")));
    // The suffix follows the filter as soon as it is chosen, so that the
    // overwrite prompt asks about the name the film will have.
    ErrorReport::connect(FileDialog, &QFileDialog::filterSelected, this,
                         [this](const QString &filter) { FileDialog->setDefaultSuffix(suffixOf(filter)); });
    const QSettings settings = FilmExportDialog::settings();
    const QString filter = settings.value(QStringLiteral("FilmExport/filter"), FileDialog->nameFilters().first()).toString();
    FileDialog->selectNameFilter(filter);
    // filterSelected tells of the user's choices, so the suffix for the filter set here has to be
    // given by hand. It is read back from the dialog, not taken from the stored setting.
    FileDialog->setDefaultSuffix(suffixOf(FileDialog->selectedNameFilter()));
    const QString folder = settings.value(QStringLiteral("FilmExport/folder")).toString();
    if (!folder.isEmpty())
        FileDialog->setDirectory(folder);
    return FileDialog;
}

QString FilmExport::askFileName()
{
    fileDialog();
    // An empty name means the user backed out, and then the remembered filter and folder stay as
    // they were.
    if (FileDialog->run() != QDialog::Accepted || FileDialog->selectedFiles().isEmpty())
        return QString();
    const QString fileName = FileDialog->selectedFiles().first();
    QSettings settings = FilmExportDialog::settings();
    settings.setValue(QStringLiteral("FilmExport/filter"), FileDialog->selectedNameFilter());
    settings.setValue(QStringLiteral("FilmExport/folder"), QFileInfo(fileName).absolutePath());
    return fileName;
}

void FilmExport::start()
{
    if (m_job)
        return;
    const QString fileName = askFileName();
    if (fileName.isEmpty())
        return;
    // Checked before the options are asked for, and before any state of a running film is set, so
    // a throw leaves nothing to undo.
    if (!FilmFormat::fromFileName(fileName))
        throw VelliskError(QStringLiteral("'%1': a film's name must end in .mp4, .webm or .gif").arg(fileName));
    OptionsDialog->prepareFor(fileName);
    // A beam paused or rewound is filmed up to the step shown; one by one,
    // the shown step is a file's, and the film covers the whole drawing.
    const PanelFields &fields = m_host.fields();
    const bool beam = fields.beamOn();
    // -1 stands for no limit: without a beam there is no held step to stop at.
    const int lastStep = beam ? m_host.player().heldStep() : -1;
    QStringList entries;
    for (int p = 0; p < m_host.entryCount(); ++p)
        entries.append(m_host.entryCaption(p));
    OptionsDialog->setDrawings(
        DrawingLength::ofRun(entries, beam, m_host.runState().FileStride, fields.panelSelection()), lastStep);
    OptionsDialog->setOrbitOffered(!fields.panelTexts().ViewEdit.trimmed().isEmpty(), beam);
    BoxOwner::keepAbove(*OptionsDialog);
    if (OptionsDialog->exec() != QDialog::Accepted)
        return;
    OptionsDialog->remember();

    // Everything the drawing reads, as it stands at the click.
    FilmJob::Input input;
    input.settings.texts = fields.panelTexts();
    input.settings.beam = fields.beamOn();
    input.settings.insetOn = fields.insetShown();
    // Trails, colour and what is drawn over the picture, as a drawing takes them.
    input.settings.look = fields.trailColour();
    input.files = entries;
    input.fileStride = m_host.runState().FileStride;
    input.film.fileName = fileName;
    input.film.fps = OptionsDialog->fps();
    input.film.every = OptionsDialog->every();
    input.film.orbitDegrees = OptionsDialog->orbit();
    input.film.orbitGrowing = OptionsDialog->orbitGrowing();
    input.film.scale = OptionsDialog->scale();
    input.film.size = OptionsDialog->frameSize();
    // A valid picture size goes to the drawing's settings and takes the place of the scale read
    // above, which becomes 1.
    if (const QSize picture = OptionsDialog->pictureSize(); picture.isValid()) {
        input.settings.pictureSize = picture;
        input.film.scale = 1;
    }
    input.lastStep = lastStep;
    if (input.files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to film"));

    // Kept here because `input` is moved into the job below, while poll() needs the name and the
    // rate for its last message.
    m_fileName = fileName;
    m_fps = input.film.fps;
    m_job = std::make_unique<FilmJob>(std::move(input));
    ExportAction->setEnabled(false);
    m_bar->showStatus(tr("正在导出视频 %1").arg(QFileInfo(fileName).fileName()));
    ProgressDialog->reset();
    // An empty range shows a busy bar until poll() learns how many frames there are.
    ProgressDialog->setRange(0, 0);
    ProgressDialog->setLabelText(tr("正在导出 %1").arg(QFileInfo(fileName).fileName()));
    BoxOwner::keepAbove(*ProgressDialog);
    ProgressDialog->show();
    m_clock.start();
    m_poll.start();
}

void FilmExport::cancel()
{
    // Both the dialog's button and the closing main window lead here, possibly with no film
    // running.
    if (!m_job)
        return;
    // Never waited for here: the frame being encoded may take seconds.
    Cancelled.add(std::move(m_job));
    // m_job was emptied by the move, so whoever hears ended() already finds running() false.
    end(tr("已取消导出视频"));
}

void FilmExport::poll()
{
    if (!m_job)
        return;
    const FilmJob::Progress progress = m_job->progress();
    if (!progress.finished) {
        if (progress.total > 0) {
            ProgressDialog->setRange(0, int(progress.total));
            ProgressDialog->setValue(int(progress.done));
            QString left;
            if (progress.done > 0) {
                // Assumes the remaining frames take as long as those done: 30 of 120 frames in
                // 6000 ms leave 6000 * 90 / 30 = 18000 ms. With no frame done there is nothing to
                // divide by, hence the check above.
                const qint64 ms = m_clock.elapsed() * (progress.total - progress.done) / progress.done;
                // Rounded up to whole seconds, so 18001 ms reads as 19 and 1 ms as 1, not 0.
                left = tr("，还要约 %1 秒").arg((ms + 999) / 1000);
            }
            ProgressDialog->setLabelText(tr("已完成 %1 / %2 帧%3").arg(progress.done).arg(progress.total).arg(left));
        }
        return;
    }
    // `progress` is a copy and outlives the job. The job goes first so that running() is false
    // when end() emits ended().
    m_job.reset();
    if (!progress.error.isEmpty()) {
        end(tr("导出视频失败"));
        // Shown only after end(), when polling has stopped and the button works again.
        ErrorReport::show(progress.error);
        return;
    }
    // The film's playing time, not the time it took: 250 frames at 25 per second are 10.0 seconds.
    const double seconds = double(progress.total) / m_fps;
    end(tr("视频已存到 %1：%2 帧，%3 秒")
            .arg(QDir::toNativeSeparators(m_fileName))
            .arg(progress.total)
            .arg(seconds, 0, 'f', 1));
}

void FilmExport::end(const QString &status)
{
    // Leaves m_job alone: callers must have emptied it, or the button would be enabled while
    // start() still refuses.
    m_poll.stop();
    ProgressDialog->hide();
    ExportAction->setEnabled(true);
    m_bar->showStatus(status);
    emit ended();
}
