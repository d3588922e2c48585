// The colour maps: a known value's colour under each map at both ends and in
// the middle, as the published tables give it; places beyond the range are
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
    // Rows 0, 128 and 255 of each table, rounded to 8 bits.
    QTest::newRow("viridis") << "viridis" << rgb(68, 1, 84) << rgb(33, 145, 140) << rgb(253, 231, 37);
    QTest::newRow("plasma") << "plasma" << rgb(13, 8, 135) << rgb(204, 71, 120) << rgb(240, 249, 33);
    QTest::newRow("turbo") << "turbo" << rgb(48, 18, 59) << rgb(164, 252, 60) << rgb(122, 4, 3);
    QTest::newRow("cividis") << "cividis" << rgb(0, 34, 78) << rgb(125, 124, 120) << rgb(254, 232, 56);
    QTest::newRow("coolwarm") << "coolwarm" << rgb(59, 76, 192) << rgb(221, 220, 220) << rgb(180, 4, 38);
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
