// The message centre: paging through "contents", refresh, the empty view, the read flag and
// where a tapped notice leads.
#include "account/Message.h"
#include "account/MessageScenes.h"
#include "account/MessageViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/PullToRefresh.h"
#include "support/MessageScreens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace {

// Page `page` of `total` notices, 20 a page, notice n titled "n".
QJsonObject contentsPage(int page, int total) {
    // The loop covers notices (page-1)*20+1 up to the smaller of total and page*20. With total 45,
    // page 2 gives 21..40 and page 3 gives 41..45. Page 1 with total 0, or any page past the end,
    // leaves the list empty.
    QJsonArray list;
    for (int n = (page - 1) * 20 + 1; n <= std::min(total, page * 20); ++n)
        list.append(QJsonObject{{"content", QString("notice %1").arg(n)},
                                {"type_id", "1"},
                                {"add_time", "2015-06-01 08:00"},
                                {"type_name", QString::number(n)}});
    // The list sits in data.data and the count in data.num as a string. This is the shape
    // Message::setData is shown reading in modelReadsTheNestedList.
    return QJsonObject{{"code", 0},
                       {"msg", ""},
                       {"data", QJsonObject{{"data", list}, {"num", QString::number(total)}}}};
}

// A plain screen that a segue can land on.
class Landing : public ViewController {
    Q_OBJECT
};

} // namespace

// Each test opens the message screen through ScreenHost against the fake back-end in env. It then
// drives scrolling, refresh or taps and checks rows, requests and HUD messages.
class TestMessageList : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so each one starts with a fresh env, fresh landing scenes and a
    // fresh responder.
    void init() {
        env = messageScreensEnv();
        // The "orderList" and "myincome" landing screens carry their scene name as their title.
        // tapLeadsByType identifies where a tap led by comparing that title.
        ScreenHost::main()->registerScene("orderList", [] {
            auto* vc = new Landing;
            vc->setTitle("orderList");
            return vc;
        });
        ScreenHost::main()->registerScene("myincome", [] {
            auto* vc = new Landing;
            vc->setTitle("myincome");
            return vc;
        });
        // The default responder reads total through this each time a request arrives. Tests can
        // change total before a refresh, and it is reset here so no change leaks into the next
        // test.
        total = 45;
        // The page number is taken from each request's page_num, so the reply always matches
        // whatever page the screen asked for.
        env->backend().setResponder("contents", [this](const RecordedRequest& r) {
            return FakeReply::json(contentsPage(r.param("page_num").toInt(), total));
        });
        // The host is created after env, and cleanup tears both down together through
        // closeMessageScreens.
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        closeMessageScreens(host, env);
    }

    // Both notices come back. type_id keeps the JSON type it arrived with (the number 2 stays a
    // number), and a field the notice lacks reads as undefined.
    void modelReadsTheNestedList() {
        const auto reply = QJsonDocument::fromJson(R"({"code":0,"data":{"num":2,"data":[
            {"content":"c","type_id":2,"add_time":"t","type_name":"n"},
            {"content":"d"}]}})")
                               .object();
        const QList<Message> list = Message::setData(reply);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].type_id, QJsonValue(2)); // as it came
        QVERIFY(list[1].type_id.isUndefined());
        // Anything but objects in the list, or no list: nothing.
        QVERIFY(Message::setData(
                    QJsonDocument::fromJson(R"({"data":{"data":[{"content":"c"}, "x"]}})").object())
                    .isEmpty());
        // Here data is itself an array, not an object holding a data array, so no list is found.
        QVERIFY(Message::setData(QJsonDocument::fromJson(R"({"data":[{"content":"c"}]})").object())
                    .isEmpty());
    }

    // With 45 notices, pages of 20, 20 and 5 arrive. Each page is fetched only when a drag ends at
    // the bottom.
    void pagesThroughAllMessagesAndStops() {
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 20);
        const RecordedRequest first = env->backend().lastRequest("contents");
        QCOMPARE(first.param("page_num"), QString("1"));
        QCOMPARE(first.param("page_size"), QString("20"));
        // Loading page 1 must not leave the pull-to-refresh spinner running.
        QVERIFY(!screen->refreshControl()->isRefreshing());

        // A scroll that ends above the bottom asks for nothing.
        screen->tableView()->setContentOffset(100);
        endScroll(screen);
        QCOMPARE(contentsRequests(), 1);

        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 40);
        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 45);
        QCOMPARE(screen->dataSource().last().type_name, QJsonValue("45"));
        // After 45 of 45 rows the pager reports no more pages, so the fourth scroll to the end
        // adds no request.
        QVERIFY(!screen->pager().hasMore());
        scrollToEnd(screen);
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 0); // nothing asked
        QCOMPARE(pageNums(), QStringList({"1", "2", "3"}));
        // Rows show the notice's name, text and time.
        auto* cell = qobject_cast<MessageCell*>(screen->tableView()->cellForRow({0, 44}));
        QVERIFY(cell);
        QCOMPARE(cell->typeLabel->text(), QString("45"));
        QCOMPARE(cell->contentLabel->text(), QString("notice 45"));
        QCOMPARE(cell->timeLabel->text(), QString("2015-06-01 08:00"));
    }

    // Page 2 is held unanswered, so the screen stays loading while two more drags end at the
    // bottom.
    void scrollWhileLoadingAsksForNothing() {
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 20);
        // This responder fixes total at 45 and holds each reply until releaseAll.
        env->backend().setResponder("contents", [](const RecordedRequest& r) {
            return FakeReply::json(contentsPage(r.param("page_num").toInt(), 45)).held();
        });
        scrollToEnd(screen);
        QTRY_COMPARE(env->backend().heldCount("contents"), 1);
        scrollToEnd(screen);
        scrollToEnd(screen);
        // Two requests means page 1 plus the held page 2; the extra scrolls added nothing.
        QCOMPARE(contentsRequests(), 2);
        env->backend().releaseAll();
        QTRY_COMPARE(screen->dataSource().size(), 40);
    }

    // Rows come from addFailureRows, each giving a failure reply and the text the error HUD should
    // show.
    void failedPageIsAskedAgain_data() {
        addFailureRows(500, 1, "服务器忙");
    }
    void failedPageIsAskedAgain() {
        QFETCH(QVariant, failure);
        QFETCH(QString, shown);
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 20);
        // The queued failure answers only the next contents request. The retry further down is
        // answered by the responder again.
        env->backend().enqueueReply("contents", failure.value<FakeReply>());
        scrollToEnd(screen);
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, shown);
        QCOMPARE(screen->dataSource().size(), 20); // rows kept
        // Loading must be cleared after a failure, or the next scroll would be ignored and the
        // page never asked again.
        QVERIFY(!screen->pager().isLoading());

        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 40);
        // The failed page number is not advanced, so page 2 is asked twice.
        QCOMPARE(pageNums(), QStringList({"1", "2", "2"}));
        QCOMPARE(screen->dataSource().at(20).type_name, QJsonValue("21"));
    }

    // A pull-down refresh while page 2 is still outstanding must win: the late page 2 must not be
    // appended to the new list.
    void refreshDuringLoadMoreDropsTheStaleReply() {
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 20);
        // Captured by reference, so turning it off lets the refresh's own later page 2 be answered
        // at once.
        bool holdPageTwo = true;
        env->backend().setResponder("contents", [&holdPageTwo](const RecordedRequest& r) {
            const int page = r.param("page_num").toInt();
            FakeReply reply = FakeReply::json(contentsPage(page, 45));
            return page == 2 && holdPageTwo ? reply.held() : reply;
        });
        scrollToEnd(screen);
        QTRY_COMPARE(env->backend().heldCount("contents"), 1);

        holdPageTwo = false;
        emit screen->refreshControl()->refresh(); // the seller pulled down
        // The rows are cleared synchronously on refresh, before any reply arrives.
        QCOMPARE(screen->dataSource().size(), 0); // emptied at once
        QTRY_COMPARE(screen->dataSource().size(), 20);
        QVERIFY(!screen->pager().isLoading());

        // The old page 2 arrives late: dropped.
        env->backend().releaseAll();
        // Waiting for the queue to drain proves the stale page 2 was delivered and processed, yet
        // the list still holds only the refreshed page 1.
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCOMPARE(screen->dataSource().size(), 20);
        QCOMPARE(screen->dataSource().first().type_name, QJsonValue("1"));

        // Paging goes on from the refreshed list.
        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 40);
        // The four requests are 1 and the stale 2, then 1 from the refresh and 2 from the next
        // scroll.
        QCOMPARE(pageNums(), QStringList({"1", "2", "1", "2"}));
    }

    // With total 0, page 1 is an empty list. The empty view appears with its label and the pager
    // reports no more pages.
    void emptyListShowsTheEmptyView() {
        total = 0;
        auto* screen = open();
        QTRY_VERIFY(screen->tianView()->isVisible());
        auto* label = screen->tianView()->findChild<QLabel*>();
        QCOMPARE(label->text(), QString("暂无消息!"));
        QVERIFY(!screen->pager().hasMore());

        // Pulling down asks for page 1 again; the rows hide the empty view.
        total = 3;
        emit screen->refreshControl()->refresh();
        QTRY_COMPARE(screen->dataSource().size(), 3);
        QVERIFY(!screen->tianView()->isVisible());
        QCOMPARE(pageNums(), QStringList({"1", "1"}));

        // A failed refresh leaves the list empty and says so.
        env->backend().enqueueReply("contents", FakeReply::httpStatus(503));
        emit screen->refreshControl()->refresh();
        QTRY_COMPARE(Hud::lastShown().text, QString("网络错误"));
        QCOMPARE(screen->dataSource().size(), 0);
        QVERIFY(screen->tianView()->isVisible());
    }

    // The "new_message" default is set to "0" each time the screen appears. reloadDefaults shows
    // the value was persisted, not just cached.
    void appearingMarksMessagesRead() {
        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(QString("1"), "new_message");
        auto* screen = open();
        QCOMPARE(defaults.stringForKey("new_message"), QString("0"));
        env->reloadDefaults(); // written out at once
        QCOMPARE(defaults.stringForKey("new_message"), QString("0"));

        // Every appearance, not just the first.
        defaults.setObject(QString("1"), "new_message");
        // Covering the screen leaves the flag alone. Popping back makes it appear again, which
        // resets the flag.
        host->nav->pushViewController(new ViewController, false);
        QCOMPARE(defaults.stringForKey("new_message"), QString("1"));
        host->nav->popViewController(false);
        QCOMPARE(host->nav->topViewController(), screen);
        QCOMPARE(defaults.stringForKey("new_message"), QString("0"));
    }

    // Each type_id should lead to a given top title and selected tab. Type "5" selects tab 2, and
    // types "1" and unknown leave the message screen, titled "消息", on top.
    void tapLeadsByType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("topTitle"); // of the first tab's top screen afterwards
        QTest::addColumn<int>("tab");
        QTest::newRow("2 lists") << "2"
                                 << "orderList" << 0;
        QTest::newRow("4 lists") << "4"
                                 << "orderList" << 0;
        QTest::newRow("3 account") << "3"
                                   << "myincome" << 0;
        QTest::newRow("5 goods tab") << "5"
                                     << "root" << 2;
        QTest::newRow("1 nothing") << "1"
                                   << "消息" << 0;
        QTest::newRow("unknown nothing") << "x"
                                         << "消息" << 0;
    }
    void tapLeadsByType() {
        QFETCH(QString, type);
        QFETCH(QString, topTitle);
        QFETCH(int, tab);
        // Type is captured by value, and page 1 carries one notice with that type_id as a string.
        env->backend().setResponder("contents", [type](const RecordedRequest&) {
            const QJsonArray list{QJsonObject{{"type_id", type}, {"content", "c"}}};
            return FakeReply::json(
                QJsonObject{{"code", 0}, {"data", QJsonObject{{"data", list}, {"num", 1}}}});
        });
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 1);
        screen->tableView()->tapRow({0, 0});
        QCOMPARE(host->nav->topViewController()->title(), topTitle);
        QCOMPARE(host->tabs->selectedIndex(), tab);
    }

    // A type_id sent as the JSON number 3 must lead to the same place as the string "3".
    void typeAsNumberLeadsToo() {
        env->backend().setResponder("contents", [](const RecordedRequest&) {
            return FakeReply::json(
                QJsonDocument::fromJson(R"({"code":0,"data":{"num":1,"data":[{"type_id":3}]}})")
                    .object());
        });
        auto* screen = open();
        QTRY_COMPARE(screen->dataSource().size(), 1);
        screen->tableView()->tapRow({0, 0});
        QCOMPARE(host->nav->topViewController()->title(), QString("myincome"));
    }

private:
    // Pushes the screen registered as MessageScenes::kMessage onto host's navigation.
    MessageViewController* open() {
        return host->push<MessageViewController>(MessageScenes::kMessage);
    }
    // The screen decides whether to fetch when a drag ends, so a begin/end pair stands in for the
    // finger lifting.
    void endScroll(MessageViewController* screen) {
        screen->tableView()->beginDragging();
        screen->tableView()->endDragging();
    }
    // Moves to the table's maximum offset before ending the drag, which counts as reaching the
    // bottom.
    void scrollToEnd(MessageViewController* screen) {
        TableView* table = screen->tableView();
        table->setContentOffset(table->maximumOffset());
        endScroll(screen);
    }
    int contentsRequests() const { return env->backend().requestsFor("contents").size(); }
    // Lists the page_num of every contents request in the order sent.
    QStringList pageNums() const {
        QStringList pages;
        for (const RecordedRequest& r : env->backend().requestsFor("contents"))
            pages << r.param("page_num");
        return pages;
    }

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
    // Read by the responder on each request; init resets it to 45.
    int total = 45;
};

QTEST_MAIN(TestMessageList)
#include "tst_messagelist.moc"
