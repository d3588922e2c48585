/*
 * Tests how saved pictures are numbered, encoded and put in place of older files. Small helpers
 * draw one picture, split a JPEG file into its segments and compare two pictures with some
 * tolerance. The tests send that picture through SaveSnapshot, PictureWriter::write or a
 * SnapshotWriter series, then read back the bytes, the folder's listing and the text of a caught
 * VelliskError. Each table row works in its own temporary folder. Where a test changes the current
 * folder, the effective user or the file-size limit, it puts the old state back before judging the
 * outcome, since a failed check leaves the function at once.
 */
#include "TestProgram.h"
#include "TestFiles.h"
#include "LibraryJpeg.h"
#include "PictureSurface.h"
#include "PictureWriter.h"
#include "SafeFile.h"
#include "SaveSnapshot.h"
#include "SnapshotWriter.h"
#include "SurfaceSeries.h"
#include "VelliskError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <future>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace tst_snapshot {

using PictureWriter::Format;

// What an error case puts in the way before writing.
enum class Made { Nothing, Folder, File };
} // namespace tst_snapshot
// The macro specialises a Qt template, which cannot be done from inside tst_snapshot, so the
// namespace is closed before it and opened again after. It lets the enum serve as a column of a
// data table.
Q_DECLARE_METATYPE(tst_snapshot::Made)
namespace tst_snapshot {

namespace {

// White with a frame, solid colour blocks (a red/blue swap or a wrong line
// pitch shows in them) and scattered coloured points, as an animation leaves it.
QImage drawPicture(QImage::Format format = QImage::Format_RGB32)
{
    // Drawn as RGB32 whatever format is asked for, so that pictures of different formats start
    // from the same pixels; the conversion comes last.
    QImage image(810, 683, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawRect(40, 20, 740, 620);
    p.fillRect(100, 100, 120, 90, QColor(255, 0, 0));
    p.fillRect(300, 100, 120, 90, QColor(0, 0, 255));
    p.setBrush(QColor(0, 128, 0));
    p.drawEllipse(QPoint(600, 400), 70, 70);
    p.end();
    // The points stay inside the 810 x 683 picture: x runs from 50 to 749 and y from 30 to 609.
    // For example i = 1 lands on (87, 83). The pair of remainders repeats only after 20300 steps,
    // so the 3000 points fall on different pixels.
    for (int i = 0; i < 3000; ++i)
        image.setPixel((i * 37) % 700 + 50, (i * 53) % 580 + 30, qRgb((i * 70) & 255, (i * 150) & 255, (i * 30) & 255));
    return image.convertToFormat(format);
}

// The segments of a JPEG file up to its scan, each as marker and payload.
QList<QPair<uchar, QByteArray>> jpegSegments(const QByteArray &jpeg)
{
    QList<QPair<uchar, QByteArray>> segments;
    // The two bytes of the start marker FF D8 carry no length and are stepped over.
    qsizetype at = 2;
    // A segment needs four bytes to be read at all, two of marker and two of length. Anything but
    // FF where a marker is due ends the list.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        // The length is stored high byte first and counts its own two bytes but not the marker.
        // With FF C0 00 11 it is 17: the payload is the 15 bytes from at + 4, and the next marker
        // stands at at + 19.
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        segments.append({marker, jpeg.mid(at + 4, length - 2)});
        // After the scan header come the coded picture data, which have no length to step by. The
        // scan header itself is already in the list.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

// Gives the payload of the first segment with this marker. An empty result means that there is
// none before the scan data, or one without payload.
QByteArray segment(const QByteArray &jpeg, uchar marker)
{
    for (const auto &s : jpegSegments(jpeg))
        if (s.first == marker)
            return s.second;
    return {};
}

// A mean absolute difference per channel below 2: a correct quality-90
// picture stays near 1 (4:2:0 smears the colour of single points), while
// swapped red and blue or a skewed picture give 6 and more.
bool nearlySame(const QImage &a, const QImage &b)
{
    // As RGB32 each pixel is one 32-bit QRgb, which makes the casts of the scan lines below valid.
    // The loops run over the size of the first picture only, so callers compare the sizes
    // beforehand.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Averaged over three channels per pixel: one channel off by 6 everywhere and the other two
    // exact gives 2.0, which already counts as different.
    const double mean = sum / (3.0 * x.width() * x.height());
    if (mean >= 2.0)
        qWarning("mean difference %g", mean);
    return mean < 2.0;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row, with init called before each run.
class TestSnapshot : public QObject
{
    Q_OBJECT

private slots:
    // emplace destroys the previous folder, its files included, before it makes the next, so no
    // row sees what another one wrote.
    void init() { QVERIFY(m_dir.emplace().isValid()); }

    void fileName_data();
    void fileName();
    void zeroIntervalIsDivisionByZero();
    void jpegIsBaselineColourQuality90_data();
    void jpegIsBaselineColourQuality90();
    void emptyBaseWritesIntoCurrentFolder();
    void replacesExistingFile();
    void replacesThroughSymbolicLinks_data();
    void replacesThroughSymbolicLinks();
    void replacesInPlaceWhereNoNewFileFits_data();
    void replacesInPlaceWhereNoNewFileFits();
    void formatFollowsArgument_data();
    void formatFollowsArgument();
    void unwritableName_data();
    void unwritableName();
    void failedWriteLeavesNoPicture();
    void seriesReportsLateFailure();

private:
    std::optional<QTemporaryDir> m_dir;
};

// The expected number is step / interval + 1, padded with zeros to three digits: 40 / 5 + 1 = 9
// gives 009, and 495 / 5 + 1 = 100 needs no zeros. The rows sit on both sides of each change in
// the number of digits.
void TestSnapshot::fileName_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first of a run") << "" << 0 << 5 << "001.jpg";
    QTest::newRow("last with two zeros") << "" << 40 << 5 << "009.jpg";
    QTest::newRow("first with one zero") << "" << 45 << 5 << "010.jpg";
    QTest::newRow("last with one zero") << "" << 490 << 5 << "099.jpg";
    QTest::newRow("first without zeros") << "" << 495 << 5 << "100.jpg";
    QTest::newRow("last step, interval 5") << "" << 800 << 5 << "161.jpg";
    QTest::newRow("last step, interval 1") << "" << 800 << 1 << "801.jpg";
    QTest::newRow("beam base") << "/tmp/x/run-" << 10 << 5 << "/tmp/x/run-003.jpg";
    // The number follows the base directly, even after an extension; no separator is put in and
    // nothing is cut off.
    QTest::newRow("data file base") << "/d/t01.dat" << 0 << 5 << "/d/t01.dat001.jpg";
    // The %1 would be replaced if the base were used as a pattern for QString::arg. The leading
    // ./, the space and the character outside ASCII must come through unchanged as well.
    QTest::newRow("base kept verbatim") << "./a b/%1 \u6587-" << 5 << 5 << "./a b/%1 \u6587-002.jpg";
}

void TestSnapshot::fileName()
{
    QFETCH(QString, base);
    QFETCH(int, step);
    QFETCH(int, interval);
    QFETCH(QString, expected);
    QCOMPARE(Snapshot::fileName(base, step, interval), expected);
}

void TestSnapshot::zeroIntervalIsDivisionByZero()
{
    // Dividing integers by zero is undefined in C++, so this case has to be caught before the
    // division is done. The caller is to get an ordinary VelliskError with this text.
    try {
        Snapshot::fileName(QStringLiteral("x"), 10, 0);
        QFAIL("no error raised");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), QStringLiteral("Division by zero"));
    }
}

void TestSnapshot::jpegIsBaselineColourQuality90_data()
{
    QTest::addColumn<QImage>("picture");

    const QImage picture = drawPicture();
    QTest::newRow("RGB32") << picture;
    QTest::newRow("RGB888") << drawPicture(QImage::Format_RGB888);
    // This row too must give a file of three components, as the frame header is checked in the
    // same way for each row.
    QTest::newRow("greyscale") << drawPicture(QImage::Format_Grayscale8);

    // Lines longer than the picture is wide: the encoder must step by the line length.
    const qsizetype stride = picture.bytesPerLine() + 64;
    // A line of 810 pixels takes 3240 bytes and the stride is 3304. The 64 bytes between lines
    // hold 0x55, so an encoder that steps by the width would take them for pixels and skew the
    // picture. Being a multiple of four, the gap keeps the lines aligned for 32-bit pixels.
    auto *padded = new uchar[size_t(stride * picture.height())];
    std::memset(padded, 0x55, size_t(stride * picture.height()));
    for (int row = 0; row < picture.height(); ++row)
        std::memcpy(padded + row * stride, picture.constScanLine(row), size_t(picture.bytesPerLine()));
    // QImage uses this buffer without copying it, so it must outlive this function. The image in
    // the table shares it, and the function passed last frees it once the last such image is gone.
    QTest::newRow("RGB32, padded lines")
        << QImage(padded, picture.width(), picture.height(), stride, QImage::Format_RGB32,
                  [](void *p) { delete[] static_cast<uchar *>(p); }, padded);
}

void TestSnapshot::jpegIsBaselineColourQuality90()
{
    QFETCH(QImage, picture);
    // Step 10 at interval 5 is file number 10 / 5 + 1 = 3.
    const QString name = SaveSnapshot(picture, m_dir->filePath(QStringLiteral("run-")), 10, 5);
    QCOMPARE(name, m_dir->filePath(QStringLiteral("run-003.jpg")));
    const QByteArray jpeg = readAll(name);

    // A JPEG file begins with FF D8 and ends with FF D9; one cut short would lack the end marker.
    QVERIFY(jpeg.startsWith("\xFF\xD8") && jpeg.endsWith("\xFF\xD9"));
    QVERIFY2(segment(jpeg, 0xC2).isEmpty(), "progressive");
    // The baseline frame header holds one byte of precision, two each of height and width, and the
    // number of components: 6 bytes. Three bytes per component follow: its id, its sampling and
    // its table. The sampling bytes are therefore at 7, 10 and 13. The size is checked first
    // because a missing segment gives an empty array, which must not be indexed.
    const QByteArray sof = segment(jpeg, 0xC0);
    QCOMPARE(sof.size(), 6 + 3 * 3);
    QCOMPARE(uchar(sof[5]), uchar(3)); // colour: Y, Cb, Cr
    // 4:2:0: luma sampled 2x2, both chroma planes 1x1.
    QCOMPARE(uchar(sof[7]), uchar(0x22));
    QCOMPARE(uchar(sof[10]), uchar(0x11));
    QCOMPARE(uchar(sof[13]), uchar(0x11));

    // The codec's own quality-90 output, through Qt's writer, from the tables on
    // (Qt writes other density fields in its header).
    QByteArray reference;
    QBuffer buffer(&reference);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    // Converted first, because Qt's writer would store a greyscale image with a single component,
    // and the two files could not match.
    QVERIFY(writer.write(picture.convertToFormat(QImage::Format_RGB32)));
    QCOMPARE(jpeg.mid(jpeg.indexOf("\xFF\xDB")), reference.mid(reference.indexOf("\xFF\xDB")));

    // Equal bytes show only that both encoders were given the same pixels and settings. Decoding
    // also checks the result against the picture itself.
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(decoded.size(), picture.size());
    QVERIFY(nearlySame(decoded, picture));
}

void TestSnapshot::emptyBaseWritesIntoCurrentFolder()
{
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString name = SaveSnapshot(drawPicture(), QString(), 0, 5);
    // The current folder belongs to the whole process. It is set back before the comparisons,
    // which return on failure, and before the temporary folder is deleted.
    QDir::setCurrent(previous);
    QCOMPARE(name, QStringLiteral("001.jpg"));
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("001.jpg")});
}

void TestSnapshot::replacesExistingFile()
{
    const QImage picture = drawPicture();
    const QString name = m_dir->filePath(QStringLiteral("t01.dat006.jpg"));
    {
        // Larger than the new picture, so that a write in place would leave a tail.
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1 << 20, 'x'));
    }
    // Mode 0640 differs from the 0644 that a new file gets under the common umask of 022, so
    // finding it again afterwards shows that the mode of the old file was carried over.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // 25 / 5 + 1 = 6, so the name returned has to be that of the old file.
    QCOMPARE(SaveSnapshot(picture, m_dir->filePath(QStringLiteral("t01.dat")), 25, 5), name);
    QCOMPARE(readAll(name), LibraryJpeg::encodeBytes(picture));
    // Owner, group and other bits only; Qt also reports the present user's.
    QCOMPARE(QFile::permissions(name) & QFile::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Also shows that no temporary file stays behind.
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("t01.dat006.jpg")});
}

// A snapshot name that is a symbolic link: the file it points to is replaced
// (or made), and the link stays a link.
void TestSnapshot::replacesThroughSymbolicLinks_data()
{
    QTest::addColumn<QStringList>("links"); // "name>points-to", made in order
    QTest::addColumn<QString>("target");    // the file that gets the picture

    QTest::newRow("relative link") << QStringList{"run-001.jpg>real.jpg"} << "real.jpg";
    QTest::newRow("link into another folder") << QStringList{"run-001.jpg>sub/real.jpg"} << "sub/real.jpg";
    // The @ stands for the test folder. Its path cannot be written here, as the table is filled
    // before init makes the folder for the row.
    QTest::newRow("absolute link") << QStringList{"run-001.jpg>@/sub/real.jpg"} << "sub/real.jpg";
    // A relative link counts from the folder it lies in, so hop.jpg in sub leads to sub/real.jpg
    // and not to the real.jpg beside run-001.jpg.
    QTest::newRow("link to a link")
        << QStringList{"sub/hop.jpg>real.jpg", "run-001.jpg>sub/hop.jpg"} << "sub/real.jpg";
    QTest::newRow("link to no file yet") << QStringList{"run-001.jpg>sub/new.jpg"} << "sub/new.jpg";
}

void TestSnapshot::replacesThroughSymbolicLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QString, target);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    // Both files exist in each row, so a link resolved from the wrong folder would still find a
    // file to write, and the intended target would be left with its old bytes.
    for (const QString &file : {QStringLiteral("real.jpg"), QStringLiteral("sub/real.jpg")}) {
        QFile old(m_dir->filePath(file));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1 << 20, 'x'));
    }
    for (const QString &link : links) {
        QString to = link.section(QLatin1Char('>'), 1);
        to.replace(QLatin1Char('@'), m_dir->path());
        const QByteArray from = QFile::encodeName(m_dir->filePath(link.section(QLatin1Char('>'), 0, 0)));
        // symlink stores the text as given and does not ask whether the target exists, which the
        // row without a file relies on.
        QCOMPARE(::symlink(QFile::encodeName(to).constData(), from.constData()), 0);
    }
    const QStringList before = entries(m_dir->path());
    const QImage picture = drawPicture();

    const QString name = SaveSnapshot(picture, m_dir->filePath(QStringLiteral("run-")), 0, 5);

    // Renaming a finished file onto the link's own name would put a regular file in its place; the
    // rename has to happen at the target.
    QVERIFY(QFileInfo(name).isSymLink());
    QCOMPARE(readAll(m_dir->filePath(target)), LibraryJpeg::encodeBytes(picture));
    QCOMPARE(entries(m_dir->path()), before);
    // The picture writer follows the same links.
    PictureWriter::write(picture, name, Format::Bmp);
    QVERIFY(QFileInfo(name).isSymLink());
    QVERIFY(readAll(m_dir->filePath(target)).startsWith("BM"));
}

// A folder that takes no new file (no temporary file can be made there)
// while its existing file may be written: the file is replaced in place,
// whole and no longer than the new contents; a new name there still fails.
void TestSnapshot::replacesInPlaceWhereNoNewFileFits_data()
{
    QTest::addColumn<bool>("snapshot"); // else the picture writer
    QTest::newRow("snapshot") << true;
    QTest::newRow("saved picture") << false;
}

void TestSnapshot::replacesInPlaceWhereNoNewFileFits()
{
    QFETCH(bool, snapshot);
    const QString folder = m_dir->filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + QStringLiteral("/run-001.jpg");
    {
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1 << 20, 'x')); // longer than the picture
    }
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                     | QFile::WriteOther;
    const auto browse = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(name, all));
    // QTemporaryDir makes its folder for the owner alone. The other user must be able to pass
    // through it to reach the folder inside.
    QVERIFY(QFile::setPermissions(m_dir->path(), browse | QFile::WriteOwner));
    // Without write permission on the folder no name can be added to it, while the file inside,
    // open for writing to everyone, can still be changed. This comes last because the file had to
    // be made first.
    QVERIFY(QFile::setPermissions(folder, browse));
    // Root may create files anywhere: the writing is done as another user.
    struct AsUser
    {
        // Switches only when the test runs as root, and notes whether that worked. Just the
        // effective user changes; the real one stays root, which is what allows the way back in
        // the destructor.
        bool switched = ::geteuid() == 0 && ::seteuid(65534) == 0;
        ~AsUser()
        {
            if (switched)
                QVERIFY(::seteuid(0) == 0);
        }
    };

    const QImage picture = drawPicture();
    QString error;
    QString failure;
    {
        // The destructor brings the old user back at the end of this block, also when a check
        // returns early or an exception passes through. Both outcomes are kept in strings and
        // judged after that.
        const AsUser user;
        QVERIFY(::geteuid() != 0);
        try {
            if (snapshot)
                SaveSnapshot(picture, folder + QStringLiteral("/run-"), 0, 5);
            else
                PictureWriter::write(picture, name, Format::Bmp);
        } catch (const VelliskError &e) {
            error = e.message();
        }
        // Step 5 means run-002.jpg, which does not exist: with no old file to write over, the save
        // has to fail.
        try {
            SaveSnapshot(picture, folder + QStringLiteral("/run-"), 5, 5);
        } catch (const VelliskError &e) {
            failure = e.message();
        }
    }
    // Removing a file needs write permission on its folder, so without this the temporary folder
    // could not be cleared away.
    QFile::setPermissions(folder, browse | QFile::WriteOwner);

    QCOMPARE(error, QString());
    const QByteArray written = readAll(name);
    if (snapshot)
        QCOMPARE(written, LibraryJpeg::encodeBytes(picture));
    else
        QCOMPARE(QImage::fromData(written, "BMP").convertToFormat(QImage::Format_RGB32), picture);
    QCOMPARE(entries(folder), QStringList{QStringLiteral("run-001.jpg")});
    QCOMPARE(failure, QStringLiteral("Cannot create file ") + folder + QStringLiteral("/run-002.jpg"));
}

// The extensions are missing or contradict the format on purpose: only the argument may decide
// what is written.
void TestSnapshot::formatFollowsArgument_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("lossless");

    QTest::newRow("BMP named .jpg") << Format::Bmp << "pic.jpg" << QByteArray("BM") << true;
    QTest::newRow("JPEG named .bmp") << Format::Jpeg << "pic.bmp" << QByteArray("\xFF\xD8\xFF") << false;
    QTest::newRow("PNG named .jpg") << Format::Png << "pic.jpg" << QByteArray("\x89PNG") << true;
    QTest::newRow("BMP without extension") << Format::Bmp << "pic" << QByteArray("BM") << true;
}

void TestSnapshot::formatFollowsArgument()
{
    QFETCH(Format, format);
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(bool, lossless);

    const QImage picture = drawPicture();
    const QString path = m_dir->filePath(name);
    PictureWriter::write(picture, path, format);
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith(magic));

    // No format is named here, so Qt has to recognise it from the bytes and not from the file
    // name.
    const QImage decoded = QImage::fromData(bytes);
    QCOMPARE(decoded.size(), picture.size());
    if (lossless)
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture);
    else
        QVERIFY(nearlySame(decoded, picture));
}

void TestSnapshot::unwritableName_data()
{
    QTest::addColumn<QString>("base"); // relative to the test folder
    QTest::addColumn<Made>("made");
    QTest::addColumn<QString>("madePath");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("folder missing") << "missing/run-" << Made::Nothing << "" << false;
    QTest::newRow("name is a folder") << "run-" << Made::Folder << "run-001.jpg" << false;
    QTest::newRow("under a regular file") << "file.txt/run-" << Made::File << "file.txt" << false;
    QTest::newRow("read-only folder") << "ro/run-" << Made::Folder << "ro" << true;
    // The folder would allow a new file to be renamed over this one whatever its mode, so the
    // refusal has to come from looking at the old file's own permissions.
    QTest::newRow("read-only file") << "run-" << Made::File << "run-001.jpg" << true;
}

void TestSnapshot::unwritableName()
{
    QFETCH(QString, base);
    QFETCH(Made, made);
    QFETCH(QString, madePath);
    QFETCH(bool, readOnly);
    // For root neither read-only row would stand in the way of the write.
    if (readOnly && ::geteuid() == 0)
        QSKIP("root ignores permission bits");

    // Where nothing is made, madePath is empty and this path stays unused.
    const QString path = m_dir->filePath(madePath);
    if (made == Made::Folder) {
        QVERIFY(QDir().mkpath(path));
    } else if (made == Made::File) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));

    const QString name = m_dir->filePath(base) + QStringLiteral("001.jpg");
    const QStringList before = entries(m_dir->path());
    // When the obstacle is a folder its own listing is compared as well, since a stray file could
    // be left inside it.
    const QStringList madeBefore = made == Made::Folder ? entries(path) : QStringList();
    try {
        SaveSnapshot(drawPicture(), m_dir->filePath(base), 0, 5);
        QFAIL("no error raised");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot create file ") + name);
    }
    QCOMPARE(entries(m_dir->path()), before);
    if (made == Made::Folder)
        QCOMPARE(entries(path), madeBefore);
    if (made == Made::File)
        QCOMPARE(readAll(path), QByteArray("old"));
    // Gives the owner write permission again, so that a read-only folder can be removed with the
    // rest.
    if (readOnly)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A write that fails part-way (a full disk; here the file-size limit, which
// fails the same way) keeps the earlier file and leaves no partial one.
void TestSnapshot::failedWriteLeavesNoPicture()
{
    const QString base = m_dir->filePath(QStringLiteral("run-"));
    const QString name = base + QStringLiteral("002.jpg");
    {
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    rlimit small = saved;
    small.rlim_cur = 4096; // well below the picture's size
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write fails with an error instead, so this has to be in place before the limit.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Only the message is kept while the limit is in force, as it holds for any file the process
    // writes, a test log included. If no error comes, the message stays empty and the comparison
    // below fails.
    QString message;
    try {
        SaveSnapshot(drawPicture(), base, 5, 5);
    } catch (const VelliskError &e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(message, QStringLiteral("Cannot create file ") + name);
    QCOMPARE(readAll(name), QByteArray("old"));
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("run-002.jpg")});
}

// A series hands its files to the writer's threads: a failure there is
// reported later, names the file that failed, and leaves neither it nor the
// file taken after it; that file's picture still counts for the series,
// whose next file is whole and right. The writer then goes on.
void TestSnapshot::seriesReportsLateFailure()
{
    const QString base = m_dir->filePath(QStringLiteral("run-"));
    PictureSurface surface;
    surface.edit(surface.rect(), [](QImage &image) { QPainter(&image).drawImage(0, 0, drawPicture()); });
    SurfaceSeries series;
    // Declared before the series made from it, and so destroyed after it.
    SnapshotWriter files;
    SnapshotWriter::Series writer(files);
    // Queues one file: the target is prepared under its name, the surface's present picture is
    // handed over for encoding, and both go to the writer. With a wrap, the function queued passes
    // the original one to it, so that a test can delay or spoil the result; without one the
    // encoding is queued as it is.
    const auto take = [&](int step, std::function<QByteArray(const SnapshotWriter::Bytes &)> wrap = {}) {
        surface.setPixel(QPoint(100 + step, 100), BgrColour(0x0000FF));
        const QString name = Snapshot::fileName(base, step, 5);
        SafeFile::Target target = writer.prepare(name);
        SnapshotWriter::Bytes bytes = series.encodeLater(surface);
        writer.write(std::move(target),
                     wrap ? SnapshotWriter::Bytes([wrap, bytes](QByteArray) { return wrap(bytes); }) : bytes);
        return name;
    };

    // The first file's bytes cannot be made, once the second is surely
    // queued behind it.
    std::promise<void> secondTaken;
    // Shared because the lambda that holds it is stored in a std::function, which must be
    // copyable; a plain std::future is not.
    std::shared_future<void> gate = secondTaken.get_future().share();
    QString message;
    try {
        // Holds the first file until the gate opens. The real encoding is still called, so that
        // the series takes this picture into account, but its result is dropped and an empty array
        // returned, which makes the file fail.
        const QString first = take(0, [gate](const SnapshotWriter::Bytes &bytes) {
            gate.wait();
            bytes({});
            return QByteArray();
        });
        take(5);
        // Opened only after the second file is queued. Otherwise the first could fail before that,
        // and the fate of a file already waiting behind it would go untested.
        secondTaken.set_value();
        writer.finish();
        QFAIL(qPrintable(first + QStringLiteral(" was written")));
    } catch (const VelliskError &e) {
        message = e.message();
    }

    QCOMPARE(message, QStringLiteral("Cannot create file ") + base + QStringLiteral("001.jpg"));
    writer.finish(); // nothing more to report
    // Neither run-001.jpg nor run-002.jpg may exist, though nothing was wrong with the second
    // file's own bytes.
    QCOMPARE(entries(m_dir->path()), QStringList());

    const QString name = take(10);
    writer.finish();
    // The series must give the same bytes as encoding the present surface afresh, which shows that
    // the dropped files did not disturb what it carries from one picture to the next.
    QCOMPARE(readAll(name), LibraryJpeg::encodeBytes(surface.image()));
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("run-003.jpg")});
}

VELLISK_TEST_MAIN(TestSnapshot)

} // namespace tst_snapshot

#include "tst_snapshot.moc"
