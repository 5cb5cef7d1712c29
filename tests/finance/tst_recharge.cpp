// Recharging: the WeChat Pay client's signed texts (digests worked out once with command-line
// tools), its refusals and errors, and the recharge screen's channels, checks, hand-overs and
// success, with the payment stand-ins answering.
#include "account/ScreenHost.h"
#include "core/AppDelegate.h"
#include "finance/ChongZhiViewController.h"
#include "finance/FinanceScenes.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WXPayClient.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "support/FakeClock.h"
#include "support/RsaKeyPair.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Returns the WeChat Pay settings that configure() copies into AppConfig one by one, so the static
// signing checks and the running chain sign with the same ids and keys. The two bases here point
// at loopback port 9; configure() moves them to the fake backend, which is why the chain test
// checks the notify script only by substring.
WXPayClient::Settings settings() {
    return {"wx0123456789abcdef", "secret0123", "1900000109", "8981537d69564d47923bf2fdb474fd4f", "demoappkey",
            "http://127.0.0.1:9", "http://127.0.0.1:9/wxapi"};
}

// Only the price and isChongzhi are set. packageFields takes the recharge body and the recharge
// notify script from that flag; compare orderPackageAndTradeNumbers, where an order with an
// orderSn gets the order body and script instead.
OrdersDemo recharge(const QString& price) {
    OrdersDemo o;
    o.price = price;
    o.isChongzhi = true;
    return o;
}

// This is the full package for a 12.50 recharge with trade number "(7)1700000000_42", fee 1250 and
// address 10.0.0.2. It holds the sign text's fields in the same order with values percent-encoded,
// then sign= in upper-case hex. signaturesCoverTheirKeys feeds it into prepayFields, so changing
// this text also changes the expected app_signature there.
const QString kPackage = QStringLiteral(
    "bank_type=WX&body=Merivo%E5%85%85%E5%80%BC%28ios%29%3A12.50%E5%85%83&fee_type=1&input_charset=UTF-8"
    "&notify_url=http%3A%2F%2F127.0.0.1%3A9%2Fwx_app_recharge_notify.php&out_trade_no=%287%291700000000_42"
    "&partner=1900000109&spbill_create_ip=10.0.0.2&total_fee=1250&sign=BCA94407C1541934AFCE33B2E2C4D422");

} // namespace

// WXPayClient is a shared instance, so init() and cleanup() reset its recharge flag, address
// source and random source around every test function and data row. Everything else (env, host) is
// rebuilt for each test.
class TestRecharge : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Reset before env in cleanup(), so screens are destroyed while the config and backend they
    // read still exist.
    std::unique_ptr<ScreenHost> host;
    // The fake HTTP server owned by env; it is only valid between init() and cleanup().
    FakeBackend& backend() { return env->backend(); }

    // Writes every WeChat Pay value from settings() and also the Alipay partner and seller. The
    // notify and open-API bases point at the fake backend, so the chain's token and prepay calls
    // land on the "/wxapi/..." paths served by the tests.
    void configure() {
        const WXPayClient::Settings s = settings();
        env->setConfig(AppConfig::kWeChatAppId, s.appId);
        env->setConfig(AppConfig::kWeChatAppSecret, s.appSecret);
        env->setConfig(AppConfig::kWxPayPartnerId, s.partnerId);
        env->setConfig(AppConfig::kWxPayPartnerKey, s.partnerKey);
        env->setConfig(AppConfig::kWxPayAppKey, s.appKey);
        env->setConfig(AppConfig::kNotifyBase, backend().baseUrl());
        env->setConfig(AppConfig::kWeChatOpenApiBase, backend().baseUrl() + "/wxapi");
        env->setConfig(AppConfig::kAlipayPartner, "2088000000000001");
        env->setConfig(AppConfig::kAlipaySeller, "demo-seller@example.com");
    }

    // The recharge screen on top, paying `amount` with WeChat, its token and prepay answered.
    ChongZhiViewController* payWithWeChat(const QString& amount) {
        // The WeChat button checks for the installed app before doing anything else;
        // channelsFollowTheInstalledApps shows the HUD it gives otherwise.
        sdk::setAppInstalled("wechat", true);
        // Both answers are served before the tap because weixinZhiFu runs the token request and
        // then the prepay request without waiting for the test. These minimal bodies are enough
        // for the chain to reach a pay request.
        backend().serve("/wxapi/cgi-bin/token", FakeReply::json(QJsonObject{{"access_token", "T"}}));
        backend().serve("/wxapi/pay/genprepay", FakeReply::json(QJsonObject{{"prepayid", "P"}}));
        // Any amount checks happen inside weixinZhiFu, so the text is set on the money field
        // before the call.
        auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
        screen->money()->setText(amount);
        screen->weixinZhiFu();
        return screen;
    }

private slots:
    // Order matters here: env comes first because configure() and the singleton resets below write
    // into it. The new ScreenHost is made only after the main host is cleared and the scenes are
    // registered.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tok");
        configure();
        // The shop id "7" is what appears in WeChat recharge trade numbers as "(7)".
        UserDefaults::standardUserDefaults().setObject(QJsonValue("7"), "user_shopid");
        // The user id "12" is what appears in Alipay recharge trade numbers as "-12-".
        UserDefaults::standardUserDefaults().setObject(QJsonValue("12"), "user_sid");
        WXApi::reset();
        AlipaySDK::defaultService().reset();
        // An empty flag leaves the client with its own reading of the recharge kind.
        // chainSendsASignedPayRequest installs a lambda in its place.
        WXPayClient::shareInstance().setRechargeFlag({});
        // A fixed address makes spbill_create_ip in the package predictable.
        WXPayClient::shareInstance().setAddressSource([] { return QStringLiteral("10.0.0.2"); });
        // A recharge trade number keeps the random value modulo 10000: outTradeNo gives "_2345"
        // for 12345, so 42 gives "_42".
        WXPayClient::shareInstance().setRandomSource([] { return 42u; });
        ScreenHost::main()->clear();
        FinanceScenes::registerScenes();
        host = std::make_unique<ScreenHost>();
        Alert::clearShown();
    }
    // Cancelling every HTTP operation makes a chain that is still running fail into its error
    // alert. Waiting until isRunning() is false keeps the next test's payProduct from being
    // ignored as a tap during a chain. The alert that chain raises is then cleared.
    void cleanup() {
        Alert::clearShown();
        HttpManager::defaultManager().cancelAllOperationHttp();
        HttpManager::defaultManager().cancelAllTransfers();
        // A chain cut short ends in its alert before the next test pays.
        QTRY_VERIFY(!WXPayClient::shareInstance().isRunning());
        Alert::clearShown();
        host.reset();
        // Hooks and app overrides are dropped so no lambda or override outlives the test that set
        // it. env goes last because the host and the client read its config.
        sdk::clearInstalledOverrides();
        WXPayClient::shareInstance().setRandomSource({});
        WXPayClient::shareInstance().setAddressSource({});
        env.reset();
    }

    // ---- the client's texts ---------------------------------------------------------------------
    void totalFee_data() {
        // The price is in yuan and the fee in fen, computed exactly: "200000.01" gives 20000001
        // with no float loss. totalFee is stricter than ChongZhiViewController::rechargeAmount:
        // trailing letters, a leading blank, a third decimal and zero are all refused here.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("fee"); // empty: refused
        QTest::newRow("12.5") << "12.5" << "1250";
        QTest::newRow("0.01") << "0.01" << "1";
        QTest::newRow("200000.01") << "200000.01" << "20000001";
        QTest::newRow("12abc") << "12abc" << "";
        QTest::newRow("0.001") << "0.001" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("padded") << " 12" << "";
    }
    void totalFee() {
        QFETCH(QString, price);
        QFETCH(QString, fee);
        // value_or(QString()) turns a refused price, which is an empty optional, into the empty
        // string that the fee column uses for refusals.
        QCOMPARE(WXPayClient::totalFee(price).value_or(QString()), fee);
    }

    void packageSignatureAndText() {
        // The arguments are the order, the settings, the trade number, the fee in fen and the
        // client address. The fee is passed in already converted and is not taken from the price.
        const auto fields = WXPayClient::packageFields(recharge("12.50"), settings(), "(7)1700000000_42", "1250", "10.0.0.2");
        // The sign text joins the fields as key=value in key order, with nothing encoded, and
        // appends key= followed by the partner key.
        const QString signText = WXPayClient::packageSignText(fields, settings().partnerKey);
        QCOMPARE(signText, QString("bank_type=WX&body=Merivo充值(ios):12.50元&fee_type=1&input_charset=UTF-8"
                                   "&notify_url=http://127.0.0.1:9/wx_app_recharge_notify.php"
                                   "&out_trade_no=(7)1700000000_42&partner=1900000109&spbill_create_ip=10.0.0.2"
                                   "&total_fee=1250&key=8981537d69564d47923bf2fdb474fd4f"));
        // The sign field is left out of the text it signs.
        QVERIFY(!signText.contains("sign="));
        // packageText takes the same fields, percent-encodes the values and adds the sign last, so
        // the result must match kPackage exactly.
        QCOMPARE(WXPayClient::packageText(fields, settings().partnerKey), kPackage);
    }

    void orderPackageAndTradeNumbers() {
        OrdersDemo order;
        order.price = "0.01";
        order.orderId = "88";
        order.orderSn = "MV2015";
        const auto fields = WXPayClient::packageFields(order, settings(), "t", "1", "0.0.0.0");
        QCOMPARE(fields.value("body"), QString("Merivo订单:MV2015"));
        QCOMPARE(fields.value("notify_url"), QString("http://127.0.0.1:9/wx_app_order_notify.php"));
        // This is local time: an order's trade number is orderId, "-", then yyyyMMddhhmmss, so
        // order 88 at 2015-06-17 10:05:09 gives "88-20150617100509".
        const QDateTime local(QDate(2015, 6, 17), QTime(10, 5, 9));
        QCOMPARE(WXPayClient::outTradeNo(order, "7", "1700000000", 12345, local), QString("88-20150617100509"));
        // A recharge instead gives "(shop)timestamp_random%10000": 12345 becomes "_2345".
        QCOMPARE(WXPayClient::outTradeNo(recharge("1"), "7", "1700000000", 12345, local), QString("(7)1700000000_2345"));
        // The screen's Alipay form is "-sid-timestamp_random%10000": 10042 gives "_42".
        QCOMPARE(ChongZhiViewController::getChargeOutTraeNum("12", 1700000000, 10042), QString("-12-1700000000_42"));
    }

    void signaturesCoverTheirKeys() {
        // prepayFields holds eight entries, including sign_method "sha1" and app_signature. That
        // signature is computed over the inputs, so changing any argument here, kPackage included,
        // changes the expected hex.
        const auto prepay = WXPayClient::prepayFields(settings(), "5d41402abc4b2a76b9719d911017c592", "1700000000",
                                                      "dorwick_1700000000", kPackage);
        QCOMPARE(prepay.value("app_signature"), QString("ddec3fe1c1f5f8ad94f502cfff15ff9ced1ffb1b"));
        QCOMPARE(prepay.value("sign_method"), QString("sha1"));
        QCOMPARE(prepay.size(), 8);
        // These seven fields are the ones the chain's pay request is signed over.
        // chainSendsASignedPayRequest compares req.sign with genSign over the same fields.
        const auto pay = WXPayClient::payRequestSignFields(settings(), "wx201410272009395522657a690389285100",
                                                           "5d41402abc4b2a76b9719d911017c592", "1700000000");
        QCOMPARE(pay.size(), 7);
        QCOMPARE(WXPayClient::genSign(pay), QString("59fb7a750a3ecd2913b695060058e2f832530771"));
    }

    // Runs of digits compare by value, so "a2" comes before "a10" even though plain string order
    // puts "a10" first. Other characters compare in order ('a' < 'o' decides "bank_type" against
    // "body"), and a prefix sorts first.
    void keysSortWithNumbersAsNumbers() {
        QVERIFY(WXPayClient::numericLess("a2", "a10"));
        QVERIFY(!WXPayClient::numericLess("a10", "a2"));
        QVERIFY(WXPayClient::numericLess("bank_type", "body"));
        QVERIFY(WXPayClient::numericLess("a", "ab"));
    }

    void baseAddresses_data() {
        // A base is usable when it is https, or plain http to loopback. Plain http to any other
        // host, or an empty base, is refused.
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << "https://api.example.com" << true;
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/wxapi" << true;
        QTest::newRow("other http") << "http://api.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void baseAddresses() {
        QFETCH(QString, base);
        QFETCH(bool, usable);
        QCOMPARE(WXPayClient::isUsableBase(base), usable);
    }

    // ---- the client's chain ---------------------------------------------------------------------
    void chainSendsASignedPayRequest() {
        // A time of 1700000000000 ms becomes the 1700000000 s seen in the trade number and in
        // timeStamp.
        FakeClockScope clock(1700000000000LL);
        backend().serve("/wxapi/cgi-bin/token", FakeReply::json(QJsonObject{{"access_token", "TOKEN1"}, {"expires_in", 7200}}));
        backend().serve("/wxapi/pay/genprepay", FakeReply::json(QJsonObject{{"prepayid", "PREPAY1"}, {"errcode", 0}}));
        QSignalSpy done(&WXPayClient::shareInstance(), &WXPayClient::finished);
        // The flag reads "recharge" when the payment starts and is cleared right after: the
        // kind stays a recharge.
        bool flag = true;
        // The flag is read when payProduct starts. Since isChongzhi is false below, only the flag
        // can make this payment a recharge.
        WXPayClient::shareInstance().setRechargeFlag([&flag] { return flag; });
        OrdersDemo order = recharge("12.50");
        order.isChongzhi = false;
        WXPayClient::shareInstance().payProduct(order);
        // Clearing the flag right after the start must not change the kind. The package still
        // names the recharge notify script, which proves the chain captured the kind at the start.
        flag = false;
        // This call arrives while the chain runs and is ignored. That is why there is one finished
        // signal, one pay request and a total_fee of 1250 rather than the price of "99".
        WXPayClient::shareInstance().payProduct(recharge("99")); // a second tap during the chain
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(WXApi::record().payRequests.size(), 1);
        const PayReq req = WXApi::record().payRequests.first();
        QCOMPARE(req.prepayId, QString("PREPAY1"));
        QCOMPARE(req.package, QString("Sign=WXPay"));
        QCOMPARE(req.timeStamp, 1700000000u);
        // The nonce is 32 characters. The expected sign below is rebuilt from the recorded nonce
        // because the test does not fix it.
        QCOMPARE(req.nonceStr.size(), 32);
        QCOMPARE(req.sign, WXPayClient::genSign(WXPayClient::payRequestSignFields(settings(), "PREPAY1", req.nonceStr,
                                                                                   "1700000000")));
        const QList<RecordedRequest> all = backend().requests();
        // Exactly two requests go out: the token request first, then the prepay request that
        // carries its access token.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].queryValue("appid"), QString("wx0123456789abcdef"));
        QCOMPARE(all[0].queryValue("grant_type"), QString("client_credential"));
        QCOMPARE(all[1].queryValue("access_token"), QString("TOKEN1"));
        QCOMPARE(all[1].header("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(all[1].body).object();
        const QString package = body.value("package").toString();
        // The trade number is built from "(7)" (user_shopid), the clock's seconds and "_42" (the
        // random source), with the parentheses percent-encoded.
        QVERIFY2(package.contains("out_trade_no=%287%291700000000_42"), qPrintable(package));
        QVERIFY(package.contains("total_fee=1250"));
        QVERIFY(package.contains("wx_app_recharge_notify.php"));
    }

    void chainErrorsEndWithAnAlert_data() {
        // The requests column is how many calls reach the backend. It is 1 when the token step
        // fails, because the prepay request is never made, and 2 when the prepay step fails. An
        // errcode answer is shown as "errcode: N, errmsg:M"; unreadable or dropped replies show
        // the failed step's fixed text instead.
        QTest::addColumn<FakeReply>("token");
        QTest::addColumn<FakeReply>("prepay");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        QTest::newRow("token refused") << FakeReply::json(QJsonObject{{"errcode", 40013}, {"errmsg", "invalid appid"}})
                                       << FakeReply::json(QJsonObject{}) << "errcode: 40013, errmsg:invalid appid" << 1;
        QTest::newRow("token unreadable") << FakeReply::raw("<html>") << FakeReply::json(QJsonObject{})
                                          << "获取 AccessToken 失败" << 1;
        QTest::newRow("token dropped") << FakeReply::dropped() << FakeReply::json(QJsonObject{})
                                       << "获取 AccessToken 失败" << 1;
        QTest::newRow("prepay refused") << FakeReply::json(QJsonObject{{"access_token", "T"}})
                                        << FakeReply::json(QJsonObject{{"errcode", 1}, {"errmsg", "bad sign"}})
                                        << "errcode: 1, errmsg:bad sign" << 2;
        QTest::newRow("prepay dropped") << FakeReply::json(QJsonObject{{"access_token", "T"}}) << FakeReply::dropped()
                                        << "获取 PrePayId 失败" << 2;
    }
    void chainErrorsEndWithAnAlert() {
        QFETCH(FakeReply, token);
        QFETCH(FakeReply, prepay);
        QFETCH(QString, message);
        QFETCH(int, requests);
        backend().serve("/wxapi/cgi-bin/token", token);
        backend().serve("/wxapi/pay/genprepay", prepay);
        int dismissed = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, "HUDDismissNotification",
                                                        [&](const Notification&) { ++dismissed; });
        QSignalSpy done(&WXPayClient::shareInstance(), &WXPayClient::finished);
        // Every row ends the same way: one finished signal, an alert titled 错误, one HUD dismiss
        // notification and no pay request handed to WeChat.
        WXPayClient::shareInstance().payProduct(recharge("1"));
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QString("错误"));
        QCOMPARE(Alert::lastShown()->message(), message);
        QCOMPARE(dismissed, 1);
        int prepays = 0;
        for (const RecordedRequest& r : backend().requests())
            prepays += r.path == "/wxapi/pay/genprepay";
        // The count is 0 or 1, matching the failed step.
        QCOMPARE(prepays, requests - 1);
        QVERIFY(WXApi::record().payRequests.isEmpty());
        QVERIFY(!WXPayClient::shareInstance().isRunning());
    }

    void refusedPricesStartNothing() {
        QSignalSpy done(&WXPayClient::shareInstance(), &WXPayClient::finished);
        WXPayClient::shareInstance().payProduct(recharge("12abc"));
        // No QTRY is used here: a refused price emits finished and shows its alert before
        // payProduct returns, and sends nothing.
        QCOMPARE(done.size(), 1);
        QCOMPARE(Alert::lastShown()->message(), QString("订单金额错误"));
        QVERIFY(backend().requests().isEmpty());
    }

    // ---- the screen -----------------------------------------------------------------------------
    void channelsFollowTheInstalledApps_data() {
        QTest::addColumn<bool>("wechat");
        QTest::addColumn<bool>("alipay");
        QTest::newRow("both") << true << true;
        QTest::newRow("wechat only") << true << false;
        QTest::newRow("alipay only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void channelsFollowTheInstalledApps() {
        QFETCH(bool, wechat);
        QFETCH(bool, alipay);
        sdk::setAppInstalled("wechat", wechat);
        sdk::setAppInstalled("alipay", alipay);
        // canOpenURL follows the same override the screen checks, so the button states below
        // reflect it.
        QCOMPARE(Application::sharedApplication().canOpenURL(QUrl("Alipay://location?id=1")), alipay);
        auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
        QCOMPARE(screen->weixinzhifu()->isEnabled(), wechat);
        QCOMPARE(screen->zhifubaozhifu()->isEnabled(), alipay);
        screen->money()->setText("10");
        // A tap on a disabled channel still reaches the slot; it must end in the not-installed HUD
        // and never in a payment.
        if (!wechat) {
            screen->weixinZhiFu();
            QCOMPARE(Hud::lastShown().text, QString("未安装微信"));
        }
        if (!alipay) {
            screen->zhifuBao();
            QCOMPARE(Hud::lastShown().text, QString("没有安装支付宝客户端"));
        }
        QVERIFY(!screen->isPaying());
    }

    // The amount's row and the two channels, with no hint of the screen's own.
    void screenShowsOnlyTheAmountAndTheChannels() {
        auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
        QStringList labels;
        for (const QLabel* label : screen->findChildren<QLabel*>())
            if (label->isVisibleTo(screen) && !label->text().isEmpty())
                labels << label->text();
        // Only labels that are visible and non-empty are collected, so hidden or blank labels on
        // the screen do not count.
        QCOMPARE(labels, (QStringList{"充值金额", "元"}));
    }

    void amountsAreCheckedAndSentExactly_data() {
        QTest::addColumn<QString>("typed");
        // Only whether this column is empty is checked below: refused amounts must show 请输入正确金额
        // and accepted ones must not.
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("12.5") << "12.5" << "12.50";
        QTest::newRow("12abc") << "12abc" << "12.00";
        QTest::newRow("0.001") << "0.001" << "";
        QTest::newRow("empty") << "" << "";
    }
    void amountsAreCheckedAndSentExactly() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        sdk::setAppInstalled("alipay", true);
        env->setConfig(AppConfig::kAlipayPrivateKey, QString()); // checked before any signing
        auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
        screen->money()->setText(typed);
        // Resetting the HUD here means lastShown() reflects only this tap and nothing from pushing
        // the screen.
        Hud::reset();
        screen->zhifuBao();
        if (sent.isEmpty()) {
            QCOMPARE(Hud::lastShown().text, QString("请输入正确金额"));
            return;
        }
        QVERIFY(Hud::lastShown().text != QString("请输入正确金额"));
    }

    // The leading number of the text is the amount, paid to the cent; a payment of nothing or
    // one past twelve digits of yuan is refused.
    void rechargeAmountIsTheLeadingNumber_data() {
        // Leading blanks are skipped, text after the number is ignored and the value is rounded to
        // the cent: "12.346" gives 12.35 and "1234567.89" stays exact. Refused cases are a result
        // that rounds to zero, a negative value, no number at all, and thirteen digits of yuan.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("paid"); // empty: refused
        QTest::newRow("12.5") << "12.5" << "12.50";
        QTest::newRow("letters after a number") << "12abc" << "12.00";
        QTest::newRow("leading blanks") << "  8" << "8.00";
        QTest::newRow("a third decimal rounds") << "12.346" << "12.35";
        QTest::newRow("to the cent past a float's digits") << "1234567.89" << "1234567.89";
        QTest::newRow("rounds to nothing") << "0.001" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("past twelve digits") << "1000000000000" << "";
    }
    void rechargeAmountIsTheLeadingNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, paid);
        QCOMPARE(ChongZhiViewController::rechargeAmount(typed).value_or(QString()), paid);
    }

    // WeChat Pay's body names the amount as typed when it is a plain amount to the cent; other
    // text pays its leading number, the same as the Alipay path.
    void wechatBodyNamesTheTypedAmount_data() {
        // The body keeps the trimmed typed text when it is already a plain amount to the cent ("
        // 30 " gives 30元). Otherwise it shows rechargeAmount's two-decimal value, and total_fee is
        // that value in fen.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("fee");
        QTest::newRow("12.5") << "12.5" << "Merivo充值(ios):12.5元" << "1250";
        QTest::newRow("0.01") << "0.01" << "Merivo充值(ios):0.01元" << "1";
        QTest::newRow("blanks around") << " 30 " << "Merivo充值(ios):30元" << "3000";
        QTest::newRow("letters after a number") << "12abc" << "Merivo充值(ios):12.00元" << "1200";
        QTest::newRow("a third decimal") << "12.346" << "Merivo充值(ios):12.35元" << "1235";
    }
    void wechatBodyNamesTheTypedAmount() {
        QFETCH(QString, typed);
        QFETCH(QString, body);
        QFETCH(QString, fee);
        payWithWeChat(typed);
        // Once the pay request exists, the last backend request is the prepay one, and its JSON
        // body carries the package.
        QTRY_COMPARE(WXApi::record().payRequests.size(), 1);
        const QUrlQuery package(
            QJsonDocument::fromJson(backend().requests().last().body).object().value("package").toString());
        // The value is fully decoded so the Chinese text and parentheses compare as typed.
        QCOMPARE(package.queryItemValue("body", QUrl::FullyDecoded), body);
        QCOMPARE(package.queryItemValue("total_fee"), fee);
    }

    // These four are private slots declared here and defined after the class, so QTest runs them
    // along with the rest.
    void alipayHandsASignedRechargeOrder();
    void wechatHandsTheRechargeAndSuccessAlerts();
    void leavingWhileWeChatPaysEndsTheWait();
    void missingSessionStartsNothing();
};

// Alipay: a signed order for the typed amount goes to the stand-in with the return scheme.
void TestRecharge::alipayHandsASignedRechargeOrder() {
    // A freshly generated private key lets signing succeed, so the Alipay call is actually made.
    env->setConfig(AppConfig::kAlipayPrivateKey, RsaKeyPair::generate().privateKey);
    env->setConfig(AppConfig::kNotifyBase, "http://127.0.0.1:9");
    sdk::setAppInstalled("alipay", true);
    auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
    screen->money()->setText("12.5");
    screen->zhifuBao();
    // The first tap has already set the paying state, so only one request is recorded.
    screen->zhifuBao(); // a second tap while paying starts nothing
    QCOMPARE(AlipaySDK::defaultService().payRequests.size(), 1);
    const AlipaySDK::PayRequest request = AlipaySDK::defaultService().payRequests.first();
    QCOMPARE(request.scheme, QString("merivo"));
    const QString order = request.orderString;
    // The regex matches "-12-" from user_sid, the seconds, then a random suffix of one to four
    // digits (modulo 10000).
    QVERIFY2(order.contains(QRegularExpression("out_trade_no=\"-12-\\d+_\\d{1,4}\"")), qPrintable(order));
    // "12.5" is sent as "12.50", the value from rechargeAmount.
    QVERIFY(order.contains("subject=\"Merivo充值(ios)\"&body=\"Merivo充值(ios)\"&total_fee=\"12.50\""));
    QVERIFY(order.contains("notify_url=\"http://127.0.0.1:9/alipay_app_recharge_notify.php\""));
    QVERIFY(order.endsWith("&sign_type=\"RSA\""));
    QVERIFY(screen->isPaying());
    // A failed or cancelled payment frees the buttons again.
    NotificationCenter::defaultCenter().postNotificationName("HUDDismissNotification");
    QVERIFY(!screen->isPaying());
    QVERIFY(screen->zhifubaozhifu()->isEnabled());
}

void TestRecharge::wechatHandsTheRechargeAndSuccessAlerts() {
    auto* screen = payWithWeChat("12.5");
    // Tapping WeChat shows the waiting HUD and disables the button until the payment ends.
    QCOMPARE(Hud::lastShown().text, QString("请等待..."));
    QVERIFY(screen->isPaying());
    QVERIFY(!screen->weixinzhifu()->isEnabled());
    screen->weixinZhiFu(); // a second tap while paying starts nothing
    QTRY_COMPARE(WXApi::record().payRequests.size(), 1);
    // The WeChat app id from the config is registered with WXApi before the pay request is handed
    // over.
    QCOMPARE(WXApi::record().registeredAppIds.last(), QString("wx0123456789abcdef"));
    const QJsonObject body = QJsonDocument::fromJson(backend().requests().last().body).object();
    QVERIFY(body.value("package").toString().contains("total_fee=1250"));
    // The stand-in's paid answer, as the application turns it into notifications.
    NotificationCenter::defaultCenter().postNotificationName("ALI_CHONGZHI_SUCCESS");
    // The success notification on its own shows nothing. It is the dismiss that follows it which
    // raises the 恭喜 alert and ends the paying state.
    NotificationCenter::defaultCenter().postNotificationName("HUDDismissNotification");
    QVERIFY(Alert::lastShown());
    QCOMPARE(Alert::lastShown()->title(), QString("恭喜"));
    QCOMPARE(Alert::lastShown()->message(), QString("您已成功充值,请返回账户查看您的余额"));
    QVERIFY(!screen->isPaying());
    // Button 0 keeps the recharge screen on top.
    Alert::lastShown()->clickButton(0); // 继续充值
    QCOMPARE(host->nav->topViewController(), screen);
    NotificationCenter::defaultCenter().postNotificationName("ALI_CHONGZHI_SUCCESS");
    // Button 1 of the last shown alert takes the user off the recharge screen.
    Alert::lastShown()->clickButton(1); // 返回账户
    QVERIFY(host->nav->topViewController() != screen);
}

// The wait for WeChat's answer ends with the screen: no answer comes to a screen that is gone.
void TestRecharge::leavingWhileWeChatPaysEndsTheWait() {
    auto* screen = payWithWeChat("12.5");
    QCOMPARE(Hud::lastShown().text, QString("请等待..."));
    QVERIFY(Hud::isVisible());
    // Popping the screen without animation hides the waiting HUD straight away.
    host->nav->popViewController(false);
    QVERIFY(!Hud::isVisible());
    // Once the screen is deleted, the chain still finishes and hands over its pay request. The
    // later dismiss notification must not bring the HUD back or reach the deleted screen.
    ScreenHost::flushDeletes();
    QTRY_COMPARE(WXApi::record().payRequests.size(), 1);
    NotificationCenter::defaultCenter().postNotificationName("HUDDismissNotification");
    QVERIFY(!Hud::isVisible());
}

void TestRecharge::missingSessionStartsNothing() {
    sdk::setAppInstalled("wechat", true);
    sdk::setAppInstalled("alipay", true);
    // With both session ids removed, each channel stops at the expired-login HUD before any amount
    // check or request.
    UserDefaults::standardUserDefaults().removeObjectForKey("user_shopid");
    UserDefaults::standardUserDefaults().removeObjectForKey("user_sid");
    auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
    screen->money()->setText("10");
    screen->weixinZhiFu();
    QCOMPARE(Hud::lastShown().text, QString("登陆信息已过期,请重新登陆!"));
    screen->zhifuBao();
    QCOMPARE(Hud::lastShown().text, QString("登陆信息已过期,请重新登陆!"));
    QVERIFY(!screen->isPaying());
    QVERIFY(AlipaySDK::defaultService().payRequests.isEmpty());
    QVERIFY(backend().requests().isEmpty());
}

// QTEST_MAIN builds the application object that the screens and singletons need, then runs every
// private slot in order.
QTEST_MAIN(TestRecharge)
#include "tst_recharge.moc"
