// A beam of many files drawn by the step loop after loading them on one
// thread and on two, and drawn file by file as they are read (only the final
// picture kept) on one thread and on two: the picture, the last z and the
// file colours are the same every way. The same for the files drawn one
// after another, step by step and straight to the final picture.

#include "TestProgram.h"
#include "HeadlessHost.h"
#include "CraftedTrajectories.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace tst_beamthreads {

namespace {

struct Outcome
{
    QImage picture;
    float zValue;
    decltype(RunState::FileColours) colours;
    long long steps = 0;      // steps the step loop reported
    std::size_t filesDrawn = 0; // files the file-by-file drawing reported
    std::int32_t fileNumber = 0;
};

Outcome render(const QStringList &files, int threads, int stride, bool inset, bool everyStep, bool beam = true)
{
    qputenv("VELLISK_LOAD_THREADS", QByteArray::number(threads));
    HeadlessHost::Settings settings;
    settings.insetOn = inset;
    settings.everyStep = everyStep;
    settings.beam = beam;
    HeadlessHost host(settings, files);
    host.ReloadPending = 1;
    host.Run.FileStride = stride;
    host.Run.ZValue = -3.0f;
    host.resetPicture();
    Outcome outcome;
    host.onStep = [&](long long steps) { outcome.steps = steps; };
    host.onFiles = [&](std::size_t done, std::size_t) { outcome.filesDrawn = done; };
    host.draw();
    qunsetenv("VELLISK_LOAD_THREADS");
    outcome.picture = host.picture().image().copy();
    outcome.zValue = host.Run.ZValue;
    outcome.colours = host.Run.FileColours;
    outcome.fileNumber = host.Run.FileNumber;
    return outcome;
}

// Files named <prefix><number>.dat, each with the text textOf(its number).
QStringList writeFiles(const QString &folder, QLatin1StringView prefix, int count,
                       const std::function<QByteArray(int)> &textOf)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("%1/%2%3.dat").arg(folder, prefix).arg(i, 4, 10, QLatin1Char('0')));
        writeFile(names.last(), textOf(i));
    }
    return names;
}

// Wavy trails, every other pair running right to left, so that trails cross
// each other again and again: which colour a crossing shows depends on the
// order of steps and list positions, not on the order files are read in.
QStringList crossingTrajectories(const QString &folder, int count)
{
    return writeFiles(folder, QLatin1StringView("c"), count, [](int i) {
        QByteArray text;
        for (int k = 0; k < CraftedPoints; ++k) {
            const double along = 1.1 * k / 800.0;
            const double x = (i / 2) % 2 ? 1.3 - along : 0.2 + along;
            const double y = 0.5 + 0.45 * std::sin(k / 40.0 + i * 0.7) * std::cos(i * 0.3);
            appendNumber(text, x, std::chars_format::general, 9);
            text.append(' ');
            appendNumber(text, y, std::chars_format::general, 9);
            text.append(' ');
            appendNumber(text, i);
            text.append('\n');
        }
        return text;
    });
}

// Files whose last point lacks its y or its z: drawn one after another, such
// a point keeps the y read before it.
QStringList endingMidPoint(const QString &folder, int count)
{
    return writeFiles(folder, QLatin1StringView("m"), count, [](int i) {
        QByteArray text;
        for (int k = 0, rows = 50 + 7 * i; k < rows; ++k) {
            appendNumber(text, 0.2 + 0.002 * k, std::chars_format::general, 6);
            text.append(' ');
            appendNumber(text, 0.3 + 0.01 * i, std::chars_format::general, 6);
            text.append(" 1\n");
        }
        return text + (i % 2 ? "0.9" : "0.95 0.7");
    });
}

} // namespace

class TestBeamThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameEveryWay_data();
    void sameEveryWay();
    void oneFileAfterAnother_data();
    void oneFileAfterAnother();

private:
    QTemporaryDir m_folder;
    QStringList m_crafted;
    QStringList m_crossing;
    QStringList m_endingMidPoint;
};

void TestBeamThreads::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_crafted = craftedTrajectories(m_folder.path(), 2000);
    m_crossing = crossingTrajectories(m_folder.path(), 300);
    m_endingMidPoint = endingMidPoint(m_folder.path(), 40);
}

void TestBeamThreads::sameEveryWay_data()
{
    QTest::addColumn<bool>("crossing");
    QTest::addColumn<int>("stride");
    QTest::addColumn<bool>("inset");
    QTest::newRow("every file") << false << 1 << false;
    QTest::newRow("every third file, inset") << false << 3 << true;
    QTest::newRow("crossing trails") << true << 1 << false;
    QTest::newRow("crossing trails, every other, inset") << true << 2 << true;
}

void TestBeamThreads::sameEveryWay()
{
    QFETCH(bool, crossing);
    QFETCH(int, stride);
    QFETCH(bool, inset);
    const QStringList &files = crossing ? m_crossing : m_crafted;
    const Outcome one = render(files, 1, stride, inset, true);

    // Something was drawn beyond the frame, or the comparison proves nothing.
    HeadlessHost::Settings settings;
    settings.insetOn = inset;
    HeadlessHost frameOnly(settings, {});
    frameOnly.resetPicture();
    QVERIFY(one.picture != frameOnly.picture().image());
    QCOMPARE(one.steps, 801);
    QCOMPARE(one.filesDrawn, std::size_t(0));

    const std::size_t drawn = std::size_t((files.size() + stride - 1) / stride);
    for (const auto &[threads, everyStep] : {std::pair{2, true}, std::pair{1, false}, std::pair{2, false}}) {
        const QByteArray way = QByteArray(everyStep ? "step loop" : "file by file") + " on " +
                               QByteArray::number(threads) + " thread(s)";
        const Outcome other = render(files, threads, stride, inset, everyStep);
        QVERIFY2(other.picture == one.picture, way);
        QVERIFY2(std::bit_cast<quint32>(other.zValue) == std::bit_cast<quint32>(one.zValue), way);
        QVERIFY2(other.colours == one.colours, way);
        // Each way was the one asked for.
        QCOMPARE(other.steps, everyStep ? 801 : 0);
        QCOMPARE(other.filesDrawn, everyStep ? 0 : drawn);
    }
}

void TestBeamThreads::oneFileAfterAnother_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("inset");
    QTest::newRow("every kind of file") << "crafted" << false;
    QTest::newRow("every kind of file, inset") << "crafted" << true;
    QTest::newRow("crossing trails") << "crossing" << false;
    QTest::newRow("points that lack a number") << "ending mid-point" << false;
}

void TestBeamThreads::oneFileAfterAnother()
{
    QFETCH(QString, files);
    QFETCH(bool, inset);
    const QStringList &names =
        files == "crafted" ? m_crafted : files == "crossing" ? m_crossing : m_endingMidPoint;
    const Outcome stepByStep = render(names, 1, 1, inset, true, false);
    QVERIFY(stepByStep.steps > 0);
    QCOMPARE(stepByStep.filesDrawn, std::size_t(0));
    QCOMPARE(stepByStep.fileNumber, names.size());

    // The files that exist (no folder, no missing file) are drawn.
    const auto drawn = std::size_t(std::count_if(names.begin(), names.end(), [](const QString &name) {
        return QFileInfo(name).isFile();
    }));
    for (const int threads : {1, 2}) {
        const QByteArray way = "straight to the final picture on " + QByteArray::number(threads) + " thread(s)";
        const Outcome end = render(names, threads, 1, inset, false, false);
        QVERIFY2(end.picture == stepByStep.picture, way);
        QVERIFY2(std::bit_cast<quint32>(end.zValue) == std::bit_cast<quint32>(stepByStep.zValue), way);
        QVERIFY2(end.colours == stepByStep.colours, way);
        QCOMPARE(end.fileNumber, names.size());
        QCOMPARE(end.steps, 0);
        QCOMPARE(end.filesDrawn, drawn);
    }
}

VELLISK_TEST_MAIN(TestBeamThreads)

} // namespace tst_beamthreads

#include "tst_beamthreads.moc"
