// How SafeFile writes: without a name until complete, and in place only
// once the disk has room for all of the new contents.

#include "TestProgram.h"
#include "TestFiles.h"
#include "SafeFile.h"
#include "SmallDisk.h"
#include "VelliskError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
    void linksFollowedAsTheKernelWould_data();
    void linksFollowedAsTheKernelWould();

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
    QTest::addColumn<bool>("ownWriter"); // else SafeFile writes the bytes
    QTest::newRow("larger, and fits") << 150 * 1024 << true << false;
    QTest::newRow("smaller") << 10 * 1024 << true << false;
    QTest::newRow("larger than the disk") << 1024 * 1024 << false << false;
    QTest::newRow("writer of its own, larger, and fits") << 150 * 1024 << true << true;
    QTest::newRow("writer of its own, smaller") << 10 * 1024 << true << true;
    QTest::newRow("writer of its own, larger than the disk") << 1024 * 1024 << false << true;
}

// Where no temporary file can be made the old file is written over; a new
// one the disk cannot hold fails before that, and the old stays byte for
// byte.
void TestSafeFile::inPlaceOnlyWithRoomReserved()
{
    QFETCH(int, newSize);
    QFETCH(bool, fits);
    QFETCH(bool, ownWriter);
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
        SafeFile file(name);
        if (ownWriter) {
            // Written elsewhere, the old contents whole meanwhile.
            QFile writer(QFile::decodeName(file.writingPath()));
            QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(writer.write(bytes), bytes.size());
            writer.close();
            QVERIFY(readAll(name) == old);
            file.commit();
        } else {
            file.commit(bytes.constData(), std::size_t(bytes.size()));
        }
    } catch (const VelliskError &e) {
        error = e.message();
    }
    QCOMPARE(error, fits ? QString() : QStringLiteral("Cannot create file ") + name);
    QVERIFY(readAll(name) == (fits ? bytes : old));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("f.bin")});
}

void TestSafeFile::linksFollowedAsTheKernelWould_data()
{
    QTest::addColumn<bool>("shared"); // the link's folder sticky and writable by all
    QTest::addColumn<bool>("linkOfOther");
    QTest::addColumn<bool>("folderOfOther");
    QTest::addColumn<bool>("followed");
    QTest::newRow("another's link in a shared folder") << true << true << false << false;
    QTest::newRow("the shared folder's owner's link") << true << true << true << true;
    QTest::newRow("own link in a shared folder") << true << false << false << true;
    QTest::newRow("another's link in a folder not shared") << false << true << false << true;
}

// A link planted in a shared folder (/tmp) by another user does not lead
// this user's writing, root's included, to the file it points to.
void TestSafeFile::linksFollowedAsTheKernelWould()
{
    QFETCH(bool, shared);
    QFETCH(bool, linkOfOther);
    QFETCH(bool, folderOfOther);
    QFETCH(bool, followed);
    if ((linkOfOther || folderOfOther) && ::geteuid() != 0)
        QSKIP("files of another user need root");
    constexpr uid_t Other = 65534;
    const QString folder = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray folderPath = QFile::encodeName(folder);
    QCOMPARE(::chmod(folderPath.constData(), shared ? 01777 : 0777), 0);
    if (folderOfOther)
        QCOMPARE(::chown(folderPath.constData(), Other, Other), 0);
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    writeFile(victim, "precious");
    const QString name = folder + QStringLiteral("/pic.png");
    const QByteArray link = QFile::encodeName(name);
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), link.constData()), 0);
    if (linkOfOther)
        QCOMPARE(::lchown(link.constData(), Other, Other), 0);

    QString error;
    try {
        SafeFile(name).commit("new", 3);
    } catch (const VelliskError &e) {
        error = e.message();
    }
    QCOMPARE(error, followed ? QString()
                             : QStringLiteral("Cannot create file %1: %1 is a link in a shared folder, owned by "
                                              "another user, and is not followed")
                                   .arg(name));
    QCOMPARE(readAll(victim), followed ? QByteArray("new") : QByteArray("precious"));
    QVERIFY(QFileInfo(name).isSymLink());
}

VELLISK_TEST_GUILESS_MAIN(TestSafeFile)

} // namespace tst_safefile

#include "tst_safefile.moc"
