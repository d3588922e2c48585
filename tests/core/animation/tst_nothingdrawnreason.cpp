// Why a file drew nothing: read again after the drawing, a file tells apart
// being missing, giving no point (and why, as the file checker says it) and
// lying wholly outside the picture's ranges (with the data's own ranges).

#include "TestProgram.h"
#include "NothingDrawnReason.h"
#include "PlotMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace tst_nothingdrawnreason {

using Kind = NothingDrawnReason::Kind;

} // namespace tst_nothingdrawnreason
Q_DECLARE_METATYPE(std::optional<tst_nothingdrawnreason::Kind>)
Q_DECLARE_METATYPE(PointSelection)
namespace tst_nothingdrawnreason {

namespace {

// The default picture and ranges: x and y from 0.2 to 1.3.
NothingDrawnReason::LandsInside defaultPicture()
{
    // The returned function holds its own copy of the grid, so it stays usable after this call
    // ends. A point is inside exactly when the grid has a pixel for it: (0.5, 0.5) has one, (5, 5)
    // has none.
    const PixelGrid grid = PlotMap(810, 683, 0.2f, 1.3f, 0.2f, 1.3f).grid(QSize(810, 683));
    return [grid](float x, float y) { return grid.pixel(x, y).has_value(); };
}

// A failed check returns from this helper only: the test is marked as failed, but its caller goes
// on. The file is closed on return, so the content is written out before anything reads it.
void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

} // namespace

class TestNothingDrawnReason : public QObject
{
    Q_OBJECT

private slots:
    void reasons_data();
    void reasons();
};

void TestNothingDrawnReason::reasons_data()
{
    QTest::addColumn<QByteArray>("content"); // "@missing": no file; "@folder": a folder of that name
    QTest::addColumn<std::optional<Kind>>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<PointSelection>("selection");

    QTest::newRow("missing file") << QByteArray("@missing") << std::optional(Kind::Missing)
                                  << "the file does not exist"
        << PointSelection{};
    QTest::newRow("folder") << QByteArray("@folder") << std::optional(Kind::NoPoints)
                            << "no points read; cannot open: not a regular file"
        << PointSelection{};
    QTest::newRow("empty file") << QByteArray() << std::optional(Kind::NoPoints) << "no points read; end of data"
        << PointSelection{};
    QTest::newRow("header row") << QByteArray("x y z\n0.5 0.5 0\n") << std::optional(Kind::NoPoints)
                                << "no points read; line 1, column 1: 'x' is not a number"
        << PointSelection{};
    QTest::newRow("text that is not a number")
        << QByteArray("\n  time=0 0.5 0.5\n") << std::optional(Kind::NoPoints)
        << "no points read; line 2, column 3: 'time=0' is not a number"
        << PointSelection{};
    QTest::newRow("one number, no point") << QByteArray("0.5\n") << std::optional(Kind::NoPoints)
                                          << "no points read; end of data"
        << PointSelection{};
    // Other units: x from 0 to 50, past the default range.
    QTest::newRow("all points outside")
        << QByteArray("0 -3 1\n25 4 1\n50 0.5 1\n") << std::optional(Kind::AllOutside)
        << "all 3 points lie outside the range; the data's x runs from 0 to 50, y from -3 to 4; try --fit"
        << PointSelection{};
    QTest::newRow("a single point outside")
        << QByteArray("1e-05 -2.5e+06 0\n") << std::optional(Kind::AllOutside)
        << "the 1 point lies outside the range; the data's x runs from 1e-05 to 1e-05, y from -2.5e+06 to -2.5e+06; "
           "try --fit"
        << PointSelection{};
    // A y stored as 0 on a decimal comma is drawn there, outside the range.
    QTest::newRow("decimal comma, points outside")
        << QByteArray("0,5 0,5 0\n") << std::optional(Kind::AllOutside)
        << "the 1 point lies outside the range; the data's x runs from 0 to 0, y from 0 to 0; try --fit"
        << PointSelection{};
    QTest::newRow("one point inside among others outside")
        << QByteArray("5 5 0\n0.75 0.5 0\n9 9 0\n") << std::optional<Kind>() << QString()
        << PointSelection{};
    // The last point inside, after 800 outside: a drawing stopped before it
    // is no file that draws nothing.
    QByteArray late;
    for (int k = 0; k < 800; ++k)
        late += "2 2 0\n";
    QTest::newRow("only the last point inside") << late + "0.5 0.5 0\n" << std::optional<Kind>() << QString()
        << PointSelection{};
    QTest::newRow("a point inside after the 801st")
        << late + "2 2 0\n0.5 0.5 0\n" << std::optional(Kind::AllOutside)
        << "all 801 points lie outside the range; the data's x runs from 2 to 2, y from 2 to 2; try --fit"
        << PointSelection{};
    // Told the steps, the reasons read as many points: the point after the
    // 801st is drawn at 803 steps, and every point of the file at all.
    QTest::newRow("a point inside after the 801st, 803 steps")
        << late + "2 2 0\n0.5 0.5 0\n" << std::optional<Kind>() << QString()
        << PointSelection{.steps = 803};
    QTest::newRow("points outside, every step")
        << late + "2 2 0\n3 3 0\n" << std::optional(Kind::AllOutside)
        << "all 802 points lie outside the range; the data's x runs from 2 to 3, y from 2 to 3; try --fit"
        << PointSelection{.steps = PointSelection::AllSteps};
    QTest::newRow("byte-order mark, then points inside")
        << QByteArray("\xEF\xBB\xBF" "0.5 0.5 0\n") << std::optional<Kind>() << QString()
        << PointSelection{};
    // The reasons read the points the drawing takes and name what it plots.
    QTest::newRow("xz plane, points outside")
        << QByteArray("0.5 0.5 7\n0.6 0.5 9\n") << std::optional(Kind::AllOutside)
        << "all 2 points lie outside the range; the data's x runs from 0.5 to 0.6, z from 7 to 9; try --fit"
        << PointSelection{0, 1, PointSelection::Plane::XZ};
    QTest::newRow("the point inside before the first step")
        << QByteArray("0.5 0.5 0\n5 5 0\n") << std::optional(Kind::AllOutside)
        << "the 1 point lies outside the range; the data's x runs from 5 to 5, y from 5 to 5; try --fit"
        << PointSelection{1, 1, PointSelection::Plane::XY};
}

void TestNothingDrawnReason::reasons()
{
    QFETCH(QByteArray, content);
    QFETCH(std::optional<Kind>, kind);
    QFETCH(QString, text);
    QFETCH(PointSelection, selection);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    // The two marker texts are never written to a file; for "@missing" neither branch runs and the
    // path names nothing.
    if (content == "@folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("t.dat")));
    else if (content != "@missing")
        write(path, content);

    const std::optional<NothingDrawnReason> reason = NothingDrawnReason::find(path, defaultPicture(), selection);
    // Both must agree on whether there is a reason before either optional is dereferenced below.
    QCOMPARE(reason.has_value(), kind.has_value());
    if (!reason)
        return;
    QCOMPARE(reason->kind(), *kind);
    QCOMPARE(reason->text(), text);
}

// Each file gets its own reason, whichever thread reads it.
VELLISK_TEST_APPLESS_MAIN(TestNothingDrawnReason)

} // namespace tst_nothingdrawnreason

#include "tst_nothingdrawnreason.moc"
