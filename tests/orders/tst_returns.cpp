// Returns: the records as the list reads them, what each row offers and sends by mode and
// state, the detail rows, and the return list's paging.
#include "account/ScreenHost.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/ReturnActions.h"
#include "orders/ReturnGoodViewCell.h"
#include "orders/ReturnListViewController.h"
#include "orders/ReturnProduct.h"
#include "orders/ReturnScenes.h"
#include "orders/TuihuoDetailTableViewController.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/SegmentedControl.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

using ReturnAction = ReturnActions::Action;

namespace {

// Builds one return record in the shape the list's backend sends, with every field a string and
// the id reused in return_sn. For example, record(7, 5) gives order_return_id "7", return_status
// "5" and return_sn "TK7". The default mode name is the one that actions_data sends down the
// goods-return path.
QJsonObject record(int id, int status, const QString& modeName = QStringLiteral("退款退货")) {
    return {{"order_return_id", QString::number(id)}, {"return_status", QString::number(status)},
            {"return_mode_name", modeName}, {"order_sn", "MV9"}, {"return_money", "99.00"}, {"num", "2"},
            {"style_value", "红/L"}, {"product_name", "面膜"}, {"return_sn", QStringLiteral("TK%1").arg(id)}};
}

// Builds the reply for one page of ten rows out of total. Page 3 of 25 loops n from 21 to min(25,
// 30), giving rows 21 to 25. Page 4 would start at 31 and yield an empty data array. total is sent
// as a string, like the other fields.
QJsonObject returnPage(int page, int total) {
    QJsonArray rows;
    for (int n = (page - 1) * 10 + 1; n <= std::min(total, page * 10); ++n)
        rows.append(record(n, 1));
    return {{"data", rows}, {"total", QString::number(total)}};
}

// Wraps the record in the two data levels that setDataSource reads and takes the first product.
// QList::value(0) returns a default ReturnProduct when the parse yields none.
ReturnProduct parsed(const QJsonObject& o) {
    return ReturnProduct::setDataSource(QJsonObject{{"data", QJsonObject{{"data", QJsonArray{o}}}}}).value(0);
}

} // namespace

class TestReturns : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // Answers every index request with the page that page_num names, pushes the list and waits for
    // its first load. It then clears the recorded requests and the HUD, so a test sees only the
    // traffic and messages it causes next.
    ReturnListViewController* open(int total) {
        env->backend().setResponder("orderreturn", "index", [total](const RecordedRequest& r) {
            return FakeReply::codeEnvelope(0, returnPage(r.param("page_num").toInt(), total));
        });
        auto* list = host->push<ReturnListViewController>(QStringLiteral("returnList"));
        // QTRY_VERIFY returns from the function that holds it when it fails, and open must return
        // a pointer, so the wait runs inside a lambda that can take that bare return.
        [&] { QTRY_VERIFY(!list->pager().isLoading()); }();
        env->backend().clear();
        Hud::reset();
        return list;
    }

private slots:
    // Both scene sets are registered on the cleared main host before the test's own host is
    // created, after an env with a token.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tk");
        ScreenHost::main()->clear();
        ReturnScenes::registerScenes(ScreenHost::main());
        PurchaseOrderScenes::registerScenes(ScreenHost::main());
        host = std::make_unique<ScreenHost>();
    }
    // Teardown runs in the reverse order of init: shown alerts first, then the host, then the env.
    void cleanup() {
        Alert::clearShown();
        host.reset();
        env.reset();
    }

    // style_value must land in sku_info and num in order_num. A key the record lacks stays
    // undefined rather than becoming an empty string. An empty inner data object yields no
    // products at all.
    void recordKeys() {
        const ReturnProduct r = parsed(record(1, 5));
        QCOMPARE(r.sku_info, QJsonValue("红/L"));
        QCOMPARE(r.order_num, QJsonValue("2"));
        QVERIFY(parsed(QJsonObject{{"order_sn", "x"}}).return_mode_name.isUndefined());
        QVERIFY(ReturnProduct::setDataSource(QJsonObject{{"data", QJsonObject{}}}).isEmpty());
    }

    // Expected left and right titles for each mode and return_status, with an empty string where
    // that side has no title. Mode "1" offers nothing when closed (-1), refused (3) or done (9).
    // Mode "1" shows the same cancel title on the right when asked (1) or sent back (6), and on
    // the left when agreed (5).
    void buttons_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("1 closed") << "1" << -1 << "" << "";
        QTest::newRow("1 asked") << "1" << 1 << "" << "撤销退款";
        QTest::newRow("1 refused") << "1" << 3 << "" << "";
        QTest::newRow("1 agreed") << "1" << 5 << "撤销退款" << "确认退货";
        QTest::newRow("1 sent back") << "1" << 6 << "" << "撤销退款";
        QTest::newRow("1 done") << "1" << 9 << "" << "";
        QTest::newRow("2 asked") << "2" << 1 << "拒绝退款" << "同意退款";
        QTest::newRow("2 agreed") << "2" << 5 << "" << "确认退货";
        QTest::newRow("2 sent back") << "2" << 6 << "" << "确认收货";
        QTest::newRow("2 cancelled") << "2" << 7 << "" << "";
    }
    // buttonsFor depends only on the mode string and the status, so no screen is needed.
    void buttons() {
        QFETCH(QString, mode);
        QFETCH(int, status);
        const ReturnActions::Buttons b = ReturnActions::buttonsFor(mode, status);
        QTEST(b.left, "left");
        QTEST(b.right, "right");
    }

    // Button 1 is the left and 2 the right, as the row names show. kind is what the tap does.
    // newMode is the status sent for Change or Refuse, and is empty for Ship. In mode "2" at
    // status 1, the right button depends on modeName: the refund-only name goes straight to 9 with
    // the received text, while the goods-return name moves to 5.
    void actions_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("modeName");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("newMode");
        QTest::addColumn<QString>("text");
        QTest::newRow("own: cancel left") << 1 << "1" << 5 << "退款退货" << int(ReturnAction::Change) << "7" << "撤销成功";
        QTest::newRow("own: cancel right") << 2 << "1" << 1 << "退款退货" << int(ReturnAction::Change) << "7" << "撤销成功";
        QTest::newRow("own: ship back") << 2 << "1" << 5 << "退款退货" << int(ReturnAction::Ship) << "" << "";
        QTest::newRow("answer: refuse") << 1 << "2" << 1 << "退款" << int(ReturnAction::Refuse) << "3" << "拒绝成功";
        QTest::newRow("answer: agree refund only") << 2 << "2" << 1 << "退款" << int(ReturnAction::Change) << "9" << "收货成功";
        QTest::newRow("answer: agree return") << 2 << "2" << 1 << "退款退货" << int(ReturnAction::Change) << "5" << "已同意退货";
        QTest::newRow("answer: ship") << 2 << "2" << 5 << "退款退货" << int(ReturnAction::Ship) << "" << "";
        QTest::newRow("answer: received") << 2 << "2" << 6 << "退款退货" << int(ReturnAction::Change) << "9" << "收货成功";
    }
    void actions() {
        QFETCH(int, button);
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QString, modeName);
        // Only the status and return_mode_name vary; the other record fields keep record's
        // defaults.
        const ReturnAction a = ReturnActions::actionFor(button, mode, parsed(record(1, status, modeName)));
        QTEST(int(a.kind), "kind");
        QTEST(a.newMode, "newMode");
        QTEST(a.successText, "text");
    }

    void detailRows() {
        // reason_msg is set to JSON null. Detail row 5 must then read as an empty string rather
        // than the text of null. There are 13 rows, from the order number to the last operation
        // time.
        QJsonObject o = record(1, 5);
        o.insert("reason_msg", QJsonValue::Null);
        const QVariantList rows = ReturnActions::detailRows(parsed(o));
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows.first().toMap().value("title").toString(), QString("订单号"));
        QCOMPARE(rows.first().toMap().value("neirong").toString(), QString("MV9"));
        QCOMPARE(rows.at(5).toMap().value("neirong").toString(), QString()); // null: ""
        QCOMPARE(rows.last().toMap().value("title").toString(), QString("最后操作时间"));
    }

    void pagingAndSupersededPages() {
        // Paging goes 10, 20, 25 for 25 records. The dropped reply for page 2 shows the network
        // error and ends loading without advancing the page, so the next FootData asks for page 2
        // again. The third request is for page 3, after which hasMore is false.
        auto* list = open(25);
        QCOMPARE(list->dataSource().size(), 10);
        // The queued dropped reply is spent by this one request. The retry below falls back to the
        // responder from open and gets 10 more rows.
        env->backend().enqueueReply("orderreturn", "index", FakeReply::dropped());
        list->FootData();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        QTRY_VERIFY(!list->pager().isLoading());
        list->FootData(); // page 2 again
        QTRY_COMPARE(list->dataSource().size(), 20);
        list->FootData();
        QTRY_COMPARE(list->dataSource().size(), 25);
        QVERIFY(!list->pager().hasMore());
        QCOMPARE(env->backend().lastRequest("orderreturn").param("page_num"), QString("3"));

        // A mode-1 page held while mode 2 is chosen is dropped when it comes.
        env->backend().resetScripts(); // the scripted replies below, not the paging responder
        // This held reply is page 1 of 25, which is 10 rows. If it were applied after the switch
        // to mode "2", the list would show 10 rows instead of 3.
        env->backend().setReply("orderreturn", "index", FakeReply::codeEnvelope(0, returnPage(1, 25)).held());
        list->HandleData();
        QTRY_COMPARE(env->backend().heldCount("orderreturn"), 1);
        env->backend().setReply("orderreturn", "index", FakeReply::codeEnvelope(0, returnPage(1, 3)));
        list->seg()->selectSegment(1);
        QTRY_COMPARE(list->dataSource().size(), 3);
        env->backend().releaseAll();
        QTRY_COMPARE(env->backend().heldCount("orderreturn"), 0);
        // The wait gives the released mode-1 reply time to arrive. The list must still hold the 3
        // rows of mode "2", and the last request must still carry mode 2.
        QTest::qWait(50);
        QCOMPARE(list->dataSource().size(), 3);
        QCOMPARE(env->backend().lastRequest("orderreturn").param("mode"), QString("2"));
    }

    // Scrolled to its end, the list ends at its last row: nothing blank below it.
    void theListEndsAtItsLastRow() {
        // The offset is pushed far past the end. The table must clamp it so that the visible
        // bottom equals the tenth row's bottom exactly, with no gap below it.
        auto* list = open(10);
        TableView* table = list->tableView();
        QCOMPARE(table->numberOfRows(0), 10);
        const double lastBottom = table->rectForRow({0, 9}).bottom();
        table->setContentOffset(1e9);
        QCOMPARE(table->contentOffset() + table->visibleHeight(), lastBottom);
    }

    // The empty case checks that an empty reason is still sent as a form field; hasFormField tells
    // it apart from a missing key.
    void refusalSendsTheReason_data() {
        QTest::addColumn<QString>("reason");
        QTest::newRow("typed") << "质量没问题";
        QTest::newRow("empty") << "";
    }
    void refusalSendsTheReason() {
        QFETCH(QString, reason);
        // After the switch to the second segment, the left button of row 0 at status 1 is the
        // refusal. It opens a text alert tagged 111, and the request goes out only when the
        // alert's button 1 is clicked.
        auto* list = open(3);
        list->seg()->selectSegment(1);
        QTRY_VERIFY(!list->pager().isLoading());
        env->backend().setReply("orderreturn", "change_return", FakeReply::codeEnvelope(0));
        list->rowButton(1, 0);
        Alert* alert = Alert::lastShown();
        QCOMPARE(alert->title(), QString("最请输入拒绝原因"));
        QCOMPARE(alert->tag(), 111);
        alert->setTextFieldText(reason);
        alert->clickButton(1);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "拒绝成功"));
        // The list reloads after the answer; the refusal is the last change sent.
        RecordedRequest r;
        // The list reloads through the same orderreturn action after the answer, so the loop keeps
        // the last change_return among all the requests.
        for (const RecordedRequest& sent : env->backend().requestsFor("orderreturn"))
            if (sent.subAction == QLatin1String("change_return"))
                r = sent;
        QCOMPARE(r.subAction, QString("change_return"));
        QVERIFY(r.hasFormField("reason"));
        QCOMPARE(r.param("reason"), reason);
        // Mode "3" is the refused status, matching the "answer: refuse" row of actions_data.
        QCOMPARE(r.param("mode"), QString("3"));
        QCOMPARE(r.param("order_return_id"), QString("1"));
    }

    void shipOpensShippingInReturnMode() {
        // record(7, 5) on the first segment makes the right button Ship. The shipping screen
        // pushed on top must carry order_return_id "7".
        env->backend().setReply("orderreturn", "index",
                                FakeReply::codeEnvelope(0, QJsonObject{{"data", QJsonArray{record(7, 5)}}, {"total", "1"}}));
        auto* list = host->push<ReturnListViewController>(QStringLiteral("returnList"));
        QTRY_COMPARE(list->dataSource().size(), 1);
        list->rowButton(2, 0);
        auto* ship = host->nav->topViewController();
        QCOMPARE(ship->property("order_return_id").toString(), QString("7"));
    }

    void detailOpensTheOrder() {
        // Index path {0, 1} is row 1 of section 0, and every record shares order_sn "MV9". The
        // detail shows 13 rows, and dingDanDetail opens the order with that order_sn as its
        // order_id.
        auto* list = open(3);
        list->didSelectRow(list->tableView(), {0, 1});
        auto* detail = qobject_cast<TuihuoDetailTableViewController*>(host->nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->tableView()->numberOfRows(0), 13);
        QCOMPARE(detail->order_sn(), QString("MV9"));
        detail->dingDanDetail();
        QCOMPARE(host->nav->topViewController()->property("order_id").toString(), QString("MV9"));
    }
};

QTEST_MAIN(TestReturns)
#include "tst_returns.moc"
