/*
 * Drives the table view through a single TableSource that serves as both its data source and its
 * delegate. Each test fills in row counts, heights, identifiers, headers and the editable set
 * before makeTable shows a table. The tests check that only rows on screen get cells and that
 * scrolling reuses them through prepareForReuse. They also check that the table header, section
 * headers, rows, footers and table footer stack in order, and how drags, clicks, wheel turns and
 * swipes move the offset, select rows or delete them. Others cover top insets and overscroll, the
 * scroll indicator timed by the fake clock, reloads after the data shrinks, the per-frame cost of
 * scrolling, and tables that are hidden or not yet shown.
 */
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QPushButton>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <vector>

namespace {

// Counts prepareForReuse calls and keeps the index text the source last gave it, so tests can spot
// reused cells and check what each one shows.
class CountingCell : public TableViewCell {
public:
    explicit CountingCell(const QString& id) : TableViewCell(id) {}
    void prepareForReuse() override { ++reuses; }
    int reuses = 0;
    QString shown;
};

// A separate class for the "other" identifier, so dynamic_cast shows which pool a cell came from.
class OtherCell : public CountingCell {
public:
    using CountingCell::CountingCell;
};

// A table described by row counts per section; heights and section extras by lambda.
struct TableSource : TableViewDataSource, TableViewDelegate {
    // One entry per section, each being that section's row count.
    std::vector<int> rows;
    std::function<double(const IndexPath&)> height;
    // Picks the reuse identifier per row. Every row uses "row" unless a test replaces this
    // function.
    std::function<QString(const IndexPath&)> identifier = [](const IndexPath&) {
        return QStringLiteral("row");
    };
    std::map<int, QWidget*> headerViews;
    std::map<int, QString> headerTitles;
    std::map<int, double> headerHeights, footerHeights;
    std::set<IndexPath> editable;
    QList<IndexPath> selected, deleted;
    int cellRequests = 0;

    int numberOfSections(TableView*) override { return int(rows.size()); }
    int numberOfRows(TableView*, int s) override { return rows[s]; }
    // The cast holds because both registered identifiers make CountingCell objects. The cell
    // records its index as "section/row".
    TableViewCell* cellForRow(TableView* t, const IndexPath& ip) override {
        ++cellRequests;
        auto* cell = static_cast<CountingCell*>(t->dequeueReusableCell(identifier(ip)));
        cell->shown = QString("%1/%2").arg(ip.section).arg(ip.row);
        return cell;
    }
    QString titleForHeader(TableView*, int s) override {
        return headerTitles.count(s) ? headerTitles[s] : QString();
    }
    bool canEditRow(TableView*, const IndexPath& ip) override { return editable.count(ip); }
    void commitDelete(TableView*, const IndexPath& ip) override { deleted.append(ip); }
    int heightRequests = 0;
    // Counts calls so a test can see when the table asks for heights. It returns -1 when no height
    // function is set, and the tests then expect 44-point rows.
    double heightForRow(TableView*, const IndexPath& ip) override {
        ++heightRequests;
        return height ? height(ip) : -1;
    }
    // Returns -1 for a section with no entry. The tests expect such a header to take no space
    // unless it has a title, which gets 22 points.
    double heightForHeader(TableView*, int s) override {
        return headerHeights.count(s) ? headerHeights[s] : -1;
    }
    double heightForFooter(TableView*, int s) override {
        return footerHeights.count(s) ? footerHeights[s] : -1;
    }
    QWidget* viewForHeader(TableView*, int s) override {
        return headerViews.count(s) ? headerViews[s] : nullptr;
    }
    void didSelectRow(TableView*, const IndexPath& ip) override { selected.append(ip); }
};

QString shownText(TableViewCell* c) { return static_cast<CountingCell*>(c)->shown; }

} // namespace

class TableViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TableView> makeTable(TableSource& src, int height = 667) {
        auto t = std::make_unique<TableView>();
        t->registerClass<CountingCell>("row");
        t->registerClass<OtherCell>("other");
        t->resize(375, height);
        t->setDataSource(&src);
        t->setDelegate(&src);
        t->show();
        return t;
    }

private slots:
    // A text too long for its row ends in "…" before the detail button; text() keeps it whole.
    void longTextEndsInAnEllipsisBeforeTheDetailButton() {
        // Fifty repeats of a group name, far wider than any row.
        const QString name = QStringLiteral("很长的分组名").repeated(50);
        TableViewCell cell;
        cell.resize(375, 44);
        cell.textLabel()->setText(name);
        cell.setAccessoryType(TableViewCell::Accessory::DetailButton);
        auto* label = qobject_cast<Label*>(cell.textLabel());
        QVERIFY(label);
        const QString shown = label->shownText();
        // U+2026 is the horizontal ellipsis.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The shortened text fits the label, and the label ends left of the detail button.
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
        QVERIFY(label->geometry().right() < cell.detailButton()->geometry().left());
        // text() still returns the whole string, and a short text afterwards shows unchanged.
        QCOMPARE(label->text(), name);
        label->setText(QStringLiteral("朋友"));
        QCOMPARE(label->shownText(), QStringLiteral("朋友"));
    }

    void tenThousandRowsBuildOnlyVisibleCells() {
        TableSource src;
        src.rows = {10000};
        auto t = makeTable(src);
        // 667 / 44 is about 15.2, which rounds up to 16. One more allows for a row cut at each
        // edge, so at most 17 cells.
        const int onScreen = int(std::ceil(667.0 / 44)) + 1;
        QVERIFY(t->createdCellCount() <= onScreen);
        QCOMPARE(t->contentHeight(), 10000 * 44.0);
        QCOMPARE(t->indexPathsForVisibleRows().first(), (IndexPath{0, 0}));

        const int created = t->createdCellCount();
        // Offsets at row 5000's top, halfway into that row, at row 9990, and far past the end,
        // which gets clamped.
        for (double y : {44.0 * 5000, 44.0 * 5000 + 22, 44.0 * 9990, 1e9}) {
            t->setContentOffset(y);
            QCOMPARE(t->createdCellCount(), created); // scrolling only reuses
            for (TableViewCell* c : t->visibleCells())
                QCOMPARE(shownText(c), QString("0/%1").arg(c->indexPath().row));
        }
        // The 1e9 offset is clamped to 440000 minus the visible height, which leaves row 9999 last
        // on screen.
        QCOMPARE(t->contentOffset(), 10000 * 44.0 - t->visibleHeight());
        QCOMPARE(t->indexPathsForVisibleRows().last(), (IndexPath{0, 9999}));
        QVERIFY(t->isScrolledToEnd());

        t->setContentOffset(44.0 * 5000 + 22);
        const auto rows = t->indexPathsForVisibleRows();
        QCOMPARE(rows.first(), (IndexPath{0, 5000})); // half-visible row is built
        TableViewCell* first = t->cellForRow(rows.first());
        // Row 5000 starts 22 points above the viewport, so its cell sits at y -22.
        QCOMPARE(first->y(), -22);
    }

    void sectionsHeadersFootersAndHitTest() {
        TableSource src;
        src.rows = {2, 0, 3};
        // Each row is 10 points taller than the one before: 30, 40, 50.
        src.height = [](const IndexPath& ip) { return 30.0 + 10 * ip.row; };
        QWidget header0;
        src.headerViews[0] = &header0;
        src.headerHeights[0] = 40;
        src.headerTitles[1] = "第二组";   // automatic height for a title
        src.footerHeights[2] = 15;
        auto t = makeTable(src);
        auto* top = new QWidget;
        top->resize(375, 100);
        t->setTableHeaderView(top);
        auto* bottom = new QWidget;
        bottom->resize(375, 50);
        t->setTableFooterView(bottom);

        // 100 | h40 30 40 | h22 | 30 40 50 f15 | 50
        QCOMPARE(t->rectForHeader(0), QRectF(0, 100, 375, 40));
        // Row (0, 1) begins at 100 for the table header, plus 40 for the section header, plus 30
        // for row 0, which is 170.
        QCOMPARE(t->rectForRow({0, 1}), QRectF(0, 170, 375, 40));
        QCOMPARE(t->rectForHeader(1), QRectF(0, 210, 375, 22));
        // Section 1 has no rows, so section 2's first row starts right after section 1's 22-point
        // header, at 232. Its rows end at 232 + 30 + 40 + 50 = 352.
        QCOMPARE(t->rectForRow({2, 0}), QRectF(0, 232, 375, 30));
        QCOMPARE(t->rectForFooter(2), QRectF(0, 352, 375, 15));
        // 352 plus the 15-point footer and the 50-point table footer gives 417. The table footer
        // starts at 367.
        QCOMPARE(t->contentHeight(), 417.0);
        QCOMPARE(t->tableFooterView()->geometry(), QRect(0, 367, 375, 50));

        QCOMPARE(t->headerViewForSection(0), &header0);
        QCOMPARE(header0.parentWidget(), t->viewport());
        QVERIFY(t->headerViewForSection(1)); // a title makes a label
        // Section 2 has no view, no title and no height, so it gets no header.
        QCOMPARE(t->headerViewForSection(2), nullptr);

        // Points in the table header (99), a section header (120, 215), section 2's footer (355)
        // or the table footer (400) hit no row. 169.9 is still in row (0, 0), whose bottom edge at
        // 170 belongs to the next row.
        const struct { double y; IndexPath ip; } hits[] = {
            {99, {}}, {120, {}}, {140, {0, 0}}, {169.9, {0, 0}}, {170, {0, 1}},
            {215, {}}, {232, {2, 0}}, {351, {2, 2}}, {355, {}}, {400, {}}};
        for (const auto& h : hits)
            QCOMPARE(t->indexPathForRow({10, h.y}), h.ip);

        // Reloading keeps a header view that is handed back again.
        t->reloadData();
        QCOMPARE(t->headerViewForSection(0), &header0);
        header0.setParent(nullptr); // stack object: keep it out of the table's destruction
    }

    // An empty footer only ends the list: scrolled to the end, the last row's bottom is the
    // bottom of the screen. A footer given a height keeps it.
    void theScrollRangeEndsAtTheFooter_data() {
        QTest::addColumn<int>("footerHeight"); // -1: never sized
        QTest::addColumn<double>("belowLastRow");
        QTest::newRow("empty footer") << -1 << 0.0;
        QTest::newRow("sized 0") << 0 << 0.0;
        QTest::newRow("sized 50") << 50 << 50.0;
    }
    void theScrollRangeEndsAtTheFooter() {
        QFETCH(int, footerHeight);
        QFETCH(double, belowLastRow);
        TableSource src;
        src.rows = {30};
        auto t = makeTable(src);
        auto* footer = new QWidget;
        // The "never sized" case leaves the footer widget as constructed.
        if (footerHeight >= 0)
            footer->resize(375, footerHeight);
        t->setTableFooterView(footer);
        // Thirty 44-point rows end at 1320.
        const double lastBottom = t->rectForRow({0, 29}).bottom();
        QCOMPARE(t->contentHeight(), lastBottom + belowLastRow);
        // Scrolling far past the end stops where the bottom of the visible area meets the end of
        // the content.
        t->setContentOffset(1e9);
        QCOMPARE(t->contentOffset() + t->visibleHeight(), lastBottom + belowLastRow);
    }

    void plainHeaderStaysPinnedWhileItsSectionIsOnScreen() {
        TableSource src;
        src.rows = {20, 20};
        // Two sections of 20 rows, each with a 30-point header, in a 200-point-high table.
        src.headerHeights = {{0, 30}, {1, 30}};
        auto t = makeTable(src, 200);
        QWidget* h1 = nullptr;
        // Section 1's header spans 910 to 940, so offset 1040 is 100 points into its rows.
        t->setContentOffset(30 + 20 * 44 + 30 + 100); // inside section 1
        h1 = t->headerViewForSection(1);
        QVERIFY(!h1); // no view and no title: nothing to pin
        QLabel label("组");
        src.headerViews[1] = &label;
        t->reloadData();
        // While its rows fill the screen, the section's header is pinned at the top.
        QCOMPARE(label.y(), 0);
        t->setContentOffset(30 + 20 * 44 - 10); // section 0 ends 10 points below the top
        QVERIFY(label.isVisible());
        // Section 1's header starts at 910, 10 points below the 900 offset, so it sits at its own
        // place rather than at the top.
        QCOMPARE(label.y(), 10);
        label.setParent(nullptr);
    }

    void reuseHandsOutTheRightClassAndResetsIt() {
        TableSource src;
        src.rows = {200};
        // Odd rows use "other" and even rows use "row", so cells of both classes move through the
        // pools.
        src.identifier = [](const IndexPath& ip) {
            return ip.row % 2 ? QStringLiteral("other") : QStringLiteral("row");
        };
        auto t = makeTable(src, 300);
        // Scrolling 100 rows down returns early cells to the pools and hands them out again for
        // later rows, so the reuse counts add up.
        t->setContentOffset(44 * 100);
        int reused = 0;
        for (TableViewCell* c : t->visibleCells()) {
            const bool odd = c->indexPath().row % 2;
            QCOMPARE(dynamic_cast<OtherCell*>(c) != nullptr, odd);
            QCOMPARE(c->reuseIdentifier(), odd ? QString("other") : QString("row"));
            reused += static_cast<CountingCell*>(c)->reuses;
        }
        QVERIFY(reused > 0);
        // An identifier that was never registered yields null rather than a cell.
        QCOMPARE(t->dequeueReusableCell("never-registered"), nullptr);
    }

    void selectionByTapAndByCode() {
        TableSource src;
        src.rows = {5};
        auto t = makeTable(src);
        t->selectRow({0, 2});
        QVERIFY(src.selected.isEmpty()); // by code: no delegate call
        QVERIFY(t->cellForRow({0, 2})->isSelected());

        // y = 142 falls in row 3, which spans 132 to 176.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(100, 44 * 3 + 10));
        QCOMPARE(src.selected, (QList<IndexPath>{{0, 3}}));
        QCOMPARE(t->indexPathForSelectedRow(), (IndexPath{0, 3}));
        // Selecting row 3 clears row 2: only one row is selected at a time.
        QVERIFY(!t->cellForRow({0, 2})->isSelected());

        t->deselectRow({0, 3});
        QVERIFY(!t->indexPathForSelectedRow().isValid());
        QVERIFY(!t->cellForRow({0, 3})->isSelected());

        // Clicking below the last row selects nothing.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(100, 600));
        QCOMPARE(src.selected.size(), 1);
    }

    void mouseDragScrollsAndNeverSelects() {
        TableSource src;
        src.rows = {100};
        auto t = makeTable(src, 400);
        QSignalSpy ended(t.get(), &TableView::didEndDragging);
        QWidget* vp = t->viewport();
        // Pressing at 300 and moving to 100 in 10-point steps drags 200 points, giving offset 200.
        // A press that moved is not a click, so nothing is selected.
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 300));
        for (int y = 290; y >= 100; y -= 10)
            QTest::mouseMove(vp, QPoint(100, y));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(t->contentOffset(), 200.0);
        QVERIFY(src.selected.isEmpty());
        QCOMPARE(ended.size(), 1);
    }

    void scrollIndicatorShowsOnlyWhileScrollingOverTheRows() {
        FakeClockScope clock;
        TableSource src;
        src.rows = {100};
        auto t = makeTable(src, 400);
        QWidget* indicator = t->scrollIndicator();
        QCOMPARE(t->viewport()->width(), t->width()); // no strip is kept for a scroll bar
        QVERIFY(!indicator->isVisible());

        t->beginDragging();
        // A drag of -2000 moves the content up past many rows.
        t->dragBy(-2000);
        QVERIFY(indicator->isVisible());
        // The indicator sits within the last 10 points on the right, inside the table.
        QVERIFY(indicator->geometry().right() < t->width());
        QVERIFY(indicator->x() > t->width() - 10);
        clock->advance(10 * TableView::kIndicatorLingerMs);
        QVERIFY(indicator->isVisible()); // stays while the finger is down
        t->endDragging();
        QVERIFY(indicator->isVisible());
        // After the drag ends, the indicator lingers for kIndicatorLingerMs and then hides.
        clock->advance(TableView::kIndicatorLingerMs);
        QVERIFY(!indicator->isVisible());

        // A wheel turn scrolls through the hidden scroll bar and flashes the indicator too.
        const double before = t->contentOffset();
        const QPoint at(100, 100);
        // An angle delta of +120 is one wheel notch toward the top.
        QWheelEvent wheel(at, t->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(t->viewport(), &wheel);
        QVERIFY(t->contentOffset() < before);
        QVERIFY(indicator->isVisible());
        const int top = indicator->y();
        t->setContentOffset(t->maximumOffset());
        QVERIFY(indicator->y() > top); // follows the offset
        clock->advance(TableView::kIndicatorLingerMs);
        QVERIFY(!indicator->isVisible());

        // Rows that fit never show it.
        src.rows = {3};
        t->reloadData();
        t->beginDragging();
        t->dragBy(-100);
        t->endDragging();
        QVERIFY(!indicator->isVisible());
    }

    void loadMoreSignalsOnlyAtTheEnd_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("drag");
        QTest::addColumn<bool>("atEnd");
        // Three rows fit in 400 points, so that table is already at its end. For 100 rows the end
        // is 4400 minus the visible height: -500 stops far short of it, -10000 clamps to it, and
        // +80 pulls past the top.
        QTest::newRow("short list is always at its end") << 3 << -50.0 << true;
        QTest::newRow("drag stops midway") << 100 << -500.0 << false;
        QTest::newRow("drag reaches the end") << 100 << -10000.0 << true;
        QTest::newRow("pull down at the top") << 100 << 80.0 << false;
    }
    void loadMoreSignalsOnlyAtTheEnd() {
        QFETCH(int, rows);
        QFETCH(double, drag);
        QFETCH(bool, atEnd);
        TableSource src;
        src.rows = {rows};
        auto t = makeTable(src, 400);
        QSignalSpy decel(t.get(), &TableView::didEndDecelerating);
        QSignalSpy end(t.get(), &TableView::scrolledToEndAfterDrag);
        t->beginDragging();
        t->dragBy(drag);
        QCOMPARE(end.size(), 0); // nothing before the drag ends
        t->endDragging();
        // didEndDecelerating comes once per drag end, and scrolledToEndAfterDrag only when that
        // drag left the table at its end.
        QCOMPARE(decel.size(), 1);
        QCOMPARE(end.size(), atEnd ? 1 : 0);
        QVERIFY(t->contentOffset() >= t->minimumOffset());
        QVERIFY(t->contentOffset() <= t->maximumOffset());
    }

    void overscrollAtTheTopIsVisibleUntilTheDragEnds() {
        TableSource src;
        src.rows = {30};
        auto t = makeTable(src, 400);
        double seenAtEnd = 1;
        // Records the offset when didEndDragging is emitted, showing the overscroll is still in
        // place at that moment.
        connect(t.get(), &TableView::didEndDragging, this, [&] { seenAtEnd = t->contentOffset(); });
        t->dragBy(120);
        QCOMPARE(t->contentOffset(), -60.0); // half speed past the top
        t->endDragging();
        QCOMPARE(seenAtEnd, -60.0);
        QCOMPARE(t->contentOffset(), 0.0);

        t->setContentInsetTop(60); // a refresh header holds the content down
        t->dragBy(200);
        t->endDragging();
        // With a 60-point top inset, the pull springs back to -60 rather than 0. Removing the
        // inset brings the offset to 0.
        QCOMPARE(t->contentOffset(), -60.0);
        t->setContentInsetTop(0);
        QCOMPARE(t->contentOffset(), 0.0);
    }

    // A negative top inset keeps that much of the content above the view: the table rests
    // there, springs back there from a pull, and still scrolls to its last row.
    void negativeInsetKeepsTheTopAboveTheView_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("longer than the view") << 30;
        QTest::newRow("shorter than the view") << 3;
    }
    void negativeInsetKeepsTheTopAboveTheView() {
        QFETCH(int, rows);
        TableSource src;
        src.rows = {rows};
        auto t = makeTable(src, 400);
        // A -20 inset makes the table rest at offset 20, with the first row cut 20 points above
        // the view.
        t->setContentInsetTop(-20);
        QCOMPARE(t->contentOffset(), 20.0);
        QCOMPARE(t->cellForRow({0, 0})->geometry().top(), -20);
        t->dragBy(100);
        t->endDragging();
        QCOMPARE(t->contentOffset(), 20.0);
        t->setContentOffset(1e9);
        // For 30 rows the end is 1320 minus the visible height. For 3 rows that value is below 20,
        // so the offset stays at 20.
        QCOMPARE(t->contentOffset(), std::max(20.0, rows * 44.0 - t->visibleHeight()));
        QVERIFY(t->isScrolledToEnd());
        t->setContentOffset(0);
        QCOMPARE(t->contentOffset(), 20.0);
    }

    void swipeToDeleteOnlyOnEditableRows() {
        TableSource src;
        src.rows = {3};
        src.editable = {{0, 1}};
        auto t = makeTable(src);
        QWidget* vp = t->viewport();
        auto swipe = [&](int row) {
            // y is 20 points into the row. The swipe drags 100 points to the left in 10-point
            // steps.
            const int y = row * 44 + 20;
            QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(300, y));
            for (int x = 290; x >= 200; x -= 10)
                QTest::mouseMove(vp, QPoint(x, y));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(200, y));
        };
        swipe(0);
        // Row 0 is not in the editable set, so swiping it shows no button.
        QVERIFY(!t->deleteConfirmationRow().isValid());
        swipe(1);
        QCOMPARE(t->deleteConfirmationRow(), (IndexPath{0, 1}));
        QPushButton* del = t->deleteConfirmationButton();
        QVERIFY(del->isVisible());
        QCOMPARE(del->text(), QString("删除"));
        QVERIFY(src.selected.isEmpty()); // a swipe is not a tap
        // Clicking the button reports the deletion to the source and hides the button.
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(src.deleted, (QList<IndexPath>{{0, 1}}));
        QVERIFY(!del->isVisible());
    }

    void reloadAfterRowsShrinkKeepsOffsetInRange() {
        TableSource src;
        src.rows = {500};
        auto t = makeTable(src, 400);
        // Scrolls to row 400's top and selects row 450, both beyond what survives the reload.
        t->setContentOffset(44 * 400);
        t->selectRow({0, 450});
        src.rows = {5};
        t->reloadData();
        // Five 44-point rows fit in 400 points, so the largest offset is 0 and the offset clamps
        // there. Row 450 no longer exists, so the selection is cleared.
        QCOMPARE(t->contentOffset(), 0.0);
        QVERIFY(!t->indexPathForSelectedRow().isValid());
        QCOMPARE(t->visibleCells().size(), 5);
    }

    void scrollFrameCostDoesNotGrowWithTheRows_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("1k") << 1000;
        QTest::newRow("100k") << 100000;
    }
    void scrollFrameCostDoesNotGrowWithTheRows() {
        QFETCH(int, rows);
        TableSource src;
        src.rows = {rows};
        // Every third row is 60 points high and the rest are 44, so row positions can't come from
        // a single multiplication.
        src.height = [](const IndexPath& ip) { return ip.row % 3 ? 44.0 : 60.0; };
        auto t = makeTable(src);
        // Handles the layout posted by the first showing before anything is counted.
        QCoreApplication::sendPostedEvents();
        // Each frame brings a new cell in (and one goes back to the pool); the layout
        // requests that showing and hiding cells post are handled within the frame.
        int most = 0;
        for (int frame = 1; frame <= 10; ++frame) {
            src.heightRequests = 0;
            t->setContentOffset(frame * 50.0);
            QCoreApplication::sendPostedEvents();
            most = std::max(most, src.heightRequests);
        }
        // No frame asks for any heights, with either 1k or 100k rows.
        QCOMPARE(most, 0);

        // A table header that grows moves the rows: that one frame lays the rows out again.
        auto* header = new QWidget;
        header->setFixedHeight(40);
        t->setTableHeaderView(header);
        const double before = t->contentHeight();
        // Growing the header by 50 points, once posted events are handled, adds 50 to the content
        // height.
        header->setFixedHeight(90);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(t->contentHeight(), before + 50);
    }

    void loadsWhenFirstShownOrAsked() {
        // A source that is not whole yet when it is set (as a table screen sets itself from
        // its base class constructor) is asked only once the table is shown.
        TableSource src;
        src.rows = {0};
        TableView t;
        t.registerClass<CountingCell>("row");
        t.resize(375, 400);
        t.setDataSource(&src);
        t.setDelegate(&src);
        // Setting the source on a table that is not shown only marks it for reloading; nothing is
        // asked yet.
        QVERIFY(t.needsReload());
        // The source changes before the table is shown, and the shown table loads those 3 rows.
        src.rows = {3};
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QVERIFY(!t.needsReload());
        QCOMPARE(t.visibleCells().size(), 3);

        // A hidden table answers questions with the source's data too.
        TableSource other;
        other.rows = {2, 4};
        TableView hidden;
        hidden.registerClass<CountingCell>("row");
        hidden.setDataSource(&other);
        // A table that is never shown still answers section and row counts from its source.
        QCOMPARE(hidden.numberOfSections(), 2);
        QCOMPARE(hidden.numberOfRows(1), 4);
    }

    void cellsMadeDuringAWindowGrabPaintOnceShown() {
        // Grabbing a window (shots, the semi-modal sheet's snapshot) delivers a hidden table's
        // pending resize with updates held off; cells and headers made then must still paint.
        TableSource src;
        src.rows = {3};
        auto* header = new QWidget;
        src.headerViews[0] = header;
        src.headerHeights[0] = 30;
        QWidget window;
        window.resize(375, 400);
        auto* t = new TableView(&window);
        t->registerClass<CountingCell>("row");
        t->setDataSource(&src);
        t->setDelegate(&src);
        // The table is hidden before the window shows, so its resize stays pending.
        t->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        t->setGeometry(0, 0, 375, 400);
        // Grabbing delivers the pending resize while updates are held off.
        window.grab();
        t->show();
        // Once shown, the three cells and the header are visible with updates enabled.
        QCOMPARE(t->visibleCells().size(), 3);
        for (TableViewCell* c : t->visibleCells())
            QVERIFY(c->updatesEnabled());
        QVERIFY(header->isVisible());
        QVERIFY(header->updatesEnabled());
    }
};

QTEST_MAIN(TableViewTest)
#include "tst_TableView.moc"
