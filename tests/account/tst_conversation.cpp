// The customer conversation: older pages of orders go on top while the rows on screen stay
// put, the history header, the profit text and where the screen leads.
#include "account/MessageScenes.h"
#include "account/MsgHistoryHeader.h"
#include "account/MsgKeHuTableViewCell.h"
#include "account/MsgKeHuViewController.h"
#include "account/MsgkhTableView.h"
#include "account/PendingScenes.h"
#include "core/AppDelegate.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "support/MessageScreens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace {

// Zero-padded to two digits: sn(1) is "SN01", sn(25) is "SN25", so the numbers in a list read in
// order.
QString sn(int n) {
    return QString("SN%1").arg(n, 2, 10, QChar('0'));
}

// Page `page` of `total` orders, 10 a page, newest first: order n has the number SNnn.
QJsonObject ordersPage(int page, int total) {
    QJsonArray orders;
    // Page 3 of 25 runs n from 21 to min(25, 30) = 25, five orders; with a total of 0 the loop
    // never runs and the page is empty.
    for (int n = (page - 1) * 10 + 1; n <= std::min(total, page * 10); ++n)
        orders.append(QJsonObject{{"order_sn", sn(n)},
                                  {"order_time", "06-01 08:00"},
                                  {"product_name", "商品"},
                                  {"selling_prices", "99"},
                                  {"purchase_price", "60.5"},
                                  {"order_status", "待发货"}});
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"orders", orders}, {"total", total}}}};
}

KehuHolder customer() {
    KehuHolder k;
    k.idd = QJsonValue(17);
    k.name = QJsonValue("张三");
    return k;
}

// Three rows of a given height, enough to test the table on its own.
class Rows : public TableViewDataSource {
public:
    // Set by each test before reloadData; every cell is dequeued under "c", which the test
    // registers first.
    int rows = 0;
    int numberOfRows(TableView*, int) override { return rows; }
    TableViewCell* cellForRow(TableView* t, const IndexPath&) override {
        return t->dequeueReusableCell("c");
    }
};

} // namespace

// Each test gets a fresh environment and window from init, and cleanup closes them, so no screen,
// HUD or held reply carries over.
class TestConversation : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = messageScreensEnv();
        total = 25;
        // The responder reads `total` when each request arrives, not when it is set, so a test may
        // change `total` before open() (customerWithoutOrders sets 0).
        env->backend().setResponder("orders", [this](const RecordedRequest& r) {
            return FakeReply::json(ordersPage(r.param("page").toInt(), total));
        });
        // The window is made after the responder, so the screen's first request already meets it.
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        closeMessageScreens(host, env);
    }

    void profitIsComputedInDouble_data() {
        QTest::addColumn<QJsonValue>("selling");
        QTest::addColumn<QJsonValue>("purchase");
        QTest::addColumn<QString>("expected");
        // 99 - 60.5 = 38.5, shown with two decimals; text and number values must give the same
        // result.
        QTest::newRow("texts") << QJsonValue("99") << QJsonValue("60.5") << "38.50元";
        QTest::newRow("numbers") << QJsonValue(99) << QJsonValue(60.5) << "38.50元";
        // Single precision would show 131072.02.
        QTest::newRow("large") << QJsonValue("131072.01") << QJsonValue("0") << "131072.01元";
        // 10 - 12.3 = -2.3: a loss keeps its sign.
        QTest::newRow("loss") << QJsonValue("10") << QJsonValue("12.3") << "-2.30元";
        // A missing price and one that is not a number both count as 0, giving 0.00.
        QTest::newRow("missing and junk")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue("abc") << "0.00元";
    }
    void profitIsComputedInDouble() {
        QFETCH(QJsonValue, selling);
        QFETCH(QJsonValue, purchase);
        SporderList order;
        order.selling_prices = selling;
        order.purchase_price = purchase;
        QTEST(MsgKeHuTableViewCell::profitText(order), "expected");
    }

    void tableKeepsRowsInPlaceWhenContentGrows() {
        MsgkhTableView table;
        table.resize(375, 300);
        Rows rows;
        table.registerClass<TableViewCell>("c");
        // Rows of 100 in a view 300 high: 5 rows make content 500, so offset 0 is already the top.
        table.setRowHeight(100);
        table.setDataSource(&rows);
        table.show();
        // From nothing there is no place to keep.
        rows.rows = 5;
        table.reloadData();
        QCOMPARE(table.contentOffset(), 0.0);
        table.setContentOffset(50);
        // Three new rows of 100 above move the offset from 50 to 350, leaving the same rows on
        // screen.
        rows.rows = 8; // three rows above
        table.reloadData();
        QCOMPARE(table.contentOffset(), 350.0);
        // Six rows make content 600 against a view of 300, so the furthest offset is 300 and 350
        // comes down to it.
        rows.rows = 6; // shrinking keeps the offset (within the content)
        table.reloadData();
        QCOMPARE(table.contentOffset(), 300.0);
    }

    void pagesGoOnTopInReverseWithVisibleRowsKept() {
        auto* screen = open();
        // Page 1 holds SN01 to SN10, shown reversed: the newest, SN10, is row 0 and SN01 the last
        // row.
        QTRY_COMPARE(screen->dataSource().size(), 10);
        QCOMPARE(numbers(screen).first(), sn(10));
        QCOMPARE(numbers(screen).last(), sn(1));
        RecordedRequest first = env->backend().lastRequest("orders");
        QCOMPARE(first.param("page"), QString("1"));
        QCOMPARE(first.param("per_num"), QString("10"));
        QCOMPARE(first.param("status"), QString("0"));
        QCOMPARE(first.param("address_id"), QString("17"));
        QCOMPARE(Hud::shown().first().text, QString("加载数据"));
        // The first page opens at the bottom, the newest order last.
        QVERIFY(screen->tableView()->isScrolledToEnd());

        // Replies are now held, so the screen can be seen loading before each page lands.
        env->backend().setResponder("orders", [this](const RecordedRequest& r) {
            return FakeReply::json(ordersPage(r.param("page").toInt(), total)).held();
        });
        // Page 2 brings 10 more (to 20), page 3 the last 5 (to 25).
        for (int expected : {20, 25}) {
            TableView* table = screen->tableView();
            table->setContentOffset(0);
            // The top visible row, its order number and its y on screen are taken before the pull,
            // to compare once the older page is placed above.
            const IndexPath top = table->indexPathsForVisibleRows().first();
            const QString topOrder = numbers(screen).at(top.row);
            const double topY = table->rectForRow(top).top() - table->contentOffset();
            pullPastTop(screen);
            QTRY_COMPARE(env->backend().heldCount("orders"), 1);
            QVERIFY(screen->isLoading());
            env->backend().releaseAll();
            QTRY_COMPARE(screen->dataSource().size(), expected);

            const int added = expected == 20 ? 10 : 5;
            // After `added` rows go in above, the same order sits `added` rows lower yet at the
            // same height on screen.
            const IndexPath moved{0, top.row + added};
            QCOMPARE(numbers(screen).at(moved.row), topOrder);
            QCOMPARE(table->rectForRow(moved).top() - table->contentOffset(), topY);
        }
        const QStringList all = numbers(screen);
        // Each older page goes in above, reversed: SN25 to SN21 first, then SN20 at row 5 and SN10
        // at row 15.
        QCOMPARE(all.mid(0, 5), QStringList({sn(25), sn(24), sn(23), sn(22), sn(21)}));
        QCOMPARE(all.mid(5, 1), QStringList({sn(20)}));
        QCOMPARE(all.mid(15, 1), QStringList({sn(10)}));
        QCOMPARE(pages(), QStringList({"1", "2", "3"}));
        QCOMPARE(Hud::shown().count(), 1); // only page 1 shows the working HUD

        // All 25 are here: the header says so, and pulling asks for nothing more.
        QVERIFY(!screen->isHaseMore());
        screen->tableView()->setContentOffset(0);
        QVERIFY(screen->headView()->isLabelShown());
        QCOMPARE(screen->headView()->headLable()->text(), QString("没有更多历史记录了"));
        QCOMPARE(screen->headView()->headLable()->geometry(), QRect(0, 10, screen->headView()->width(), 30));
        // The spinner stands a little below the strip's middle, over the label's text.
        QCOMPARE(screen->headView()->activity()->geometry(),
                 QRect(screen->headView()->width() / 2 - 10, 10, 20, 20));
        // With nothing more to load a pull sends no request: the queue stays empty and there are
        // still three page requests.
        pullPastTop(screen);
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCOMPARE(pages().size(), 3);
    }

    // A pull while a page is still held must not ask again: only pages 1 and 2 are requested.
    void pullWhileLoadingOnlySpins() {
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 10);
        QVERIFY(!screen->headView()->activity()->isAnimating());
        env->backend().setResponder("orders", [](const RecordedRequest& r) {
            return FakeReply::json(ordersPage(r.param("page").toInt(), 25)).held();
        });
        screen->tableView()->setContentOffset(0);
        pullPastTop(screen);
        QTRY_COMPARE(env->backend().heldCount("orders"), 1);
        pullPastTop(screen);
        QVERIFY(screen->headView()->activity()->isAnimating());
        // Back at the top while the page loads: still turning, no "no more" claim.
        QCOMPARE(screen->tableView()->contentOffset(), 0.0);
        QVERIFY(screen->headView()->activity()->isAnimating());
        QVERIFY(!screen->headView()->isLabelShown());
        QCOMPARE(pages(), QStringList({"1", "2"}));
        env->backend().releaseAll();
        QTRY_COMPARE(screen->dataSource().size(), 20);
        QVERIFY(!screen->headView()->activity()->isAnimating());
        QVERIFY(!screen->headView()->isLabelShown());
    }

    void failedPageIsAskedAgain_data() {
        addFailureRows(503, 2, "无权限");
    }
    // Each row gives a failed reply and the text the error HUD must show for it.
    void failedPageIsAskedAgain() {
        QFETCH(QVariant, failure);
        QFETCH(QString, shown);
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 10);
        // Only the next "orders" request gets the failure; the responder serves the one after it,
        // so the retry succeeds.
        env->backend().enqueueReply("orders", failure.value<FakeReply>());
        screen->tableView()->setContentOffset(0);
        pullPastTop(screen);
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, shown);
        QCOMPARE(screen->dataSource().size(), 10);
        QVERIFY(screen->isHaseMore());
        QVERIFY(!screen->isLoading());
        QVERIFY(!screen->headView()->activity()->isAnimating());
        // The page number does not move past a failed page, so the next pull asks for page 2
        // again, as the requests 1, 2, 2 show.
        QCOMPARE(screen->page(), 2);

        pullPastTop(screen);
        QTRY_COMPARE(screen->dataSource().size(), 20);
        QCOMPARE(pages(), QStringList({"1", "2", "2"}));
    }

    void customerWithoutOrders() {
        // With no orders page 1 comes back empty and says nothing more is to come, so a pull asks
        // for nothing.
        total = 0;
        auto* screen = open();
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->dataSource().size(), 0);
        QVERIFY(!screen->isHaseMore());
        QVERIFY(!screen->headView()->isContentShown()); // hidden until the first scroll
        pullPastTop(screen);
        QVERIFY(screen->headView()->isLabelShown());
        QVERIFY(!screen->headView()->activity()->isAnimating());
        QCOMPARE(pages(), QStringList({"1"}));
    }

    void cellShowsTheOrder() {
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 10);
        // The first visible cell, the newest order.
        auto* cell =
            qobject_cast<MsgKeHuTableViewCell*>(screen->tableView()->visibleCells().first());
        QVERIFY(cell);
        // The time is shown with a space on each side.
        QCOMPARE(cell->timeLab->text(), QString(" 06-01 08:00 "));
        QCOMPARE(cell->titleLab->text(), QString("商品"));
        QCOMPARE(cell->money->text(), QString("38.50元"));
        QCOMPARE(cell->stateLab->text(), QString("待发货"));
        QVERIFY(cell->orderLab->text().startsWith("SN"));
    }

    void leadsToCustomerAndOrderDetail() {
        auto* screen = open();
        QCOMPARE(screen->title(), QString("来往订单"));
        QCOMPARE(screen->khName(), QString("张三"));
        QTRY_COMPARE(screen->dataSource().size(), 10);

        screen->rightBarButtonItem()->trigger();
        auto* detail = qobject_cast<PendingKeHuDetail*>(host->nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->title(), QString("客户详情"));
        QCOMPARE(detail->kehu().idd, QJsonValue(17));
        host->nav->popViewController(false);

        // Row 9 is the last of page 1, the oldest order, SN01.
        screen->tableView()->tapRow({0, 9});
        auto* order = qobject_cast<PendingSporderDetail*>(host->nav->topViewController());
        QVERIFY(order);
        QCOMPARE(order->title(), QString("订单详情"));
        QCOMPARE(order->order_id(), sn(1));
    }

    // The first page is held while the screen is popped and deleted; its late reply must leave no
    // working HUD behind.
    void leavingWhileTheFirstPageLoadsClearsTheHud() {
        env->backend().setResponder("orders", [](const RecordedRequest& r) {
            return FakeReply::json(ordersPage(r.param("page").toInt(), 25)).held();
        });
        open();
        QTRY_COMPARE(env->backend().heldCount("orders"), 1);
        QCOMPARE(Hud::kind(), Hud::Kind::Working);
        host->nav->popViewController(false);
        ScreenHost::flushDeletes();
        env->backend().releaseAll();
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QVERIFY(!Hud::isVisible());
    }

    void reachedFromTheRelationsHub() {
        AppDelegate::registerScenes();
        MessageScenes::registerScenes();
        // The hub at tab scene 3 must lead to this conversation screen through the segue "khmsgVC"
        // with a customer.
        auto* hub = host->push<ViewController>(AppDelegate::tabScenes().at(3));
        QVERIFY(qobject_cast<MsgKeHuViewController*>(
            hub->performSegue("khmsgVC", QVariant::fromValue(customer()))));
    }

private:
    // The customer has id 17, which the first request sends as address_id.
    MsgKeHuViewController* open() {
        auto* screen = host->push<MsgKeHuViewController>(
            MessageScenes::kMsgKeHu, {{"kehu", QVariant::fromValue(customer())}});
        return screen;
    }
    // A drag of 80 while dragging, then release, as a finger pulling the list down past its top.
    void pullPastTop(MsgKeHuViewController* screen) {
        TableView* table = screen->tableView();
        table->beginDragging();
        table->dragBy(80);
        table->endDragging();
    }
    // The order numbers in the screen's data, in row order.
    QStringList numbers(MsgKeHuViewController* screen) const {
        QStringList out;
        for (const SporderList& o : screen->dataSource())
            out << o.order_sn.toString();
        return out;
    }
    // The page asked for by each "orders" request, in the order they were sent.
    QStringList pages() const {
        QStringList out;
        for (const RecordedRequest& r : env->backend().requestsFor("orders"))
            out << r.param("page");
        return out;
    }

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
    // Orders the fake back end reports in all; reset to 25 in init.
    int total = 25;
};

QTEST_MAIN(TestConversation)
#include "tst_conversation.moc"
