// The store of many-particle files read: a reading still held is found
// again, the columns of a file are known from any reading of it, and only
// a change on disk makes either read again.

#include "TestProgram.h"
#include "TestFiles.h"
#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ReadProgress.h"

#include "../WorkGate.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tst_particlestore {

class TestParticleStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void heldReadingsAreNotReadAgain();
    void columnsNeedNoReading();
    void stoppedReadingLeavesOthersTheirs();

private:
    // More tables than the store keeps readings of, each with a column of
    // its own.
    static constexpr int Tables = 5;
    QString table(int t) const { return m_dir->filePath(QStringLiteral("t%1.csv").arg(t)); }
    void writeTable(int t, const QByteArray &column)
    {
        const QByteArray values = column.contains(',') ? "0.5,2" : "0.5";
        QVERIFY(writeFile(table(t), "id,step,x,y," + column + "\n1,0,1,1," + values + "\n1,1,2,2," + values + "\n"));
    }

    std::optional<QTemporaryDir> m_dir;
    std::atomic<int> m_readings{0};
};

void TestParticleStore::init()
{
    QVERIFY(m_dir.emplace().isValid());
    for (int t = 0; t < Tables; ++t)
        writeTable(t, "size" + QByteArray::number(t));
    ParticleStore::clear();
    m_readings = 0;
    ParticleStore::setReadHook([this](const QString &) { ++m_readings; });
}

void TestParticleStore::cleanup()
{
    ParticleStore::setReadHook({});
    ParticleStore::clear();
}

// A drawing of every table holds them all: loading them again while it
// does (each entry's column, say) reads none of them.
void TestParticleStore::heldReadingsAreNotReadAgain()
{
    std::vector<ParticleStore::Loaded> drawing;
    for (int t = 0; t < Tables; ++t)
        drawing.push_back(ParticleStore::load(table(t), {}));
    QCOMPARE(m_readings.load(), Tables);
    for (int round = 0; round < 2; ++round) {
        for (int t = 0; t < Tables; ++t)
            QCOMPARE(ParticleStore::load(table(t), {}).tables, drawing[std::size_t(t)].tables);
    }
    QCOMPARE(m_readings.load(), Tables);

    // Let go of, the first is no longer among the few kept; the last is.
    drawing.clear();
    ParticleStore::load(table(Tables - 1), {});
    QCOMPARE(m_readings.load(), Tables);
    ParticleStore::load(table(0), {});
    QCOMPARE(m_readings.load(), Tables + 1);
}

void TestParticleStore::columnsNeedNoReading()
{
    QStringList entries;
    for (int t = 0; t < Tables; ++t)
        entries.append(ParticleEntry::allOf(table(t), *ParticleStore::load(table(t), {}).tables));
    QCOMPARE(m_readings.load(), Tables);
    const QStringList columns{"size0", "size1", "size2", "size3", "size4"};
    QCOMPARE(ParticleStore::columnsCarried(entries, {}), columns);
    QCOMPARE(ParticleStore::columnsCarried(entries, {}), columns);
    QCOMPARE(m_readings.load(), Tables);

    // Another step selection reads no table for its columns either.
    StepSelection later;
    later.first = 1;
    QCOMPARE(ParticleStore::columnsCarried(entries, later), columns);
    QCOMPARE(m_readings.load(), Tables);

    // Changed on disk: read once more, then known again.
    writeTable(2, "size2,mass");
    QCOMPARE(ParticleStore::columnsCarried(entries, {}), (QStringList{"size0", "size1", "size2", "mass", "size3", "size4"}));
    QCOMPARE(ParticleStore::columnsCarried(entries, {}).size(), 6);
    QCOMPARE(m_readings.load(), Tables + 1);
}

// A reading stopped by its reader ends that reader's load alone: another
// thread waiting for the same file reads it itself, and nothing of the
// stopped reading is kept.
void TestParticleStore::stoppedReadingLeavesOthersTheirs()
{
    WorkGate disk;
    ParticleStore::setReadHook([&](const QString &) {
        if (++m_readings == 1)
            disk.pass();
    });
    ReadProgress progress;
    bool stopped = false;
    std::thread reader([&] {
        const ReadProgress::Watch watch(progress);
        try {
            ParticleStore::load(table(0), {});
        } catch (const ReadProgress::Cancelled &) {
            stopped = true;
        }
    });
    while (disk.arrived() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ParticleStore::Loaded other;
    bool otherFailed = false;
    std::thread waiter([&] {
        try {
            other = ParticleStore::load(table(0), {});
        } catch (...) {
            otherFailed = true;
        }
    });
    // The other thread is waiting for the held reading by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    progress.cancel();
    disk.open();
    reader.join();
    waiter.join();
    QVERIFY(!disk.timedOut());
    QVERIFY(stopped);
    QVERIFY(!otherFailed);
    QVERIFY(other.tables);
    QCOMPARE(other.tables->particleCount(), std::int64_t(1));
    QCOMPARE(m_readings.load(), 2);
    ParticleStore::load(table(0), {});
    QCOMPARE(m_readings.load(), 2);
}

VELLISK_TEST_MAIN(TestParticleStore)

} // namespace tst_particlestore

#include "tst_particlestore.moc"
