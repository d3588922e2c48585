// How SafeFile writes: without a name until complete, and in place only
// once the disk has room for all of the new contents.

#include "TestProgram.h"
#include "TestFiles.h"
#include "SafeFile.h"
#include "VelliskError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>

namespace tst_safefile {

namespace {

// Bytes that differ from one position to the next, so that a part written
// over shows.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
}

// A tmpfs of its own: small, and with no inode to spare once its one file
// exists, so that no temporary file, named or not, can be made there.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("vellisk-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=256k,nr_inodes=2,mode=0700")
                    == 0;
        if (!m_mounted)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &error() const { return m_error; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.emplace().isValid()); }

    void unnamedUntilComplete_data();
    void unnamedUntilComplete();
    void inPlaceOnlyWithRoomReserved_data();
    void inPlaceOnlyWithRoomReserved();

private:
    std::optional<QTemporaryDir> m_dir;
};

void TestSafeFile::unnamedUntilComplete_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<bool>("ownWriter"); // else SafeFile writes the bytes
    QTest::newRow("new file") << false << false;
    QTest::newRow("replaced file") << true << false;
    QTest::newRow("new file, writer of its own") << false << true;
    QTest::newRow("replaced file, writer of its own") << true << true;
}

// While written the file shows under no name at all, so that a process
// killed then leaves nothing; once complete it has its name, whole.
void TestSafeFile::unnamedUntilComplete()
{
    QFETCH(bool, replacing);
    QFETCH(bool, ownWriter);
    const QString name = m_dir->filePath(QStringLiteral("f.bin"));
    const QByteArray old = pattern(100000, 1);
    if (replacing)
        writeFile(name, old);
    const QStringList before = entries(m_dir->path());

    const QByteArray bytes = pattern(5000, 2);
    SafeFile file(name);
    QVERIFY2(file.writingPath().startsWith("/proc/self/fd/"), file.writingPath().constData());
    if (ownWriter) {
        QFile writer(QFile::decodeName(file.writingPath()));
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(writer.write(bytes), bytes.size());
        writer.close();
    }
    QCOMPARE(entries(m_dir->path()), before);
    if (replacing)
        QCOMPARE(readAll(name), old);
    if (ownWriter)
        file.commit();
    else
        file.commit(bytes.constData(), std::size_t(bytes.size()));
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("f.bin")});
    QCOMPARE(readAll(name), bytes);
}

void TestSafeFile::inPlaceOnlyWithRoomReserved_data()
{
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("fits");
    QTest::newRow("larger, and fits") << 150 * 1024 << true;
    QTest::newRow("smaller") << 10 * 1024 << true;
    QTest::newRow("larger than the disk") << 1024 * 1024 << false;
}

// Where no temporary file can be made the old file is written over; a new
// one the disk cannot hold fails before that, and the old stays byte for
// byte.
void TestSafeFile::inPlaceOnlyWithRoomReserved()
{
    QFETCH(int, newSize);
    QFETCH(bool, fits);
    const QString folder = m_dir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    const SmallDisk disk(folder);
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + disk.error()));
    const QString name = folder + QStringLiteral("/f.bin");
    const QByteArray old = pattern(64 * 1024, 1);
    writeFile(name, old);
    QFile other(folder + QStringLiteral("/other"));
    QVERIFY2(!other.open(QIODevice::WriteOnly), "the disk still takes a new file");

    const QByteArray bytes = pattern(newSize, 2);
    QString error;
    try {
        SafeFile(name).commit(bytes.constData(), std::size_t(bytes.size()));
    } catch (const VelliskError &e) {
        error = e.message();
    }
    QCOMPARE(error, fits ? QString() : QStringLiteral("Cannot create file ") + name);
    QVERIFY(readAll(name) == (fits ? bytes : old));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("f.bin")});
}

VELLISK_TEST_GUILESS_MAIN(TestSafeFile)

} // namespace tst_safefile

#include "tst_safefile.moc"
