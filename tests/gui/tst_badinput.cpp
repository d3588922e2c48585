// What users feed the program by mistake: binary files, huge files, endless
// lines, FIFOs and folders named like data files, names that are not valid in
// the file-name encoding. Each has its outcome; none may crash, hang or lose
// anything.

#include "TestProgram.h"
#include "TestFiles.h"
#include "AppFixture.h"
#include "FileDrop.h"
#include "FilePaths.h"
#include "PlotFrame.h"
#include "PlotMap.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_badinput {

class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void drawingsGetThroughBadFiles_data();
    void drawingsGetThroughBadFiles();
    void undecodableNamesAreNeverTaken();
    void undecodableNameOnTheCommandLine();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

QByteArray rows(int points, const QByteArray &point = "0.5 0.6")
{
    QByteArray data;
    for (int k = 0; k < points; ++k)
        data += point + " 0\n";
    return data;
}

// Pixels that differ from a bare frame drawn with the same fields.
int drawnPixels(const QImage &image)
{
    PictureSurface frame(image.size());
    PlotFrame::draw(frame, PanelTexts(), false);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != frame.image().pixel(x, y);
    }
    return n;
}

} // namespace

void BadInputTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void BadInputTest::drawingsGetThroughBadFiles_data()
{
    QTest::addColumn<bool>("beam");
    QTest::newRow("beam") << true;
    QTest::newRow("one by one") << false;
}

// A list of every kind of bad file around one good one: the drawing runs to
// its end, the good file is drawn, the rest give no points.
void BadInputTest::drawingsGetThroughBadFiles()
{
    QFETCH(bool, beam);

    std::mt19937 random(7);
    QByteArray binary(64 * 1024, '\0');
    for (char &b : binary)
        b = char(random());
    writeFile(path(QStringLiteral("binary.dat")), binary);
    writeFile(path(QStringLiteral("longline.dat")), QByteArray(4 * 1024 * 1024, '7') + "e-6000000 1 2\n");
    writeFile(path(QStringLiteral("spaces.dat")), QByteArray(3 * 1024 * 1024, ' ') + rows(3, "0.9 0.9"));
    {
        // 2 GB, almost all of it a hole: only the first points are ever read.
        QFile f(path(QStringLiteral("huge.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rows(801, "0.4 0.4"));
        QVERIFY(f.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.dat"))).constData(), 0600) == 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.dat")));
    writeFile(path(QStringLiteral("good.dat")), rows(801));

    AppFixture app;
    Form1->show();
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        Form1->ListView1->addEntry(path(name));
    Form1->CheckBox3->setChecked(beam);
    QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);

    QVERIFY2(app.reports.isEmpty(), qPrintable(app.reports.join(QLatin1Char('\n'))));
    QVERIFY(Form1->SpeedButton3->isEnabled());
    // "good.dat" stands at a fixed list position; its one point is drawn in
    // that position's colour.
    int goodAt = 0;
    while (Form1->ListView1->captionAt(goodAt) != path(QStringLiteral("good.dat")))
        ++goodAt;
    const QImage &picture = Form2->Image1->surface().image();
    const PlotMap plot(picture.width(), picture.height(), 0.2f, 1.3f, 0.2f, 1.3f);
    const QPoint at = *plot.map(0.5f, 0.6f);
    QCOMPARE(picture.pixel(at), toRgb(paletteColour(goodAt)));
    // The binary file may hold a number or two by chance; nothing else draws.
    QCOMPARE(picture.pixel(*plot.map(0.4f, 0.4f)), toRgb(paletteColour(goodAt + 1)));
    QCOMPARE(picture.pixel(*plot.map(0.9f, 0.9f)), toRgb(paletteColour(goodAt + 3)));
    // The binary file may hold a number or two by chance; nothing else draws.
    QVERIFY(drawnPixels(picture) <= 7);
}

// A name whose bytes are not valid UTF-8 could only be opened as some other
// file: drops leave it out on both windows.
void BadInputTest::undecodableNamesAreNeverTaken()
{
    const QByteArray bytes = QFile::encodeName(m_dir->path()) + "/caf\xe9.dat";
    {
        const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        const QByteArray data = rows(5);
        QCOMPARE(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
        ::close(fd);
    }
    QVERIFY(!FilePaths::decodeName(bytes));
    QVERIFY(FilePaths::decodeName(QFile::encodeName(path(QStringLiteral("caf\u00e9.dat")))));

    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"))),
                  QUrl::fromLocalFile(path(QStringLiteral("ok.dat")))});
    QCOMPARE(FileDrop::fileNames(&data), QStringList{path(QStringLiteral("ok.dat"))});

    AppFixture app;
    Form1->WMDropFiles(FileDrop::fileNames(&data));
    QCOMPARE(Form1->ListView1->entryCount(), 1);
    QVERIFY(!FilePaths::isFaithfulName(QFile::decodeName(bytes)));
    ::unlink(bytes.constData());
}

void BadInputTest::undecodableNameOnTheCommandLine()
{
    const QByteArray bytes = QFile::encodeName(m_dir->path()) + "/caf\xe9.dat";
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The shell hands the raw bytes over; Qt's own argument list could not.
    QProcess run;
    run.setProgram(QStringLiteral("/bin/sh"));
    run.setArguments({QStringLiteral("-c"),
                      QStringLiteral("exec '%1' --check \"$(printf '%2/caf\\351.dat')\"")
                          .arg(QStringLiteral(VELLISK_BINARY), m_dir->path())});
    run.start();
    QVERIFY(run.waitForFinished(20000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("not a valid name in the file-name encoding")), qPrintable(err));
    QVERIFY(run.exitCode() != 0);
    ::unlink(bytes.constData());
}

VELLISK_TEST_MAIN(BadInputTest)

} // namespace tst_badinput

#include "tst_badinput.moc"
