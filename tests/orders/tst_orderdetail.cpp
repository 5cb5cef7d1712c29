// The order detail: its texts, the action bar and what each button does, the product lines,
// copying and calling, and the address completion it leads to.
#include "account/ScreenHost.h"
#include "core/ScreenHud.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/FixAddressController.h"
#include "orders/XiaDanScuessController.h"
#include "orders/FaHuoTableViewController.h"
#include "orders/KuaiDiTableViewController.h"
#include "orders/TuiHuoViewController.h"
#include "orders/RejectedViewController.h"
#include "OrderScreens.h"
#include "platform/foundation/AppConfig.h"
#include "platform/net/HttpManager.h"
#include "platform/sdk/ShareService.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Pasteboard.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"
#include "support/ReadText.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {

// Builds product line i of an order, with the name indexed by i, a price of 10+i with two decimals
// and an order_product_id of 500+i. For example, i = 4 gives "14.00" and "504", which
// afterSalesOpensReturnRequest reads back from the return screen. is_return defaults to empty and
// can_type to "1", so by default a line may be returned.
QJsonObject detailLine(int i, const QString& isReturn = {}, const QString& canType = QStringLiteral("1")) {
    return {{"product_name", QStringLiteral("商品%1").arg(i)}, {"selling_price", QStringLiteral("%1.00").arg(10 + i)},
            {"num", "1"}, {"profit_price", "3"}, {"thumb", ""}, {"is_return", isReturn},
            {"can_type", canType}, {"order_product_id", QString::number(500 + i)},
            {"sku", QJsonObject{{"style1_value", "红"}, {"style2_value", "L"}, {"style3_value", ""}}}};
}

// Builds an order whose order_type and order_status both carry state, with lines product lines
// made by detailLine(0 … lines-1). The consignee, area, waybill, amount and fee values here are
// the ones the text rows and the screen tests compare against.
QJsonObject detailOrder(const QString& state, const QString& type = QStringLiteral("1"), int lines = 1) {
    QJsonArray products;
    for (int i = 0; i < lines; ++i)
        products.append(detailLine(i));
    return {{"order_sn", "MV2001"}, {"order_id", "77"}, {"order_type", state}, {"order_status", state},
            {"type", type}, {"pay_status", "已支付"}, {"order_amount", "128.00"}, {"express_fee", "10.00"},
            {"profit_price", 3}, {"consignee", "李娜"}, {"mobile", "13912345678"}, {"province", "广东省"},
            {"city", "深圳市"}, {"district", "南山区"}, {"detail_address", "科技园 1 号"},
            {"logistics_company_id", "4"}, {"logistics_company_name", "顺丰速运"}, {"logistics_order", "SF1"},
            {"pay_url", "http://127.0.0.1:9/pay?o=MV2001"}, {"products", products}};
}

} // namespace

// init creates a fresh environment and screen host for every slot, and cleanup closes them, so
// fake replies and screens set up in one test are not seen by the next.
class TestOrderDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The navigation stack that every detail screen and every screen it opens is pushed onto.
    // Tests read its top view controller to see where a button led.
    std::unique_ptr<ScreenHost> host;

    // Sets the orderdetail reply to a success envelope carrying data, then pushes the detail
    // screen with the order number as its order_id. It waits until the loaded detail carries that
    // number, so the buttons and texts are ready before the test touches them. The QTRY_COMPARE
    // sits in a void lambda because the QTest macros end the test with a plain return, which this
    // pointer-returning helper could not take.
    DingdanDetailViewController* open(const QJsonObject& data) {
        env->backend().setReply("orderdetail", FakeReply::codeEnvelope(0, data));
        auto* d = host->push<DingdanDetailViewController>(QStringLiteral("sporderdetail"),
                                                         {{"order_id", data.value("order_sn").toString()}});
        [&] { QTRY_COMPARE(d->detail().order_sn, data.value("order_sn")); }();
        // Later tests expect exactly one orderdetail request after a reload. That count holds only
        // if the request made while opening is not counted, which depends on this call.
        forgetOpening(*env);
        return d;
    }
    // Counts the requests the fake backend has recorded for the command c.
    int sent(const QString& c) const { return int(env->backend().requestsFor(c).size()); }

private slots:
    void init() {
        env = orderScreensEnv();
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() { closeOrderScreens(host, env); }

    // Each row patches the base "待发货" order, names one text field of the detail and gives the text
    // expected in it. A "remove" key deletes the named field instead of inserting a value, so a
    // missing field can be tested apart from a null one.
    void texts_data() {
        QTest::addColumn<QJsonObject>("patch");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing consignee") << QJsonObject{{"remove", "consignee"}} << "order_name" << "未填写";
        QTest::newRow("null consignee") << QJsonObject{{"consignee", QJsonValue::Null}} << "order_name" << "未填写";
        QTest::newRow("blank consignee") << QJsonObject{{"consignee", " \n"}} << "order_name" << "未填写";
        QTest::newRow("consignee") << QJsonObject{} << "order_name" << "收件人:李娜";
        QTest::newRow("blank mobile") << QJsonObject{{"mobile", "  "}} << "order_tele" << "未填写";
        // With an empty province, the address joins the parts that remain. With province and city
        // both absent, the whole address falls back to "未填写".
        QTest::newRow("no province, a city") << QJsonObject{{"province", ""}} << "order_address"
                                             << "收货地址:深圳市南山区科技园 1 号";
        QTest::newRow("null district") << QJsonObject{{"district", QJsonValue::Null}} << "order_address"
                                       << "收货地址:广东省深圳市科技园 1 号";
        QTest::newRow("no area") << QJsonObject{{"province", ""}, {"city", QJsonValue::Null}} << "order_address" << "未填写";
        // The profit is formatted with the ￥ sign and two decimals whether the reply gives it as
        // the number 3 or as the text "12.5".
        QTest::newRow("profit 3") << QJsonObject{} << "yue_label" << "￥3.00";
        QTest::newRow("profit text") << QJsonObject{{"profit_price", "12.5"}} << "yue_label" << "￥12.50";
        QTest::newRow("no freight") << QJsonObject{{"express_fee", QJsonValue::Null}} << "yunfei" << "无法获取";
        QTest::newRow("no amount") << QJsonObject{{"order_amount", ""}} << "order_price" << "未获取";
        QTest::newRow("no amount on top") << QJsonObject{{"order_amount", ""}} << "toplable3" << "获取失败";
        QTest::newRow("no state") << QJsonObject{{"order_status", QJsonValue::Null}} << "topLable1" << "获取失败";
        QTest::newRow("company") << QJsonObject{} << "delivery_name" << "顺丰速运";
        // Without a company name, the waybill and delivery time come out empty, even when a
        // delivery_date is present.
        QTest::newRow("no company: no waybill") << QJsonObject{{"logistics_company_name", ""}} << "delivery_num" << "";
        QTest::newRow("no company: no time") << QJsonObject{{"logistics_company_name", ""}, {"delivery_date", "2024"}}
                                             << "delivery_time" << "";
        QTest::newRow("null pay time") << QJsonObject{{"pay_time", QJsonValue::Null}} << "payTime" << "";
    }
    void texts() {
        QFETCH(QJsonObject, patch);
        QFETCH(QString, label);
        QJsonObject data = detailOrder("待发货");
        // Applies the row's patch to the order before parsing. Keys other than "remove" overwrite
        // or add fields, including explicit nulls.
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            if (it.key() == "remove")
                data.remove(it.value().toString());
            else
                data.insert(it.key(), it.value());
        }
        // The texts are computed from the parsed model alone, with no screen pushed and no request
        // sent.
        const auto t = DingdanDetailViewController::textsFor(SporderDetail::setDataSource(data));
        const QHash<QString, QString> byName{
            {"order_name", t.order_name}, {"order_tele", t.order_tele}, {"order_address", t.order_address},
            {"yue_label", t.yue_label}, {"yunfei", t.yunfei}, {"order_price", t.order_price},
            {"toplable3", t.toplable3}, {"topLable1", t.topLable1}, {"delivery_name", t.delivery_name},
            {"delivery_num", t.delivery_num}, {"delivery_time", t.delivery_time}, {"payTime", t.payTime}};
        // Picks the one field named by the row's label and compares its read text with the row's
        // text column.
        QTEST(ReadText::of(byName.value(label)), "text");
    }

    // A shipped order shows the action bar with "查看物流" and "确认收货" and hides the address edit. A
    // cancelled order, opened as a second screen on the same host, hides the bar entirely.
    void barFollowsState() {
        auto* d = open(detailOrder("已发货"));
        QVERIFY(d->toolBackView->isVisible());
        QCOMPARE(d->botomLeftBtn->text(), QString("查看物流"));
        QCOMPARE(d->botomRightBtn->text(), QString("确认收货"));
        QVERIFY(!d->edit_address->isVisible());
        QCOMPARE(d->order_name->text(), QString("收件人:李娜"));
        auto* other = open(detailOrder("已取消"));
        QVERIFY(!other->toolBackView->isVisible());
    }

    // The cancel reply is held, so the request stays pending across the second click, and the held
    // count proves only one request was sent. After the release, the success alert appears.
    // Pressing its button takes the stack back to the root.
    void cancelLeavesAfterAlertAndSendsOnce() {
        auto* d = open(detailOrder("待付款"));
        env->backend().setReply("ordercancel", FakeReply::codeEnvelope(0).held());
        d->leftClicked();
        d->leftClicked(); // still running: nothing more is sent
        QTRY_COMPARE(env->backend().heldCount("ordercancel"), 1);
        QCOMPARE(env->backend().lastRequest("ordercancel").param("order_sn"), QString("MV2001"));
        env->backend().releaseAll();
        QTRY_VERIFY(Alert::lastShown() && Alert::lastShown()->message() == QString("取消成功"));
        QCOMPARE(sent("ordercancel"), 1);
        Alert::lastShown()->clickButton(0);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    // The detail screen is popped and destroyed while its cancel request is still held. The screen
    // then on top shows its own blocking HUD. When the late reply is handled, it must not hide
    // that HUD or unblock touches, because the HUD belongs to a screen that did not ask.
    void aGoneScreensReplyLeavesTheHudOfTheScreenOnTop() {
        auto* d = open(detailOrder("待付款"));
        env->backend().setReply("ordercancel", FakeReply::codeEnvelope(0).held());
        d->leftClicked();
        QTRY_COMPARE(env->backend().heldCount("ordercancel"), 1);
        QPointer<DingdanDetailViewController> gone(d);
        host->nav->popViewController(false);
        // Runs the deferred deletions so the guarded pointer is null. This proves the screen is
        // gone before its reply arrives.
        ScreenHost::flushDeletes();
        QVERIFY(!gone);
        // The screen now on top waits behind its own blocking HUD.
        const ScreenHud top(host->nav->topViewController());
        top.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);
        env->backend().releaseAll();
        QTRY_COMPARE(env->backend().heldCount(), 0);
        // Waits until no reply is held and the manager has no queued operation, then processes
        // events so queued reply handlers have run before the checks.
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(top.isShowing());
        QVERIFY(Hud::blocksTouches());
    }

    // The three ways a late reload can end: loaded data, a refusal with code 1 and a message, and
    // an HTTP 502.
    void aCoveredScreensLateLoadLeavesTheScreenOnTopAlone_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("loaded") << FakeReply::codeEnvelope(0, detailOrder("待付款"));
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, QJsonValue(), "订单不存在");
        QTest::newRow("lost") << FakeReply::httpStatus(502);
    }
    // The detail screen starts a reload and is then covered by a plain screen with a blocking HUD.
    // Whatever the reply, handling it must add no HUD or alert, leave the blocking HUD showing and
    // leave the covering screen on top.
    void aCoveredScreensLateLoadLeavesTheScreenOnTopAlone() {
        QFETCH(FakeReply, reply);
        auto* d = open(detailOrder("待付款"));
        env->backend().setReply("orderdetail", reply.held());
        d->refresh();
        QTRY_COMPARE(env->backend().heldCount("orderdetail"), 1);
        auto* top = new ViewController;
        host->nav->pushViewController(top, false);
        QVERIFY(!d->isOnScreen());
        const ScreenHud blocking(top);
        blocking.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);
        // Records the HUD and alert counts just before the release, so the later checks see only
        // what the late reply adds.
        const int huds = int(Hud::shown().size());
        const int alerts = int(Alert::shown().size());
        env->backend().releaseAll();
        QTRY_COMPARE(env->backend().heldCount(), 0);
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(blocking.isShowing());
        QCOMPARE(int(Hud::shown().size()), huds);
        QCOMPARE(int(Alert::shown().size()), alerts);
        QCOMPARE(host->nav->topViewController(), top);
    }

    // A refusal shows the server's message in an error HUD and keeps the screen open. The second
    // click does send a new request, which then fails with "网络错误". So a refused cancel must not
    // leave the order marked as busy.
    void refusedCancelShowsMessage() {
        auto* d = open(detailOrder("待付款"));
        env->backend().setReply("ordercancel", FakeReply::codeEnvelope(1, QJsonValue(), "不能取消"));
        d->leftClicked();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "不能取消"));
        QCOMPARE(host->nav->topViewController(), d);
        env->backend().setReply("ordercancel", FakeReply::dropped());
        d->leftClicked(); // the refusal freed the order for another try
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
    }

    // The right button depends on the order state. "待付款" opens the placed-order screen. "待发货" with
    // type "1" opens the shipping screen. "交易成功" opens tracking with the company id "4" and
    // waybill "SF1" from detailOrder. Popping to root between cases makes each open start from the
    // root.
    void rightButtonOutcomes() {
        // Pay: the placed-order screen with the order number.
        auto* d = open(detailOrder("待付款"));
        d->rightClicked();
        auto* pay = qobject_cast<XiaDanScuessController*>(host->nav->topViewController());
        QVERIFY(pay);
        QCOMPARE(pay->order_id(), QString("MV2001"));
        host->nav->popToRootViewController(false);

        // Own goods to ship: the shipping screen.
        d = open(detailOrder("待发货", "1"));
        d->rightClicked();
        auto* ship = qobject_cast<FaHuoTableViewController*>(host->nav->topViewController());
        QVERIFY(ship);
        QCOMPARE(ship->order_sn(), QString("MV2001"));
        host->nav->popToRootViewController(false);

        // Done: tracking with the company and the waybill.
        d = open(detailOrder("交易成功"));
        d->rightClicked();
        auto* track = qobject_cast<KuaiDiTableViewController*>(host->nav->topViewController());
        QVERIFY(track);
        QCOMPARE(track->property("logistics_company_id").toString(), QString("4"));
        QCOMPARE(track->property("logistics_order").toString(), QString("SF1"));
    }

    // Purchasing shows a success HUD that blocks touches and then reloads the detail exactly once.
    // The purchase request carries the order number.
    void purchaseThenReload() {
        auto* d = open(detailOrder("待采购"));
        env->backend().setReply("purchase", FakeReply::codeEnvelope(0));
        d->rightClicked();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "采购完成"));
        // Both iterators must come from one list. Calling Hud::shown() once for begin and again
        // for end would give two separate lists.
        const QList<Hud::Record> shown = Hud::shown(); // a copy: one list for both ends
        QVERIFY(std::any_of(shown.begin(), shown.end(),
                            [](const Hud::Record& r) { return r.text == "采购完成" && r.blocksTouches; }));
        QTRY_COMPARE(sent("orderdetail"), 1);
        QCOMPARE(env->backend().lastRequest("purchase").param("order_sn"), QString("MV2001"));
    }

    // Confirming receipt first asks through an alert titled "确认收货". Button 1 sends complete with
    // the order number, shows "订单完成" and reloads once.
    void confirmReceipt() {
        auto* d = open(detailOrder("已发货"));
        env->backend().setReply("complete", FakeReply::codeEnvelope(0));
        d->rightClicked();
        QCOMPARE(Alert::lastShown()->title(), QString("确认收货"));
        Alert::lastShown()->clickButton(1);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "订单完成"));
        QCOMPARE(env->backend().lastRequest("complete").param("order_sn"), QString("MV2001"));
        QTRY_COMPARE(sent("orderdetail"), 1);

        // "取消" closes the alert and leaves the screen without a request.
        env->backend().clear();
        d->rightClicked();
        Alert::lastShown()->clickButton(0);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
        QCOMPARE(sent("complete"), 0);
    }

    // A "待发货" order of type "2" offers "提醒发货". The reminder sends no request and only shows a
    // loading HUD, then a blocking success HUD 200 clock units later. At 199 units the success has
    // not appeared yet.
    void remindIsLocalAndBelongsToTheScreen() {
        FakeClock clock;
        // The fake clock is installed so time moves only through advance, which makes the 199/200
        // boundary exact.
        Clock::setInstance(&clock);
        auto* d = open(detailOrder("待发货", "2"));
        QCOMPARE(d->botomRightBtn->text(), QString("提醒发货"));
        d->rightClicked();
        QCOMPARE(Hud::text(), QString("加载中..."));
        clock.advance(199);
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Success, "已提醒供应商发货!"));
        clock.advance(1);
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "已提醒供应商发货!"));
        QVERIFY(Hud::blocksTouches());
        QCOMPARE(env->backend().requests().size(), 0);

        // Clears the HUD records so the final check sees only the second reminder. Leaving the
        // screen before it is due means the message never shows.
        Hud::reset();
        d->rightClicked();
        host->nav->popViewController(false); // left before the message is due
        clock.advance(1000);
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Success, "已提醒供应商发货!"));
    }

    // Only http and https links are shared. Empty, javascript and file links end in the "获取链接失败"
    // error HUD instead.
    void giftShare_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shared");
        QTest::newRow("http") << "http://127.0.0.1:9/gift?o=1" << true;
        QTest::newRow("https") << "https://example.com/g" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    // A "待送出" order offers "通知收礼". The configured gift picture becomes the share image, and the
    // row's url replaces pay_url as the shared link. The share service is reset first so an
    // earlier sheet does not count.
    void giftShare() {
        QFETCH(QString, url);
        env->setConfig(AppConfig::kGiftPictureUrl, "http://127.0.0.1:9/songli.png");
        ShareService::shared().reset();
        QJsonObject data = detailOrder("待送出");
        data["pay_url"] = url;
        auto* d = open(data);
        QCOMPARE(d->botomRightBtn->text(), QString("通知收礼"));
        d->rightClicked();
        QFETCH(bool, shared);
        QCOMPARE(ShareService::shared().isShareSheetShown(), shared);
        if (shared) {
            const ShareContent c = ShareService::shared().lastShareContent();
            QCOMPARE(c.url, url);
            QCOMPARE(c.title, QString("收礼物啦"));
            QCOMPARE(c.image, QString("http://127.0.0.1:9/songli.png"));
            // The sheet is closed so it is not left showing.
            ShareService::shared().cancelShareSheet();
        } else {
            QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "获取链接失败"));
        }
    }

    // The heights agree with 89 points per shown line, plus 37 for the more button while folded.
    // Two lines give 2×89 = 178 with no button. Three folded give 2×89+37 = 215, and expanded 3×89
    // = 267. Five expanded give 5×89 = 445.
    void productLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("folded");
        QTest::addColumn<int>("expanded");
        QTest::addColumn<int>("shown");
        QTest::newRow("two") << 2 << 178 << 178 << 2;
        QTest::newRow("three") << 3 << 215 << 267 << 2;
        QTest::newRow("five") << 5 << 215 << 445 << 2;
    }
    // Folded, at most two lines show, and the more button exists only when there are more than
    // two. Clicking it shows every line and removes the button, so the expanded height holds
    // without it.
    void productLines() {
        QFETCH(int, lines);
        auto* d = open(detailOrder("交易成功", "1", lines));
        QTEST(d->productViewHeight(), "folded");
        QTEST(d->productView()->linesShown(), "shown");
        QCOMPARE(d->productView()->moreButton() != nullptr, lines > 2);
        if (lines > 2)
            d->productView()->moreButton()->click();
        QTEST(d->productViewHeight(), "expanded");
        QCOMPARE(d->productView()->linesShown(), lines);
        QVERIFY(!d->productView()->moreButton());
    }

    void afterSalesOpensReturnRequest() {
        QJsonObject data = detailOrder("交易成功", "1", 5);
        QJsonArray products = data["products"].toArray();
        products[1] = detailLine(1, "1");       // a request exists
        products[2] = detailLine(2, "  ", "1"); // blank: none yet
        products[3] = detailLine(3, "", "0");   // may not be returned
        data["products"] = products;
        auto* d = open(data);
        DingDanView* view = d->productView();
        // Expands the list first, so that every line is shown before its buttons are read.
        view->zhankai();
        const QList<bool> visible{true, false, true, false, true};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(!view->afterSalesButton(i)->isHidden(), visible[i]);
        view->afterSalesButton(4)->click();
        auto* request = qobject_cast<TuiHuoViewController*>(host->nav->topViewController());
        QVERIFY(request);
        QCOMPARE(request->property("order_product_id").toString(), QString("504"));
        QCOMPARE(request->property("returnMoney").toString(), QString("14.00"));
        QCOMPARE(request->property("returnYunfei").toString(), QString("10.00"));
    }

    void exchangeOpensTheExchangeScreen() {
        QJsonObject data = detailOrder("交易成功", "1", 3);
        QJsonArray products = data["products"].toArray();
        products[1] = detailLine(1, "1"); // a request exists: no exchange either
        data["products"] = products;
        auto* d = open(data);
        DingDanView* view = d->productView();
        view->zhankai();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(view->exchangeButton(i)->isHidden(), view->afterSalesButton(i)->isHidden());
            QCOMPARE(view->exchangeButton(i)->text(), QString("换货"));
            QVERIFY(view->exchangeButton(i)->x() < view->afterSalesButton(i)->x());
        }
        QVERIFY(view->exchangeButton(1)->isHidden());
        view->exchangeButton(2)->click();
        auto* exchange = qobject_cast<RejectedViewController*>(host->nav->topViewController());
        QVERIFY(exchange);
        QCOMPARE(exchange->property("type").toString(), QString("1"));
        QCOMPARE(exchange->property("product").value<SporderProduct>().order_product_id, QJsonValue("502"));
        QCOMPARE(exchange->property("order_id").toString(), QString("77"));
        QCOMPARE(exchange->property("userName").toString(), QString("李娜"));
        QCOMPARE(exchange->property("mob_Tele").toString(), QString("13912345678"));
    }

    void productViewCallbacks() {
        DingDanView view;
        view.resize(375, 300);
        QList<QPair<int, int>> calls;
        QList<SporderProduct> lines = SporderProduct::setDataSource(
            QJsonObject{{"products", QJsonArray{detailLine(0), detailLine(1), detailLine(2), detailLine(3)}}});
        view.setListViewWithData(lines, [&calls](int index, int kind) { calls.append({index, kind}); });
        view.zhankai();
        view.afterSalesButton(3)->click();
        QCOMPARE(calls, (QList<QPair<int, int>>{{1, 1}, {3, 2}}));
    }

    // Copying the order number puts "MV2001" on the pasteboard. Copying the contact joins the
    // name, the mobile and the full address with commas. Each copy shows its own success HUD.
    void copyAndCall() {
        auto* d = open(detailOrder("待发货"));
        d->copyOrderNumber();
        QCOMPARE(Pasteboard::generalPasteboard().string(), QString("MV2001"));
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "订单号复制成功"));
        d->copyContact();
        QCOMPARE(Pasteboard::generalPasteboard().string(), QString("李娜,13912345678,广东省深圳市南山区科技园 1 号"));
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "已成功复制联系地址"));
    }

    // Digits alone, or digits with dashes and spaces, are handed to the system. Text with other
    // characters, and an empty number, are not.
    void telprompt_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("handed");
        QTest::newRow("mobile") << "13912345678" << true;
        QTest::newRow("with dashes") << "021-6123 4567" << true;
        QTest::newRow("not a number") << "139;rm -rf" << false;
        QTest::newRow("empty") << "" << false;
    }
    void telprompt() {
        QFETCH(QString, mobile);
        Application& app = Application::sharedApplication();
        app.reset();
        // The opener reports success, so every URL the screen hands over is recorded in
        // openedInSystem.
        app.setSystemOpener([](const QUrl&) { return true; });
        QJsonObject data = detailOrder("待发货");
        data["mobile"] = mobile;
        auto* d = open(data);
        d->callMobile();
        QFETCH(bool, handed);
        QCOMPARE(app.openedInSystem().size(), handed ? 1 : 0);
        if (handed)
            QCOMPARE(app.openedInSystem().first().scheme(), QString("telprompt"));
        // Resets the application again so this opener and its records do not reach later tests.
        app.reset();
    }

    // A refused load shows the server's message, and a dropped reply shows "网络错误".
    void failedLoadLeaves_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, QJsonValue(), "订单不存在") << "订单不存在";
        QTest::newRow("dropped") << FakeReply::dropped() << "网络错误";
    }
    // When the detail cannot load, an alert and an error HUD both show the same message, and the
    // action bar stays hidden. Pressing the alert's button takes the stack back to the root.
    void failedLoadLeaves() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        env->backend().setReply("orderdetail", reply);
        auto* d = host->push<DingdanDetailViewController>(QStringLiteral("dingdanDetail"), {{"order_id", "X"}});
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->message(), message);
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, message));
        QVERIFY(!d->toolBackView->isVisible()); // nothing to act on
        Alert::lastShown()->clickButton(0);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    // A "待付款" order shows the address edit. It opens the address screen filled with the consignee
    // and only the detail_address part, not the province or city, and that screen carries the
    // order id "77".
    void addressCompletionFromDetail() {
        auto* d = open(detailOrder("待付款"));
        QVERIFY(d->edit_address->isVisible());
        d->editAddressClicked();
        auto* fix = qobject_cast<FixAddressController*>(host->nav->topViewController());
        QVERIFY(fix);
        QCOMPARE(fix->name_Text->text(), QString("李娜"));
        QCOMPARE(fix->addres_Text->toPlainText(), QString("科技园 1 号"));
        QCOMPARE(fix->order_Detail().order_id, QJsonValue("77"));
    }
};

QTEST_MAIN(TestOrderDetail)
#include "tst_orderdetail.moc"
