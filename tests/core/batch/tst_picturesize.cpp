// A picture of its own size on the command line: --picture-size goes
// through to the saved picture, the film and the vector figure, unenlarged;
// given the designed size it is the designed picture byte for byte; and
// --inset-frame outlines the inset and marks the region it magnifies where
// the main field's mapping puts it.

#include "TestProgram.h"
#include "CommandLine.h"
#include "InsetMap.h"
#include "PanelTexts.h"
#include "PlotMap.h"

#include <QFile>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace tst_picturesize {

namespace {

int render(const QStringList &arguments)
{
    return CommandLine::render(QStringList{QStringLiteral("vellisk"), QStringLiteral("--render")} + arguments);
}

// A path low across the picture, clear of the inset's region.
QString writePath(const QString &folder)
{
    const QString name = folder + QStringLiteral("/path.dat");
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    for (int k = 0; k < 200; ++k)
        file.write(QByteArray::number(0.25 + k * 0.005) + " 0.3 0\n");
    return name;
}

} // namespace

class TestPictureSize : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_data = writePath(m_dir.path()); }
    void theOutputsFollowTheSize_data();
    void theOutputsFollowTheSize();
    void theDesignedSizeIsTheDesignedPicture();
    void insetFrameMarksTheRegion();

private:
    QString out(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_data;
};

void TestPictureSize::theOutputsFollowTheSize_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::newRow("picture") << "--picture" << "big.png";
    QTest::newRow("film") << "--video" << "big.gif";
    QTest::newRow("vector figure") << "--picture" << "big.svg";
}

void TestPictureSize::theOutputsFollowTheSize()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    QCOMPARE(render({m_data, "--picture-size", "1000x800", "--title", "Sized", option, out(file)}), 0);
    QSize size;
    if (file.endsWith(".svg"))
        size = QSvgRenderer(out(file)).viewBox().size();
    else
        size = QImageReader(out(file)).size();
    QCOMPARE(size, QSize(1000, 800));
}

void TestPictureSize::theDesignedSizeIsTheDesignedPicture()
{
    const QStringList common = {m_data, "--title", "Designed", "--time-label", "t = %.2f", "--inset"};
    QCOMPARE(render(common + QStringList{"--picture", out("plain.png")}), 0);
    QCOMPARE(render(common + QStringList{"--picture-size", "810x683", "--picture", out("sized.png")}), 0);
    QFile plain(out("plain.png")), sized(out("sized.png"));
    QVERIFY(plain.open(QIODevice::ReadOnly) && sized.open(QIODevice::ReadOnly));
    QCOMPARE(sized.readAll(), plain.readAll());
}

void TestPictureSize::insetFrameMarksTheRegion()
{
    const QStringList common = {m_data, "--inset", "--picture-size", "1280x720"};
    QCOMPARE(render(common + QStringList{"--inset-frame", "--picture", out("framed.png")}), 0);
    QCOMPARE(render(common + QStringList{"--picture", out("unframed.png")}), 0);
    const QImage framed(out("framed.png"));
    const QImage unframed(out("unframed.png"));
    QCOMPARE(framed.size(), QSize(1280, 720));

    const PanelTexts texts;
    const InsetParameters p = texts.insetParameters();
    const PlotMap plot(1280, 720, 0.2f, 1.3f, 0.2f, 1.3f);
    const QPoint topLeft = *plot.map(p.lxs, p.lye);
    const QPoint bottomRight = *plot.map(p.lxe, p.lys);
    const QRect square = InsetMap(1280, p).square().toAlignedRect();
    const QRgb black = qRgb(0, 0, 0);
    // The region's corners and the middles of its sides, the inset's corners.
    for (const QPoint at : {topLeft, bottomRight, QPoint(topLeft.x(), bottomRight.y()),
                            QPoint((topLeft.x() + bottomRight.x()) / 2, topLeft.y()), square.topLeft(),
                            square.bottomLeft(), QPoint(square.left(), square.center().y())}) {
        QVERIFY2(framed.pixel(at) == black, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        QVERIFY2(unframed.pixel(at) != black, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }
    // Inside the region nothing is drawn over the field.
    const QPoint inside = (topLeft + bottomRight) / 2;
    QCOMPARE(framed.pixel(inside), unframed.pixel(inside));

    // Without the inset there is nothing to frame.
    QCOMPARE(render({m_data, "--inset-frame", "--picture", out("none.png")}), 2);
}

VELLISK_TEST_MAIN(TestPictureSize)

} // namespace tst_picturesize

#include "tst_picturesize.moc"
