// The list's entries as an item model: added in runs between the entries
// already there, removed in runs, each change told the way views and
// proxies rely on (checked by QAbstractItemModelTester), in the list's
// order; a selection and the entries' ids survive entries coming and going,
// and the swatches and reasons change no entry.

#include "TestProgram.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "ParticleEntry.h"

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

namespace tst_filelistmodel {

namespace {

// Reads the captions one position at a time through the model's own accessors, so the result is in
// the list's order and an empty model gives an empty list.
QStringList captionsOf(const FileListModel &model)
{
    QStringList captions;
    for (int p = 0; p < model.count(); ++p)
        captions.append(model.captionAt(p));
    return captions;
}

QList<std::uint64_t> idsOf(const FileListModel &model)
{
    QList<std::uint64_t> ids;
    for (int p = 0; p < model.count(); ++p)
        ids.append(model.idAt(p));
    return ids;
}

} // namespace

class TestFileListModel : public QObject
{
    Q_OBJECT

private slots:
    void addsInTheListsOrder_data();
    void addsInTheListsOrder();
    void removesAnyPositions_data();
    void removesAnyPositions();
    void selectionSurvivesAdding();
    void swatchesAndReasonsChangeNoEntry();
};

// Each inner list of "additions" is one call of add(), so a row with several of them also tests
// adding to a list that earlier additions have already changed.
void TestFileListModel::addsInTheListsOrder_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<QStringList>>("additions");
    QTest::newRow("into an empty list") << QStringList{} << QList<QStringList>{{"c.dat", "a.dat", "b.dat"}};
    QTest::newRow("all after the last") << QStringList{"a.dat"} << QList<QStringList>{{"c.dat", "b.dat"}};
    QTest::newRow("all before the first") << QStringList{"x.dat"} << QList<QStringList>{{"b.dat", "a.dat"}};
    // The additions come in falling order and each belongs in a different gap: a before b, c
    // before d, e before f and g at the end, so no two of them can go in as one run.
    QTest::newRow("between each of them")
        << QStringList{"b.dat", "d.dat", "f.dat"} << QList<QStringList>{{"g.dat", "e.dat", "c.dat", "a.dat"}};
    QTest::newRow("equal captions, old first")
        << QStringList{"a.dat", "b.dat"} << QList<QStringList>{{"b.dat", "a.dat", "b.dat"}, {"a.dat"}};
    // Compared as plain text, 10 and 100 would come before 2 and 9.
    QTest::newRow("particles by number, then beside their file")
        << QStringList{"/d/t.csv · 10", "/d/t.csv · 2"}
        << QList<QStringList>{{"/d/t.csv · 9", "/d/t.csv · 100", "/d/s.dat", "/d/t.csv", "/d/u.dat"}};
    QTest::newRow("one by one") << QStringList{"m.dat"}
                                << QList<QStringList>{{"z.dat"}, {"a.dat"}, {"n.dat"}, {"m.dat"}, {"B.dat"}};
}

// The reference is the list's order of all the captions at once.
void TestFileListModel::addsInTheListsOrder()
{
    QFETCH(QStringList, before);
    QFETCH(QList<QStringList>, additions);
    FileListModel model;
    // Made while the model is still empty, so it watches every insertion from the first one; a
    // broken model rule then fails the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.add(before);
    QStringList all = before;
    for (const QStringList &added : additions) {
        const QList<std::uint64_t> idsBefore = idsOf(model);
        const std::uint64_t revision = model.revision();
        model.add(FileListModel::Batch(added));
        all += added;
        QStringList expected = all;
        ParticleEntry::sort(expected);
        QCOMPARE(captionsOf(model), expected);
        QVERIFY(model.revision() != revision);
        // The old entries keep their ids and their order; the new ones have
        // ids of their own.
        QList<std::uint64_t> ids = idsOf(model);
        // The ids now in the list, in position order, less the new ones. Equality with idsBefore
        // shows both that no old id was lost and that no two old entries changed places, which
        // captions alone cannot show when they are equal.
        QList<std::uint64_t> kept;
        for (const std::uint64_t id : ids) {
            if (idsBefore.contains(id))
                kept.append(id);
        }
        QCOMPARE(kept, idsBefore);
        // std::unique drops only neighbouring duplicates, hence the sort. It destroys the position
        // order, so it has to follow the check of the kept ids.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(std::unique(ids.begin(), ids.end()), ids.end());
        for (int p = 0; p < model.count(); ++p) {
            // An id leads back to its position without a second argument, with the right position
            // given and with 0 given: that argument must not change the answer.
            QCOMPARE(model.positionOf(model.idAt(p)), p);
            QCOMPARE(model.positionOf(model.idAt(p), p), p);
            QCOMPARE(model.positionOf(model.idAt(p), 0), p); // where it most often is not
        }
    }
}

void TestFileListModel::removesAnyPositions_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("none") << QList<int>{} << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("one in the middle") << QList<int>{2} << QStringList{"a", "b", "d", "e", "f"};
    // Without the repeated 3 these are the runs 0 to 1 and 3 to 5, which leaves only position 2,
    // "c".
    QTest::newRow("runs, out of order, twice") << QList<int>{5, 0, 3, 1, 4, 3} << QStringList{"c"};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{};
    // Six entries have positions 0 to 5, so -1 and 6 are passed over while 1 is still removed.
    QTest::newRow("outside the list") << QList<int>{-1, 6, 1} << QStringList{"a", "c", "d", "e", "f"};
}

void TestFileListModel::removesAnyPositions()
{
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, left);
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Added backwards; the list's order puts "a" at position 0, which the rows' positions count
    // on.
    model.add(QStringList{"f", "e", "d", "c", "b", "a"});
    // Keyed by caption, which is unique here, because positions shift once entries are removed.
    QMap<QString, std::uint64_t> ids;
    for (int p = 0; p < model.count(); ++p)
        ids[model.captionAt(p)] = model.idAt(p);
    model.remove(positions);
    QCOMPARE(captionsOf(model), left);
    for (int p = 0; p < model.count(); ++p)
        QCOMPARE(model.idAt(p), ids[model.captionAt(p)]);
    model.clear();
    QCOMPARE(model.count(), 0);
}

// A list drawn from while files are dropped on it: the selected entries stay
// selected wherever the new ones go.
void TestFileListModel::selectionSurvivesAdding()
{
    FileListView view(nullptr);
    QAbstractItemModelTester tester(view.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.addEntries(QStringList{"b.dat", "d.dat", "f.dat"});
    view.selectEntry(0);
    view.selectEntry(2);
    view.addEntries(QStringList{"e.dat", "a.dat", "c.dat", "g.dat"});
    // The list is now a to g, so b has moved from position 0 to 1 and f from 2 to 5.
    QCOMPARE(view.selectedEntries(), (QList<int>{1, 5}));
    QCOMPARE(view.captionAt(1), QStringLiteral("b.dat"));
    QCOMPARE(view.captionAt(5), QStringLiteral("f.dat"));
    // The search includes the position it starts from and gives -1 when nothing selected follows.
    QCOMPARE(view.firstSelectedFrom(0), 1);
    QCOMPARE(view.firstSelectedFrom(2), 5);
    QCOMPARE(view.firstSelectedFrom(6), -1);
    // Takes out b, which is selected, and c, which is not. What is left is a, d, e, f, g: f is now
    // at 3, and b's selection passes to no neighbour.
    view.removeEntries({1, 2});
    QCOMPARE(view.selectedEntries(), QList<int>{3});
    QCOMPARE(view.captionAt(3), QStringLiteral("f.dat"));
}

// A running beam takes a change of the revision for a change of the list:
// a new swatch or reason must not be one.
void TestFileListModel::swatchesAndReasonsChangeNoEntry()
{
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.add(QStringList{"a.dat", "b.dat"});
    const std::uint64_t a = model.idAt(0);
    QPixmap red(12, 12);
    red.fill(Qt::red);
    const QIcon swatch(red);
    // Read after the entries are added, as adding changes the revision too; the spies are also
    // attached only now, so they count nothing from the setup.
    const std::uint64_t revision = model.revision();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy entries(&model, &FileListModel::entriesChanged);
    model.setSwatch([&](std::uint64_t id) { return id == a ? swatch : QIcon(); });
    model.setReason([&](std::uint64_t id) { return id == a ? QString() : QStringLiteral("文件不存在"); });
    // One signal for each setter call, two in all; its third argument lists the roles that
    // changed.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{Qt::DecorationRole});
    QCOMPARE(changed[1][2].value<QList<int>>(), QList<int>{FileListModel::NothingDrawnRole});
    // QIcon has no equality operator, but copies of an icon share its cache key.
    QCOMPARE(model.index(0).data(Qt::DecorationRole).value<QIcon>().cacheKey(), swatch.cacheKey());
    // A null icon reaches the view as an invalid value, not as an empty icon.
    QVERIFY(!model.index(1).data(Qt::DecorationRole).isValid());
    QCOMPARE(model.index(0).data(FileListModel::NothingDrawnRole).toString(), QString());
    QCOMPARE(model.index(1).data(FileListModel::NothingDrawnRole).toString(), QStringLiteral("文件不存在"));
    // The reason has its own role and leaves the tooltip as the caption.
    QCOMPARE(model.index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("b.dat"));
    QCOMPARE(model.index(0).data(FileListModel::IdRole).toULongLong(), a);
    // Tells views to fetch the swatches again without setting a new source: a third dataChanged,
    // with the revision still the same.
    model.swatchesChanged();
    QCOMPARE(changed.size(), 3);
    QCOMPARE(entries.size(), 0);
    QCOMPARE(model.revision(), revision);
}

VELLISK_TEST_MAIN(TestFileListModel)

} // namespace tst_filelistmodel

#include "tst_filelistmodel.moc"
