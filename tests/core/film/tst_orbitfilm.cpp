// A film that turns the view: a frame a degree, frame k the end picture at
// the view turned by k / n of the orbit, the last one held; an orbit needs
// a view to turn.

#include "TestProgram.h"
#include "FilmReader.h"
#include "HeadlessHost.h"
#include "OrbitFilm.h"
#include "TestFiles.h"
#include "VelliskError.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_orbitfilm {

namespace {

QString helixFile(const QTemporaryDir &dir)
{
    QByteArray text;
    for (int k = 0; k < 801; ++k) {
        const double t = k / 800.0;
        text += QByteArray::number(0.75 + 0.3 * std::cos(t * 12), 'g', 9) + ' ' +
                QByteArray::number(0.75 + 0.3 * std::sin(t * 12), 'g', 9) + ' ' + QByteArray::number(t - 0.5, 'g', 9) +
                '\n';
    }
    const QString file = dir.filePath("helix.dat");
    writeFile(file, text);
    return file;
}

HeadlessHost::Settings viewSettings(const QString &view)
{
    HeadlessHost::Settings s;
    s.texts.ViewEdit = view;
    return s;
}

QImage endPicture(const QString &view, const QString &file, int lastStep = -1)
{
    HeadlessHost host(viewSettings(view), {file});
    host.lastStep = lastStep;
    host.resetPicture();
    host.draw();
    return host.shownPicture().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestOrbitFilm : public QObject
{
    Q_OBJECT
private slots:
    void framesTurnTheView();
    void growingFramesFollowTheSteps();
    void anOrbitNeedsAView();
};

namespace {

// The orbit of the helix from (10, 30) as a GIF at 10 frames a second:
// the frames it planned and those read back.
struct Orbit
{
    std::int64_t planned = 0;
    std::vector<QImage> frames;
};
Orbit orbitOf(const QTemporaryDir &dir, const QString &file, FilmSettings film)
{
    HeadlessHost host(viewSettings("10,30"), {file});
    host.resetPicture();
    film.fileName = dir.filePath("orbit.gif");
    film.fps = 10;
    Orbit made;
    OrbitFilm orbit(host, film);
    made.planned = orbit.plannedFrames();
    if (!orbit.draw([] { return true; }))
        return made;
    orbit.finish();
    readFilm(film.fileName, [&](const AVFrame &f) { made.frames.push_back(rgbOf(f)); });
    return made;
}

} // namespace

void TestOrbitFilm::framesTurnTheView()
{
    QTemporaryDir dir;
    const QString file = helixFile(dir);
    FilmSettings film;
    film.holdSeconds = 0.2; // two frames more
    film.orbitDegrees = -4;
    const Orbit orbit = orbitOf(dir, file, film);
    QCOMPARE(orbit.planned, 6);
    QCOMPARE(int(orbit.frames.size()), 6);
    const char *views[] = {"10,30", "9,30", "8,30", "7,30"};
    for (int k = 0; k < 4; ++k)
        QCOMPARE(orbit.frames[std::size_t(k)], endPicture(views[k], file));
    QVERIFY(orbit.frames[0] != orbit.frames[1]);
    QCOMPARE(orbit.frames[5], orbit.frames[3]);
}

// Growing: a frame every 400 steps (0, 400, 800), the beam drawn up to
// that step at the view turned by a third of the orbit each frame.
void TestOrbitFilm::growingFramesFollowTheSteps()
{
    QTemporaryDir dir;
    const QString file = helixFile(dir);
    FilmSettings film;
    film.holdSeconds = 0;
    film.every = 400;
    film.orbitDegrees = 30;
    film.orbitGrowing = true;
    const Orbit orbit = orbitOf(dir, file, film);
    QCOMPARE(orbit.planned, 3);
    QCOMPARE(int(orbit.frames.size()), 3);
    const char *views[] = {"10,30", "20,30", "30,30"};
    for (int k = 0; k < 3; ++k)
        QCOMPARE(orbit.frames[std::size_t(k)], endPicture(views[k], file, 400 * k));
    QVERIFY(orbit.frames[1] != endPicture(views[1], file));
}

void TestOrbitFilm::anOrbitNeedsAView()
{
    QTemporaryDir dir;
    HeadlessHost host(HeadlessHost::Settings(), {helixFile(dir)});
    host.resetPicture();
    FilmSettings film;
    film.fileName = dir.filePath("orbit.gif");
    film.orbitDegrees = 90;
    OrbitFilm orbit(host, film);
    QCOMPARE(orbit.plannedFrames(), 90 + film.holdFrames());
    QVERIFY_THROWS_EXCEPTION(VelliskError, orbit.draw([] { return true; }));
}

VELLISK_TEST_MAIN(TestOrbitFilm)

} // namespace tst_orbitfilm

#include "tst_orbitfilm.moc"
