/*
 * Turns file names into list entries: data files are taken as they are, particle files are read
 * and expanded into one batch of entries by particlesOf(). Reading goes through
 * readInBackground(), which runs it on a worker thread with a wait cursor, progress text and the
 * shared stop flag. Dialogs and error messages appear on the calling thread, between readings.
 */
#include "EntryIntake.h"

#include "BackgroundLoad.h"
#include "BoxOwner.h"
#include "ColumnDialog.h"
#include "ColumnError.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "FilePaths.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ParticleStore.h"
#include "ReadProgress.h"
#include "VelliskError.h"

#include <QApplication>
#include <QFileInfo>

#include <utility>

namespace {

// A wait cursor while a large file is read.
class BusyCursor
{
public:
    // Override cursors stack, so each one set here needs its own restore; the destructor does that
    // on exceptions too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// A stop left from before does not end the reading; one during it does, and
// stays set for whatever the reading is nested in (a drawing).
class StopDuringReading
{
public:
    // Clears the flag and keeps its old value: with 1 left from before, the reading starts at 0.
    explicit StopDuringReading(std::int32_t &flag) : m_flag(flag), m_before(std::exchange(flag, 0)) {}
    ~StopDuringReading()
    {
        // Still 0 means that no stop came during the reading, so the earlier value returns;
        // otherwise the new stop stands.
        if (m_flag == 0)
            m_flag = m_before;
    }
    StopDuringReading(const StopDuringReading &) = delete;
    StopDuringReading &operator=(const StopDuringReading &) = delete;

private:
    std::int32_t &m_flag;
    std::int32_t m_before;
};

} // namespace

EntryIntake::EntryIntake(QWidget *parent, EventWait &wait, PictureToolBar &bar, std::int32_t &stopFlag)
    : m_parent(parent), m_wait(wait), m_bar(bar), m_stopFlag(stopFlag)
{
}

// Returns false when the reading was stopped, and the caller should then not rely on what read()
// filled in. Errors other than a cancellation pass through to the caller.
bool EntryIntake::readInBackground(const QString &name, const std::function<void()> &read) const
{
    const BusyCursor busy;
    const StopDuringReading stop(m_stopFlag);
    ReadProgress progress;
    const QString shownName = QFileInfo(name).fileName();
    try {
        BackgroundLoad::run(
            [&] {
                const ReadProgress::Watch watch(progress);
                read();
            },
            m_wait, m_bar, [this] { return m_stopFlag != 0; },
            [&] {
                // A negative percentage means that none is known; the status line then shows the
                // name alone.
                const int percent = progress.percent();
                return percent < 0 ? tr("载入 %1").arg(shownName) : tr("载入 %1 %2%").arg(shownName).arg(percent);
            },
            [&] { progress.cancel(); });
    } catch (const ReadProgress::Cancelled &) {
        return false;
    }
    // A stop can also come too late to interrupt read(), which then ends without throwing; that
    // still counts as stopped.
    return !progress.cancelled();
}

QStringList EntryIntake::entriesOf(const QStringList &names, const PointSelection &selection) const
{
    QStringList entries;
    for (const QString &name : names) {
        // A name that is neither a data file nor a particle file is skipped without a message.
        if (FilePaths::IsDataFileName(name)) {
            entries.append(name);
        } else if (ParticleFormats::isParticleFile(name)) {
            entries.append(particlesOf(QFileInfo(name).absoluteFilePath(), selection));
            // A stop ends the reading of the files that follow as well.
            if (m_stopFlag != 0)
                break;
        }
    }
    return entries;
}

FileListModel::Batch EntryIntake::listEntriesOf(const QStringList &names, const PointSelection &selection) const
{
    FileListModel::Batch entries;
    for (const QString &name : names) {
        if (FilePaths::IsDataFileName(name)) {
            entries.merge(FileListModel::Batch({name}));
        } else if (ParticleFormats::isParticleFile(name)) {
            FileListModel::Batch particles;
            // The batch is filled on the worker thread along with the names, so the returned list
            // is not needed here.
            particlesOf(QFileInfo(name).absoluteFilePath(), selection, &particles);
            entries.merge(std::move(particles));
            if (m_stopFlag != 0)
                break;
        }
    }
    return entries;
}

FileListModel::Batch EntryIntake::commandLineEntries(const QStringList &arguments) const
{
    FileListModel::Batch entries;
    // The status line names the first file; the others follow it.
    QString first;
    // Argument 0 is the program's own name, and those beginning with a dash are options.
    for (qsizetype a = 1; a < arguments.size() && first.isEmpty(); ++a) {
        if (!arguments[a].startsWith(QLatin1Char('-')))
            first = arguments[a];
    }
    // If a stop throws out of windowFiles(), nothing is assigned and an empty batch is returned.
    readInBackground(first, [&] { entries = FileListModel::Batch(CommandLine::windowFiles(arguments)); });
    return entries;
}

QStringList EntryIntake::particlesOf(const QString &fileName, const PointSelection &selection,
                                     FileListModel::Batch *batch) const
{
    // Goes round again only after the user has accepted a choice of columns; a choice that still
    // raises ColumnError brings the dialog back. The other paths return or throw.
    for (;;) {
        try {
            QString error;
            QStringList particles; // named there too: a hundred thousand names take a while
            const StepSelection steps = ParticleStore::stepsOf(selection);
            // The worker writes error, particles and the batch by reference; they are read here
            // only after BackgroundLoad has joined it.
            if (!readInBackground(fileName, [&] {
                    const ParticleStore::Loaded loaded = ParticleStore::load(fileName, steps);
                    error = loaded.error;
                    particles = ParticleEntry::allOf(fileName, *loaded.tables);
                    if (batch)
                        *batch = FileListModel::Batch(particles);
                }))
                return {};
            // An error reported with the result, not thrown, is shown but does not discard the
            // particles that were read.
            if (!error.isEmpty())
                ErrorReport::show(error);
            return particles;
        } catch (const ColumnError &e) {
            // The error was raised on the worker and rethrown here, where a dialog can be opened.
            // The wait cursor is already gone, since leaving readInBackground() restored it.
            ColumnDialog dialog(m_parent, fileName, e.headerNames(), ParticleStore::columnsOf(fileName));
            BoxOwner::keepAbove(dialog);
            if (dialog.exec() != QDialog::Accepted)
                return {};
            // Stored under the file's name before the loop calls load() again.
            ParticleStore::setColumns(fileName, dialog.choice());
        } catch (const VelliskError &e) {
            // The empty list lets the callers go on with the next file.
            ErrorReport::show(e.message());
            return {};
        }
    }
}
