// The save-picture command "存图", driven through its real save dialog and
// the prompts it raises: the format follows the name's extension, else the
// selected type, whose extension a bare name gets before any prompt; the
// type is remembered, and failures are reported.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "ModalScript.h"

#include "PictureView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <functional>

namespace tst_savepicture {

namespace {

const QString JpegFilter = QStringLiteral("JPEG Image File (*.jpg)");
const QString BmpFilter = QStringLiteral("Bitmaps (*.bmp)");
const QString PngFilter = QStringLiteral("PNG Image File (*.png)");
const QString SvgFilter = QStringLiteral("SVG Vector Figure (*.svg)");
const QString PdfFilter = QStringLiteral("PDF Vector Figure (*.pdf)");

QByteArray head(const QString &path, int n)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(n);
}

} // namespace

class TestSavePicture : public QObject, protected ShownWindows
{
    Q_OBJECT

    TForm1 *f = nullptr;

    QString path(const QString &name) const { return dataPath(name); }

    // The picture window up with a mark of its own on the picture.
    void showPicture()
    {
        m_app->form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app->form2.get()));
        m_app->form2->Image1->surface().edit(QRect(100, 200, 50, 25), [](QImage &picture) {
            for (int i = 0; i < 50; ++i)
                picture.setPixel(100 + i, 200 + i / 2, qRgb(200, 30 + i, 60));
        });
    }

    void clickSave() { QTest::mouseClick(f->SpeedButton2, Qt::LeftButton); }

    // Fills the save dialog (filter first: choosing a filter rewrites the
    // extension of a name already typed) and accepts it.
    void fillAndAccept(ModalScript &script, const QString &filter, const QString &name,
                       std::function<void(QFileDialog *)> before = {})
    {
        script.expect([this](QWidget *w) { return w == f->SavePictureDialog1(); },
                      [filter, name, before](QWidget *w) {
                          auto *dialog = static_cast<QFileDialog *>(w);
                          if (!filter.isEmpty())
                              dialog->selectNameFilter(filter);
                          auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                          edit->setFocus();
                          edit->setText(name);
                          if (before)
                              before(dialog);
                          // As the user does: the dialog's own Save button.
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                      });
    }

    void cancel(ModalScript &script, std::function<void(QFileDialog *)> before = {})
    {
        script.expect([this](QWidget *w) { return w == f->SavePictureDialog1(); },
                      [before](QWidget *w) {
                          auto *dialog = static_cast<QFileDialog *>(w);
                          if (before)
                              before(dialog);
                          dialog->reject();
                      });
    }

    // Answers the next message box; its text goes to *text when given.
    static void answer(ModalScript &script, QMessageBox::StandardButton button, QString *text = nullptr,
                       std::function<void()> before = {})
    {
        script.expect([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
                      [button, text, before](QWidget *w) {
                          auto *box = static_cast<QMessageBox *>(w);
                          if (text)
                              *text = box->text();
                          if (before)
                              before();
                          box->button(button)->click();
                      });
    }

    // One whole save of a new file under the given filter.
    void saveAs(const QString &filter, const QString &name)
    {
        ModalScript script;
        fillAndAccept(script, filter, name);
        answer(script, QMessageBox::Yes);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
    }

    void snapshotSeries()
    {
        f->SeEdit->setText(QStringLiteral("1000")); // one snapshot, at the first step
        f->CheckBox4->setChecked(true);
        f->DrawFile(path(QStringLiteral("series.dat")));
        f->CheckBox4->setChecked(false);
        QVERIFY(QFile::exists(path(QStringLiteral("series.dat001.jpg"))));
    }

private slots:
    void init()
    {
        openWindows(Ranges::Designed);
        f = &form();
    }
    void cleanup()
    {
        closeWindows();
        f = nullptr;
    }

    // A name's own extension (.jpg, .jpeg, .bmp, .png, any case) decides the
    // format whatever the type; a name without one, or with another, gets the
    // selected type's extension, before the create prompt, which names the
    // final file.
    void formatFollowsNameThenType_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        const QByteArray jpeg("\xFF\xD8"), bmp("BM"), png("\x89PNG");
        QTest::newRow("BMP type, name pic.jpg") << BmpFilter << "pic.jpg" << "pic.jpg" << jpeg;
        QTest::newRow("JPEG type, name pic.bmp") << JpegFilter << "pic.bmp" << "pic.bmp" << bmp;
        QTest::newRow("BMP type, no extension") << BmpFilter << "plain" << "plain.bmp" << bmp;
        QTest::newRow("JPEG type, no extension") << JpegFilter << "plain" << "plain.jpg" << jpeg;
        QTest::newRow("PNG type, no extension") << PngFilter << "plain" << "plain.png" << png;
        QTest::newRow("PNG type, name PIC.JPEG") << PngFilter << "PIC.JPEG" << "PIC.JPEG" << jpeg;
        QTest::newRow("JPEG type, name pic.Png") << JpegFilter << "pic.Png" << "pic.Png" << png;
        // An extension of no picture type would hide what the file is.
        QTest::newRow("BMP type, other extension") << BmpFilter << "pic.v2" << "pic.v2.bmp" << bmp;
        QTest::newRow("JPEG type, name fig.tif") << JpegFilter << "fig.tif" << "fig.tif.jpg" << jpeg;
        QTest::newRow("PNG type, name fig.png.txt") << PngFilter << "fig.png.txt" << "fig.png.txt.png" << png;
    }
    void formatFollowsNameThenType()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        showPicture();
        ModalScript script;
        QString prompt;
        fillAndAccept(script, filter, path(typed));
        answer(script, QMessageBox::Yes, &prompt);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QVERIFY2(prompt.contains(path(written)), qPrintable(prompt));

        QCOMPARE(head(path(written), magic.size()), magic);
        const QImage picture = m_app->form2->Image1->surface().image();
        const QImage read(path(written));
        QCOMPARE(read.size(), picture.size());
        if (magic != "\xFF\xD8")
            QCOMPARE(read.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(m_app->reports, QStringList());
    }

    // SVG and PDF figures follow the name or the type as pictures do; the
    // figure holds the file drawn as one path.
    void vectorFigureFollowsNameThenType_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("SVG type, no extension") << SvgFilter << "fig" << "fig.svg" << QByteArray("<?xml");
        QTest::newRow("PDF type, no extension") << PdfFilter << "fig" << "fig.pdf" << QByteArray("%PDF-");
        QTest::newRow("JPEG type, name fig.SVG") << JpegFilter << "fig.SVG" << "fig.SVG" << QByteArray("<?xml");
        QTest::newRow("SVG type, name fig.pdf") << SvgFilter << "fig.pdf" << "fig.pdf" << QByteArray("%PDF-");
        QTest::newRow("PDF type, name fig.png") << PdfFilter << "fig.png" << "fig.png" << QByteArray("\x89PNG");
        QTest::newRow("SVG type, name fig.eps") << SvgFilter << "fig.eps" << "fig.eps.svg" << QByteArray("<?xml");
    }
    void vectorFigureFollowsNameThenType()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        QDir().mkpath(path("data"));
        QFile data(path("data/line.dat"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        for (int k = 0; k < 801; ++k)
            data.write(QByteArray::number(0.3 + k * 0.001) + " 0.6 0\n");
        data.close();
        f->DrawFile(data.fileName());
        ModalScript script;
        fillAndAccept(script, filter, path(typed));
        answer(script, QMessageBox::Yes);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(m_app->reports, QStringList());
        QCOMPARE(head(path(written), magic.size()), magic);
        if (magic == "<?xml") {
            QFile svg(path(written));
            QVERIFY(svg.open(QIODevice::ReadOnly));
            QCOMPARE(svg.readAll().count("<path"), 1);
        }
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), QStringList{written});
    }

    // The user types a bare name first and then picks the type from the
    // dialog's list: the name gets the picked type's extension before the
    // dialog asks anything, so an existing file of that name is not replaced
    // unasked, and a new one is announced under its final name.
    void typePickedAfterTheName_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("new file: create prompt") << false;
        QTest::newRow("existing file: overwrite question") << true;
    }
    void typePickedAfterTheName()
    {
        QFETCH(bool, exists);
        showPicture();
        const QString final = path(QStringLiteral("plain.bmp"));
        if (exists) {
            QFile old(final);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ModalScript script;
        QString question;
        script.expect([this](QWidget *w) { return w == f->SavePictureDialog1(); },
                      [this](QWidget *w) {
                          auto *dialog = static_cast<QFileDialog *>(w);
                          auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                          edit->setFocus();
                          edit->setText(path(QStringLiteral("plain")));
                          auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                          types->setFocus();
                          QTest::keyClick(types, Qt::Key_Down); // JPEG to BMP, as the user picks it
                          QCOMPARE(dialog->selectedNameFilter(), BmpFilter);
                          dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
                      });
        answer(script, QMessageBox::Yes, &question);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QVERIFY2(question.contains(QStringLiteral("plain.bmp")), qPrintable(question));
        QCOMPARE(head(final, 2), QByteArray("BM"));
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), QStringList{QStringLiteral("plain.bmp")});
        QCOMPARE(m_app->reports, QStringList());
    }

    // The type is remembered between runs, and a bare name typed at the next
    // run gets its extension; a snapshot series changes nothing of it.
    void typeIsRemembered_data()
    {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("at start") << QStringList{} << "jpg";
        QTest::newRow("after a BMP save") << QStringList{"bmp"} << "bmp";
        QTest::newRow("after a JPEG save") << QStringList{"bmp", "jpg"} << "jpg";
        QTest::newRow("after a PNG save") << QStringList{"png"} << "png";
        QTest::newRow("after a BMP save and a snapshot series") << QStringList{"bmp", "snapshot"} << "bmp";
    }
    void typeIsRemembered()
    {
        QFETCH(QStringList, history);
        QFETCH(QString, suffix);
        showPicture();
        const QHash<QString, QString> filters = {{"jpg", JpegFilter}, {"bmp", BmpFilter}, {"png", PngFilter}};
        int n = 0;
        for (const QString &step : history) {
            if (step == "snapshot")
                snapshotSeries();
            else
                saveAs(filters.value(step), path(QStringLiteral("pic%1.%2").arg(++n).arg(step)));
        }

        saveAs(QString(), path(QStringLiteral("next")));
        QVERIFY(QFile::exists(path("next." + suffix)));
        QCOMPARE(f->SavePictureDialog1()->selectedNameFilter(), filters.value(suffix));
        QCOMPARE(m_app->reports, QStringList());
    }

    // Right after start-up the button is enabled while the picture window is
    // still hidden; the click shows no dialog and writes nothing.
    void hiddenPictureWindowShowsNoDialog()
    {
        QVERIFY(f->SpeedButton2->isEnabled());
        QVERIFY(!m_app->form2->isVisible());
        ModalScript script;
        clickSave();
        QTest::qWait(30); // long enough for the script to see a dialog
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(m_app->reports, QStringList());
    }

    void pictureWindowClosedWhileTheDialogIsOpen()
    {
        showPicture();
        ModalScript script;
        fillAndAccept(script, JpegFilter, path(QStringLiteral("gone.jpg")),
                      [this](QFileDialog *) { m_app->form2->close(); });
        answer(script, QMessageBox::Yes);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QVERIFY(!QFile::exists(path(QStringLiteral("gone.jpg"))));
        QCOMPARE(m_app->reports, QStringList());
    }

    void dialogKeepsNameAndFilter()
    {
        showPicture();
        saveAs(BmpFilter, path(QStringLiteral("keep.bmp")));
        ModalScript script;
        QString shownName, shownFilter;
        QStringList shownFiles;
        cancel(script, [&](QFileDialog *dialog) {
            shownName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            shownFilter = dialog->selectedNameFilter();
            shownFiles = dialog->selectedFiles();
        });
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(shownName, QStringLiteral("keep.bmp"));
        QCOMPARE(shownFilter, BmpFilter);
        QCOMPARE(shownFiles, QStringList{path(QStringLiteral("keep.bmp"))});
    }

    void cancelWritesNothing()
    {
        showPicture();
        ModalScript script;
        cancel(script, [this](QFileDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path(QStringLiteral("no.jpg")));
        });
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(m_app->reports, QStringList());
    }

    // Answering "No" to the create prompt goes back to the dialog.
    void createPrompt_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no, then cancel") << false;
    }
    void createPrompt()
    {
        QFETCH(bool, yes);
        showPicture();
        const QString name = path(QStringLiteral("new.jpg"));
        ModalScript script;
        QString prompt;
        fillAndAccept(script, JpegFilter, name);
        answer(script, yes ? QMessageBox::Yes : QMessageBox::No, &prompt);
        if (!yes)
            cancel(script);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QVERIFY2(prompt.contains(name), qPrintable(prompt));
        QCOMPARE(QFile::exists(name), yes);
    }

    // An existing file is not replaced without the dialog's own question,
    // and it raises no create prompt.
    void overwritePrompt_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no, then cancel") << false;
    }
    void overwritePrompt()
    {
        QFETCH(bool, yes);
        showPicture();
        const QString name = path(QStringLiteral("old.jpg"));
        {
            QFile old(name);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ModalScript script;
        QString question;
        fillAndAccept(script, JpegFilter, name);
        answer(script, yes ? QMessageBox::Yes : QMessageBox::No, &question);
        if (!yes)
            cancel(script);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QVERIFY2(question.contains(QStringLiteral("old.jpg")) && question.contains(QStringLiteral("exists")),
                 qPrintable(question));
        QCOMPARE(head(name, 3), yes ? QByteArray("\xFF\xD8\xFF") : QByteArray("old"));
        QCOMPARE(m_app->reports, QStringList());
    }

    void failingWriteIsReported_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("under a regular file") << "plain.txt/pic.jpg" << "";
        // The name turns into a folder while the create prompt is open.
        QTest::newRow("name became a folder") << "late.jpg" << "late.jpg";
    }
    void failingWriteIsReported()
    {
        QFETCH(QString, typed);
        QFETCH(QString, obstacle);
        showPicture();
        {
            QFile plain(path(QStringLiteral("plain.txt")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        ModalScript script;
        fillAndAccept(script, JpegFilter, path(typed));
        answer(script, QMessageBox::Yes, nullptr, [&] {
            if (!obstacle.isEmpty())
                QDir(m_data->path()).mkdir(obstacle);
        });
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(m_app->reports, QStringList{"Cannot create file " + path(typed) + "."});
        // Nothing but the plain file, not even a temporary one.
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain.txt"});
        QVERIFY(f->SpeedButton2->isEnabled());
    }

    // A folder's name opens that folder in the dialog, which stays open.
    void folderNameOpensTheFolder()
    {
        showPicture();
        QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("sub")));
        ModalScript script;
        fillAndAccept(script, JpegFilter, path(QStringLiteral("sub")));
        QString shownDirectory;
        fillAndAccept(script, JpegFilter, QStringLiteral("in-sub.jpg"),
                      [&](QFileDialog *dialog) { shownDirectory = dialog->directory().absolutePath(); });
        answer(script, QMessageBox::Yes);
        clickSave();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(shownDirectory, path(QStringLiteral("sub")));
        QCOMPARE(head(path(QStringLiteral("sub/in-sub.jpg")), 2), QByteArray("\xFF\xD8"));
        QCOMPARE(m_app->reports, QStringList());
    }
};

VELLISK_TEST_MAIN(TestSavePicture)

} // namespace tst_savepicture

#include "tst_savepicture.moc"
