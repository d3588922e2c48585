// Where the program takes its modules from: a program inside its build tree
// from the tree, any other only from beside its own folder.

#include "TestProgram.h"
#include "ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_programmodule {

// Checks which of two paths ProgramModule::locate answers with: the built module's path, handed in
// as it is, or one relative to the program's own folder. Each row gives a program and a tree under
// a fresh scratch folder. Only folders are made there, neither program nor module, so the answers
// are compared purely as paths.
class TestProgramModule : public QObject
{
    Q_OBJECT

private slots:
    void moduleFollowsTheProgramsPlace_data();
    void moduleFollowsTheProgramsPlace();
};

void TestProgramModule::moduleFollowsTheProgramsPlace_data()
{
    QTest::addColumn<QString>("program"); // relative to a scratch folder
    QTest::addColumn<QString>("tree");    // likewise; "" for a tree that does not exist here
    QTest::addColumn<bool>("fromTree");
    QTest::newRow("in the tree") << "build/release/src/app/vellisk" << "build/release" << true;
    QTest::newRow("installed, the tree present") << "usr/bin/vellisk" << "build/release" << false;
    QTest::newRow("installed, no tree") << "usr/bin/vellisk" << "" << false;
    // A bare comparison of leading characters would place "build/release-old" inside
    // "build/release"; the match has to end at a folder boundary.
    QTest::newRow("a folder whose name begins with the tree's") << "build/release-old/vellisk" << "build/release"
                                                                 << false;
}

void TestProgramModule::moduleFollowsTheProgramsPlace()
{
    QFETCH(QString, program);
    QFETCH(QString, tree);
    QFETCH(bool, fromTree);
    const QTemporaryDir scratch;
    const QString root = QFileInfo(scratch.path()).canonicalFilePath();
    QVERIFY(QDir(root).mkpath(QFileInfo(program).path()));
    if (!tree.isEmpty())
        QVERIFY(QDir(root).mkpath(tree));
    // An empty tree still hands over the path build/release, but the folder was not made.
    const QString treePath = root + QStringLiteral("/") + (tree.isEmpty() ? QStringLiteral("build/release") : tree);
    const char *built = "/somewhere/built/vellisk_filmcodec.so";
    const QString found = ProgramModule::locate(root + QLatin1Char('/') + program, treePath,
                                                "../lib/vellisk/vellisk_filmcodec.so", built);
    // For usr/bin/vellisk this comes to usr/lib/vellisk/vellisk_filmcodec.so under the root, as
    // cleanPath folds the "..".
    const QString beside =
        QDir::cleanPath(QFileInfo(root + QLatin1Char('/') + program).path() + QStringLiteral("/../lib/vellisk/vellisk_filmcodec.so"));
    QCOMPARE(QDir::cleanPath(found), fromTree ? QString::fromUtf8(built) : beside);
}

VELLISK_TEST_MAIN(TestProgramModule)

} // namespace tst_programmodule

#include "tst_programmodule.moc"
