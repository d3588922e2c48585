// The Debian package as a user gets it: built by CPack from this tree,
// unpacked into a scratch root, and the program run from there.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test examines one scratch copy of the package, mostly by running outside tools or the
// program on it and comparing the result with a pattern, a file's first bytes or the build tree's
// own binary. Qt Test calls initTestCase first, and it sets deb and root; the other tests find
// their files through these two, so none of them can run without it. Processes go through run(),
// which turns a failed start, a crash or a timeout into exit code -1. The module test drives its
// own QProcess instead, since it has to read the trace while the program is still running.
// Functions ending in _data supply the rows for the test of the same name.
struct Run
{
    // Stays -1 when the process did not start, crashed or ran out of time; out and err are then
    // empty too, so a test that ignores the code sees plain silence.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the process ends. Arguments go over as a list without a shell, so spaces in paths
// need no quoting. The default environment is read afresh at each call, so processes started after
// initTestCase see the XDG_DATA_DIRS it sets.
Run run(const QString &program, const QStringList &arguments, const QString &workingDirectory = QString(),
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Run result;
    // The limit is five minutes per call. waitForFinished also returns false when the program
    // could not be started, and the exit status sorts out crashes, whose exit code means nothing.
    // After a timeout the QProcess destructor kills the process.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A file that is missing or cannot be opened reads as empty. Callers therefore look for some
// expected content, because comparing two missing files would find them equal.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The options a --help text lists, each line's long name.
QStringList optionsOf(const QByteArray &help)
{
    // The line must begin with spaces, and a short form before the long one is skipped: "  -h,
    // --help" gives "--help" and "  --fps <n>" gives "--fps". MultilineOption lets ^ match at each
    // line rather than just at the start of the text.
    static const QRegularExpression option(QStringLiteral("^ +(?:-\\w, )?(--[\\w-]+)"),
                                           QRegularExpression::MultilineOption);
    QStringList options;
    for (auto it = option.globalMatch(QString::fromUtf8(help)); it.hasNext();)
        options.append(it.next().captured(1));
    return options;
}

QStringList demoFiles()
{
    // The number is padded to three digits, so the loop yields beam-001.dat to beam-005.dat, taken
    // from the source tree and not from the package.
    QStringList files;
    for (int i = 1; i <= 5; ++i)
        files.append(QStringLiteral(VELLISK_SOURCE_DIR "/examples/beam-%1.dat").arg(i, 3, 10, QLatin1Char('0')));
    return files;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Path of the .deb that CPack built, set once in initTestCase.
    QString deb;
    // Canonical folder the package is unpacked into, without a trailing slash. It stands for "/"
    // of an installed system.
    QString root;

    // The path is relative to the root and has no leading slash, as in "usr/bin/vellisk".
    QString installed(const QString &path) const { return root + QLatin1Char('/') + path; }
    QString program() const { return installed(QStringLiteral("usr/bin/vellisk")); }
    QString moduleFolder() const { return installed(QStringLiteral("usr/lib/" VELLISK_MULTIARCH "/vellisk")); }
    // The file is found by its suffix, so its full name is not fixed here. None or several give an
    // empty path, which reads as empty text and makes the screenshot test fail on its count.
    QString metainfo() const
    {
        const QDir folder(installed(QStringLiteral("usr/share/metainfo")));
        const QStringList names = folder.entryList({QStringLiteral("*.metainfo.xml")}, QDir::Files);
        return names.size() == 1 ? folder.filePath(names.first()) : QString();
    }

private slots:
    void initTestCase();
    void controlFields_data();
    void controlFields();
    void installedFiles_data();
    void installedFiles();
    void versionIsTheBuildTrees();
    void pictureIsTheBuildTrees_data();
    void pictureIsTheBuildTrees();
    void pythonModuleDrawsAsTheProgram();
    void modulesComeFromTheInstalledLayout_data();
    void modulesComeFromTheInstalledLayout();
    void aCopyTakesNoModuleFromTheBuildTree();
    void modulesHoldNoCopyOfTheCore_data();
    void modulesHoldNoCopyOfTheCore();
    void binariesAreHardened_data();
    void binariesAreHardened();
    void manualPageListsEveryOption();
    void dataFilesOpenWithTheProgram_data();
    void dataFilesOpenWithTheProgram();
    void screenshotsAreTheReadmePictures();
    void bashCompletion_data();
    void bashCompletion();
    void validators_data();
    void validators();
};

// A failed check here makes Qt Test skip the remaining tests, so they may rely on deb and root
// being set.
void TestPackage::initTestCase()
{
    QVERIFY(work.isValid());
    const QString output = work.filePath(QStringLiteral("cpack"));
    // -B sends CPack's output into the scratch folder, so a package left over from an earlier
    // build cannot be picked up by the search below.
    const Run cpack = run(QStringLiteral(VELLISK_CPACK), {QStringLiteral("--config"), QStringLiteral(VELLISK_CPACK_CONFIG),
                                                          QStringLiteral("-B"), output});
    QVERIFY2(cpack.exitCode == 0, (cpack.out + cpack.err).constData());
    const QStringList debs = QDir(output).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // With a second package beside the first, taking debs.first() would be an arbitrary choice.
    QCOMPARE(debs.size(), 1);
    deb = QDir(output).filePath(debs.first());
    // Canonical, as the program sees its own folder through /proc/self/exe.
    QDir(work.path()).mkdir(QStringLiteral("root"));
    // canonicalFilePath returns an empty string for a path that does not exist, so the folder has
    // to be made first.
    root = QFileInfo(work.filePath(QStringLiteral("root"))).canonicalFilePath();
    // dpkg -x just extracts the files: it needs no root rights, runs no maintainer scripts and
    // does not check dependencies.
    const Run unpack = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, root});
    QVERIFY2(unpack.exitCode == 0, unpack.err.constData());
    // The MIME database reads the data folders when first used, which is
    // after this.
    qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/usr/share:/usr/share")).toUtf8());
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("name") << "Package" << "^vellisk$";
    QTest::newRow("the project's version") << "Version" << "^" VELLISK_VERSION "$";
    QTest::newRow("section") << "Section" << "^science$";
    QTest::newRow("home page") << "Homepage" << "^https?://\\S+$";
    QTest::newRow("summary and a long description") << "Description" << "^\\S[^\\n]+\\n( \\S[^\\n]*\\n?){3,}$";
    // Found by dpkg-shlibdeps in the program and in each module.
    QTest::newRow("Qt, from the program") << "Depends" << "\\blibqt6core6\\b";
    QTest::newRow("widgets, from the windows module") << "Depends" << "\\blibqt6widgets6\\b";
    QTest::newRow("SVG figures, from the program") << "Depends" << "\\blibqt6svg6\\b";
    QTest::newRow("FFmpeg, from the film module") << "Depends" << "\\blibavcodec\\d+\\b";
    QTest::newRow("GROMACS, from its reader process") << "Depends" << "\\blibgromacs\\d+\\b";
    QTest::newRow("netCDF, from its reader process") << "Depends" << "\\blibnetcdf\\d+\\b";
    QTest::newRow("the labels' font, named by hand") << "Depends" << "\\bfonts-dejavu-core\\b";
}

// A package without its dependencies installs and then fails to start.
void TestPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    // Asked for a single field, dpkg-deb prints its value without the "Name:" prefix, which is why
    // the patterns can anchor at the start.
    const Run control = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, field});
    QCOMPARE(control.exitCode, 0);
    const QString value = QString::fromUtf8(control.out).trimmed();
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(), qPrintable(field + QStringLiteral(": ") + value));
}

void TestPackage::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("beginning");
    const QByteArray elf("\x7f" "ELF");
    const QByteArray gzip("\x1f\x8b");
    const QString modules = QStringLiteral("usr/lib/" VELLISK_MULTIARCH "/vellisk/");
    QTest::newRow("program") << "usr/bin/vellisk" << elf;
    QTest::newRow("film module") << modules + "vellisk_filmcodec.so" << elf;
    QTest::newRow("windows module") << modules + "vellisk_windows.so" << elf;
    QTest::newRow("H5MD reader process") << modules + "vellisk-h5md-reader" << elf;
    QTest::newRow("GROMACS reader process") << modules + "vellisk-gromacs-reader" << elf;
    QTest::newRow("NetCDF reader process") << modules + "vellisk-netcdf-reader" << elf;
    QTest::newRow("Python module") << "usr/lib/python3/dist-packages/vellisk/__init__.py" << QByteArray("\"\"\"");
    QTest::newRow("Python module's native part")
        << "usr/lib/python3/dist-packages/vellisk/" + QFileInfo(QStringLiteral(VELLISK_PYTHON_NATIVE)).fileName() << elf;
    QTest::newRow("desktop entry") << "usr/share/applications/vellisk.desktop" << QByteArray("[Desktop Entry]");
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/vellisk.svg" << QByteArray("<svg");
    QTest::newRow("64 pixel icon") << "usr/share/icons/hicolor/64x64/apps/vellisk.png" << QByteArray("\x89PNG");
    QTest::newRow("file types") << "usr/share/mime/packages/vellisk.xml" << QByteArray("<?xml");
    QTest::newRow("manual page") << "usr/share/man/man1/vellisk.1.gz" << gzip;
    QTest::newRow("bash completion") << "usr/share/bash-completion/completions/vellisk" << QByteArray("# bash");
    QTest::newRow("machine-readable copyright") << "usr/share/doc/vellisk/copyright"
                                                << QByteArray("Format: https://www.debian.org/doc/packaging-manuals/"
                                                              "copyright-format/1.0/\n");
    QTest::newRow("changelog") << "usr/share/doc/vellisk/changelog.gz" << gzip;
}

void TestPackage::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, beginning);
    const QByteArray content = readAll(installed(path));
    // None of the rows has an empty beginning, so a file missing from the package fails here as
    // well.
    QVERIFY2(content.startsWith(beginning), qPrintable(path));
    // Of the beginnings listed, just the binaries' ends in "ELF", so text, pictures and gzip files
    // skip the check below.
    if (beginning.endsWith("ELF")) {
        // Debugging sections would make the package several times its size.
        const Run kind = run(QStringLiteral("file"), {QStringLiteral("--brief"), installed(path)});
        // The comma matters: for an unstripped binary the tool says ", not stripped", which
        // contains "stripped" but not ", stripped".
        QVERIFY2(kind.out.contains(", stripped"), kind.out.constData());
    }
}

void TestPackage::versionIsTheBuildTrees()
{
    const Run unpacked = run(program(), {QStringLiteral("--version")});
    QCOMPARE(unpacked.exitCode, 0);
    // Without this, two programs that both printed nothing would pass the comparison below.
    QVERIFY(!unpacked.out.isEmpty());
    QCOMPARE(unpacked.out, run(QStringLiteral(VELLISK_BINARY), {QStringLiteral("--version")}).out);
}

void TestPackage::pictureIsTheBuildTrees_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("beam") << QStringList{};
    QTest::newRow("one by one with the inset") << QStringList{"--one-by-one", "--inset"};
}

// Stripping, or a program linked differently for the package, must not change
// a pixel.
void TestPackage::pictureIsTheBuildTrees()
{
    QFETCH(QStringList, options);
    const QString unpacked = work.filePath(QStringLiteral("unpacked.png"));
    const QString built = work.filePath(QStringLiteral("built.png"));
    // Both programs get the same options and input files; they differ in the output name alone.
    const QStringList arguments = QStringList{QStringLiteral("--render")} + options + demoFiles();
    QCOMPARE(run(program(), arguments + QStringList{QStringLiteral("--picture"), unpacked}).exitCode, 0);
    QCOMPARE(run(QStringLiteral(VELLISK_BINARY), arguments + QStringList{QStringLiteral("--picture"), built}).exitCode, 0);
    const QByteArray picture = readAll(unpacked);
    // Confirms that a picture was written before the two are compared, since two unreadable files
    // would be equal.
    QVERIFY(picture.startsWith("\x89PNG"));
    // The whole files are compared byte for byte, so a difference in PNG compression or metadata
    // fails the test even where the pixels agree.
    QVERIFY(picture == readAll(built));
}

// "import vellisk" from the package's folder, with the system's Python, draws
// the installed program's picture.
void TestPackage::pythonModuleDrawsAsTheProgram()
{
    const QString byProgram = work.filePath(QStringLiteral("by-program.png"));
    const QString byModule = work.filePath(QStringLiteral("by-module.png"));
    QCOMPARE(run(program(), QStringList{QStringLiteral("--render"), QStringLiteral("--picture"), byProgram} + demoFiles())
                 .exitCode,
             0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), installed(QStringLiteral("usr/lib/python3/dist-packages")));
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    const QString code = QStringLiteral("import sys, vellisk\n"
                                        "assert vellisk.__file__.startswith(sys.argv[1]), vellisk.__file__\n"
                                        "vellisk.save(sys.argv[3:], sys.argv[2])\n");
    const Run python = run(QStringLiteral("/usr/bin/python3"),
                           QStringList{QStringLiteral("-c"), code, root, byModule} + demoFiles(), QString(), environment);
    QVERIFY2(python.exitCode == 0, python.err.constData());
    QVERIFY(readAll(byModule) == readAll(byProgram));
}

void TestPackage::modulesComeFromTheInstalledLayout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("built");
    // film.gif is a relative name, so it lands in the process's working directory, where the test
    // looks for it afterwards.
    QTest::newRow("film") << (QStringList{"--render", "--every", "200", "--hold", "0", "--video", "film.gif"} + demoFiles())
                          << "vellisk_filmcodec.so" << VELLISK_FILMCODEC_BUILT;
    // Without --render the program opens its windows and does not end by itself; the test has to
    // stop it.
    QTest::newRow("windows") << demoFiles() << "vellisk_windows.so" << VELLISK_WINDOWS_BUILT;
}

// The program looks for its modules beside its own folder first and then in
// the build tree, which still exists here: the dynamic loader's trace tells
// which one it took.
void TestPackage::modulesComeFromTheInstalledLayout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, module);
    QFETCH(QString, built);
    // Already canonical, because root is, so it can be compared as a string with the canonical
    // paths taken from the trace.
    const QString expected = QDir(moduleFolder()).filePath(module);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the glibc loader write a line to standard error for each file it handles.
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work.path());
    process.start(program(), arguments);
    // The loader names each module it loads as the program asked for it,
    // "<folder>/../lib/...": compared as the files they are.
    const QRegularExpression loaded(QStringLiteral("file=(\\S+/%1) \\[\\d+\\];  dynamically loaded")
                                        .arg(QRegularExpression::escape(module)));
    QStringList modules;
    QByteArray trace;
    QDeadlineTimer deadline(120000);
    // Ends as soon as the expected module shows up, after two minutes at most, or when the program
    // has exited. The windows row depends on the first condition, since its program keeps running.
    while (!modules.contains(expected) && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        // This waits for standard output, while the trace arrives on standard error, so it may
        // well time out; QProcess still buffers the trace meanwhile. The short wait keeps the
        // loop's conditions checked often.
        process.waitForReadyRead(200);
        // Text is read after the wait, so what the program wrote just before exiting is included.
        // It is gathered in one buffer because a read may end in the middle of a line.
        trace += process.readAllStandardError();
        // The list is rebuilt from the whole trace on each pass; otherwise modules found earlier
        // would be added again.
        modules.clear();
        for (auto it = loaded.globalMatch(QString::fromUtf8(trace)); it.hasNext();)
            modules.append(QFileInfo(it.next().captured(1)).canonicalFilePath());
    }
    // The first argument tells the two rows apart: the film has to be finished and checked, while
    // the windows are closed by force.
    if (arguments.first() == QLatin1String("--render")) {
        process.waitForFinished(120000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(readAll(work.filePath(QStringLiteral("film.gif"))).startsWith("GIF89a"));
    } else {
        // The windows stay open: once the module is in, that is all this asks.
        process.kill();
        // Waits for the killed process to be gone, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
    }
    QVERIFY2(modules.contains(expected), qPrintable(module + QStringLiteral(" not loaded from ") + moduleFolder()));
    // Finding the installed module is not enough: a program that had also loaded the build tree's
    // copy by then would fail here.
    QVERIFY(!modules.contains(QFileInfo(built).canonicalFilePath()));
}

// A copy of the program outside the build tree, with no modules beside it,
// finds none, though the build tree's lie where they were built: it never
// looks there.
void TestPackage::aCopyTakesNoModuleFromTheBuildTree()
{
    QVERIFY(QFileInfo::exists(QStringLiteral(VELLISK_FILMCODEC_BUILT)));
    const QTemporaryDir elsewhere;
    const QString folder = elsewhere.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(QStringLiteral("vellisk"));
    QVERIFY(QFile::copy(program(), copy));
    const Run film = run(copy, QStringList{"--render", "--every", "200", "--hold", "0", "--video", "film.gif"} + demoFiles(),
                         elsewhere.path());
    QCOMPARE(film.exitCode, 1);
    QVERIFY2(film.err.contains("the film encoder cannot be loaded ("), film.err.constData());
    QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("film.gif"))));
}

void TestPackage::modulesHoldNoCopyOfTheCore_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("entry");
    QTest::newRow("film") << VELLISK_FILMCODEC_BUILT << "vellisk_open_film_encoder";
    QTest::newRow("windows") << VELLISK_WINDOWS_BUILT << "vellisk_run_windows";
}

// The core's state is the program's alone: a module that held a copy of it
// would keep, say, temporaries of its own that the program's signal handler
// never removes. The built modules still carry their symbol tables. What
// a module exports is its entry alone.
void TestPackage::modulesHoldNoCopyOfTheCore()
{
    QFETCH(QString, module);
    QFETCH(QString, entry);
    const Run exported = run(QStringLiteral("nm"), {QStringLiteral("--dynamic"), QStringLiteral("--defined-only"), module});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(QString::fromUtf8(exported.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
    QVERIFY2(exported.out.trimmed().endsWith(entry.toUtf8()), exported.out.constData());
    const Run symbols = run(QStringLiteral("nm"), {QStringLiteral("--demangle"), QStringLiteral("--defined-only"), module});
    QCOMPARE(symbols.exitCode, 0);
    QVERIFY(symbols.out.contains(" vellisk_")); // its entry: the table is there at all
    // Names of the core's own functions and state; inline code the module
    // compiled from the core's headers may be its own.
    for (const char *core : {"InterruptCleanup::", "SafeFile::SafeFile(", "ParticleStore::load(", "FilmFormat::of(",
                             "ProgramModule::resolve(", "ParticleFormats::read("})
        QVERIFY2(!symbols.out.contains(core), core);
}

void TestPackage::binariesAreHardened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("notChecked");
    const QString modules = QStringLiteral("usr/lib/" VELLISK_MULTIARCH "/vellisk/");
    // Control-flow protection is not among the flags Debian 12 builds with.
    const QStringList flags{"--nocfprotection"};
    QTest::newRow("program") << "usr/bin/vellisk" << flags;
    // The modules' only C library calls are copies into buffers of sizes
    // known only when they run, which fortifying leaves as they are.
    QTest::newRow("film module") << modules + "vellisk_filmcodec.so" << flags + QStringList{"--nofortify"};
    QTest::newRow("windows module") << modules + "vellisk_windows.so" << flags + QStringList{"--nofortify"};
    // The process that reads HDF5 files, the one that meets their bytes; its
    // copies too are of sizes known only when it runs.
    QTest::newRow("H5MD reader process") << modules + "vellisk-h5md-reader" << flags + QStringList{"--nofortify"};
    QTest::newRow("GROMACS reader process") << modules + "vellisk-gromacs-reader" << flags + QStringList{"--nofortify"};
    QTest::newRow("NetCDF reader process") << modules + "vellisk-netcdf-reader" << flags + QStringList{"--nofortify"};
    QTest::newRow("Python module") << "usr/lib/python3/dist-packages/vellisk/" +
                                          QFileInfo(QStringLiteral(VELLISK_PYTHON_NATIVE)).fileName()
                                   << flags;
}

// Built with Debian's hardening flags: stack protector, fortified calls,
// position-independent, full RELRO with immediate binding.
void TestPackage::binariesAreHardened()
{
    QFETCH(QString, path);
    QFETCH(QStringList, notChecked);
    if (QStandardPaths::findExecutable(QStringLiteral("hardening-check")).isEmpty())
        QSKIP("hardening-check is not installed (scripts/install-deps.sh installs it)");
    const Run check = run(QStringLiteral("hardening-check"), notChecked + QStringList{installed(path)});
    QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());
}

// The manual page is written from --help at build time; every option the
// installed program lists must have its entry.
void TestPackage::manualPageListsEveryOption()
{
    const Run help = run(program(), {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    const QStringList options = optionsOf(help.out);
    // Two options known to exist guard the loop below, which would pass without checking anything
    // if optionsOf() found none.
    QVERIFY(options.contains(QStringLiteral("--render")));
    QVERIFY(options.contains(QStringLiteral("--lang")));
    // -dc writes the text to standard output and leaves the installed file as it is.
    const Run page = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("usr/share/man/man1/vellisk.1.gz"))});
    QCOMPARE(page.exitCode, 0);
    // The entries as man shows them: no font changes, hyphens plain.
    QString text = QString::fromUtf8(page.out);
    // Removes the font switches \fB, \fI, \fR and \fP. With the hyphens replaced next,
    // "\fB\-\-render\fR" becomes "--render", the form --help uses.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    QVERIFY(text.contains(QStringLiteral("\n.SH DESCRIPTION\n")));
    QVERIFY(text.contains(QStringLiteral("animates precomputed particle trajectories")));
    for (const QString &option : options) {
        // An entry is a .TP line followed by the option, with or without its short form. Mentions
        // inside running text do not count, and the word boundary keeps "--every" from being
        // satisfied by "--everything".
        const QRegularExpression entry(QStringLiteral("^\\.TP\\n(-\\w, )?%1\\b").arg(QRegularExpression::escape(option)),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(entry.match(text).hasMatch(), qPrintable(option + QStringLiteral(" has no entry in the manual page")));
    }
}

void TestPackage::dataFilesOpenWithTheProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");
    // The same bytes serve .dat and .txt, and the dump below serves several names, so these rows
    // vary the name while the content stays put.
    const QByteArray numbers("0.1 0.2 0.3\n0.4 0.5 0.6\n");
    const QByteArray dump("ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\n");
    QTest::newRow(".dat, plain text") << "t01.dat" << numbers << "text/plain";
    QTest::newRow(".txt") << "t.txt" << numbers << "text/plain";
    QTest::newRow(".csv") << "t.csv" << QByteArray("id,t,x,y,z\n1,0,0.1,0.2,0.3\n") << "text/csv";
    QTest::newRow(".tsv") << "t.tsv" << QByteArray("id\tt\tx\ty\tz\n") << "text/tab-separated-values";
    QTest::newRow(".dump") << "run.dump" << dump << "application/x-lammps-dump";
    QTest::newRow(".lammpstrj") << "run.lammpstrj" << dump << "application/x-lammps-dump";
    // The name ends in .out, which does not suggest a dump, so the type has to come from the
    // "ITEM: TIMESTEP" line.
    QTest::newRow("a dump by its first line") << "run.out" << dump << "application/x-lammps-dump";
    // The length is given because the bytes end in a zero, at which a QByteArray made from a plain
    // C string would stop.
    QTest::newRow(".dump.gz") << "run.dump.gz" << QByteArray("\x1f\x8b\x08\x00", 4) << "application/x-lammps-dump-gzip";
    QTest::newRow(".lammpstrj.gz") << "run.lammpstrj.gz" << QByteArray("\x1f\x8b\x08\x00", 4)
                                   << "application/x-lammps-dump-gzip";
    QTest::newRow(".xyz") << "run.xyz" << QByteArray("1\n\nAr 0 0 0\n") << "chemical/x-xyz";
    QTest::newRow(".extxyz") << "run.extxyz" << QByteArray("1\nProperties=species:S:1:pos:R:3\nAr 0 0 0\n")
                             << "chemical/x-extxyz";
    QTest::newRow(".h5md") << "run.h5md" << QByteArray("\x89HDF\r\n\x1a\n") << "application/x-h5md";
    // The content is identical to the .h5md row's, so the extension alone decides between the two
    // types.
    QTest::newRow(".h5") << "run.h5" << QByteArray("\x89HDF\r\n\x1a\n") << "application/x-hdf";
}

// Each data file gets the type the installed MIME file (or the system's)
// gives it, and the desktop entry offers the program for that very type, as
// file managers match it.
void TestPackage::dataFilesOpenWithTheProgram()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    QTemporaryDir files;
    QFile file(files.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed first so that the bytes are on disk when the MIME database reads them; some rows are
    // recognised by content.
    file.close();
    QCOMPARE(QMimeDatabase().mimeTypeForFile(file.fileName()).name(), type);
    const QString entry = QString::fromUtf8(readAll(installed(QStringLiteral("usr/share/applications/vellisk.desktop"))));
    // If the entry has no MimeType line, captured(1) is empty and the check below fails.
    const QString types = QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption)
                              .match(entry)
                              .captured(1);
    // The list is split so that whole types are compared; a plain text search would also accept a
    // type that is merely part of a longer one.
    QVERIFY2(types.split(QLatin1Char(';')).contains(type), qPrintable(types));
}

// AppStream shows the README's pictures; each one it names must exist.
void TestPackage::screenshotsAreTheReadmePictures()
{
    const QString text = QString::fromUtf8(readAll(metainfo()));
    // Captures the part from "docs/" on, whatever address stands before it: ".../docs/a.png" gives
    // "docs/a.png". Pictures in a subfolder of docs do not match.
    static const QRegularExpression image(QStringLiteral("<image>[^<]*/(docs/[^/<]+\\.png)</image>"));
    int count = 0;
    for (auto it = image.globalMatch(text); it.hasNext(); ++count) {
        const QString picture = it.next().captured(1);
        QVERIFY2(QFileInfo::exists(QStringLiteral(VELLISK_SOURCE_DIR "/") + picture), qPrintable(picture));
    }
    // Metadata that is missing or names no picture would otherwise pass, as the loop would have
    // nothing to check.
    QVERIFY(count >= 1);
    QVERIFY(text.contains(QStringLiteral("<release version=\"" VELLISK_VERSION "\"")));
}

void TestPackage::bashCompletion_data()
{
    // The words follow the program's name, and the last one is being completed: "" means the
    // cursor stands after a space with nothing typed yet.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");
    QTest::newRow("an option from --help") << QStringList{"--pl"} << QStringList{"--plane"} << QStringList{"--picture"};
    QTest::newRow("every option") << QStringList{"--"} << QStringList{"--render", "--check", "--lang", "--fit"}
                                  << QStringList{};
    QTest::newRow("an option's choices") << QStringList{"--plane", ""} << QStringList{"xy", "xz", "yz"}
                                         << QStringList{"t01.dat"};
    // Nothing particular is expected here; the row makes sure that a file name is not offered
    // where a number belongs.
    QTest::newRow("a number is typed") << QStringList{"--fps", ""} << QStringList{} << QStringList{"t01.dat"};
    QTest::newRow("data files") << QStringList{""} << QStringList{"t01.dat", "run.dump", "run.xyz"}
                                << QStringList{"film.mp4", "notes.odt"};
    QTest::newRow("a film's name") << QStringList{"--render", "--video", ""} << QStringList{"film.mp4"}
                                   << QStringList{"t01.dat"};
}

// The installed completion, loaded by bash-completion as a shell would, with
// the installed program's own --help.
void TestPackage::bashCompletion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    const QString framework = QStringLiteral("/usr/share/bash-completion/bash_completion");
    if (!QFileInfo::exists(framework))
        QSKIP("bash-completion is not installed (scripts/install-deps.sh installs it)");
    // Becomes the shell's working directory, so file name completion sees these five empty files
    // and nothing else. Their names are what counts.
    QTemporaryDir folder;
    for (const char *name : {"t01.dat", "run.dump", "run.xyz", "film.mp4", "notes.odt"})
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    // The quotes keep an empty word as an element of its own; unquoted, it would vanish from the
    // COMP_WORDS array.
    QStringList quoted{QStringLiteral("'%1'").arg(program())};
    for (const QString &word : words)
        quoted.append(QStringLiteral("'%1'").arg(word));
    // Sets the variables bash would set and calls the completion function by hand. With the words
    // "--plane" and "", COMP_WORDS has three elements and COMP_CWORD is 2, so the function gets
    // the program, "" and "--plane". words.size() is the right index because the program occupies
    // element 0.
    const QString script = QStringLiteral(
        "source %1; source %2\n"
        "COMP_WORDS=(%3); COMP_CWORD=%4; COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
        "_vellisk \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
        .arg(framework, installed(QStringLiteral("usr/share/bash-completion/completions/vellisk")),
             quoted.join(QLatin1Char(' ')), QString::number(words.size()));
    const Run shell = run(QStringLiteral("bash"), {QStringLiteral("-c"), script}, folder.path());
    QVERIFY2(shell.exitCode == 0, shell.err.constData());
    // With no replies, printf still prints one blank line, which SkipEmptyParts drops.
    const QStringList replies = QString::fromUtf8(shell.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &word : offered)
        QVERIFY2(replies.contains(word), qPrintable(word + QStringLiteral(" not in: ") + replies.join(QLatin1Char(' '))));
    for (const QString &word : notOffered)
        QVERIFY2(!replies.contains(word), qPrintable(word));
}

void TestPackage::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{"usr/share/applications/vellisk.desktop"};
    QTest::newRow("AppStream metadata") << "appstreamcli" << QStringList{"validate", "--no-net", "%metainfo"};
    // "%deb" and "%metainfo" are placeholders that validators() replaces with real paths.
    QTest::newRow("lintian") << "lintian" << QStringList{"--fail-on", "error", "%deb"};
}

// The tools Debian checks packages with. lintian's warnings are shown but
// pass; errors fail.
void TestPackage::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    for (QString &argument : arguments) {
        if (argument == QLatin1String("%deb"))
            argument = deb;
        else if (argument == QLatin1String("%metainfo"))
            argument = metainfo();
        else if (!argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('/')))
            argument = installed(argument);
    }
    // lintian leaves a cache file in the temporary folder: one of the test's.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    const Run check = run(tool, arguments, QString(), environment);
    QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());
    if (!check.out.trimmed().isEmpty())
        qInfo("%s", check.out.constData());
}

// The test process itself needs no display, as it uses no GUI classes; the program it starts for
// the windows row is a separate process.
QTEST_GUILESS_MAIN(TestPackage)

#include "tst_package.moc"
