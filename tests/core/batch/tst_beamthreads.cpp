// A beam of many files drawn after loading them on one thread and on two:
// the picture, the last z and the file colours are the same.

#include "BatchHost.h"
#include "CraftedTrajectories.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <bit>

namespace {

struct Outcome
{
    QImage picture;
    float zValue;
    decltype(RunState::FileColours) colours;
};

Outcome render(const QStringList &files, int threads, int stride, bool inset)
{
    qputenv("VELLISK_LOAD_THREADS", QByteArray::number(threads));
    BatchHost::Settings settings;
    settings.insetOn = inset;
    BatchHost host(settings, files);
    host.ReloadPending = 1;
    host.Run.FileStride = stride;
    host.Run.ZValue = -3.0f;
    host.resetPicture();
    host.draw();
    qunsetenv("VELLISK_LOAD_THREADS");
    return {host.picture().image().copy(), host.Run.ZValue, host.Run.FileColours};
}

} // namespace

class TestBeamThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameWithTwoThreads_data();
    void sameWithTwoThreads();

private:
    QTemporaryDir m_folder;
    QStringList m_files;
};

void TestBeamThreads::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_files = craftedTrajectories(m_folder.path(), 2000);
}

void TestBeamThreads::sameWithTwoThreads_data()
{
    QTest::addColumn<int>("stride");
    QTest::addColumn<bool>("inset");
    QTest::newRow("every file") << 1 << false;
    QTest::newRow("every third file, inset") << 3 << true;
}

void TestBeamThreads::sameWithTwoThreads()
{
    QFETCH(int, stride);
    QFETCH(bool, inset);
    const Outcome one = render(m_files, 1, stride, inset);
    const Outcome two = render(m_files, 2, stride, inset);

    // Something was drawn beyond the frame, or the comparison proves nothing.
    BatchHost::Settings settings;
    settings.insetOn = inset;
    BatchHost frameOnly(settings, {});
    frameOnly.resetPicture();
    QVERIFY(one.picture != frameOnly.picture().image());

    QCOMPARE(two.picture, one.picture);
    QCOMPARE(std::bit_cast<quint32>(two.zValue), std::bit_cast<quint32>(one.zValue));
    QVERIFY(two.colours == one.colours);
}

QTEST_MAIN(TestBeamThreads)
#include "tst_beamthreads.moc"
