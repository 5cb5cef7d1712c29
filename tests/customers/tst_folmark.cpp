// The expandable group table as a widget: taps open and close rows in place, the delegate hears
// model paths, rows without a height get 55 points, the expand button acts like the row, the
// footer reports its tap, every chevron shows its own row's state after a reload mid-turn; and
// the plain table's ticks and detail buttons it builds on.
#include "customers/Folmark.h"

#include <QPropertyAnimation>
#include <QTest>

namespace {

// Rows with a fixed number of sub-rows each; records what it is told.
class Groups : public FolmarkDelegate {
public:
    QList<int> subRows{3, 0, 2};
    QList<bool> open{false, false, false};
    QList<FolmarkIndexPath> selected;
    QList<FolmarkIndexPath> selectedSub;
    QList<IndexPath> accessories;
    int footTaps = 0;

    void footviewClick() override { ++footTaps; }
    int numberOfSubRows(Folmark*, const FolmarkIndexPath& ip) override { return subRows.value(ip.row); }
    TableViewCell* cellForSubRow(Folmark* t, const FolmarkIndexPath&) override { return t->dequeueReusableCell("sub"); }
    bool shouldExpandSubRows(Folmark*, const FolmarkIndexPath& ip) override { return open.value(ip.row); }
    int numberOfRows(Folmark*, int) override { return int(subRows.size()); }
    TableViewCell* cellForRow(Folmark* t, const FolmarkIndexPath&) override { return t->dequeueReusableCell("FolmarkCell"); }
    double heightForRow(Folmark*, const FolmarkIndexPath&) override { return 44; }
    void didSelectRow(Folmark*, const FolmarkIndexPath& ip) override { selected.append(ip); }
    void didSelectSubRow(Folmark*, const FolmarkIndexPath& ip) override { selectedSub.append(ip); }
    void accessoryButtonTapped(Folmark*, const IndexPath& ip) override { accessories.append(ip); }
};

// A plain list of n rows with detail buttons.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    QList<IndexPath> ticked, unticked, details;
    int numberOfRows(TableView*, int) override { return 4; }
    TableViewCell* cellForRow(TableView* t, const IndexPath&) override {
        TableViewCell* c = t->dequeueReusableCell("row");
        c->setAccessoryType(TableViewCell::Accessory::DetailButton);
        return c;
    }
    void didSelectRow(TableView*, const IndexPath& ip) override { ticked.append(ip); }
    void didDeselectRow(TableView*, const IndexPath& ip) override { unticked.append(ip); }
    void accessoryButtonTapped(TableView*, const IndexPath& ip) override { details.append(ip); }
};

class TestFolmark : public QObject {
    Q_OBJECT
    Groups groups;
    Folmark* table = nullptr;

private slots:
    void init() {
        groups = Groups();
        table = new Folmark;
        table->registerClass<FolmarkCell>("FolmarkCell");
        table->registerClass<TableViewCell>("sub");
        table->setFolmarkDelegate(&groups);
        table->resize(375, 600);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table));
    }
    void cleanup() { delete table; }

    void tapsOpenAndCloseInPlace() {
        QCOMPARE(table->numberOfRows(0), 3);
        table->tapRow({0, 2}); // row 2: two sub-rows under it
        QCOMPARE(table->numberOfRows(0), 5);
        QCOMPARE(groups.selected.last(), (FolmarkIndexPath{0, 2, 0}));
        QCOMPARE(table->rectForRow({0, 3}).height(), Folmark::kDefaultRowHeight);
        table->tapRow({0, 4}); // its second sub-row
        QCOMPARE(groups.selectedSub.last(), (FolmarkIndexPath{0, 2, 2}));
        table->tapRow({0, 0}); // row 0 opens above it
        QCOMPARE(table->numberOfRows(0), 8);
        QCOMPARE(table->correspondingIndexPathForRowAtIndexPath({0, 5}), (FolmarkIndexPath{0, 2, 0}));
        table->tapRow({0, 0});
        QCOMPARE(table->numberOfRows(0), 5);
        QVERIFY(!table->indexPathForSelectedRow().isValid());
    }

    void aRowWithoutSubRowsTurnsAndStaysOpenForTheNextRebuild() {
        table->tapRow({0, 1});
        QCOMPARE(table->numberOfRows(0), 3);
        QVERIFY(table->expandableCells().isExpanded({0, 1, 0}));
        auto* cell = qobject_cast<FolmarkCell*>(table->cellForRow({0, 1}));
        QVERIFY(cell && cell->isExpanded());
        // The rebuild asks the delegate again: four members now, the row said open.
        groups.subRows[1] = 4;
        groups.open[1] = true;
        table->refreshData();
        QCOMPARE(table->numberOfRows(0), 7);
    }

    void collapseAllClosesEveryRow() {
        groups.open = {true, false, true};
        table->refreshData();
        QCOMPARE(table->numberOfRows(0), 8);
        table->collapseCurrentlyExpandedIndexPaths();
        QCOMPARE(table->numberOfRows(0), 3);
        table->collapseCurrentlyExpandedIndexPaths(); // nothing open: nothing changes
        QCOMPARE(table->numberOfRows(0), 3);
    }

    void expandButtonActsLikeTheRowAndFooterReports() {
        auto* cell = qobject_cast<FolmarkCell*>(table->cellForRow({0, 0}));
        QVERIFY(cell && cell->expandButton());
        cell->expandButton()->click();
        QCOMPARE(groups.accessories, (QList<IndexPath>{{0, 0}}));
        QCOMPARE(table->numberOfRows(0), 6);
        table->footViewClickd();
        QCOMPARE(groups.footTaps, 1);
        QCOMPARE(table->rectForFooter(0).height(), Folmark::kFooterHeight);
    }

    // A row's state changes while its chevron still turns (its sub-rows came at once): the
    // reload hands the cells out to other rows, and every chevron ends in its own row's
    // position, the opened row's open and every other row's closed.
    void chevronsFollowTheirRowsAfterAReloadMidTurn_data() {
        QTest::addColumn<int>("tapped");
        QTest::newRow("first row") << 0;
        QTest::newRow("row without sub-rows") << 1;
        QTest::newRow("last row") << 2;
    }
    void chevronsFollowTheirRowsAfterAReloadMidTurn() {
        QFETCH(int, tapped);
        table->tapRow({0, tapped}); // the chevron starts its turn
        groups.open[tapped] = true;
        table->refreshData(); // before the turn could end
        QTRY_VERIFY(table->findChildren<QPropertyAnimation*>().isEmpty()); // every turn over
        for (int row = 0; row < 3; ++row) {
            auto* cell = qobject_cast<FolmarkCell*>(table->cellForRow(table->expandableCells().displayIndexPath(0, row)));
            QVERIFY(cell && cell->expandButton());
            QCOMPARE(cell->isExpanded(), row == tapped);
            QCOMPARE(cell->expandButton()->rotation(), row == tapped ? 180.0 : 0.0);
        }
    }

    void plainTableTicksWhileEditingAndReportsDetailButtons() {
        Rows rows;
        TableView list;
        list.registerClass<TableViewCell>("row");
        list.setDataSource(&rows);
        list.setDelegate(&rows);
        list.resize(375, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setEditing(true);
        list.setAllowsMultipleSelectionDuringEditing(true);
        list.tapRow({0, 1});
        list.tapRow({0, 3});
        list.tapRow({0, 1});
        QCOMPARE(rows.ticked, (QList<IndexPath>{{0, 1}, {0, 3}}));
        QCOMPARE(rows.unticked, (QList<IndexPath>{{0, 1}}));
        QCOMPARE(list.indexPathsForSelectedRows(), (QList<IndexPath>{{0, 3}}));
        QCOMPARE(list.cellForRow({0, 0})->x(), TableView::kTickInset); // room for the circle
        list.cellForRow({0, 2})->detailButton()->click();
        QCOMPARE(rows.details, (QList<IndexPath>{{0, 2}}));
        list.setEditing(false);
        QVERIFY(list.indexPathsForSelectedRows().isEmpty());
        QCOMPARE(list.cellForRow({0, 0})->x(), 0);
        list.setDataSource(nullptr);
        list.setDelegate(nullptr);
    }
};

} // namespace

QTEST_MAIN(TestFolmark)
#include "tst_folmark.moc"
