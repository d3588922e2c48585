// Periodic runs drawn unwrapped: a LAMMPS run of atoms crossing their box,
// dumped wrapped with image flags, wrapped without them (unwrapped by the
// minimum image), scaled, and unwrapped by LAMMPS itself (xu yu zu); its
// wrapped points also as extended XYZ with Lattice= and H5MD with
// box/edges. Every one reads into the very floats of LAMMPS's unwrapped
// dump, and draws its picture byte for byte.

#include "TestProgram.h"
#include "CommandLine.h"
#include "FileCheck.h"
#include "FormatError.h"
#include "ParticleFormats.h"
#include "formats/FormatFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace tst_unwrap {

using namespace FormatFixtures;

int render(const QStringList &arguments)
{
    return CommandLine::render(QStringList{QStringLiteral("vellisk"), QStringLiteral("--render")} + arguments);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UnwrapTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsTheUnwrappedDump_data();
    void readsAsTheUnwrappedDump();
    void onePicture_data();
    void onePicture();
    void onlyPeriodicDirectionsUnwrap();
    void checkTellsTheUnwrapping();
    void boxIsDrawnAsAtTheStepShown();
    void boxIsSeenInTheView();
    void badLatticeStopsOnlyUnwrapping_data();
    void badLatticeStopsOnlyUnwrapping();
    void badH5mdBoxStopsOnlyUnwrapping();

private:
    QString path(const QString &box, const QString &file) const { return m_dir.filePath(box + QLatin1Char('/') + file); }

    QTemporaryDir m_dir;
    QString m_skip;
};

void UnwrapTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_skip = missingProducers(true);
    if (!m_skip.isEmpty())
        return;
    for (const bool triclinic : {false, true}) {
        const QString box = triclinic ? QStringLiteral("triclinic") : QStringLiteral("orthogonal");
        QVERIFY(QDir(m_dir.path()).mkpath(box));
        const QString failed = runPeriodicLammps(m_dir.filePath(box), triclinic);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QProcess script;
        script.start(python(), {QStringLiteral(VELLISK_SOURCE_DIR "/tests/core/batch/make_periodic_fixtures.py"),
                                path(box, QStringLiteral("plain.dump")), m_dir.filePath(box)});
        QVERIFY(script.waitForFinished(120000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    }
}

void UnwrapTest::readsAsTheUnwrappedDump_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("unwrap");
    QTest::addColumn<int>("stride");
    for (const char *box : {"orthogonal", "triclinic"}) {
        const auto row = [&](const char *what, const char *file, bool unwrap, int stride) {
            QTest::addRow("%s, %s", box, what) << QString::fromLatin1(box) << QString::fromLatin1(file) << unwrap << stride;
        };
        row("x y z with image flags", "wrapped.dump", false, 1);
        row("xs ys zs with image flags", "scaled.dump", false, 1);
        row("x y z, minimum image", "plain.dump", true, 1);
        row("xs ys zs, minimum image", "plainscaled.dump", true, 1);
        row("x y z, minimum image between every second step", "plain.dump", true, 2);
        row("extended XYZ with Lattice=, minimum image", "periodic.extxyz", true, 1);
        row("H5MD with box/edges, minimum image", "periodic.h5md", true, 1);
    }
}

void UnwrapTest::readsAsTheUnwrappedDump()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, box);
    QFETCH(QString, file);
    QFETCH(bool, unwrap);
    QFETCH(int, stride);
    StepSelection steps;
    steps.stride = stride;
    const auto expected = ParticleFormats::read(path(box, QStringLiteral("unwrapped.dump")), steps);
    QCOMPARE(expected->rowCount(), (21 + stride - 1) / stride);
    steps.unwrap = unwrap;
    const auto tables = ParticleFormats::read(path(box, file), steps);
    const QString difference = FormatFixtures::difference(*expected, *tables);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(tables->summary().columns.join(QLatin1Char(' ')).contains(QLatin1String("unwrapped by")));
    // The flags are used, not kept as a quantity.
    QVERIFY(!tables->extraNames().contains(QStringLiteral("ix")));

    // Wrapped, the atoms jump across the box.
    if (unwrap) {
        steps.unwrap = false;
        QVERIFY(!FormatFixtures::difference(*expected, *ParticleFormats::read(path(box, file), steps)).isEmpty());
    }
}

// The picture of a wrapped run, coloured by speed and fitted to the data,
// is the picture of LAMMPS's unwrapped dump; without unwrapping it is not.
void UnwrapTest::onePicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("same");
    QTest::newRow("image flags") << "wrapped.dump" << QStringList() << true;
    QTest::newRow("scaled, image flags") << "scaled.dump" << QStringList() << true;
    QTest::newRow("--unwrap") << "plain.dump" << QStringList{"--unwrap"} << true;
    QTest::newRow("extended XYZ, --unwrap") << "periodic.extxyz" << QStringList{"--unwrap"} << true;
    QTest::newRow("H5MD, --unwrap") << "periodic.h5md" << QStringList{"--unwrap"} << true;
    QTest::newRow("wrapped, as written") << "plain.dump" << QStringList() << false;
}

void UnwrapTest::onePicture()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(bool, same);
    const QStringList look{"--fit", "--color-by", "speed", "--trail", "0", "--head"};
    const QString expected = m_dir.filePath(QStringLiteral("expected.png"));
    const QString drawn = m_dir.filePath(QStringLiteral("drawn.png"));
    QCOMPARE(render(QStringList{path("triclinic", "unwrapped.dump"), "--picture", expected} + look), 0);
    QCOMPARE(render(QStringList{path("triclinic", file), "--picture", drawn} + look + options), 0);
    QCOMPARE(bytesOf(drawn) == bytesOf(expected), same);
}

// A direction whose boundary is not pp does not repeat: an atom that
// passes from one end of it to the other has moved there.
void UnwrapTest::onlyPeriodicDirectionsUnwrap()
{
    const QString dump = m_dir.filePath(QStringLiteral("bounds.dump"));
    QVERIFY(writeFile(dump, "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp fm\n"
                            "0 10\n0 10\n0 10\nITEM: ATOMS id x y z\n1 9.9 5 0.1\n"
                            "ITEM: TIMESTEP\n10\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp fm\n"
                            "0 10\n0 10\n0 10\nITEM: ATOMS id x y z\n1 0.1 5 9.9\n"));
    StepSelection steps;
    steps.unwrap = true;
    const auto tables = ParticleFormats::read(dump, steps);
    QCOMPARE(tables->point(1, 0)[0], 10.1f);
    QCOMPARE(tables->point(1, 0)[2], 9.9f);
}

void UnwrapTest::checkTellsTheUnwrapping()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QString text;
    QTextStream out(&text);
    FileCheck::report(out, path("orthogonal", "wrapped.dump"), false);
    FileCheck::report(out, path("orthogonal", "plain.dump"), false, true);
    out.flush();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(QLatin1String("columns particle=id, x=x, y=y, z=z, unwrapped by image flags; also type;")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QLatin1String("z=z, unwrapped by the minimum image; also type;")), qPrintable(lines[1]));
}

// --box outlines the box of the step shown, over the picture: a box that
// grows between the snapshots is drawn as it is at the last one, and
// without --box nothing of it is drawn.
void UnwrapTest::boxIsDrawnAsAtTheStepShown()
{
    const QString dump = m_dir.filePath(QStringLiteral("growing.dump"));
    QVERIFY(writeFile(dump, "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
                            "100 200\n100 200\n0 1\nITEM: ATOMS id x y z\n1 150.5 150.5 0\n"
                            "ITEM: TIMESTEP\n10\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
                            "100 300\n100 300\n0 1\nITEM: ATOMS id x y z\n1 151.5 150.5 0\n"));
    // One unit a pixel: world (x, y) is column x, row 683 - y.
    const QStringList world{"--x-start", "0", "--x-end", "810", "--y-start", "0", "--y-end", "683"};
    const QString boxed = m_dir.filePath(QStringLiteral("boxed.png"));
    const QString plain = m_dir.filePath(QStringLiteral("plain.png"));
    QCOMPARE(render(QStringList{dump, "--box", "--picture", boxed} + world), 0);
    QCOMPARE(render(QStringList{dump, "--picture", plain} + world), 0);
    const QImage withBox(boxed), without(plain);
    const QRgb ink = qRgb(0, 0, 0);
    // The last box's top and right edges, not the first's.
    QCOMPARE(withBox.pixel(250, 383), ink);
    QCOMPARE(withBox.pixel(300, 450), ink);
    QVERIFY(withBox.pixel(150, 483) != ink);
    for (const QPoint p : {QPoint(250, 383), QPoint(300, 450)})
        QVERIFY(without.pixel(p) != ink);
    // The trajectory is drawn as without the box.
    QCOMPARE(withBox.pixel(150, 532), without.pixel(150, 532));
    QVERIFY(without.pixel(150, 532) != qRgb(255, 255, 255));
}

// In a view the box is seen as its points are: from -y (0,0) its edges
// run along x and z, not along x and y as in the xy plane.
void UnwrapTest::boxIsSeenInTheView()
{
    const QString dump = m_dir.filePath(QStringLiteral("tall.dump"));
    QVERIFY(writeFile(dump, "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
                            "100 300\n100 300\n100 200\nITEM: ATOMS id x y z\n1 150.5 150.5 150.5\n"));
    const QStringList world{"--x-start", "0", "--x-end", "810", "--y-start", "0", "--y-end", "683"};
    const QString boxed = m_dir.filePath(QStringLiteral("seen.png"));
    QCOMPARE(render(QStringList{dump, "--box", "--view", "0,0", "--picture", boxed} + world), 0);
    const QImage withBox(boxed);
    const QRgb ink = qRgb(0, 0, 0);
    // Its top edge at z = 200 and its right edge at x = 300, from z = 100.
    QCOMPARE(withBox.pixel(200, 483), ink);
    QCOMPARE(withBox.pixel(300, 550), ink);
    // Not where y = 300 would put it.
    QVERIFY(withBox.pixel(200, 383) != ink);
}

// A Lattice= or pbc= that cannot be read is a fault, with its line, when
// the file is to be unwrapped by it, and passed over when it is not.
void UnwrapTest::badLatticeStopsOnlyUnwrapping_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QString>("reason");
    QTest::newRow("six numbers") << QByteArray("Lattice=\"1 0 0 0 1 0\"")
                                 << "line 5: Lattice=\"1 0 0 0 1 0\" is not nine numbers";
    QTest::newRow("a word") << QByteArray("Lattice=\"1 0 0 0 1 0 0 0 one\"")
                            << "line 5: Lattice=\"1 0 0 0 1 0 0 0 one\" is not nine numbers";
    QTest::newRow("pbc of two") << QByteArray("Lattice=\"1 0 0 0 1 0 0 0 1\" pbc=\"T T\"")
                                << "line 5: pbc=\"T T\" is not three of T and F";
}

void UnwrapTest::badLatticeStopsOnlyUnwrapping()
{
    QFETCH(QByteArray, comment);
    QFETCH(QString, reason);
    const QString file = m_dir.filePath(QStringLiteral("bad.xyz"));
    QVERIFY(writeFile(file, "1\nLattice=\"1 0 0 0 1 0 0 0 1\"\nAr 0.9 0.5 0.5\n1\n" + comment + "\nAr 0.1 0.5 0.5\n"));
    StepSelection steps;
    QCOMPARE(ParticleFormats::read(file, steps)->rowCount(), 2);
    steps.unwrap = true;
    try {
        ParticleFormats::read(file, steps);
        QFAIL("read");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), file + QStringLiteral(": ") + reason);
        QCOMPARE(e.partialTables()->rowCount(), 1);
    }
}

// So does an H5MD box/edges of a shape that is not the positions' box.
void UnwrapTest::badH5mdBoxStopsOnlyUnwrapping()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    const QString file = m_dir.filePath(QStringLiteral("badbox.h5"));
    const QString failed = runPython("import h5py, numpy as np, sys\n"
                                     "with h5py.File(sys.argv[1], 'w') as f:\n"
                                     "    f.create_dataset('particles/all/position/value', data=np.zeros((2, 1, 3)))\n"
                                     "    f.create_dataset('particles/all/box/edges', data=np.ones(2))\n",
                                     {file});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    StepSelection steps;
    QCOMPARE(ParticleFormats::read(file, steps)->rowCount(), 2);
    steps.unwrap = true;
    try {
        ParticleFormats::read(file, steps);
        QFAIL("read");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), file + QStringLiteral(": dataset /particles/all/box/edges is not the box's edges in 3 dimensions"));
    }
}

VELLISK_TEST_MAIN(UnwrapTest)

} // namespace tst_unwrap

#include "tst_unwrap.moc"
