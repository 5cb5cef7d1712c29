// Paying placed orders against the real demo back-end, signed in as the demo seller: one from
// the balance with the pay password (a wrong one refused first; the order then reads paid and
// the balance is lower by its amount, and paying it again is refused), one through WeChat Pay
// (the demo's open API accepts the token and the prepay order, the stand-in's paid answer
// shows the paid panel and the demo books the order paid once), and one placed through the
// quick order, which leads straight to its payment.
#include "account/ScreenHost.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "customers/SelectKehuViewController.h"
#include "finance/AppScenes.h"
#include "orders/KuaiSuXiaDanController.h"
#include "orders/ProductView.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/SelectViewController.h"
#include "orders/XianShiController.h"
#include "orders/XiaDanScuessController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WXPayClient.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/SemiModalSheet.h"
#include "support/DemoPayingSeller.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <memory>

// The wait is taken from DemoPayingSeller, so these checks allow the same time as the helper's own
// requests.
constexpr int kPaymentsWait = DemoPayingSeller::kWait;

class TestE2ePayments : public QObject {
    Q_OBJECT
    DemoPayingSeller m_seller{QStringLiteral("pay-e2e-7")};
    std::unique_ptr<ScreenHost> host;
    // Made in init and reset at the end of cleanup, after every handler that holds its raw pointer
    // has been cleared.
    std::unique_ptr<AppDelegate> delegate;

    QJsonObject ask(DemoPayingSeller::Post post, const QVariantMap& params) { return m_seller.ask(post, params); }
    // The balance in whole cents, so "100.10" gives 10010 and comparisons avoid floating-point
    // error.
    qint64 balanceCents() { return qRound64(m_seller.balance().toDouble() * 100); }
    QJsonObject detail(const QString& sn) {
        return ask(&NetApi::postOrderdetail, {{"order_sn", sn}}).value("data").toObject();
    }
    // Pushes the placed-order scene with the order number as its order_id parameter, then waits
    // for it to load.
    XiaDanScuessController* open(const QString& sn) {
        return loaded(host->push<XiaDanScuessController>(QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder),
                                                         {{"order_id", sn}}));
    }
    // Loaded means the scroll view is visible and the balance label has text; the checks sit in a
    // void lambda so QVERIFY can return, and the pointer comes back either way.
    XiaDanScuessController* loaded(XiaDanScuessController* s) {
        [&] {
            QVERIFY(s);
            QTRY_VERIFY_WITH_TIMEOUT(s->scrollview()->isVisible(), kPaymentsWait);
            QTRY_VERIFY_WITH_TIMEOUT(!s->yue_label->text().isEmpty(), kPaymentsWait);
        }();
        return s;
    }
    // Starts a balance payment, waits for the alert with tag 111, types the password into its
    // field and clicks button 1.
    void payWith(XiaDanScuessController* s, const QString& password) {
        s->yePay();
        QTRY_VERIFY_WITH_TIMEOUT(Alert::lastShown() && Alert::lastShown()->tag() == 111, kPaymentsWait);
        Alert::lastShown()->setTextFieldText(password);
        Alert::lastShown()->clickButton(1);
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_seller.start(), qPrintable(m_seller.demo.error()));
        // The balance test needs a pay password from the demo; the scenes are registered once for
        // the whole case.
        QVERIFY(!m_seller.demo.payPassword().isEmpty());
        ScreenHost::main()->clear();
        registerAppScenes();
    }
    void cleanupTestCase() { QVERIFY(m_seller.demo.stop()); }
    void init() {
        const Outcome login = m_seller.signIn();
        QCOMPARE(login.reply.value("code").toInt(), 0);
        const QJsonObject info = ask(&NetApi::postUserinfo, {}).value("data").toObject();
        // is_set_pay from the user info becomes the client's tixianCode; paidFromTheBalance
        // expects it to read "1".
        NetApi::defaultNetApi().setTixianCode(info.value("is_set_pay"));
        // The application's URL entry, as a launched app has it: the stand-ins answer through it.
        delegate = std::make_unique<AppDelegate>();
        Application::sharedApplication().setDelegate(delegate.get());
        // The recharge flag is read from the delegate each time it is asked, so setIsChongZhi
        // later in a test takes effect.
        WXPayClient::shareInstance().setRechargeFlag([d = delegate.get()] { return d->isChongZhi(); });
        // Return URLs from the payment SDKs go to the delegate's applicationOpenURL, with an empty
        // annotation.
        sdk::setReturnHandler([d = delegate.get()](const QUrl& url, const QString& source) {
            return d->applicationOpenURL(url, source, QVariant());
        });
        host = std::make_unique<ScreenHost>();
        Alert::clearShown();
    }
    void cleanup() {
        // Requests are stopped before the screens are destroyed, and the SDK handlers are cleared
        // before the delegate whose pointer they capture is reset.
        DemoPayingSeller::stopRequests();
        host.reset();
        sdk::setReturnHandler(nullptr);
        WXPayClient::shareInstance().setRechargeFlag({});
        Application::sharedApplication().setDelegate(nullptr);
        delegate.reset();
        m_seller.signOut();
    }

    // Each test pays a different sample order, because the demo runs once for the whole case and a
    // paid order stays paid.
    void paidFromTheBalance() {
        const QString sn = QStringLiteral("MP202600002");
        QCOMPARE(NetApi::defaultNetApi().tixianCode().toString(), QString("1"));
        const QJsonObject before = detail(sn);
        QCOMPARE(before.value("pay_status").toString(), QString("未支付"));
        // The order amount in cents, so "58.00" gives 5800; it must be positive and covered by the
        // balance.
        const qint64 amount = qRound64(before.value("order_amount").toString().toDouble() * 100);
        QVERIFY(amount > 0);
        const qint64 start = balanceCents();
        QVERIFY2(start >= amount, "the demo seller's balance covers the sample order");

        auto* s = open(sn);
        QCOMPARE(s->order_price->text(), before.value("order_amount").toString());
        // A wrong pay password is refused and spends nothing.
        payWith(s, "not-the-password");
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Error, "支付密码错误"), kPaymentsWait);
        // The screen must be idle again before the right password is tried.
        QTRY_VERIFY_WITH_TIMEOUT(!s->isBusy(), kPaymentsWait);
        QCOMPARE(balanceCents(), start);

        payWith(s, m_seller.demo.payPassword());
        QTRY_VERIFY_WITH_TIMEOUT(s->zhiFuView()->isVisible(), kPaymentsWait);
        QCOMPARE(s->order_num_zhifu->text(), QStringLiteral("订单号:%1").arg(sn));
        QCOMPARE(detail(sn).value("pay_status").toString(), QString("已支付"));
        QCOMPARE(balanceCents(), start - amount);

        // Paid now: the screen stops there, and the demo refuses a second payment.
        Hud::reset();
        // The hud history was reset first, so only a hud shown by this second attempt can satisfy
        // the check.
        s->yePay();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Error, "订单已支付!"), kPaymentsWait);
        // The same payment is sent straight to the server, past the screen; it must answer code 1
        // and leave the balance as it was.
        const QJsonObject again = ask(&NetApi::postSpOrderPay,
                                      {{"order_sn", sn}, {"pay_pwd", m_seller.demo.payPassword()},
                                       {"pay_type_string", QString::fromLatin1(XiaDanScuessController::payTypeString(
                                                               before.value("order_amount").toString()))}});
        QCOMPARE(again.value("code").toInt(), 1);
        QCOMPARE(balanceCents(), start - amount);
    }

    void paidThroughWeChat() {
        // The demo is switched to WeChat Pay, WeChat is reported as installed, and WXApi is reset
        // and registered with the configured app id before the screen opens.
        QVERIFY(m_seller.demo.useWeChatPay(*m_seller.env));
        sdk::setAppInstalled("wechat", true);
        WXApi::reset();
        WXApi::registerApp(AppConfig::instance().string(QLatin1String(AppConfig::kWeChatAppId)));

        const QString sn = QStringLiteral("MP202600003");
        const qint64 start = balanceCents();
        auto* s = open(sn);
        delegate->setIsChongZhi(true); // an abandoned recharge does not make this one
        s->WxPay();
        // Exactly one pay request, carrying a prepay id, must reach WXApi, and the screen stays
        // busy until it is answered.
        QTRY_COMPARE_WITH_TIMEOUT(WXApi::record().payRequests.size(), 1, kPaymentsWait);
        QVERIFY(!WXApi::record().payRequests.first().prepayId.isEmpty());
        QVERIFY(!Alert::lastShown()); // token and prepay accepted
        QVERIFY(s->isBusy());
        WXApi::answerPay(WXApi::WXSuccess);
        QTRY_VERIFY_WITH_TIMEOUT(s->zhiFuView()->isVisible(), kPaymentsWait);
        QVERIFY(!s->isBusy());
        // QTRY, because the booking may reach the server after the paid panel is already shown.
        QTRY_COMPARE_WITH_TIMEOUT(detail(sn).value("pay_status").toString(), QString("已支付"), kPaymentsWait);
        QCOMPARE(detail(sn).value("pay_type").toString(), QString("微信支付"));
        QCOMPARE(balanceCents(), start); // paid by WeChat, not from the balance
    }

    void paidThroughAlipay() {
        RsaKeyPair merchant;
        // The demo is set up for Alipay with a fresh merchant key pair.
        QVERIFY(m_seller.useAlipay(merchant));
        AlipaySDK& alipay = AlipaySDK::defaultService();

        const QString sn = QStringLiteral("MP202600004");
        const qint64 start = balanceCents();
        auto* s = open(sn);
        s->Alipay();
        QTRY_COMPARE_WITH_TIMEOUT(alipay.payRequests.size(), 1, kPaymentsWait);
        // The answer 9000 goes to the one pay request; both the server record and the paid panel
        // must follow, with the balance unchanged.
        alipay.answerPay(9000);
        // The demo books the service's signed notice; the signed result shows the panel.
        QTRY_COMPARE_WITH_TIMEOUT(detail(sn).value("pay_status").toString(), QString("已支付"), kPaymentsWait);
        QCOMPARE(detail(sn).value("pay_type").toString(), QString("支付宝支付"));
        QTRY_VERIFY_WITH_TIMEOUT(s->zhiFuView()->isVisible(), kPaymentsWait);
        QCOMPARE(balanceCents(), start);
        alipay.reset();
    }

    void placedThenPaid() {
        // The merchant id is stored under user_shopid and the cart is emptied before the quick
        // order opens.
        UserDefaults::standardUserDefaults().setObject(m_seller.merchantId, "user_shopid");
        ShopCar::defaultShopCar().shopCarArray().clear();
        auto* order = host->push<KuaiSuXiaDanController>(QLatin1String(KuaiSuXiaDanController::kScene));
        order->headview()->addButton()->click();
        auto* picker = qobject_cast<SelectViewController*>(host->nav->topViewController());
        QVERIFY(picker);
        QTRY_VERIFY_WITH_TIMEOUT(!picker->pager().isLoading() && !picker->dataSource().isEmpty(), kPaymentsWait);
        picker->didSelectRow(picker->tableView(), {0, 0});
        // Null when no sheet was shown, so the QVERIFY fails instead of dereferencing a missing
        // sheet.
        auto* spec = SemiModalSheet::lastShown() ? qobject_cast<XianShiController*>(SemiModalSheet::lastShown()->sheetController())
                                                 : nullptr;
        QVERIFY(spec);
        QTRY_VERIFY_WITH_TIMEOUT(spec->addStock().has_value(), kPaymentsWait);
        spec->goshop();
        QTRY_VERIFY(Alert::lastShown() && Alert::lastShown()->message().contains("是否继续添加"));
        // Button 0 on the "continue adding" alert returns to the quick order with one line in the
        // cart.
        Alert::lastShown()->clickButton(0); // "完成下单"
        QTRY_COMPARE(host->nav->topViewController(), order);
        QTRY_VERIFY_WITH_TIMEOUT(order->delivery().hasType(), kPaymentsWait);
        order->addressButton()->click();
        auto* customers = qobject_cast<SelectKehuViewController*>(host->nav->topViewController());
        QVERIFY(customers);
        QTRY_VERIFY_WITH_TIMEOUT(!customers->dataSouce().isEmpty(), kPaymentsWait);
        customers->didSelectRow(customers->tableView(), {0, 0});
        QTRY_COMPARE(host->nav->topViewController(), order);
        order->kuaisuxiadan();

        // Placing leads to its payment.
        QTRY_VERIFY_WITH_TIMEOUT(host->nav->topViewController() != order, kPaymentsWait);
        // The top screen after placing must be the payment screen; a failed cast gives null, and
        // loaded's own check fails on it.
        auto* s = loaded(qobject_cast<XiaDanScuessController*>(host->nav->topViewController()));
        QVERIFY(s);
        const QString sn = s->order_id();
        QVERIFY(!sn.isEmpty());
        // The screen's order must carry the same number as its order_id, and its price sets the
        // amount the balance has to drop by.
        QCOMPARE(s->order().orderSn, sn);
        const qint64 amount = qRound64(s->order().price.toDouble() * 100);
        const qint64 start = balanceCents();
        payWith(s, m_seller.demo.payPassword());
        QTRY_VERIFY_WITH_TIMEOUT(s->zhiFuView()->isVisible(), kPaymentsWait);
        QCOMPARE(detail(sn).value("pay_status").toString(), QString("已支付"));
        QCOMPARE(balanceCents(), start - amount);
        ShopCar::defaultShopCar().saveArchiver();
    }
};

// QTEST_MAIN creates the application and runs the private slots, calling init before and cleanup
// after each test.
QTEST_MAIN(TestE2ePayments)
#include "tst_e2e_payments.moc"
