// The colour maps: a known value's colour under each map at both ends and in
// the middle, as matplotlib gives it in 8 bits; places beyond the range are
// the ends; names are read as the options write them.

#include "TestProgram.h"
#include "ColourMap.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace tst_colourmap {

class TestColourMap : public QObject
{
    Q_OBJECT

private slots:
    void endsAndMiddle_data();
    void endsAndMiddle();
    void matplotlibEntries_data();
    void matplotlibEntries();
    void valuesOutsideTheRange();
    void names();
};

static BgrColour rgb(int r, int g, int b) { return BgrColour(r) | (BgrColour(g) << 8) | (BgrColour(b) << 16); }

void TestColourMap::endsAndMiddle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<BgrColour>("low");
    QTest::addColumn<BgrColour>("middle");
    QTest::addColumn<BgrColour>("high");
    // Entries 0, 128 and 255 of each map as matplotlib gives them in 8 bits,
    // cmap(i, bytes=True): truncated, not rounded.
    QTest::newRow("viridis") << "viridis" << rgb(68, 1, 84) << rgb(32, 144, 140) << rgb(253, 231, 36);
    QTest::newRow("plasma") << "plasma" << rgb(12, 7, 134) << rgb(203, 71, 119) << rgb(239, 248, 33);
    QTest::newRow("turbo") << "turbo" << rgb(48, 18, 59) << rgb(164, 252, 59) << rgb(122, 4, 2);
    QTest::newRow("cividis") << "cividis" << rgb(0, 34, 77) << rgb(124, 123, 120) << rgb(253, 231, 55);
    QTest::newRow("coolwarm") << "coolwarm" << rgb(58, 76, 192) << rgb(221, 220, 219) << rgb(179, 3, 38);
    QTest::newRow("grey") << "grey" << rgb(0, 0, 0) << rgb(128, 128, 128) << rgb(255, 255, 255);
}

void TestColourMap::endsAndMiddle()
{
    QFETCH(QString, name);
    QFETCH(BgrColour, low);
    QFETCH(BgrColour, middle);
    QFETCH(BgrColour, high);
    const ColourMap map(*ColourMap::named(name));
    // A value of 10 .. 30.
    QCOMPARE(map.of(10, 10, 30), low);
    QCOMPARE(map.of(20, 10, 30), middle);
    QCOMPARE(map.of(30, 10, 30), high);
}

void TestColourMap::matplotlibEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<BgrColour>("colour");
    // Entries where rounding to nearest would give another colour.
    QTest::newRow("viridis 1") << "viridis" << 1 << rgb(68, 2, 85);
    QTest::newRow("plasma 200") << "plasma" << 200 << rgb(250, 160, 57);
    QTest::newRow("turbo 33") << "turbo" << 33 << rgb(70, 109, 230);
    QTest::newRow("cividis 33") << "cividis" << 33 << rgb(28, 56, 110);
    QTest::newRow("coolwarm 200") << "coolwarm" << 200 << rgb(240, 139, 109);
    QTest::newRow("grey 33") << "grey" << 33 << rgb(32, 32, 32);
}

void TestColourMap::matplotlibEntries()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(BgrColour, colour);
    QCOMPARE(ColourMap(*ColourMap::named(name)).entry(index), colour);
}

void TestColourMap::valuesOutsideTheRange()
{
    const ColourMap map;
    QCOMPARE(map.of(-1e30, 0, 1), map.at(0));
    QCOMPARE(map.of(1e30, 0, 1), map.at(1));
    QCOMPARE(map.of(std::numeric_limits<double>::quiet_NaN(), 0, 1), map.at(0));
    // A range of one value: every value of it in the middle.
    QCOMPARE(map.of(5, 5, 5), map.at(0.5));
    // Equal bins: just below the middle is the entry before it.
    QCOMPARE(map.of(0.4999, 0, 1), map.entry(127));
}

void TestColourMap::names()
{
    QCOMPARE(ColourMap::named(" Viridis "), ColourMap::Name::Viridis);
    QCOMPARE(ColourMap::named("gray"), ColourMap::Name::Grey);
    QVERIFY(!ColourMap::named("jet"));
    for (const QString &n : ColourMap::names())
        QCOMPARE(ColourMap::nameOf(*ColourMap::named(n)), n);
}

VELLISK_TEST_MAIN(TestColourMap)

} // namespace tst_colourmap

#include "tst_colourmap.moc"
