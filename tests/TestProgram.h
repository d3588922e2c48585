#pragma once

// The tests of a folder are built into one program: compiled together, they
// share one pass over the templates that Qt Test's headers use, which GCC
// would otherwise make again for every test. The program's first argument
// names the test to run, after its source ("tst_cli"); the rest go to
// Qt Test as usual. A test's source ends in one of the macros below, Qt
// Test's own main() macros (QTEST_MAIN, QTEST_GUILESS_MAIN,
// QTEST_APPLESS_MAIN) with the same application set-up, which enter the
// test in the program's list instead of defining main().
//
// A test's code, its helpers too, sits in a namespace named after its source
// (the moc include after it): in a unit shared with other tests, a helper of
// another test with the same name and a closer parameter type would
// otherwise be called in its place without a word.

namespace TestProgram {

using Run = int (*)(int argc, char *argv[]);

// Enters the test held by the given source file; true, for a static's value.
bool add(const char *sourcePath, Run run);

} // namespace TestProgram

#define VELLISK_TEST_ENTRY(TestObject, ...)                                                   \
    static int runTest##TestObject(int argc, char *argv[])                                   \
    {                                                                                         \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                    \
        __VA_ARGS__                                                                           \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&tc, argc, argv);                                                 \
    }                                                                                         \
    [[maybe_unused]] static const bool testEntered##TestObject = TestProgram::add(__FILE__, runTest##TestObject);

// A QApplication where the program has the widgets, else a QGuiApplication.
#define VELLISK_TEST_MAIN(TestObject) VELLISK_TEST_ENTRY(TestObject, QTEST_MAIN_SETUP())
#define VELLISK_TEST_GUILESS_MAIN(TestObject) VELLISK_TEST_ENTRY(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define VELLISK_TEST_APPLESS_MAIN(TestObject) VELLISK_TEST_ENTRY(TestObject)
