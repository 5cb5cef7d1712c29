// The money screens against the real demo back-end, signed in as the demo seller: a card is
// bound, the pay password set with the code the demo "texts", money withdrawn (balance and
// records follow; a reused code and a wrong pay password are refused), the pay password
// changed, and a recharge paid through the Alipay stand-in is booked once from its signed
// notice, one through WeChat Pay when the stand-in confirms it to the demo's open API, and one
// the balance has no room for is refused before it is paid.
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "finance/AppScenes.h"
#include "finance/BindCardViewController.h"
#include "finance/ChongZhiViewController.h"
#include "finance/FinanceScenes.h"
#include "finance/ReviseCodeViewController.h"
#include "finance/SettingCodeViewController.h"
#include "finance/SpapplyCashController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "support/DemoPayingSeller.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <memory>

constexpr int kMoneyWait = DemoPayingSeller::kWait;

class TestE2eMoney : public QObject {
    Q_OBJECT
    DemoPayingSeller m_seller{QStringLiteral("money-pass-5")};
    std::unique_ptr<ScreenHost> host;

    QJsonObject ask(DemoPayingSeller::Post post, const QVariantMap& params) { return m_seller.ask(post, params); }
    QString balance() { return m_seller.balance(); }
    // The code the demo "texted" for this purpose.
    QString smsCode(const QString& type) {
        return m_seller.demo.waitForLine(QRegularExpression(QStringLiteral("SMS code for 13800138000 \\(type %1\\): (\\d+)").arg(type)));
    }
    void refreshUserInfo() {
        const QJsonObject info = ask(&NetApi::postUserinfo, {}).value("data").toObject();
        NetApi::defaultNetApi().setBank(info.value("bank"));
        NetApi::defaultNetApi().setTixianCode(info.value("is_set_pay"));
    }
    template <class T> T* top() const { return qobject_cast<T*>(host->nav->topViewController()); }
    // The recharge screen asks WeChat Pay, through the stand-in, for `amount`.
    void rechargeThroughWeChat(const QString& amount) {
        QVERIFY(m_seller.demo.useWeChatPay(*m_seller.env));
        const QJsonObject login = ask(&NetApi::postUserinfo, {}); // the session is live
        QCOMPARE(login.value("code").toInt(), 0);
        UserDefaults::standardUserDefaults().setObject(QJsonValue(m_seller.merchantId.toString()), "user_shopid");
        sdk::setAppInstalled("wechat", true);
        WXApi::reset();
        auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
        screen->money()->setText(amount);
        screen->weixinZhiFu();
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_seller.start(), qPrintable(m_seller.demo.error()));
        ScreenHost::main()->clear();
        registerAppScenes();
    }
    void cleanupTestCase() { QVERIFY(m_seller.demo.stop()); }
    void init() {
        const Outcome login = m_seller.signIn();
        QCOMPARE(login.reply.value("code").toInt(), 0);
        NetApi::defaultNetApi().setMobile("13800138000");
        NetApi::defaultNetApi().setUser_name(m_seller.demo.seller());
        host = std::make_unique<ScreenHost>();
        Alert::clearShown();
    }
    void cleanup() {
        DemoPayingSeller::stopRequests();
        host.reset();
        m_seller.signOut();
    }

    // One walk: each step needs the one before (an account to withdraw to, a pay password).
    void bindSetWithdrawChange() {
        // ---- bind a card
        const int before = ask(&NetApi::postAccountlist, {{"bank_type", "1"}}).value("data").toArray().size();
        auto* bind = host->push<BindCardViewController>(FinanceScenes::kBindCard);
        QTRY_VERIFY_WITH_TIMEOUT(bind->card_from()->isEnabled(), kMoneyWait);
        QCOMPARE(bind->card_from()->text(), QString("中国工商银行"));
        bind->card_host()->setText("王小明");
        bind->card_num()->setText("6217000010001234567");
        bind->submit();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "绑定成功"), kMoneyWait);
        const QJsonArray cards = ask(&NetApi::postAccountlist, {{"bank_type", "1"}}).value("data").toArray();
        QCOMPARE(cards.size(), before + 1);
        QCOMPARE(cards.last()[u"card_no"].toString(), QString("**** **** **** 4567")); // as banks show it
        QCOMPARE(cards.last()[u"bank_name"].toString(), QString("中国工商银行"));
        refreshUserInfo();
        QCOMPARE(NetApi::defaultNetApi().bank().toString(), QString::number(before + 2)); // and the Alipay account
        // The demo seller starts with a pay password; setting it anew replaces it.
        QCOMPARE(NetApi::defaultNetApi().tixianCode().toString(), QString("1"));
        // A card number of letters is refused by the demo.
        const QJsonObject refused = ask(&NetApi::postBindingcard, {{"bank_type", "1"}, {"card_no", "abc"},
                                                                  {"card_name", "王"}, {"bank_id", "1"}});
        QCOMPARE(refused.value("code").toInt(), 1);

        // ---- set the pay password with the texted code
        host->nav->popToRootViewController(false);
        auto* set = host->push<SettingCodeViewController>(FinanceScenes::kSetPayPassword);
        set->check_button()->click();
        const QString setCode = smsCode("2");
        QVERIFY(!setCode.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "验证码已成功发送"), kMoneyWait);
        set->check_f()->setText(setCode);
        set->theNew_pass()->setText("pay-123456");
        set->queren_pass()->setText("pay-123456");
        set->submit();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "密码设置成功"), kMoneyWait);
        refreshUserInfo();
        QCOMPARE(NetApi::defaultNetApi().tixianCode().toString(), QString("1"));

        // ---- withdraw
        const QString start = balance();
        host->nav->popToRootViewController(false);
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw, {{"moneyMax", start}});
        cash->selectBank(BankInfo::setDataSource(QJsonObject{{"data", cards}}).last());
        Hud::reset(); // the pay password's "验证码已成功发送" must not answer for this one
        cash->check_B()->click();
        const QString cashCode = smsCode("11");
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "验证码已成功发送"), kMoneyWait);
        // A wrong pay password is refused and spends nothing.
        cash->checkF()->setText(cashCode);
        cash->passWord()->setText("wrong-pass");
        cash->moneyField()->setText("10");
        cash->doneToDo();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Error, "支付密码错误"), kMoneyWait);
        QCOMPARE(balance(), start);
        cash->passWord()->setText("pay-123456");
        cash->doneToDo();
        QTRY_VERIFY_WITH_TIMEOUT(Alert::lastShown() && Alert::lastShown()->title() == QString("恭喜"), kMoneyWait);
        const qint64 startCents = qRound64(start.toDouble() * 100);
        QCOMPARE(balance(), QString::asprintf("%.2f", double(startCents - 1000) / 100.0));
        const QJsonArray records = ask(&NetApi::postAccountinfo, {{"page", "1"}, {"per_num", "20"}, {"outin", "2"}})
                                       .value("data").toArray();
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.first()[u"account"].toString(), QString("-10.00"));
        // The same code again is refused: the demo spent it.
        const QJsonObject reused = ask(&NetApi::postSpapplyCash, {{"money", "1.00"}, {"merchant_message", "x"},
                                                                  {"pay_pwd", "pay-123456"},
                                                                  {"id", cards.last()[u"id"].toString()},
                                                                  {"sms_code", cashCode}});
        QCOMPARE(reused.value("code").toInt(), 1);
        QCOMPARE(balance(), QString::asprintf("%.2f", double(startCents - 1000) / 100.0));

        // ---- change the pay password
        Alert::lastShown()->clickButton(1);
        host->nav->popToRootViewController(false);
        auto* change = host->push<ReviseCodeViewController>(FinanceScenes::kFixPayPassword);
        change->theOld_passWord()->setText("pay-123456");
        change->theNew_passWord()->setText("pay-654321");
        change->quren_passWord()->setText("pay-654321");
        change->submit();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "密码修改成功"), kMoneyWait);
        const QJsonObject old = ask(&NetApi::postSetingShopping, {{"old_pay_password", "pay-123456"},
                                                                 {"new_pay_password", "pay-000000"}});
        QCOMPARE(old.value("code").toInt(), 1);
    }

    void payPasswordIsOnlyTheSessionUsers() {
        // Setting it for someone else, or without a session, is refused.
        const QJsonObject other = ask(&NetApi::bindRepass, {{"login_name", "13900139000"},
                                                           {"new_pay_password", "abcdef"}, {"sms_code", "1"}});
        QCOMPARE(other.value("code").toInt(), 1);
        const QJsonObject open = ask(&NetApi::postModifyMiMa, {{"login_name", m_seller.demo.seller()},
                                                              {"new_pay_password", "abcdef"}, {"sms_code", "1"}});
        QCOMPARE(open.value("code").toInt(), 1);
        // A signed code request names the session user's own mobile only.
        const Outcome sms = completed([&](NetApi::Complete done) {
            NetApi::defaultNetApi().postMsgindex({{"mobile", "13900139000"}, {"msg_type", "11"}}, true, std::move(done));
        }, kMoneyWait);
        QCOMPARE(sms.reply.value("code").toInt(), 1);
    }

    void alipayRechargeIsBookedOnce() {
        RsaKeyPair merchant;
        QVERIFY(m_seller.useAlipay(merchant));
        AlipaySDK& alipay = AlipaySDK::defaultService();
        const QString start = balance();
        auto* screen = host->push<ChongZhiViewController>(FinanceScenes::kRecharge);
        screen->money()->setText("25.5");
        screen->zhifuBao();
        QCOMPARE(alipay.payRequests.size(), 1);
        alipay.answerPay(9000);
        const qint64 startCents = qRound64(start.toDouble() * 100);
        const QString expected = QString::asprintf("%.2f", double(startCents + 2550) / 100.0);
        QTRY_COMPARE_WITH_TIMEOUT(balance(), expected, kMoneyWait);
        // Told again, it is not booked twice; a notice signed by another key is refused.
        alipay.answerPay(9000);
        DemoPayingSeller::signAlipayResultsWith(merchant.privateKey);
        alipay.answerPay(9000);
        QTest::qWait(500);
        QCOMPARE(balance(), expected);
        alipay.reset();
    }

    void wechatRechargeIsBookedOnConfirmation() {
        const QString start = balance();
        rechargeThroughWeChat("8.8");
        QTRY_COMPARE_WITH_TIMEOUT(WXApi::record().payRequests.size(), 1, kMoneyWait);
        QVERIFY(!WXApi::record().payRequests.first().prepayId.isEmpty());
        WXApi::answerPay(WXApi::WXSuccess);
        const qint64 startCents = qRound64(start.toDouble() * 100);
        QTRY_COMPARE_WITH_TIMEOUT(balance(), QString::asprintf("%.2f", double(startCents + 880) / 100.0), kMoneyWait);
    }

    // A recharge that would take the balance past the demo's amount limit (999999999.99) is
    // refused when its prepay order is asked for, before the stand-in is asked to pay it.
    void wechatRechargePastTheAmountLimitIsRefusedBeforePaying() {
        const QString start = balance();
        rechargeThroughWeChat("999999999.99");
        QTRY_VERIFY_WITH_TIMEOUT(Alert::lastShown(), kMoneyWait);
        QCOMPARE(Alert::lastShown()->message(), QStringLiteral("errcode: 49007, errmsg:total_fee over the amount limit"));
        QCOMPARE(WXApi::record().payRequests.size(), 0);
        QCOMPARE(balance(), start);
    }
};

QTEST_MAIN(TestE2eMoney)
#include "tst_e2e_money.moc"
