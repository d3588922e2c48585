// "导出视频" on the picture window, driven through its real dialogs: the film
// equals the one --render makes with the same settings, the windows and the
// run state are left as they were, and cancelling returns at once and leaves
// nothing behind once the film's thread has ended.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "FilmExport.h"
#include "FilmExportDialog.h"
#include "FilmWriter.h"
#include "GuiDrive.h"
#include "OverlayGroup.h"
#include "SelectionGroup.h"
#include "TrailColourGroup.h"
#include "ModalScript.h"
#include "Player.h"
#include "PlayerControls.h"
#include "PictureToolBar.h"
#include "PictureView.h"

#include "../core/FilmReader.h"
#include "../core/WorkGate.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <thread>

namespace tst_filmexport {

namespace {

const QStringList fixtureNames = {QStringLiteral("c-line.dat"), QStringLiteral("B-arc.DAT"),
                                  QStringLiteral("a-short.dat")};

// Every decoded frame, as a digest of its planes: equal lists are equal films.
QStringList frameDigests(const QString &fileName)
{
    QStringList digests;
    readFilm(fileName, [&](const AVFrame &f) {
        QCryptographicHash hash(QCryptographicHash::Md5);
        const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(f.format));
        for (int plane = 0; plane < 4 && f.data[plane]; ++plane) {
            const bool chroma = plane == 1 || plane == 2;
            const int rows = chroma ? AV_CEIL_RSHIFT(f.height, d->log2_chroma_h) : f.height;
            const int bytes = av_image_get_linesize(AVPixelFormat(f.format), f.width, plane);
            if (d->flags & AV_PIX_FMT_FLAG_PAL && plane == 1) {
                // The palette's colours, not its order, are the picture.
                const QImage rgb = rgbOf(f);
                hash.addData(QByteArrayView(rgb.constBits(), rgb.sizeInBytes()));
                break;
            }
            for (int y = 0; y < rows; ++y)
                hash.addData(QByteArrayView(f.data[plane] + std::ptrdiff_t(y) * f.linesize[plane], bytes));
        }
        digests.append(QString::fromLatin1(hash.result().toHex()));
    });
    return digests;
}

int runRender(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELLISK_BINARY), arguments);
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every file in the folder, hidden ones included, sorted.
QStringList filesOf(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The data files and any others, sorted as filesOf() gives them.
QStringList fixtureAnd(const QStringList &others)
{
    QStringList names = fixtureNames + others;
    names.sort();
    return names;
}

} // namespace

class TestFilmExport : public QObject, protected ShownWindows
{
    Q_OBJECT

    TForm1 *f = nullptr;
    FilmExport *film = nullptr;

    QString path(const QString &name) const { return dataPath(name); }

    void clickExport()
    {
        QWidget *button = m_app->form2->ToolBar->widgetForAction(film->ExportAction);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Answers the save dialog and the options, as the user would; the
    // filter is chosen first and the name typed without its extension.
    void answerDialogs(ModalScript &script, const QString &filter, const QString &name, int fps, int every,
                       int scale, bool overwrite = false)
    {
        script.expect([this](QWidget *w) { return w == film->FileDialog; },
                      [filter, name](QWidget *w) {
                          auto *dialog = static_cast<QFileDialog *>(w);
                          dialog->selectNameFilter(filter);
                          emit dialog->filterSelected(filter);
                          auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                          edit->setText(name);
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                      });
        if (overwrite)
            script.expect([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
                          [](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
        script.expect([this](QWidget *w) { return w == film->OptionsDialog; },
                      [fps, every, scale](QWidget *w) {
                          auto *dialog = static_cast<FilmExportDialog *>(w);
                          dialog->FpsBox->setValue(fps);
                          dialog->EveryBox->setValue(every);
                          dialog->ScaleBox->setValue(scale);
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                      });
    }

    // Films the list to `name` at a frame every 400 steps, the options
    // dialog set by `choose` before OK; waits for the film's end.
    void filmWithOptions(const QString &name, const std::function<void(FilmExportDialog *)> &choose)
    {
        ModalScript script;
        script.expect([this](QWidget *w) { return w == film->FileDialog; },
                      [this, name](QWidget *w) {
                          auto *dialog = static_cast<QFileDialog *>(w);
                          dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path(name));
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                      });
        script.expect([this](QWidget *w) { return w == film->OptionsDialog; },
                      [&choose](QWidget *w) {
                          auto *dialog = static_cast<FilmExportDialog *>(w);
                          dialog->EveryBox->setValue(400);
                          choose(dialog);
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                      });
        m_app->form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app->form2.get()));
        QSignalSpy ended(film, &FilmExport::ended);
        clickExport();
        QVERIFY(script.finished());
        QVERIFY(ended.wait(120000));
        QCOMPARE(m_app->reports, QStringList());
    }

    void listFixture()
    {
        for (const QString &name : fixtureNames) {
            QFile::copy(QStringLiteral(VELLISK_TEST_DATA "/cli/") + name, path(name));
            f->ListView1->addEntry(path(name));
        }
    }

private slots:
    void init()
    {
        openWindows(Ranges::Designed);
        f = &form();
        film = m_app->form2->Export;
        listFixture();
    }
    void cleanup()
    {
        closeWindows();
        f = nullptr;
        film = nullptr;
    }

    void equalsRender_data();
    void equalsRender();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void optionsOpenOnTheirFirstField();
    void optionsTellTheDrawingsLength_data();
    void optionsTellTheDrawingsLength();
    void heldStepIsWhatIsSavedAndFilmed_data();
    void heldStepIsWhatIsSavedAndFilmed();
    void screenSizeFilm();
    void pictureSizeFilm();
    void orbitFromTheDialog();
};

void TestFilmExport::equalsRender_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("labelled"); // a trail, a title, a time label and a legend
    QTest::newRow("GIF beam") << "GIF (*.gif)" << "gif" << true << 1 << "film" << false;
    QTest::newRow("GIF one by one, scale 2") << "GIF (*.gif)" << "gif" << false << 2 << "film" << false;
    // A name too long for the status line: it loses its middle there.
    QTest::newRow("MP4 beam, a long name")
        << "MP4 (*.mp4)" << "mp4" << true << 2 << "flow-around-the-sphere-at-a-reynolds-number-of-forty-second-run"
        << false;
    QTest::newRow("GIF beam, trail and labels") << "GIF (*.gif)" << "gif" << true << 1 << "film" << true;
}

void TestFilmExport::equalsRender()
{
    QFETCH(QString, filter);
    QFETCH(QString, extension);
    QFETCH(bool, beam);
    QFETCH(int, scale);
    QFETCH(QString, name);
    QFETCH(bool, labelled);
    // Settings the film must follow, and some it must ignore: the speed, the
    // snapshots, and the picture on screen.
    if (labelled) {
        f->OptionsBox->click();
        f->TrailColour->TrailEdit->setText(QStringLiteral("5"));
        f->Overlays->TitleEdit->setText(QStringLiteral("Beam"));
        f->Overlays->TimeEdit->setText(QStringLiteral("t = %.2f"));
        f->Overlays->DtEdit->setText(QStringLiteral("0.01"));
        f->Overlays->LegendBox->setChecked(true);
    }
    f->CheckBox3->setChecked(beam);
    f->CheckBox7->setChecked(true);
    f->CheckBox4->setChecked(true);
    f->SeEdit->setText(QStringLiteral("3"));
    f->LabeledEdit4->setText(QStringLiteral("1"));
    f->XSLEdit->setText(QStringLiteral("0.1"));
    m_app->form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->form2.get()));
    const QImage onScreen = m_app->form2->Image1->surface().image();
    const RunState before = f->Run;
    const std::uint8_t reloadBefore = f->ReloadPending;

    // The target exists: the overwrite prompt sees the extension the
    // filter gave the typed name.
    const QString target = path(name + '.' + extension);
    QFile::copy(path(fixtureNames[2]), target);
    ModalScript script;
    answerDialogs(script, filter, path(name), 20, 40, scale, true);
    QSignalSpy ended(film, &FilmExport::ended);
    clickExport();
    QVERIFY(script.finished());
    QCOMPARE(script.unexpected, QStringList());
    QVERIFY(film->running());
    QVERIFY(!film->ExportAction->isEnabled()); // one film at a time
    QVERIFY(ended.wait(120000));
    QCOMPARE(m_app->reports, QStringList());

    const int frames = (beam ? 21 : 3 * 21) + 20;
    QCOMPARE(m_app->form2->ToolBar->status(),
             QStringLiteral("视频已存到 %1：%2 帧，%3 秒")
                 .arg(QDir::toNativeSeparators(target))
                 .arg(frames)
                 .arg(frames / 20.0, 0, 'f', 1));
    QVERIFY(film->ExportAction->isEnabled());
    auto *statusLine = m_app->form2->ToolBar->findChild<QLabel *>(QStringLiteral("PictureStatus"));
    // ... and can be read there, without widening the window.
    QVERIFY(statusLine->isVisible());
    QVERIFY(statusLine->width() >= statusLine->fontMetrics().horizontalAdvance(statusLine->text()));
    QVERIFY2(statusLine->text().startsWith(QStringLiteral("视频已存到 ")) && statusLine->text().endsWith(QStringLiteral(" 秒")),
             qPrintable(statusLine->text()));
    QCOMPARE(statusLine->text().contains(QChar(0x2026)), name.size() > 20); // an ellipsis for the long name only
    QCOMPARE(m_app->form2->width(), PictureSurface::DefaultWidth);
    QCOMPARE(m_app->form2->Image1->surface().image(), onScreen);
    QCOMPARE(f->Run.FileNumber, before.FileNumber);
    QCOMPARE(f->Run.FileColours, before.FileColours);
    QCOMPARE(f->Run.SnapshotInterval, before.SnapshotInterval);
    QCOMPARE(f->Run.FileStride, before.FileStride);
    QCOMPARE(f->Run.XStart, before.XStart);
    QCOMPARE(f->ReloadPending, reloadBefore);
    QCOMPARE(filesOf(m_data->path()), fixtureAnd({name + '.' + extension}));

    const QString rendered = path(QStringLiteral("render.") + extension);
    QStringList arguments{QStringLiteral("--render"), QStringLiteral("--inset"), QStringLiteral("--x-start"),
                          QStringLiteral("0.1"), QStringLiteral("--video"), rendered, QStringLiteral("--fps"),
                          QStringLiteral("20"), QStringLiteral("--every"), QStringLiteral("40"),
                          QStringLiteral("--scale"), QString::number(scale)};
    if (!beam)
        arguments << QStringLiteral("--one-by-one");
    if (labelled)
        arguments << QStringList{"--trail", "5", "--title", "Beam", "--time-label", "t = %.2f", "--dt", "0.01", "--legend"};
    for (const QString &name : fixtureNames)
        arguments << path(name);
    QCOMPARE(runRender(arguments), 0);
    const QStringList fromWindows = frameDigests(target);
    QCOMPARE(fromWindows.size(), frames);
    QCOMPARE(fromWindows, frameDigests(rendered));

    // Remembered for the next export, in the program's settings.
    const QSettings settings(QStringLiteral("Vellisk"), QStringLiteral("Vellisk"));
    QCOMPARE(settings.value(QStringLiteral("FilmExport/fps")).toInt(), 20);
    QCOMPARE(settings.value(QStringLiteral("FilmExport/every")).toInt(), 40);
}

void TestFilmExport::cancelLeavesNothing_data()
{
    QTest::addColumn<bool>("closeMainWindow");
    // The windows are destroyed, as the program's end destroys them, while
    // the cancelled film's encoder is still held.
    QTest::addColumn<bool>("windowsGoneFirst");
    QTest::newRow("Cancel") << false << false;
    QTest::newRow("main window closed") << true << false;
    QTest::newRow("main window closed, windows gone before the encoder") << true << true;
}

void TestFilmExport::cancelLeavesNothing()
{
    QFETCH(bool, closeMainWindow);
    QFETCH(bool, windowsGoneFirst);
    // An encoder held at its first frame, as a slow one is (a frame at
    // scale 4 takes seconds): the film's thread cannot end before it goes on.
    const auto encoder = std::make_shared<WorkGate>();
    FilmWriter::setFrameHook([encoder] { encoder->pass(); });
    const auto unhook = qScopeGuard([encoder] {
        encoder->open();
        FilmWriter::setFrameHook({});
    });
    // A long film: every step at scale 4.
    ModalScript script;
    answerDialogs(script, QStringLiteral("MP4 (*.mp4)"), path(QStringLiteral("long")), 25, 1, 4);
    QSignalSpy ended(film, &FilmExport::ended);
    clickExport();
    QVERIFY(script.finished());
    QVERIFY(film->running());
    QTRY_VERIFY(film->ProgressDialog->isVisible());
    QTRY_VERIFY(film->ProgressDialog->value() > 0);
    QTRY_COMPARE(encoder->arrived(), 1);
    // The film is being written, without a name beside the data.
    QCOMPARE(filesOf(m_data->path()), fixtureAnd({}));
    if (closeMainWindow) {
        f->close();
    } else {
        auto *cancel = film->ProgressDialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    // Back at once, with the encoder still held: nothing waited for the thread.
    QCOMPARE(encoder->arrived(), 1);
    QVERIFY(!encoder->timedOut());
    QCOMPARE(ended.size(), 1);
    QVERIFY(!film->running());
    QVERIFY(!film->ProgressDialog->isVisible());
    QCOMPARE(m_app->form2->ToolBar->status(), QStringLiteral("已取消导出视频"));
    QVERIFY(film->ExportAction->isEnabled());
    QCOMPARE(film->Cancelled.count(), 1);
    // The thread goes on, and its unnamed film never gets a name.
    QCOMPARE(filesOf(m_data->path()), fixtureAnd({}));

    if (windowsGoneFirst) {
        // The encoder goes on a little after the windows begin to go; their
        // end waits for the film's thread, which removes the film.
        std::thread slowEncoder([encoder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            encoder->open();
        });
        m_app.reset();
        slowEncoder.join();
        film = nullptr;
        QCOMPARE(filesOf(m_data->path()), fixtureAnd({}));
        QVERIFY(!encoder->timedOut());
        return;
    }
    encoder->open();
    // Not a signal wait: once the main window has closed, the program is
    // quitting and a nested event loop would return at once.
    QTRY_COMPARE_WITH_TIMEOUT(film->Cancelled.count(), 0, 120000);
    QCOMPARE(filesOf(m_data->path()), fixtureAnd({}));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!encoder->timedOut());
}

void TestFilmExport::optionsOpenOnTheirFirstField()
{
    // The user tabs to Cancel and presses Enter; at the next export, Enter
    // must start the film, not cancel it unseen.
    FilmExportDialog *dialog = film->OptionsDialog;
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    for (int time = 0; time < 2; ++time) {
        dialog->prepareFor(path(QStringLiteral("f.gif")));
        dialog->open();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        if (time == 0) {
            QTest::keyClick(dialog, Qt::Key_Tab); // to the interval
            QTest::keyClick(dialog, Qt::Key_Tab); // to the scale
            QTest::keyClick(dialog, Qt::Key_Tab); // to the size
            QTest::keyClick(dialog, Qt::Key_Tab); // to OK
            QTest::keyClick(dialog, Qt::Key_Tab); // to Cancel
            QCOMPARE(dialog->focusWidget(), buttons->button(QDialogButtonBox::Cancel));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        } else {
            QCOMPARE(dialog->focusWidget(), dialog->FpsBox);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        }
        QTRY_VERIFY(!dialog->isVisible());
    }
}

void TestFilmExport::optionsTellTheDrawingsLength_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("lengths"); // a frame every step, then every second step
    const QString whole = QStringLiteral("第 0 – 800 步，整个绘图");
    QTest::newRow("data files one by one") << false << false << whole
                                           << QStringList{"2413 帧，241.3 秒", "1213 帧，121.3 秒"};
    QTest::newRow("data files in a beam") << false << true << whole
                                          << QStringList{"811 帧，81.1 秒", "411 帧，41.1 秒"};
    const QString three = QStringLiteral("第 0 – 2 步，整个绘图");
    QTest::newRow("a table's particles one by one") << true << false << three
                                                    << QStringList{"16 帧，1.6 秒", "14 帧，1.4 秒"};
    QTest::newRow("a table's particles in a beam") << true << true << three
                                                   << QStringList{"13 帧，1.3 秒", "12 帧，1.2 秒"};
}

// The options tell the steps and the length of the film the drawing makes:
// a table of three steps is filmed for three steps, not for a data file's 801.
void TestFilmExport::optionsTellTheDrawingsLength()
{
    QFETCH(bool, table);
    QFETCH(bool, beam);
    QFETCH(QString, steps);
    QFETCH(QStringList, lengths);
    if (table) {
        const QString csv = path(QStringLiteral("t.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("id,step,x,y\n1,0,0.4,0.4\n1,1,0.5,0.5\n1,2,0.6,0.6\n2,0,0.5,0.4\n2,1,0.6,0.5\n");
        file.close();
        f->ListView1->clear();
        f->ListView1->addEntry(csv + QStringLiteral(" · 1"));
        f->ListView1->addEntry(csv + QStringLiteral(" · 2"));
    }
    f->CheckBox3->setChecked(beam);
    QStringList shown;
    ModalScript script;
    script.expect([this](QWidget *w) { return w == film->FileDialog; },
                  [this](QWidget *w) {
                      auto *dialog = static_cast<QFileDialog *>(w);
                      dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path("l.gif"));
                      dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                  });
    script.expect([this](QWidget *w) { return w == film->OptionsDialog; },
                  [&shown](QWidget *w) {
                      auto *dialog = static_cast<FilmExportDialog *>(w);
                      dialog->FpsBox->setValue(10);
                      dialog->EveryBox->setValue(1);
                      shown << dialog->StepsLabel->text() << dialog->LengthLabel->text();
                      dialog->EveryBox->setValue(2);
                      shown << dialog->LengthLabel->text();
                      dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
                  });
    clickExport();
    QVERIFY(script.finished());
    QCOMPARE(script.unexpected, QStringList());
    QCOMPARE(m_app->reports, QStringList());
    QCOMPARE(shown, QStringList({steps}) + lengths);
}

using namespace GuiDrive;

void TestFilmExport::heldStepIsWhatIsSavedAndFilmed_data()
{
    QTest::addColumn<bool>("whileRunning");
    QTest::addColumn<int>("step");
    QTest::newRow("paused while drawing") << true << 10;
    QTest::newRow("rewound after the end") << false << 5;
}

// "存图" and "导出视频" take the step the player holds: the saved picture and
// the film's last frame, drawn afresh up to that step, are the picture shown.
void TestFilmExport::heldStepIsWhatIsSavedAndFilmed()
{
    QFETCH(bool, whileRunning);
    QFETCH(int, step);
    f->ListView1->clear();
    const QString data = path(QStringLiteral("row.dat"));
    writePoints(data, rowPath(100));
    f->ListView1->addEntry(data);
    usePixelWorld(*f);
    f->CheckBox3->setChecked(true);
    f->LabeledEdit4->setText(QStringLiteral("2000"));
    m_app->form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->form2.get()));
    Player *player = m_app->form2->player();
    const QString saved = path(QStringLiteral("held.png"));
    const QString gif = path(QStringLiteral("held.gif"));

    QString stepsShown;
    QImage shown;
    bool saveOffWhilePlaying = false;
    auto saveAndFilm = [&] {
        shown = picture().copy();
        QVERIFY(f->SpeedButton2->isEnabled());
        QStringList unexpected;
        {
            ModalScript script;
            script.expect([this](QWidget *w) { return w == f->SavePictureDialog1(); },
                          [saved](QWidget *w) {
                              auto *dialog = static_cast<QFileDialog *>(w);
                              dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(saved);
                              dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                          });
            script.expect([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
                          [](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
            QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
            QVERIFY(script.finished());
            unexpected = script.unexpected;
        }
        ModalScript filming;
        filming.expect([this](QWidget *w) { return w == film->FileDialog; },
                       [gif](QWidget *w) {
                           auto *dialog = static_cast<QFileDialog *>(w);
                           dialog->selectNameFilter(QStringLiteral("GIF (*.gif)"));
                           emit dialog->filterSelected(QStringLiteral("GIF (*.gif)"));
                           dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(gif);
                           dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                       });
        filming.expect([this](QWidget *w) { return w == film->OptionsDialog; },
                       [&stepsShown](QWidget *w) {
                           auto *dialog = static_cast<FilmExportDialog *>(w);
                           stepsShown = dialog->StepsLabel->text();
                           dialog->EveryBox->setValue(1);
                           dialog->ScaleBox->setValue(1);
                           dialog->SizeBox->setCurrentIndex(0);
                           dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                       });
        QSignalSpy ended(film, &FilmExport::ended);
        clickExport();
        QVERIFY(filming.finished());
        QVERIFY(ended.wait(120000));
        QCOMPARE(filming.unexpected + unexpected, QStringList());
    };

    if (whileRunning) {
        PumpHook hook([&, done = false]() mutable {
            if (done)
                return;
            if (player->log().liveStep() == 3)
                saveOffWhilePlaying = !f->SpeedButton2->isEnabled();
            if (player->log().liveStep() != step)
                return;
            done = true;
            player->pause();
            saveAndFilm();
            player->play();
        });
        QTest::mouseClick(f->SpeedButton3, Qt::LeftButton);
        QVERIFY(saveOffWhilePlaying);
    } else {
        QTest::mouseClick(f->SpeedButton3, Qt::LeftButton);
        m_app->form2->playerControls()->firstAction()->trigger();
        for (int k = 0; k < step; ++k)
            m_app->form2->playerControls()->forwardAction()->trigger();
        saveAndFilm();
    }
    QCOMPARE(m_app->reports, QStringList());
    QCOMPARE(stepsShown, QStringLiteral("第 0 – %1 步，到所显示的一步").arg(step));
    QCOMPARE(stepsOnRow(100, fileRgb(0), shown), step + 1);
    const QImage savedImage = QImage(saved).convertToFormat(QImage::Format_RGB32);
    QVERIFY(savedImage == shown);
    std::vector<QImage> frames;
    const FilmInfo info = readFilm(gif, [&](const AVFrame &frame) { frames.push_back(rgbOf(frame)); });
    QCOMPARE(info.frames, step + 1 + 25); // steps 0 to the held one, and a second held
    QVERIFY(frames.back() == shown);
}

// A screen size in the dialog makes the film that size, as --size does.
void TestFilmExport::screenSizeFilm()
{
    bool scaleOff = false;
    filmWithOptions("s.mp4", [&scaleOff](FilmExportDialog *dialog) {
        QCOMPARE(dialog->SizeBox->count(), 4);
        dialog->SizeBox->setCurrentIndex(dialog->SizeBox->findData(QSize(1920, 1080)));
        scaleOff = !dialog->ScaleBox->isEnabled();
    });
    QVERIFY(scaleOff);
    const FilmInfo info = readFilm(path("s.mp4"));
    QCOMPARE(QSize(info.width, info.height), QSize(1920, 1080));
    // The choice is offered again.
    QCOMPARE(FilmExportDialog(nullptr).frameSize(), QSize(1920, 1080));
}

// A picture size in the dialog draws the film's pictures at that size, as
// --picture-size does: the film is that size, neither scaled nor framed.
void TestFilmExport::pictureSizeFilm()
{
    bool othersOff = false;
    filmWithOptions("p.gif", [&othersOff](FilmExportDialog *dialog) {
        dialog->ScaleBox->setValue(2);
        dialog->PictureSizeBox->setCurrentIndex(dialog->PictureSizeBox->findData(QSize(1280, 720)));
        othersOff = !dialog->ScaleBox->isEnabled() && !dialog->SizeBox->isEnabled();
    });
    QVERIFY(othersOff);
    const FilmInfo info = readFilm(path("p.gif"));
    QCOMPARE(QSize(info.width, info.height), QSize(1280, 720));
    // The choice is offered again; the designed size is the first offer.
    FilmExportDialog again(nullptr);
    QCOMPARE(again.pictureSize(), QSize(1280, 720));
    QCOMPARE(again.PictureSizeBox->itemData(0).toSize(), QSize());
    FilmExportDialog::settings().remove(QStringLiteral("FilmExport/pictureSize"));
}

// A drawing seen in a view is offered 转动: the film turns the view a frame
// a degree, the frame interval set aside; a plane is not offered it.
void TestFilmExport::orbitFromTheDialog()
{
    m_app->form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->form2.get()));
    for (const bool view : {false, true}) {
        if (view) {
            f->OptionsBox->click();
            f->Selection->ViewBox->setCurrentIndex(1);
            f->Selection->ViewAnglesEdit->setText(QStringLiteral("30,20"));
        }
        ModalScript script;
        script.expect([this](QWidget *w) { return w == film->FileDialog; },
                      [this](QWidget *w) {
                          auto *dialog = static_cast<QFileDialog *>(w);
                          dialog->selectNameFilter(QStringLiteral("GIF (*.gif)"));
                          emit dialog->filterSelected(QStringLiteral("GIF (*.gif)"));
                          dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path("orbit"));
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                      });
        bool offered = !view;
        script.expect([this](QWidget *w) { return w == film->OptionsDialog; },
                      [&offered, view](QWidget *w) {
                          auto *dialog = static_cast<FilmExportDialog *>(w);
                          offered = dialog->OrbitBox->isEnabled();
                          dialog->FpsBox->setValue(10);
                          dialog->OrbitBox->setValue(3);
                          if (view)
                              QCOMPARE(dialog->EveryBox->isEnabled(), false);
                          dialog->findChild<QDialogButtonBox *>()->button(
                              view ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
                      });
        clickExport();
        QVERIFY(script.finished());
        QCOMPARE(offered, view);
    }
    QSignalSpy ended(film, &FilmExport::ended);
    QVERIFY(ended.wait(120000));
    QCOMPARE(m_app->reports, QStringList());
    // Three turning frames and a second's hold at 10 frames a second.
    std::vector<QImage> frames;
    readFilm(path("orbit.gif"), [&](const AVFrame &frame) { frames.push_back(rgbOf(frame)); });
    QCOMPARE(int(frames.size()), 3 + 10);
    QVERIFY(frames[0] != frames[1] && frames[1] != frames[2]);
}

VELLISK_TEST_MAIN(TestFilmExport)

} // namespace tst_filmexport

#include "tst_filmexport.moc"
