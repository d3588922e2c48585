// A beam of many files drawn by the step loop after loading them on one
// thread and on two, and drawn file by file as they are read (only the final
// picture kept) on one thread and on two: the picture, the last z and the
// file colours are the same every way.

#include "BatchHost.h"
#include "CraftedTrajectories.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <bit>
#include <cmath>

namespace {

struct Outcome
{
    QImage picture;
    float zValue;
    decltype(RunState::FileColours) colours;
    long long steps = 0;      // steps the step loop reported
    std::size_t filesDrawn = 0; // files the file-by-file drawing reported
};

Outcome render(const QStringList &files, int threads, int stride, bool inset, bool everyStep)
{
    qputenv("VELLISK_LOAD_THREADS", QByteArray::number(threads));
    BatchHost::Settings settings;
    settings.insetOn = inset;
    settings.everyStep = everyStep;
    BatchHost host(settings, files);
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
    return outcome;
}

// Wavy trails, every other pair running right to left, so that trails cross
// each other again and again: which colour a crossing shows depends on the
// order of steps and list positions, not on the order files are read in.
QStringList crossingTrajectories(const QString &folder, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1/c%2.dat").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        names.append(name);
        QByteArray text;
        for (int k = 0; k < CraftedPoints; ++k) {
            const double along = 1.1 * k / 800.0;
            const double x = (i / 2) % 2 ? 1.3 - along : 0.2 + along;
            const double y = 0.5 + 0.45 * std::sin(k / 40.0 + i * 0.7) * std::cos(i * 0.3);
            text += QByteArray::number(x, 'g', 9) + ' ' + QByteArray::number(y, 'g', 9) + ' ' +
                    QByteArray::number(i) + '\n';
        }
        writeFile(name, text);
    }
    return names;
}

} // namespace

class TestBeamThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameEveryWay_data();
    void sameEveryWay();

private:
    QTemporaryDir m_folder;
    QStringList m_crafted;
    QStringList m_crossing;
};

void TestBeamThreads::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_crafted = craftedTrajectories(m_folder.path(), 2000);
    m_crossing = crossingTrajectories(m_folder.path(), 300);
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
    BatchHost::Settings settings;
    settings.insetOn = inset;
    BatchHost frameOnly(settings, {});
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

QTEST_MAIN(TestBeamThreads)
#include "tst_beamthreads.moc"
