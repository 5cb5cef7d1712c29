/*
 * Lets the seller type an amount and pay it through WeChat Pay or Alipay, each button enabled only
 * while its app is present and no payment is running. Each pay method validates the amount, checks
 * the stored identifier the trade needs, sets the paying state and the application's recharge
 * flag, then hands off to the payment SDK. The screen learns the outcome only from notifications:
 * "ALI_CHONGZHI_SUCCESS" shows the success alert and "HUDDismissNotification" just ends the wait;
 * both clear the paying state.
 */
#include "finance/ChongZhiViewController.h"

#include "core/AppDelegate.h"
#include "core/alipay/Order.h"
#include "core/alipay/RSADataSigner.h"
#include "finance/MoneyForm.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MoneyText.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WXPayClient.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

const QString kExpired = QStringLiteral("登陆信息已过期,请重新登陆!");
// Whether this URL can be opened tells whether the Alipay client is installed; it is checked for
// the button state and again before paying.
const QUrl kAlipayProbe(QStringLiteral("Alipay://location?id=1"));

QString stored(const char* key) {
    return ns::labelText(UserDefaults::standardUserDefaults().objectForKey(QLatin1String(key)));
}

QString config(const char* key) { return AppConfig::instance().string(QLatin1String(key)); }

// Without an application delegate the flag is simply not set.
void setRecharge(bool on) {
    if (AppDelegate* d = AppDelegate::shared())
        d->setIsChongZhi(on);
}

} // namespace

ChongZhiViewController::ChongZhiViewController(QWidget* parent) : ViewController(parent) {}

void ChongZhiViewController::viewDidLoad() {
    setTitle(QStringLiteral("充值"));
    QVBoxLayout* layout = MoneyForm::page(this);
    QFrame* moneyRow = MoneyForm::row(this, QStringLiteral("充值金额"));
    m_money = MoneyForm::field(moneyRow, QStringLiteral("请输入充值金额"));
    auto* yuan = new Label(QStringLiteral("元"), moneyRow);
    yuan->setStyleSheet(QStringLiteral("font-size: 15px; color: rgb(51,51,51);"));
    moneyRow->layout()->addWidget(yuan);
    layout->addWidget(moneyRow);
    layout->addSpacing(20);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(15, 0, 15, 0);
    buttons->setSpacing(15);
    m_weixin = MoneyForm::wideButton(QStringLiteral("微信支付"), this, QColor(9, 187, 7));
    m_alipay = MoneyForm::wideButton(QStringLiteral("支付宝支付"), this, QColor(0, 160, 233));
    buttons->addWidget(m_weixin);
    buttons->addWidget(m_alipay);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_weixin, &QPushButton::clicked, this, &ChongZhiViewController::weixinZhiFu);
    connect(m_alipay, &QPushButton::clicked, this, &ChongZhiViewController::zhifuBao);

    QPointer<ChongZhiViewController> self(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("ALI_CHONGZHI_SUCCESS"), [self](const Notification&) {
        if (self)
            self->WxChargeSucess();
    });
    center.addObserver(this, QStringLiteral("HUDDismissNotification"), [self](const Notification&) {
        if (self)
            self->hideHUD();
    });
}

void ChongZhiViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    refreshChannels();
}

// Runs on every appearance and whenever the paying state changes, so each button follows both app
// availability and m_paying; a missing app also greys out its button.
void ChongZhiViewController::refreshChannels() {
    const bool wechat = WXApi::isWXAppInstalled();
    const bool alipay = Application::sharedApplication().canOpenURL(kAlipayProbe);
    m_weixin->setEnabled(wechat && !m_paying);
    m_alipay->setEnabled(alipay && !m_paying);
    if (!wechat)
        MoneyForm::greyOut(m_weixin);
    if (!alipay)
        MoneyForm::greyOut(m_alipay);
}

void ChongZhiViewController::setPaying(bool paying) {
    m_paying = paying;
    refreshChannels();
}

QString ChongZhiViewController::getChargeOutTraeNum(const QString& userId, qint64 secs, quint32 random) {
    // Example: user "42", 1000 seconds and random 123456 give "-42-1000_3456"; only the last four
    // decimal digits of the random number are kept.
    return QStringLiteral("-%1-%2_%3").arg(userId).arg(secs).arg(random % 10000);
}

std::optional<QString> ChongZhiViewController::rechargeAmount(const QString& typed) {
    // Example: "12abc" reads as 12; "0", "-3" and text without a leading number fail, and the
    // negated test also refuses NaN.
    const double value = ns::doubleValue(typed);
    if (!(value > 0))
        return std::nullopt;
    // Formatted to two decimals before normalizing: 12.5 enters normalized as "12.50".
    return MoneyText::normalized(QString::asprintf("%.2f", value));
}

std::optional<QString> ChongZhiViewController::wechatPrice(const QString& typed) {
    const std::optional<QString> amount = rechargeAmount(typed);
    if (!amount)
        return std::nullopt;
    // A plain amount to the cent goes on as typed, so the payment's body reads what the seller
    // typed ("12.5元"); other text pays its leading number.
    const QString text = typed.trimmed();
    return WXPayClient::totalFee(text) ? text : *amount;
}

// On a bad amount it shows the error and returns nothing; on success the field loses focus before
// any payment starts.
std::optional<QString> ChongZhiViewController::checkedAmount() {
    const std::optional<QString> amount = rechargeAmount(m_money->text());
    if (!amount) {
        m_hud.showError(QStringLiteral("请输入正确金额"));
        return std::nullopt;
    }
    m_money->clearFocus();
    return amount;
}

void ChongZhiViewController::weixinZhiFu() {
    // A tap while a payment is running is ignored, whatever the button's enabled state.
    if (m_paying)
        return;
    const std::optional<QString> amount = checkedAmount();
    if (!amount)
        return;
    if (!WXApi::isWXAppInstalled()) {
        m_hud.showError(QStringLiteral("未安装微信"));
        return;
    }
    // The trade number names the seller's shop: without it the payment could not be booked.
    if (!WXPayClient::isSafeIdentifier(stored("user_shopid"))) {
        m_hud.showError(kExpired);
        return;
    }
    // Registered with the configured app id right before each payment.
    WXApi::registerApp(config(AppConfig::kWeChatAppId));
    m_hud.showWorking(QStringLiteral("请等待..."));
    setPaying(true);
    OrdersDemo order;
    // wechatPrice cannot refuse here: checkedAmount already accepted the same text through
    // rechargeAmount, which is wechatPrice's only test.
    order.price = *wechatPrice(m_money->text());
    order.isChongzhi = true;
    // The recharge flag is set before payProduct, so the payment's answer is treated as a
    // recharge.
    setRecharge(true);
    WXPayClient::shareInstance().payProduct(order);
}

void ChongZhiViewController::zhifuBao() {
    if (m_paying)
        return;
    const std::optional<QString> amount = checkedAmount();
    if (!amount)
        return;
    if (!Application::sharedApplication().canOpenURL(kAlipayProbe)) {
        m_hud.showError(QStringLiteral("没有安装支付宝客户端"));
        return;
    }
    const QString userId = stored("user_sid");
    if (!WXPayClient::isSafeIdentifier(userId)) {
        m_hud.showError(kExpired);
        return;
    }
    // The trade number combines the user id, the clock's seconds and a system random number.
    const Order order = Order::mobilePayment(
        getChargeOutTraeNum(userId, Clock::instance().secsSinceEpoch(), QRandomGenerator::system()->generate()),
        QStringLiteral("Merivo充值(ios)"), *amount, QStringLiteral("/alipay_app_recharge_notify.php"));
    const QString signedString = order.signedString(RSADataSignerWithPrivateKey(config(AppConfig::kAlipayPrivateKey)));
    // This returns before setPaying, so the buttons stay usable and the recharge flag stays unset.
    if (signedString.isNull())
        return; // cannot be signed: nothing starts
    setPaying(true);
    setRecharge(true);
    // The completion result is ignored; success arrives as the notification observed in
    // viewDidLoad.
    AlipaySDK::defaultService().payOrder(signedString, QStringLiteral("merivo"), [](const QVariantMap&) {});
}

void ChongZhiViewController::WxChargeSucess() {
    m_hud.dismiss();
    setPaying(false);
    QPointer<ChongZhiViewController> self(this);
    // Only index 1 ("返回账户") pops back, and only while the screen is still in a navigation stack;
    // the other choice keeps the screen for another recharge.
    Alert::showAlert(QStringLiteral("恭喜"), QStringLiteral("您已成功充值,请返回账户查看您的余额"),
                     QStringLiteral("继续充值"), {QStringLiteral("返回账户")}, [self](Alert*, int index) {
                         if (self && index == 1 && self->navigationController())
                             self->navigationController()->popViewController(true);
                     });
}

// Ends the wait without an alert and re-enables whichever buttons have their app.
void ChongZhiViewController::hideHUD() {
    m_hud.dismiss();
    setPaying(false);
}
