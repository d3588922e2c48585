#pragma once

#include "CancelledFilms.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class FilmExportDialog;
class FilmJob;
class PictureToolBar;
class QAction;
class QuietFileDialog;
class QProgressDialog;
class WindowsHost;

// "导出视频" on the picture window's bar: asks for the film's name and
// options, then films what "全绘" would draw now on a thread of its own,
// showing its progress in a dialog that leaves every window usable. One
// film at a time; Cancel, or closing the main window, ends it at once and
// its thread leaves no file behind when it has finished its frame. The
// bar's status line tells where the film went.
class FilmExport : public QObject
{
    Q_OBJECT
public:
    // `host` tells what "全绘" would draw; closing `mainWindow` ends a film.
    FilmExport(PictureToolBar *bar, QWidget *window, WindowsHost &host, QWidget *mainWindow);
    ~FilmExport() override;

    QAction *ExportAction;
    // Made when first asked for: start-up reads no folder.
    QuietFileDialog *FileDialog = nullptr;
    FilmExportDialog *OptionsDialog;
    QProgressDialog *ProgressDialog;

    bool running() const { return m_job != nullptr; }
    // The click: asks, then starts the film and returns at once.
    void start();
    // Ends a running film and returns at once; nothing of it is left once
    // its thread has ended (see Cancelled).
    void cancel();

    // The cancelled films whose threads are still ending.
    CancelledFilms Cancelled;

signals:
    // A film has been completed, failed or been cancelled.
    void ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuietFileDialog *fileDialog();
    QString askFileName();
    void poll();
    void end(const QString &status);

    PictureToolBar *m_bar;
    WindowsHost &m_host;
    QWidget *m_mainWindow;
    std::unique_ptr<FilmJob> m_job;
    QString m_fileName;
    int m_fps = 0;
    QTimer m_poll;
    QElapsedTimer m_clock;
};
