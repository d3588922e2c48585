// The list's name order: the same "word sort" whatever the process's locale.

#include "TestProgram.h"
#include "NameOrder.h"

#include <QTest>

#include <clocale>

namespace tst_nameorder {

class TestNameOrder : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void sortKeepsEqualNamesInTheirOrder();
};

void TestNameOrder::pairs_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Letters without regard to case first: no upper-case block before the
    // lower-case one.
    QTest::newRow("case ignored") << "a-short.dat" << "B-arc.DAT";
    QTest::newRow("case ignored, paths") << "/d/beam-2/x.dat" << "/d/Beam-3/x.dat";
    QTest::newRow("letters decide before case") << "Ab" << "ac";
    QTest::newRow("lower case first at a tie") << "a.dat" << "A.dat";
    QTest::newRow("first case difference from the left") << "aB.dat" << "Ab.dat";
    QTest::newRow("extension case") << "x.dat" << "x.DAT";
    // Hyphens and apostrophes are left out, then counted.
    QTest::newRow("hyphen left out") << "ab.dat" << "a-c.dat";
    QTest::newRow("hyphen left out, other way") << "a-b.dat" << "ac.dat";
    QTest::newRow("apostrophe left out") << "ab" << "a'c";
    QTest::newRow("fewer hyphens first") << "ab.dat" << "a-b.dat";
    QTest::newRow("fewer hyphens first, after case") << "a-b" << "A-B";
    QTest::newRow("two hyphens after one") << "a-bc" << "a-b-c";
    // Symbols before digits before letters.
    QTest::newRow("dot before digit") << "a.dat" << "a1.dat";
    QTest::newRow("underscore before digit") << "a_b" << "a1";
    QTest::newRow("digit before letter") << "a9.dat" << "aa.dat";
    QTest::newRow("slash before letter") << "/d/a/z.dat" << "/d/ab/c.dat";
    QTest::newRow("symbols in ASCII order") << "a!b" << "a_b";
    QTest::newRow("digits one by one") << "x10.dat" << "x9.dat";
    QTest::newRow("shorter prefix first") << "beam" << "beam0";
    // Beyond ASCII after everything else, by code point.
    QTest::newRow("non-ASCII after letters") << "z.dat" << QString::fromUtf8("é.dat");
    QTest::newRow("non-ASCII by code point") << QString::fromUtf8("é.dat") << QString::fromUtf8("轨.dat");
}

void TestNameOrder::pairs()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The same under any locale the process may run in.
    for (const char *locale : {"C.UTF-8", "C", "en_US.UTF-8", "de_DE.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        QVERIFY2(NameOrder::compare(first, second) < 0, locale);
        QVERIFY2(NameOrder::compare(second, first) > 0, locale);
        QCOMPARE(NameOrder::compare(first, first), 0);
    }
    std::setlocale(LC_ALL, "C.UTF-8");
}

void TestNameOrder::sortKeepsEqualNamesInTheirOrder()
{
    QStringList names = {"c.dat", "B.dat", "a.dat", "b.dat", "A.dat", "a.dat"};
    NameOrder::sort(names);
    QCOMPARE(names, (QStringList{"a.dat", "a.dat", "A.dat", "b.dat", "B.dat", "c.dat"}));
}

VELLISK_TEST_APPLESS_MAIN(TestNameOrder)

} // namespace tst_nameorder

#include "tst_nameorder.moc"
