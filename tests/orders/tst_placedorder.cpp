// The placed-order screen against the fake back-end: its labels, product list and heights,
// the four ways to pay (each reads the order again first), their guards, hand-overs and
// bodies, the paid panel and the gift; and the order product-list view on its own.
#include "account/ScreenHost.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "finance/FinanceScenes.h"
#include "finance/SettingCodeViewController.h"
#include "orders/PaymentScenes.h"
#include "orders/ProductListView.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/XiaDanScuessController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpManager.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/ShareService.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WXPayClient.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "support/FakeClock.h"
#include "support/RsaKeyPair.h"
#include "support/TestEnv.h"
#include "support/ReadText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// One product line at a fixed 59.00 with quantity 2 and styles 红色, XL and an empty third. profit
// accepts any JSON value, so productTexts can feed numbers, odd strings and null.
QJsonObject placedLine(const QString& name, const QJsonValue& profit = "12.50") {
    return {{"product_name", name},
            {"selling_price", "59.00"},
            {"num", "2"},
            {"thumb", ""},
            {"profit_price", profit},
            {"sku", QJsonObject{{"style1_value", "红色"}, {"style2_value", "XL"}, {"style3_value", ""}}}};
}

// n lines named 商品1 to 商品n, parsed by SporderProduct::setDataSource from a {"products": [...]}
// object, in the same form the view receives them.
QList<SporderProduct> lines(int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(placedLine(QStringLiteral("商品%1").arg(i + 1)));
    return SporderProduct::setDataSource(QJsonObject{{"products", a}});
}

// The defaults describe an unpaid 128.00 order with one line and a full consignee; tests change
// single fields with designated initializers such as {.lines = 3}.
struct OrderFixture {
    QString payStatus = QStringLiteral("未支付");
    QString amount = QStringLiteral("128.00");
    int lines = 1;
    bool consignee = true;
};

// With consignee false, the name and province become JSON null and the other address parts become
// empty strings, so both null and empty parts are exercised. order_type follows pay_status.
// Selling 118.00 minus purchase 80.55 gives 37.45, equal to profit_price, which the paid panel
// shows as "￥37.45".
QJsonObject orderData(const OrderFixture& f) {
    QJsonArray products;
    for (int i = 0; i < f.lines; ++i)
        products.append(placedLine(QStringLiteral("商品%1").arg(i + 1)));
    const QJsonValue person = f.consignee ? QJsonValue("王小明") : QJsonValue(QJsonValue::Null);
    return {{"order_id", "88"},
            {"order_sn", "MV2015"},
            {"order_amount", f.amount},
            {"express_fee", "10.00"},
            {"delivery_type_name", "快递"},
            {"consignee", person},
            {"mobile", f.consignee ? "13800138000" : ""},
            {"province", f.consignee ? QJsonValue("浙江省") : QJsonValue(QJsonValue::Null)},
            {"city", f.consignee ? "杭州市" : ""},
            {"district", f.consignee ? "西湖区" : ""},
            {"detail_address", f.consignee ? "文三路 1 号" : ""},
            {"pay_status", f.payStatus},
            {"order_type", f.payStatus == "已支付" ? "待采购" : "待付款"},
            {"selling_prices", "118.00"},
            {"purchase_price", "80.55"},
            {"profit_price", "37.45"},
            {"pay_url", "http://127.0.0.1:9/pay_order.php?order_sn=MV2015"},
            {"products", products}};
}

} // namespace

// init sets the configuration, the SDK fakes and the delegate, and registers the scenes. open()
// loads a placed order and clears what loading recorded. cleanup stops network work and the pay
// client before tearing down the screen and the delegate.
class TestPlacedOrder : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
    std::unique_ptr<AppDelegate> delegate;
    FakeBackend& backend() { return env->backend(); }

    // Scripts the order detail and the balance, then pushes the screen for order "MV2015". Waiting
    // for the scroll view, and for the balance label to show balance, means both replies were
    // applied. The record and HUD are then cleared so that tests count only their own requests.
    XiaDanScuessController* open(const OrderFixture& f = {}, const QString& balance = "500.00") {
        backend().setReply("orderdetail", FakeReply::codeEnvelope(0, orderData(f)));
        backend().setReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"account_money", balance}}));
        auto* s = host->push<XiaDanScuessController>(QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder),
                                                     {{"order_id", "MV2015"}});
        // The QTRY macros return plainly on failure, so they run in a void lambda inside this
        // pointer-returning helper.
        [&] {
            QTRY_VERIFY(s->scrollview()->isVisible());
            QTRY_COMPARE(s->yue_label->text(), balance);
        }();
        backend().clear();
        Hud::reset();
        return s;
    }
    int sent(const QString& c) { return int(backend().requestsFor(c).size()); }
    // The password prompt appears only after the order has been read again, so the test waits for
    // it by its tag 111; button 1 confirms the typed password.
    void payFromBalance(XiaDanScuessController* s, const QString& password) {
        s->yePay();
        QTRY_VERIFY(Alert::lastShown() && Alert::lastShown()->tag() == 111);
        Alert::lastShown()->setTextFieldText(password);
        Alert::lastShown()->clickButton(1);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tok");
        // WeChat and Alipay settings that the pay clients read when a payment starts.
        env->setConfig(AppConfig::kWeChatAppId, "wx0123456789abcdef");
        env->setConfig(AppConfig::kWeChatAppSecret, "secret0123");
        env->setConfig(AppConfig::kWxPayPartnerId, "1900000109");
        env->setConfig(AppConfig::kWxPayPartnerKey, "8934e7d15453e97507ef794cf7b0519d");
        env->setConfig(AppConfig::kWxPayAppKey, "demoappkey");
        // The notify base prefixes the notify URLs checked in the WeChat package and in the Alipay
        // order string.
        env->setConfig(AppConfig::kNotifyBase, "http://127.0.0.1:9");
        // Points the WeChat open API at the back-end under "/wxapi", so the token and prepay calls
        // are answered by backend().serve.
        env->setConfig(AppConfig::kWeChatOpenApiBase, backend().baseUrl() + "/wxapi");
        env->setConfig(AppConfig::kAlipayPartner, "2088000000000001");
        env->setConfig(AppConfig::kAlipaySeller, "demo-seller@example.com");
        // Both apps count as installed unless a test says otherwise, as
        // channelsFollowTheInstalledApps does.
        sdk::setAppInstalled("wechat", true);
        sdk::setAppInstalled("alipay", true);
        // Recorded SDK calls start empty for each test, so checks such as payRequests.isEmpty()
        // see only this test's calls.
        WXApi::reset();
        AlipaySDK::defaultService().reset();
        ShareService::shared().reset();
        delegate = std::make_unique<AppDelegate>();
        Application::sharedApplication().setDelegate(delegate.get());
        // The pay client asks the delegate for the recharge flag through this lambda, which holds
        // the raw delegate pointer.
        WXPayClient::shareInstance().setRechargeFlag([d = delegate.get()] { return d->isChongZhi(); });
        // With the code "1", yePay goes to the password prompt; noPayPasswordLeadsToSetting sets
        // "0" to reach the setting alert instead.
        NetApi::defaultNetApi().setTixianCode(QJsonValue("1"));
        ScreenHost::main()->clear();
        PurchaseOrderScenes::registerScenes(ScreenHost::main());
        PaymentScenes::registerScenes(ScreenHost::main());
        FinanceScenes::registerScenes();
        host = std::make_unique<ScreenHost>();
        Alert::clearShown();
    }
    void cleanup() {
        Alert::clearShown();
        // Pending HTTP is cancelled, and the pay client must have stopped, before the host is
        // destroyed.
        HttpManager::defaultManager().cancelAllOperationHttp();
        HttpManager::defaultManager().cancelAllTransfers();
        QTRY_VERIFY(!WXPayClient::shareInstance().isRunning());
        Alert::clearShown();
        host.reset();
        // The flag lambda is cleared and the delegate unset before the delegate is destroyed,
        // because the lambda points at it.
        WXPayClient::shareInstance().setRechargeFlag({});
        Application::sharedApplication().setDelegate(nullptr);
        delegate.reset();
        NetApi::defaultNetApi().clearProfileCache();
        sdk::clearInstalledOverrides();
        ShareService::shared().reset();
        env.reset();
    }

    // ---- pure pieces ------------------------------------------------------------------------
    void labels_data() {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QStringList>("texts"); // name, tele, address, yunfei, kuaidi, price
        QTest::addColumn<bool>("complete");
        const QJsonValue null(QJsonValue::Null);
        // A full consignee joins province, city, district and street into one address; only the
        // name carries the "收件人:" prefix.
        QTest::newRow("complete") << orderData({}) << QStringList{"收件人:王小明", "13800138000",
                                                                 "浙江省杭州市西湖区文三路 1 号", "10.00", "快递", "128.00"}
                                  << true;
        // When name, phone and address are all missing, each reads "未填写" with no prefix, and the
        // address counts as incomplete.
        QTest::newRow("nothing filled, null parts") << orderData({.consignee = false})
                                                    << QStringList{"未填写", "未填写", "未填写", "10.00", "快递", "128.00"}
                                                    << false;
        // Null province, city and district are skipped, leaving just "某路"; with a name, a phone
        // and a street, the address still counts as complete. A missing fee or delivery reads
        // "未设置" and a missing amount "未获取".
        QTest::newRow("only the street, rest null")
            << QJsonObject{{"consignee", "李"}, {"mobile", "1"}, {"province", null}, {"city", null}, {"district", null},
                           {"detail_address", "某路"}}
            << QStringList{"收件人:李", "1", "某路", "未设置", "未设置", "未获取"} << true;
        // A null fee, an empty delivery name and a null amount fall back in the same way; without
        // a phone or an address, the address is incomplete.
        QTest::newRow("missing money and delivery")
            << QJsonObject{{"consignee", "李"}, {"express_fee", null}, {"delivery_type_name", ""}, {"order_amount", null}}
            << QStringList{"收件人:李", "未填写", "未填写", "未设置", "未设置", "未获取"} << false;
    }
    void labels() {
        QFETCH(QJsonObject, data);
        QFETCH(QStringList, texts);
        QFETCH(bool, complete);
        // The address label is read through ReadText::of; the other texts are compared as they are
        // set.
        const auto t = XiaDanScuessController::textsFor(SporderDetail::setDataSource(data));
        QCOMPARE((QStringList{t.order_name, t.order_tele, ReadText::of(t.order_address), t.yunfei, t.kuaidi, t.order_price}),
                 texts);
        QCOMPARE(t.addressComplete, complete);
    }

    void balanceCovers_data() {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("covers"); // 1 yes, 0 no, -1 amount unreadable
        QTest::newRow("equal") << "128.00" << "128.00" << 1;
        QTest::newRow("one cent less") << "127.99" << "128.00" << 0;
        // Decimals are compared exactly, whatever their length: 200000.1 covers 200000.01.
        QTest::newRow("more, fewer decimals") << "200000.1" << "200000.01" << 1;
        // Near 2^24 a float steps by 2, so both values would become 16777216 and compare equal;
        // the result must still be false.
        QTest::newRow("float would round them equal") << "16777216.00" << "16777216.01" << 0;
        // An unread balance never covers, not even a cent; an unreadable or zero amount gives no
        // answer at all.
        QTest::newRow("no balance read") << "" << "0.01" << 0;
        QTest::newRow("amount unreadable") << "500" << "12abc" << -1;
        QTest::newRow("amount zero") << "500" << "0.00" << -1;
    }
    void balanceCovers() {
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(int, covers);
        const auto r = XiaDanScuessController::balanceCovers(balance, amount);
        // An empty optional maps to -1.
        QCOMPARE(r ? int(*r) : -1, covers);
    }

    void profitUsesDoublePrecision() {
        // 16777217.05 − 0.01 = 16777217.04. In float, 16777217 already rounds to 16777216, so only
        // double arithmetic produces this text.
        SporderDetail d = SporderDetail::setDataSource(QJsonObject{{"selling_prices", "16777217.05"},
                                                                   {"purchase_price", "0.01"}});
        QCOMPARE(XiaDanScuessController::profitText(d), QString("￥16777217.04"));
    }

    // ---- the product list view ----------------------------------------------------------------
    void productList_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("button");
        QTest::addColumn<int>("height");
        // Each line is 80 px. Two or fewer lines show in full, so two lines take 160 px; three or
        // more fold to two lines plus an expand button, 190 px, which is 30 px more than two
        // lines.
        QTest::newRow("none") << 0 << 0 << false << 0;
        QTest::newRow("two") << 2 << 2 << false << 160;
        QTest::newRow("three") << 3 << 2 << true << 190;
        QTest::newRow("five") << 5 << 2 << true << 190;
    }
    void productList() {
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(bool, button);
        QFETCH(int, height);
        ProductListView view;
        view.resize(375, 400);
        QList<int> calls;
        // The callback records each value it is given; expanding is expected to report 1, once.
        view.setListViewWithData(lines(count), [&calls](int v) { calls << v; });
        QCOMPARE(view.linesShown(), shown);
        QCOMPARE(view.expandButton() != nullptr, button);
        QCOMPARE(ProductListView::heightFor(count, false), height);
        // Folded lists keep the lines and the block; short ones keep neither.
        QCOMPARE(view.resultArray().size(), button ? count : 0);
        QCOMPARE(view.hasBlock(), button);
        if (!button)
            return;
        QCOMPARE(view.expandButton()->text(), QString("展开全部"));
        // Expanding shows every line, removes the button, and makes the height 80 px per line:
        // five lines give 400 px.
        view.expandButton()->click();
        QCOMPARE(view.linesShown(), count);
        QVERIFY(!view.expandButton());
        QCOMPARE(calls, QList<int>{1});
        QCOMPARE(ProductListView::heightFor(count, true), 80 * count);
        // Setting again replaces everything drawn before.
        view.setListViewWithData(lines(1), {});
        QCOMPARE(view.linesShown(), 1);
        QVERIFY(!view.expandButton());
    }

    void productTexts_data() {
        QTest::addColumn<QJsonValue>("profit");
        QTest::addColumn<QString>("text");
        // Profit is printed with two decimals after "收益:￥": "12.5" gives 12.50 and the number 3
        // gives 3.00, while text that is not a number and null both read 0.00.
        QTest::newRow("decimal") << QJsonValue("12.5") << "收益:￥12.50";
        QTest::newRow("number") << QJsonValue(3) << "收益:￥3.00";
        QTest::newRow("not a number") << QJsonValue("abc") << "收益:￥0.00";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "收益:￥0.00";
    }
    void productTexts() {
        QFETCH(QJsonValue, profit);
        QFETCH(QString, text);
        const auto l = SporderProduct::setDataSource(QJsonObject{{"products", QJsonArray{placedLine("面膜", profit)}}});
        QCOMPARE(ProductListView::profitText(l.first()), text);
        ProductListView view;
        view.resize(375, 100);
        view.setListViewWithData(l, {});
        QStringList texts;
        // Every label's text is read through ReadText::of before the lookups below.
        for (QLabel* label : view.findChildren<QLabel*>())
            texts << ReadText::of(label->text());
        QVERIFY2(texts.contains(text), qPrintable(texts.join('|')));
        // The empty third style is left out of the spec, and the other styles are joined by "/".
        QVERIFY(texts.contains("规格:红色/XL  数量:2"));
        QVERIFY(texts.contains("售价:￥59.00"));
    }

    // ---- the screen -------------------------------------------------------------------------
    void showsTheOrderAndItsHeights_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("folded");
        QTest::addColumn<int>("expanded");
        // With two lines nothing folds, so both heights are 160; three lines fold to 190 and
        // expand to 3 × 80 = 240.
        QTest::newRow("two lines") << 2 << 160 << 160;
        QTest::newRow("three lines") << 3 << 190 << 240;
    }
    void showsTheOrderAndItsHeights() {
        QFETCH(int, count);
        QFETCH(int, folded);
        QFETCH(int, expanded);
        auto* s = open({.lines = count});
        QCOMPARE(s->title(), QString("订单确认"));
        QCOMPARE(s->order_name->text(), QString("收件人:王小明"));
        QVERIFY(!s->buquandizhi->isVisible());
        // The screen was opened with "MV2015", but its order takes the id "88" from the detail,
        // the number from order_sn and the price from order_amount.
        QCOMPARE(s->order().orderId, QString("88"));
        QCOMPARE(s->order().orderSn, QString("MV2015"));
        QCOMPARE(s->order().price, QString("128.00"));
        QCOMPARE(s->productViewHeight(), folded);
        QCOMPARE(s->productView()->height(), folded);
        // Only folded lists have a button; for two lines the expanded height stays the same as the
        // folded one.
        if (s->productView()->expandButton())
            s->productView()->expandButton()->click();
        QCOMPARE(s->productViewHeight(), expanded);
        QCOMPARE(s->productView()->linesShown(), count);
    }

    void incompleteAddressOffersCompletion() {
        auto* s = open({.consignee = false});
        // The completion button shows only for an incomplete address.
        QVERIFY(s->buquandizhi->isVisible());
        s->buquandizhi->click();
        auto* top = host->nav->topViewController();
        // The pushed screen is checked by class name and receives the loaded detail in its
        // order_Detail property.
        QCOMPARE(top->metaObject()->className(), "FixAddressController");
        QCOMPARE(top->property("order_Detail").value<SporderDetail>().order_sn.toString(), QString("MV2015"));
    }

    void paidOrderBlocksEveryAction() {
        auto* s = open({.payStatus = "已支付"});
        // All four ways to pay, run one after another on the same screen.
        const std::function<void()> actions[] = {[s] { s->yePay(); }, [s] { s->WxPay(); }, [s] { s->Alipay(); },
                                                 [s] { s->tongzhiZhi(); }};
        for (const auto& act : actions) {
            Hud::reset();
            act();
            // Each action marks the screen busy at once, before its re-read of the order has been
            // answered.
            QVERIFY(s->isBusy());
            // The re-read finds "已支付", shows the error and frees the screen.
            QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "订单已支付!"));
            QVERIFY(!s->isBusy());
        }
        // One detail request per action and nothing more: no payment request, no SDK call, no
        // alert and no share sheet.
        QCOMPARE(sent("orderdetail"), 4);
        QCOMPARE(sent("orderpay"), 0);
        QVERIFY(WXApi::record().payRequests.isEmpty());
        QVERIFY(AlipaySDK::defaultService().payRequests.isEmpty());
        QVERIFY(!Alert::lastShown());
        QVERIFY(!ShareService::shared().isShareSheetShown());
    }

    void balance_data() {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("pays");
        // A balance equal to the amount is enough; one cent less stops at the error, with no
        // prompt.
        QTest::newRow("equal") << "128.00" << true;
        QTest::newRow("one cent less") << "127.99" << false;
    }
    void balance() {
        QFETCH(QString, balance);
        QFETCH(bool, pays);
        auto* s = open({}, balance);
        s->yePay();
        if (!pays) {
            QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "余额不足，请充值"));
            QVERIFY(!Alert::lastShown());
            QVERIFY(!s->isBusy());
            return;
        }
        QTRY_VERIFY(Alert::lastShown());
        Alert* a = Alert::lastShown();
        QCOMPARE(a->tag(), 111);
        QCOMPARE(a->message(), QString("请输入支付密码!"));
        QCOMPARE(a->style(), Alert::Style::SecureTextInput);
        QCOMPARE(a->textFieldPlaceholder(), QString("输入密码!"));
        QCOMPARE(a->buttonTitles(), (QStringList{"取消", "确定"}));
        // Cancelling the prompt sends no payment and frees the actions.
        a->clickButton(0); // cancel sends nothing and frees the actions
        QVERIFY(!s->isBusy());
        QCOMPARE(sent("orderpay"), 0);
    }

    void balancePaymentSendsTheExactBody() {
        // An incomplete consignee, so that the paid panel offers the gift.
        auto* s = open({.consignee = false});
        backend().setReply("orderpay", FakeReply::codeEnvelope(0));
        payFromBalance(s, " pay 12 ");
        // The payment HUD blocks touches while the request runs.
        QCOMPARE(Hud::lastShown().text, QString("正在支付..."));
        QVERIFY(Hud::lastShown().blocksTouches);
        QTRY_VERIFY(s->zhiFuView()->isVisible());
        const RecordedRequest r = backend().lastRequest("orderpay");
        QCOMPARE(r.form.value("order_sn"), QString("MV2015"));
        QCOMPARE(r.form.value("pay_pwd"), QString(" pay 12 ")); // as typed
        // pay_type_string is compared verbatim with a fixed encoded value.
        QCOMPARE(r.form.value("pay_type_string"),
                 QString("eyIwIjp7Im90aGVyX3BheV9pbmZvIjoiTWVyaXZv5L2Z6aKd5pSv5LuYIiwicGF5X2Ftb3VudCI6IjEyOC4wMCIsInBheV90eXBlX2lkIjoiMSJ9fQ=="));
        // The password goes only in the form body, never in the query string.
        QVERIFY(!r.hasQueryItem("pay_pwd"));
        // The paid panel: number, amount, profit, and the gift for an incomplete consignee.
        QCOMPARE(s->order_num_zhifu->text(), QString("订单号:MV2015"));
        QCOMPARE(s->zhifu_price->text(), QString("￥128.00"));
        QCOMPARE(s->zhifu_shouyi->text(), QString("￥37.45"));
        // The gift button and notyView show here because the consignee is incomplete; with a full
        // consignee, wechatClearsTheFlagAndHandsTheOrder finds the gift hidden.
        QVERIFY(s->zhifu_fengxiang->isVisible());
        QVERIFY(s->notyView->isVisible());
        s->zhifu_fengxiang->click();
        QVERIFY(ShareService::shared().isShareSheetShown());
        // Sharing the gift uses the order's pay_url.
        QCOMPARE(ShareService::shared().lastShareContent().title, QString("收礼物啦"));
        QCOMPARE(ShareService::shared().lastShareContent().url,
                 QString("http://127.0.0.1:9/pay_order.php?order_sn=MV2015"));
    }

    void refusedPaymentShowsTheMessage() {
        auto* s = open();
        // A refusal with code 1 carries its own message, which the error HUD shows as given.
        backend().setReply("orderpay", FakeReply::codeEnvelope(1, QJsonValue(), "支付密码错误"));
        payFromBalance(s, "wrong");
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "支付密码错误"));
        QVERIFY(!s->zhiFuView()->isVisible());
        QVERIFY(!s->isBusy());
        // After the refusal, the balance button is enabled again and the paid panel stays hidden.
        QVERIFY(s->yueZhiFu->isEnabled());
    }

    void emptyPayPasswordIsAskedFor() {
        auto* s = open();
        // An empty password is rejected at once, so the check needs no waiting, and no payment
        // request is sent.
        payFromBalance(s, "");
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "请输入支付密码"));
        QCOMPARE(sent("orderpay"), 0);
        QVERIFY(!s->isBusy());
        QVERIFY(s->yueZhiFu->isEnabled());
    }

    void noPayPasswordLeadsToSetting() {
        // With code "0", yePay shows the alert with tag 123 instead of the password prompt.
        NetApi::defaultNetApi().setTixianCode(QJsonValue("0"));
        auto* s = open();
        s->yePay();
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->tag(), 123);
        QCOMPARE(Alert::lastShown()->message(), QString("未设置支付密码"));
        // The screen stays busy while this alert is up.
        QVERIFY(s->isBusy());
        Alert::lastShown()->clickButton(1); // 现在去设置
        // Choosing to set a password pushes the setting screen and frees the actions.
        QVERIFY(qobject_cast<SettingCodeViewController*>(host->nav->topViewController()));
        QVERIFY(!s->isBusy());
    }

    void failedReReadStops_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // A dropped read reports a network error; a refused one reports its own message.
        QTest::newRow("dropped") << FakeReply::dropped() << "网络错误";
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, QJsonValue(), "订单不存在") << "订单不存在";
    }
    void failedReReadStops() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        auto* s = open();
        backend().setReply("orderdetail", reply);
        // Member pointers to the four actions, each called in turn on the same screen.
        for (const auto& act : {&XiaDanScuessController::yePay, &XiaDanScuessController::WxPay,
                                &XiaDanScuessController::Alipay, &XiaDanScuessController::tongzhiZhi}) {
            Hud::reset();
            (s->*act)();
            QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, message));
            QVERIFY(!s->isBusy());
        }
        QVERIFY(!Alert::lastShown());
        QVERIFY(WXApi::record().payRequests.isEmpty());
        QVERIFY(AlipaySDK::defaultService().payRequests.isEmpty());
        QVERIFY(!ShareService::shared().isShareSheetShown());
        QCOMPARE(s->order_name->text(), QString("收件人:王小明")); // the screen stays as it was
    }

    void twoTapsStartOneFlow() {
        auto* s = open();
        // The re-read is held so that the first tap's flow stays open while the other taps arrive.
        backend().setReply("orderdetail", FakeReply::codeEnvelope(0, orderData({})).held());
        s->yePay();
        s->yePay();
        s->WxPay();
        s->Alipay();
        s->tongzhiZhi();
        // Busy disables the pay buttons, and the later taps start nothing.
        QVERIFY(!s->weiXinZhiFu->isEnabled());
        QTRY_COMPARE(backend().heldCount("orderdetail"), 1);
        backend().releaseAll();
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(sent("orderdetail"), 1);
        // One re-read and one alert: the first tap's password prompt.
        QCOMPARE(Alert::shown().size(), 1);
    }

    void lateBalanceLeavesTheActionsHud() {
        backend().setReply("orderdetail", FakeReply::codeEnvelope(0, orderData({})));
        // The balance reply is held through the opening, so it lands in the middle of a pay
        // action.
        backend().setReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"account_money", "500.00"}}).held());
        // Pushed directly rather than through open(), which would wait for the balance.
        auto* s = host->push<XiaDanScuessController>(QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder),
                                                     {{"order_id", "MV2015"}});
        QTRY_VERIFY(s->scrollview()->isVisible());
        backend().setReply("orderdetail", FakeReply::codeEnvelope(0, orderData({})).held());
        s->yePay();
        QTRY_COMPARE(backend().heldCount("orderdetail"), 1);
        backend().release("accountpool");
        // The late balance fills its label but leaves the action's HUD up.
        QTRY_COMPARE(s->yue_label->text(), QString("500.00"));
        QVERIFY(Hud::isVisible());
        QCOMPARE(Hud::text(), QString("正在刷新订单状态..."));
        backend().releaseAll();
        QTRY_VERIFY(Alert::lastShown());
    }

    void wechatClearsTheFlagAndHandsTheOrder() {
        backend().serve("/wxapi/cgi-bin/token", FakeReply::json(QJsonObject{{"access_token", "T"}}));
        // The token and prepay calls are served under the configured open API base.
        backend().serve("/wxapi/pay/genprepay", FakeReply::json(QJsonObject{{"prepayid", "P1"}}));
        // 0.01 is sent as total_fee=1, the amount in hundredths. The check accepts it only as a
        // whole field, so total_fee=10 would fail.
        auto* s = open({.amount = "0.01"});
        delegate->setIsChongZhi(true); // an abandoned recharge
        s->WxPay();
        QTRY_COMPARE(WXApi::record().payRequests.size(), 1);
        // Starting an order payment clears the delegate's recharge flag.
        QVERIFY(!delegate->isChongZhi());
        QCOMPARE(WXApi::record().registeredAppIds.last(), QString("wx0123456789abcdef"));
        // The order handed to the pay client carries the order's number, id and price, and is not
        // a recharge.
        const OrdersDemo paid = WXPayClient::shareInstance().payorder();
        QCOMPARE(paid.orderSn, QString("MV2015"));
        QCOMPARE(paid.orderId, QString("88"));
        QCOMPARE(paid.price, QString("0.01"));
        QVERIFY(!paid.isChongzhi);
        // The prepay call is the last request; the package in its JSON body holds the fee, the
        // notify URL and out_trade_no.
        const QString package = QJsonDocument::fromJson(backend().requests().last().body).object().value("package").toString();
        QVERIFY2(package.contains("total_fee=1&") || package.endsWith("total_fee=1"), qPrintable(package));
        QVERIFY(package.contains("wx_app_order_notify.php"));
        // out_trade_no is the order id "88", a hyphen and fourteen digits, the same form the
        // Alipay test pins down exactly.
        QVERIFY(package.contains(QRegularExpression("out_trade_no=88-\\d{14}")));
        QCOMPARE(Hud::text(), QString("请等待..."));
        QVERIFY(s->isBusy()); // until the answer
        // The answer, as the application turns it into notifications.
        NotificationCenter::defaultCenter().postNotificationName("ALI_PAY_SUCCESS");
        // The success notification shows the paid panel; the dismiss notification then ends the
        // flow and hides the HUD.
        NotificationCenter::defaultCenter().postNotificationName("HUDDismissNotification");
        QVERIFY(s->zhiFuView()->isVisible());
        // With a full consignee, the gift button stays hidden.
        QVERIFY(!s->zhifu_fengxiang->isVisible());
        QVERIFY(!s->isBusy());
        QVERIFY(!Hud::isVisible());
    }

    void wechatRefusalFreesTheScreen() {
        // The token call returns an error code, so no prepay is requested.
        backend().serve("/wxapi/cgi-bin/token", FakeReply::json(QJsonObject{{"errcode", 40013}, {"errmsg", "bad"}}));
        auto* s = open();
        s->WxPay();
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QString("错误"));
        QVERIFY(!s->isBusy());
        QVERIFY(!Hud::isVisible());
        NotificationCenter::defaultCenter().postNotificationName("ALI_PAY_SUCCESS"); // stray
        // The flow ended with the refusal, so a later success notification does not show the
        // panel.
        QVERIFY(!s->zhiFuView()->isVisible());
    }

    void wechatFailureShowsTheClientsAlert() {
        backend().serve("/wxapi/cgi-bin/token", FakeReply::json(QJsonObject{{"access_token", "T"}}));
        backend().serve("/wxapi/pay/genprepay", FakeReply::json(QJsonObject{{"prepayid", "P1"}}));
        auto* s = open();
        s->WxPay();
        QTRY_COMPARE(WXApi::record().payRequests.size(), 1);
        QCOMPARE(Hud::text(), QString("请等待..."));
        QVERIFY(!Alert::lastShown());
        PayResp answer; // WeChat comes back unpaid
        answer.errCode = WXApi::WXErrCodeUserCancel;
        // The delegate receives the user-cancel response, and the client's error alert follows
        // before the call returns.
        delegate->onResp(answer);
        QVERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QString("错误"));
        QCOMPARE(Alert::lastShown()->message(), QString("支付失败"));
        QVERIFY(!Hud::isVisible());
        QVERIFY(!s->isBusy());
        QVERIFY(!s->zhiFuView()->isVisible());
    }

    void alipayFailureEndsThePayment() {
        // Alipay signing needs a private key; a fresh key pair is generated for each test.
        env->setConfig(AppConfig::kAlipayPrivateKey, RsaKeyPair::generate().privateKey);
        auto* s = open();
        s->Alipay();
        QTRY_COMPARE(AlipaySDK::defaultService().payRequests.size(), 1);
        // Alipay comes back unpaid: no notice of payment, nothing over the screen, no HUD.
        delegate->applicationOpenURL(AlipaySDK::resultUrl("merivo", 6001, "用户中途取消", QString(), QString()),
                                     QLatin1String(AlipaySDK::kSourceApplication), QVariant());
        QVERIFY(!Alert::lastShown());
        QVERIFY(!Hud::isVisible());
        QVERIFY(!s->isBusy());
        QVERIFY(s->yueZhiFu->isEnabled());
        QVERIFY(!s->zhiFuView()->isVisible());
        // That payment is over: another's success is not this screen's.
        NotificationCenter::defaultCenter().postNotificationName("ALI_PAY_SUCCESS");
        QVERIFY(!s->zhiFuView()->isVisible());
    }

    void alipayHandsASignedOrderString() {
        env->setConfig(AppConfig::kAlipayPrivateKey, RsaKeyPair::generate().privateKey);
        // The clock is pinned so that the time in out_trade_no can be compared exactly.
        FakeClockScope clock(QDateTime(QDate(2026, 12, 14), QTime(23, 5, 9)).toMSecsSinceEpoch());
        auto* s = open();
        delegate->setIsChongZhi(true); // an abandoned recharge
        s->Alipay();
        QTRY_COMPARE(AlipaySDK::defaultService().payRequests.size(), 1);
        QVERIFY(!delegate->isChongZhi());
        // Unlike the WeChat flow, the screen is free as soon as the order string has been handed
        // over.
        QVERIFY(!s->isBusy());
        const AlipaySDK::PayRequest r = AlipaySDK::defaultService().payRequests.first();
        QCOMPARE(r.scheme, QString("merivo"));
        // The fields come in this fixed order, each one quoted. The amount stays a decimal string
        // here, and out_trade_no is "88-" followed by the pinned time as fourteen digits, year
        // first.
        QVERIFY2(r.orderString.startsWith("partner=\"2088000000000001\"&seller_id=\"demo-seller@example.com\""
                                          "&out_trade_no=\"88-20261214230509\"&subject=\"Merivo订单:MV2015\""
                                          "&body=\"Merivo订单:MV2015\"&total_fee=\"128.00\""
                                          "&notify_url=\"http://127.0.0.1:9/alipay_app_order_notify.php\""),
                 qPrintable(r.orderString));
        // The string ends with a quoted, non-empty signature and sign_type RSA.
        QVERIFY(r.orderString.contains(QRegularExpression("&sign=\"[^\"]+\"&sign_type=\"RSA\"$")));
        // Its answer shows the panel on this screen.
        NotificationCenter::defaultCenter().postNotificationName("ALI_PAY_SUCCESS");
        QVERIFY(s->zhiFuView()->isVisible());
    }

    void channelsFollowTheInstalledApps() {
        sdk::setAppInstalled("wechat", false);
        sdk::setAppInstalled("alipay", false);
        auto* s = open();
        // Without the apps, their buttons are hidden.
        QVERIFY(!s->weiXinZhiFu->isVisible());
        QVERIFY(!s->zhifubaoZhiFu->isVisible());
        // Calling the actions anyway shows the not-installed errors at once, before any re-read of
        // the order.
        s->WxPay();
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "未安装微信"));
        s->Alipay();
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "没有安装支付宝客户端"));
        QCOMPARE(sent("orderdetail"), 0);
        QVERIFY(!s->isBusy());
    }

    void shareAsksSomeoneElseToPay() {
        auto* s = open();
        s->tongzhiZhi();
        // Sharing also re-reads the order first, under a touch-blocking HUD.
        QCOMPARE(Hud::lastShown().text, QString("正在刷新订单状态..."));
        QVERIFY(Hud::lastShown().blocksTouches);
        QTRY_VERIFY(ShareService::shared().isShareSheetShown());
        const ShareContent c = ShareService::shared().lastShareContent();
        QCOMPARE(c.content, QString("请支付订单"));
        QCOMPARE(c.title, QString("支付订单MV2015"));
        QCOMPARE(c.url, QString("http://127.0.0.1:9/pay_order.php?order_sn=MV2015"));
        // The share carries no image, and the screen is freed once the sheet is up.
        QVERIFY(c.image.isEmpty());
        QVERIFY(!s->isBusy());
    }

    void straySuccessChangesNothing() {
        auto* s = open();
        // With no payment in progress, the success notification shows nothing.
        NotificationCenter::defaultCenter().postNotificationName("ALI_PAY_SUCCESS");
        QVERIFY(!s->zhiFuView()->isVisible());
        // Another screen's WeChat answer ends no flow here either.
        NotificationCenter::defaultCenter().postNotificationName("HUDDismissNotification");
        QVERIFY(!s->isBusy());
        QVERIFY(s->scrollview()->isVisible());
    }
};

QTEST_MAIN(TestPlacedOrder)
#include "tst_placedorder.moc"
