// Text formats compressed by gzip and zstd themselves read as the plain text
// does; a compressed file cut short keeps every complete step before the cut,
// exactly as the plain text up to the same place gives them.

#include "TestProgram.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "ParticleFormats.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_compressedtext {

namespace {

// 80 steps of 400 particles: about a megabyte of text, several of zstd's
// blocks, far less than a reading block.
constexpr int Steps = 80;
constexpr int Particles = 400;

QByteArray coordinate(int step, int particle, int axis)
{
    return QByteArray::number(0.001 * ((step * 7919 + particle * 104729 + axis * 1299709) % 100000), 'f', 3);
}

QByteArray dumpText()
{
    QByteArray text;
    for (int s = 0; s < Steps; ++s) {
        text += "ITEM: TIMESTEP\n" + QByteArray::number(10 * s) + "\nITEM: NUMBER OF ATOMS\n"
                + QByteArray::number(Particles) + "\nITEM: BOX BOUNDS pp pp pp\n0 100\n0 100\n0 100\nITEM: ATOMS id x y z\n";
        for (int p = 0; p < Particles; ++p)
            text += QByteArray::number(p + 1) + ' ' + coordinate(s, p, 0) + ' ' + coordinate(s, p, 1) + ' '
                    + coordinate(s, p, 2) + '\n';
    }
    return text;
}

QByteArray xyzText()
{
    QByteArray text;
    for (int s = 0; s < Steps; ++s) {
        text += QByteArray::number(Particles) + "\nProperties=species:S:1:pos:R:3 Time=" + QByteArray::number(s) + '\n';
        for (int p = 0; p < Particles; ++p)
            text += "Ar " + coordinate(s, p, 0) + ' ' + coordinate(s, p, 1) + ' ' + coordinate(s, p, 2) + '\n';
    }
    return text;
}

QByteArray csvText()
{
    QByteArray text = "id,step,x,y\n";
    for (int s = 0; s < Steps; ++s) {
        for (int p = 0; p < Particles; ++p)
            text += QByteArray::number(p) + ',' + QByteArray::number(s) + ',' + coordinate(s, p, 0) + ','
                    + coordinate(s, p, 1) + '\n';
    }
    return text;
}

// What a program's run printed, and whether it ended well.
struct Run
{
    QByteArray out;
    bool ok = false;
};

Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, arguments);
    p.write(input);
    p.closeWriteChannel();
    Run r;
    r.ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.out = p.readAllStandardOutput();
    return r;
}

std::shared_ptr<const ParticleTables> readKeepingPartial(const QString &file, QString *message = nullptr)
{
    try {
        return ParticleFormats::read(file, StepSelection());
    } catch (const FormatError &e) {
        if (message)
            *message = e.message();
        return e.partialTables();
    }
}

} // namespace

class CompressedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsPlain_data();
    void sameAsPlain();
    void damaged_data();
    void damaged();
    void toldByContent_data();
    void toldByContent();

private:
    QTemporaryDir m_dir;
};

void CompressedTextTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"gzip", "zstd"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed: scripts/install-deps.sh installs it").arg(QLatin1String(tool))));
    }
}

void CompressedTextTest::sameAsPlain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("cut");
    const struct
    {
        const char *format, *name;
        QByteArray text;
    } formats[] = {{"dump", "run.lammpstrj", dumpText()}, {"extended XYZ", "run.xyz", xyzText()}, {"CSV", "run.csv", csvText()}};
    for (const auto &f : formats) {
        for (const char *tool : {"gzip", "zstd"}) {
            const QString name = QLatin1String(f.name) + (QLatin1String(tool) == QLatin1String("gzip") ? ".gz" : ".zst");
            for (const bool cut : {false, true})
                QTest::addRow("%s, %s%s", f.format, tool, cut ? ", cut short" : "") << name << f.text << QString::fromLatin1(tool) << cut;
        }
    }
}

void CompressedTextTest::sameAsPlain()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, tool);
    QFETCH(bool, cut);
    Run compressed = run(tool, {QStringLiteral("-c")}, text);
    QVERIFY(compressed.ok);
    if (cut)
        compressed.out.truncate(compressed.out.size() * 2 / 3);
    const QString file = m_dir.filePath(name);
    QVERIFY(writeFile(file, compressed.out));

    // The plain text the tool itself gets back from the file, to its last
    // whole line (a part of a line is not what the file holds).
    QByteArray plain = run(tool, {QStringLiteral("-dc")}, compressed.out).out;
    QCOMPARE(plain.isEmpty(), false);
    if (cut) {
        QVERIFY(plain.size() < text.size() * 9 / 10);
        plain.truncate(plain.lastIndexOf('\n') + 1);
    }
    const QString plainFile = m_dir.filePath(QStringLiteral("plain-") + QString(name).remove(QRegularExpression(QStringLiteral("\\.(gz|zst)$"))));
    QVERIFY(writeFile(plainFile, plain));

    QString message;
    const auto tables = readKeepingPartial(file, &message);
    const auto expected = readKeepingPartial(plainFile);
    QVERIFY(expected->rowCount() > (cut ? 10 : Steps - 1));
    const QString difference = FormatFixtures::difference(*expected, *tables);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    if (cut) {
        QCOMPARE(tables->summary().stop, ReadSummary::Stop::Error);
        QVERIFY2(message.startsWith(file + QStringLiteral(": line ")), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(": the %1 stream is cut short").arg(tool)), qPrintable(message));
    } else {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(tables->rowCount(), Steps);
    }
}

// A stream whose check sum (gzip's CRC-32 trailer, zstd's content checksum)
// does not match: an error naming the line and the library's reason, after
// the steps read (but for the last block of zstd's, whose text its decoder
// does not give when it meets the fault).
void CompressedTextTest::damaged_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("checkSumFromEnd");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("lostSteps");
    QTest::newRow("gzip") << "gzip" << 8 << "the gzip stream is damaged (incorrect data check)" << 0;
    QTest::newRow("zstd") << "zstd" << 4 << "the zstd stream is damaged (" << int(128 * 1024 / (dumpText().size() / Steps)) + 1;
}

void CompressedTextTest::damaged()
{
    QFETCH(QString, tool);
    QFETCH(int, checkSumFromEnd);
    QFETCH(QString, reason);
    QFETCH(int, lostSteps);
    Run compressed = run(tool, {QStringLiteral("-c")}, dumpText());
    QVERIFY(compressed.ok);
    compressed.out[compressed.out.size() - checkSumFromEnd] = char(~compressed.out[compressed.out.size() - checkSumFromEnd]);
    const QString file = m_dir.filePath(QStringLiteral("damaged.dump"));
    QVERIFY(writeFile(file, compressed.out));
    QString message;
    const auto tables = readKeepingPartial(file, &message);
    QVERIFY2(message.startsWith(file + QStringLiteral(": line ")) && message.contains(reason), qPrintable(message));
    QCOMPARE(tables->summary().stop, ReadSummary::Stop::Error);
    QVERIFY2(tables->rowCount() >= Steps - lostSteps && tables->rowCount() <= Steps, qPrintable(QString::number(tables->rowCount())));
}

// The content tells the compression, the name only the format: a gzip dump
// under a plain name, a plain table under a compressed name.
void CompressedTextTest::toldByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tool");
    QTest::newRow("gzip under .dump") << "hidden.dump" << "gzip";
    QTest::newRow("zstd under .dump") << "hidden2.dump" << "zstd";
    QTest::newRow("plain under .dump.gz") << "plain.dump.gz" << "";
    QTest::newRow("plain under .dump.zst") << "plain.dump.zst" << "";
}

void CompressedTextTest::toldByContent()
{
    QFETCH(QString, name);
    QFETCH(QString, tool);
    const QByteArray text = dumpText();
    const QByteArray content = tool.isEmpty() ? text : run(tool, {QStringLiteral("-c")}, text).out;
    QVERIFY(writeFile(m_dir.filePath(name), content));
    QCOMPARE(ParticleFormats::kindOf(name), ParticleFormats::Kind::Dump);
    QCOMPARE(ParticleFormats::read(m_dir.filePath(name), StepSelection())->rowCount(), Steps);
}

VELLISK_TEST_GUILESS_MAIN(CompressedTextTest)

} // namespace tst_compressedtext

#include "tst_compressedtext.moc"
