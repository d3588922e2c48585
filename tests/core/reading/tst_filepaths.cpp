// The data-file name test and the path helpers the file list and drops use.

#include "TestProgram.h"
#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace tst_filepaths {

// Checks three path helpers through tables of rows: two judge the text of a path alone, while the
// third asks the disk. Qt Test runs each _data slot before the slot it feeds, then calls that slot
// once per row. The existence table also builds the entries it names, in a temporary folder that
// must last until the final row has run.
class TestFilePaths : public QObject
{
    Q_OBJECT

private slots:
    void dataFileName_data();
    void dataFileName();
    void directoryPart_data();
    void directoryPart();
    void existingFile_data();
    void existingFile();

private:
    // A member rather than a local of existingFile_data, because the folder is deleted with its
    // QTemporaryDir and the rows are checked after that function has returned.
    QTemporaryDir m_dir;
};

void TestFilePaths::dataFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");

    QTest::newRow("lower case") << "/home/u/run/beam-001.dat" << true;
    QTest::newRow("upper case") << "/home/u/RUN.DAT" << true;
    QTest::newRow("no folder") << "a.dat" << true;
    QTest::newRow("several dots") << "a.b.dat" << true;
    QTest::newRow("only the extension") << ".dat" << true;
    QTest::newRow("hidden file in a folder") << "/tmp/.dat" << true;
    QTest::newRow("non-ASCII name") << QString::fromUtf8("/tmp/轨道.dat") << true;
    // Only the all-lower and all-upper spellings count, so a plain case-insensitive comparison
    // would fail this row and the next.
    QTest::newRow("mixed case") << "a.Dat" << false;
    QTest::newRow("other mixed case") << "a.DAt" << false;
    QTest::newRow("other extension") << "a.txt" << false;
    QTest::newRow("dat before the last dot") << "a.dat.txt" << false;
    QTest::newRow("longer extension") << "a.data" << false;
    QTest::newRow("no extension") << "/tmp/dat" << false;
    QTest::newRow("dot at the end") << "a." << false;
    QTest::newRow("trailing blank") << "a.dat " << false;
    // The last dot comes before the last slash here, so it belongs to the folder and gives the
    // file no extension.
    QTest::newRow("dot in the folder only") << "/tmp/dir.dat/file" << false;
    QTest::newRow("folder name ending in .dat") << "/tmp/dir.dat/" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFilePaths::dataFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QCOMPARE(FilePaths::IsDataFileName(name), taken);
}

// The expected folder is everything up to and including the last slash: "run/a.dat" gives "run/",
// and a path ending in a slash comes back whole.
void TestFilePaths::directoryPart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");

    QTest::newRow("absolute") << "/home/u/run/beam-001.dat" << "/home/u/run/";
    QTest::newRow("in the root") << "/a.dat" << "/";
    QTest::newRow("relative") << "run/a.dat" << "run/";
    QTest::newRow("no folder") << "a.dat" << "";
    QTest::newRow("folder only") << "/home/u/" << "/home/u/";
    QTest::newRow("dots in the folder") << "/x.y/z" << "/x.y/";
    QTest::newRow("empty") << "" << "";
}

void TestFilePaths::directoryPart()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(FilePaths::directoryPart(name), folder);
}

void TestFilePaths::existingFile_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("exists");

    QVERIFY(m_dir.isValid());
    const QDir d(m_dir.path());
    auto touch = [&](const QString &name) {
        QFile f(d.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0.2 0.5 0\n");
    };
    touch(QStringLiteral("a.dat"));
    touch(QString::fromUtf8("轨道 1.dat"));
    QVERIFY(d.mkdir(QStringLiteral("folder.dat")));
    // A FIFO has to be told apart without opening it for reading, which would normally block until
    // a writer appears. mkfifo takes bytes, hence encodeName.
    QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("pipe.dat"))).constData(), 0600), 0);
    QVERIFY(QFile::link(d.filePath(QStringLiteral("a.dat")), d.filePath(QStringLiteral("link.dat"))));
    // Nothing creates gone.dat, so this link exists while its target does not; the answer must
    // follow the link.
    QVERIFY(QFile::link(d.filePath(QStringLiteral("gone.dat")), d.filePath(QStringLiteral("dangling.dat"))));

    QTest::newRow("regular file") << d.filePath(QStringLiteral("a.dat")) << true;
    QTest::newRow("non-ASCII name with a blank") << d.filePath(QString::fromUtf8("轨道 1.dat")) << true;
    QTest::newRow("link to a regular file") << d.filePath(QStringLiteral("link.dat")) << true;
    QTest::newRow("folder") << d.filePath(QStringLiteral("folder.dat")) << false;
    QTest::newRow("FIFO") << d.filePath(QStringLiteral("pipe.dat")) << false;
    QTest::newRow("device") << "/dev/null" << false;
    QTest::newRow("missing") << d.filePath(QStringLiteral("missing.dat")) << false;
    QTest::newRow("dangling link") << d.filePath(QStringLiteral("dangling.dat")) << false;
    // Here a.dat is a regular file, so the system cannot look up anything beneath it and the
    // lookup itself fails.
    QTest::newRow("file used as a folder") << d.filePath(QStringLiteral("a.dat/b.dat")) << false;
    QTest::newRow("empty name") << "" << false;
}

void TestFilePaths::existingFile()
{
    QFETCH(QString, entry);
    QFETCH(bool, exists);
    QCOMPARE(FilePaths::isExistingFile(entry), exists);
}

VELLISK_TEST_MAIN(TestFilePaths)

} // namespace tst_filepaths

#include "tst_filepaths.moc"
