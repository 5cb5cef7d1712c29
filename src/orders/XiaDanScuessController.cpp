/*
 * Shows a placed order for confirmation and payment. Each appearance reads the order detail and
 * the account balance, fills the consignee, product and money blocks, and hides the pay channels
 * whose app is missing. Every pay button runs one action between begin() and end(), which guard
 * m_busy and disable the four buttons, and each action first rereads the order through readOrder;
 * it stops if that read fails or shows the order already paid. Balance payment checks the
 * pay-password setting and compares balance and amount in cents before it sends the password,
 * while WeChat and Alipay hand the order to their SDK and set m_awaiting. The two notification
 * observers read m_awaiting to decide whether to show the paid panel, which covers the page, and
 * whether to end the action.
 */
#include "orders/XiaDanScuessController.h"

#include "core/AppDelegate.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/alipay/Order.h"
#include "core/alipay/RSADataSigner.h"
#include "customers/SporderOperations.h"
#include "orders/OrderBlocks.h"
#include "orders/ProductListView.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WXPayClient.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/KeyboardManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shown for a missing consignee part and also used as a marker: textsFor and showPaidPanel find an
// incomplete consignee by comparing against this exact text, so changing it changes both.
const QString kUnfilled = QStringLiteral("未填写");
const QString kPaid = QStringLiteral("已支付");
// Only passed to canOpenURL, to tell whether the Alipay client is installed before the channel is
// offered or used.
const QUrl kAlipayProbe(QStringLiteral("Alipay://location?id=1"));
const QColor kText(51, 51, 51);
const QColor kGrey(102, 102, 102);
// Height of every button built by payButton, which includes the gift button on the paid panel.
constexpr int kChannelHeight = 44;

// Reads a string setting by key; used here for the WeChat app id and the Alipay private key.
QString config(const char* key) { return AppConfig::instance().string(QLatin1String(key)); }

// No characters, null or missing.
bool isEmptyValue(const QJsonValue& v) { return ns::labelText(v).isEmpty(); }

QString placedOrElse(const QJsonValue& v, const QString& standIn) {
    return isEmptyValue(v) ? standIn : ns::labelText(v);
}

// Cents of a decimal text of yuan, zero and a sign allowed.
std::optional<qint64> centsOf(const QString& text) {
    // Accepts an optional minus sign, 1 to 12 integer digits and at most two decimals after a
    // point, after trimming. "1,000", "+5", "1.234" and ".5" all give nullopt.
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d{1,12})(?:\\.(\\d{1,2}))?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The fraction is padded on the right to two digits, so "12.5" gives 1200 + 50 = 1250 and
    // "12.05" gives 1205. With no fraction the capture is empty and pads to "00", which adds 0.
    const qint64 cents = m.captured(2).toLongLong() * 100 + m.captured(3).leftJustified(2, QLatin1Char('0')).toLongLong();
    // The sign is applied once to the whole amount, so "-0.50" gives -50.
    return m.captured(1).isEmpty() ? cents : -cents;
}

// The style sheet sets text and background colours. A disabled button keeps its background but
// greys its text, and border adds a light one-pixel outline, which the white-background channels
// use.
QPushButton* payButton(const QString& title, const QColor& text, const QColor& background, bool border) {
    auto* b = new Button(title);
    b->setFixedHeight(kChannelHeight);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 5px; font-size: 16px;"
                                    " border: %3; }"
                                    " QPushButton:disabled { color: rgb(170,170,170); }")
                         .arg(ViewColors::css(text), ViewColors::css(background),
                              border ? QStringLiteral("1px solid rgb(200,200,200)") : QStringLiteral("none")));
    return b;
}

// Sets the app-wide recharge flag and does nothing when there is no shared delegate. Both SDK
// paths clear the flag before they hand off a payment.
void setRecharge(bool on) {
    if (AppDelegate* d = AppDelegate::shared())
        d->setIsChongZhi(on);
}

} // namespace

XiaDanScuessController::XiaDanScuessController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("订单确认"));
}

// ---- pure pieces --------------------------------------------------------------------------------

XiaDanScuessController::Texts XiaDanScuessController::textsFor(const SporderDetail& d) {
    Texts t;
    // The name gets its label prefix only when present; otherwise the bare unfilled marker is
    // shown, which addressComplete relies on.
    t.order_name = isEmptyValue(d.consignee) ? kUnfilled : QStringLiteral("收件人:") + ns::labelText(d.consignee);
    t.order_tele = placedOrElse(d.mobile, kUnfilled);
    // A null part counts as empty and adds nothing.
    const QString address = ns::labelText(d.province) + ns::labelText(d.city) + ns::labelText(d.district) +
                            ns::labelText(d.detail_address);
    // Emptiness is judged on the plain joined parts, so an address made only of empty or null
    // parts shows the unfilled marker. Otherwise each part goes through ns::isolated before
    // joining.
    t.order_address = address.isEmpty() ? kUnfilled
                                        : ns::isolated(ns::labelText(d.province)) + ns::isolated(ns::labelText(d.city)) +
                                              ns::isolated(ns::labelText(d.district)) +
                                              ns::isolated(ns::labelText(d.detail_address));
    t.yunfei = placedOrElse(d.express_fee, QStringLiteral("未设置"));
    t.kuaidi = placedOrElse(d.delivery_type_name, QStringLiteral("未设置"));
    t.order_price = placedOrElse(d.order_amount, QStringLiteral("未获取"));
    // True only when none of the three texts is the unfilled marker. For example, a detail with
    // consignee and mobile but no province, city, district or street gives false, and applyOrder
    // then shows the complete-address button.
    t.addressComplete = t.order_name != kUnfilled && t.order_tele != kUnfilled && t.order_address != kUnfilled;
    return t;
}

// Compares whole cents, so "10.5" and "10.50" are equal. The result is nullopt when the amount
// does not parse or is zero or negative, and a balance that does not parse counts as 0. For
// example, balance "20.00" and amount "25" give 2000 >= 2500, which is false.
std::optional<bool> XiaDanScuessController::balanceCovers(const QString& balance, const QString& amount) {
    const std::optional<qint64> due = centsOf(amount);
    if (!due || *due <= 0)
        return std::nullopt;
    return centsOf(balance).value_or(0) >= *due;
}

QByteArray XiaDanScuessController::payTypeString(const QString& amount) {
    // An object keyed "0" holds the amount, pay type id "1" and a description. The compact JSON is
    // Base64-encoded, which is ASCII and so fits the Latin-1 conversion in sendPayment.
    const QJsonObject pay{{QStringLiteral("0"), QJsonObject{{QStringLiteral("pay_amount"), amount},
                                                            {QStringLiteral("pay_type_id"), QStringLiteral("1")},
                                                            {QStringLiteral("other_pay_info"),
                                                             QStringLiteral("Merivo余额支付")}}}};
    return QJsonDocument(pay).toJson(QJsonDocument::Compact).toBase64();
}

QString XiaDanScuessController::profitText(const SporderDetail& d) {
    // Profit is selling_prices minus purchase_price as doubles, shown to two decimals with a yuan
    // sign; for example, 59.9 and 45 give "￥14.90".
    return QString::asprintf("￥%.2f", ns::doubleValue(d.selling_prices) - ns::doubleValue(d.purchase_price));
}

QString XiaDanScuessController::tradeNumber(const QString& orderId) {
    // Appends the current clock time to the second, so two attempts to pay the same order in
    // different seconds get different trade numbers.
    return QStringLiteral("%1-%2").arg(orderId, Clock::instance().now().toString(QStringLiteral("yyyyMMddHHmmss")));
}

// ---- lifecycle ----------------------------------------------------------------------------------

QWidget* XiaDanScuessController::scrollview() const { return m_scroll; }

void XiaDanScuessController::viewDidLoad() {
    // Turned back on in viewWillDisappear.
    KeyboardManager::sharedManager().setEnabled(false);
    const OrderBlocks::Page page = OrderBlocks::page(this, QMargins(0, 10, 0, 20));
    m_scroll = page.scroll;
    m_content = page.content;
    QVBoxLayout* column = page.column;

    // Consignee.
    const OrderBlocks::Consignee who = OrderBlocks::consignee(::Style::pink(), 0, 36, QSize(84, 28));
    order_name = who.name;
    order_tele = who.tele;
    order_address = who.address;
    buquandizhi = who.complete;
    column->addWidget(who.block);

    m_productView = new ProductListView;
    // Starts at zero height; applyOrder sets the height from the line count once an order reply
    // arrives.
    m_productView->setFixedHeight(0);
    column->addWidget(m_productView);

    // Delivery and money.
    QWidget* money = OrderBlocks::block();
    kuaidi = OrderBlocks::label(14, kText);
    yunfei = OrderBlocks::label(14, kText);
    order_price = OrderBlocks::label(15, ::Style::pink(), true);
    yue_label = OrderBlocks::label(14, kText);
    for (Label* value : {kuaidi, yunfei, order_price, yue_label})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OrderBlocks::addRow(money, QStringLiteral("配送方式"), kuaidi);
    OrderBlocks::addRow(money, QStringLiteral("运费"), yunfei);
    OrderBlocks::addRow(money, QStringLiteral("订单金额"), order_price);
    OrderBlocks::addRow(money, QStringLiteral("账户余额"), yue_label);
    column->addWidget(money);

    // The ways to pay.
    auto* channels = new QVBoxLayout;
    channels->setContentsMargins(15, 5, 15, 0);
    channels->setSpacing(12);
    yueZhiFu = payButton(QStringLiteral("余额支付"), Qt::white, ::Style::pink(), false);
    weiXinZhiFu = payButton(QStringLiteral("微信支付"), QColor(9, 187, 7), Qt::white, true);
    zhifubaoZhiFu = payButton(QStringLiteral("支付宝支付"), QColor(0, 160, 233), Qt::white, true);
    tongzhiZhiFu = payButton(QStringLiteral("找人代付"), Qt::white, QColor(255, 153, 0), false);
    for (QPushButton* b : {yueZhiFu, weiXinZhiFu, zhifubaoZhiFu, tongzhiZhiFu})
        channels->addWidget(b);
    column->addLayout(channels);
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    // Stays hidden until applyOrder has filled it from a successful order reply.
    m_scroll->hide();

    // The paid panel, over everything.
    m_zhiFuView = new QWidget(this);
    ViewColors::setBackgroundColor(m_zhiFuView, ::Style::groupedBackground());
    auto* panel = new QVBoxLayout(m_zhiFuView);
    panel->setContentsMargins(0, 30, 0, 20);
    panel->setSpacing(10);
    Label* done = OrderBlocks::label(22, ::Style::pink(), true);
    done->setText(QStringLiteral("✓ 支付成功"));
    done->setAlignment(Qt::AlignCenter);
    panel->addWidget(done);
    QWidget* facts = OrderBlocks::block();
    order_num_zhifu = OrderBlocks::label(15, kText);
    zhifu_price = OrderBlocks::label(15, ::Style::pink(), true);
    zhifu_shouyi = OrderBlocks::label(15, QColor(0, 122, 255), true);
    // The order number sits alone above the amount and profit rows.
    static_cast<QVBoxLayout*>(facts->layout())->addWidget(order_num_zhifu);
    zhifu_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zhifu_shouyi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OrderBlocks::addRow(facts, QStringLiteral("支付金额"), zhifu_price);
    OrderBlocks::addRow(facts, QStringLiteral("本单收益"), zhifu_shouyi);
    panel->addWidget(facts);
    notyView = OrderBlocks::label(14, kGrey);
    notyView->setWordWrap(true);
    notyView->setContentsMargins(15, 0, 15, 0);
    // This note and the gift button below are shown only when showPaidPanel finds the consignee
    // incomplete.
    notyView->setText(QStringLiteral("收货信息还不完整：把订单作为礼物送出，由收礼人填写收货地址。"));
    panel->addWidget(notyView);
    zhifu_fengxiang = payButton(QStringLiteral("送礼物"), Qt::white, ::Style::pink(), false);
    auto* giftRow = new QHBoxLayout;
    giftRow->setContentsMargins(15, 0, 15, 0);
    giftRow->addWidget(zhifu_fengxiang);
    panel->addLayout(giftRow);
    panel->addStretch(1);
    // Hidden until a payment is reported as done.
    m_zhiFuView->hide();

    connect(yueZhiFu, &QPushButton::clicked, this, &XiaDanScuessController::yePay);
    connect(weiXinZhiFu, &QPushButton::clicked, this, &XiaDanScuessController::WxPay);
    connect(zhifubaoZhiFu, &QPushButton::clicked, this, &XiaDanScuessController::Alipay);
    connect(tongzhiZhiFu, &QPushButton::clicked, this, &XiaDanScuessController::tongzhiZhi);
    connect(buquandizhi, &QPushButton::clicked, this, &XiaDanScuessController::buquandiZ);
    connect(zhifu_fengxiang, &QPushButton::clicked, this, &XiaDanScuessController::songli);

    // The observers hold a weak pointer, so a notification that arrives after the controller is
    // destroyed does nothing.
    QPointer<XiaDanScuessController> self(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // A success goes through WxPaySucess, which ignores it unless this screen is waiting for a
    // WeChat or Alipay answer.
    center.addObserver(this, QStringLiteral("ALI_PAY_SUCCESS"), [self](const Notification&) {
        if (self)
            self->WxPaySucess();
    });
    // A dismiss closes the action HUD and, through hideHUD, ends any hand-over that is still
    // waiting.
    center.addObserver(this, QStringLiteral("HUDDismissNotification"), [self](const Notification&) {
        if (self)
            self->hideHUD();
    });
    layoutContent();
}

void XiaDanScuessController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutContent();
}

void XiaDanScuessController::layoutContent() {
    // Before viewDidLoad has built the page there is nothing to place; after that, both the scroll
    // page and the paid panel fill the controller.
    if (!m_scroll)
        return;
    m_scroll->setGeometry(0, 0, width(), height());
    m_zhiFuView->setGeometry(0, 0, width(), height());
}

void XiaDanScuessController::viewWillAppear(bool animated) {
    // Each appearance rereads the order and the balance and rechecks which pay apps are installed.
    ViewController::viewWillAppear(animated);
    refresh();
    refreshChannels();
}

void XiaDanScuessController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    KeyboardManager::sharedManager().setEnabled(true);
}

void XiaDanScuessController::refreshChannels() {
    // A channel whose app is missing is not offered.
    if (!WXApi::isWXAppInstalled()) {
        weiXinZhiFu->setEnabled(false);
        weiXinZhiFu->hide();
    }
    if (!Application::sharedApplication().canOpenURL(kAlipayProbe)) {
        zhifubaoZhiFu->setEnabled(false);
        zhifubaoZhiFu->hide();
    }
}

void XiaDanScuessController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    // Only this segue gets a value: the SporderDetail passed by buquandiZ becomes the
    // destination's order_Detail.
    if (segue.identifier() == QLatin1String("addinfo"))
        segue.setDestinationValue("order_Detail", sender);
}

// ---- reading the order --------------------------------------------------------------------------

void XiaDanScuessController::refresh() {
    // The order's reply closes this working message; readOrder with no continuation only fills the
    // page.
    m_loadHud.showWorking(QStringLiteral("加载数据"));
    readOrder({});
    readBalance();
}

// An empty continuation means a refresh, which reports on the load HUD and only applies the reply.
// A continuation means a pay action: it reports on the action HUD and calls the continuation only
// for a fresh, unpaid order.
void XiaDanScuessController::readOrder(Then then) {
    QPointer<XiaDanScuessController> self(this);
    NetApi::defaultNetApi().postOrderdetail(
        {{QStringLiteral("order_sn"), m_orderId}}, [self, then](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            // On failure a pay action is ended so its buttons come back. A refresh failure leaves
            // the page hidden if it had never loaded.
            if (!(then ? self->m_hud : self->m_loadHud).acceptOrShowError(ok, reply, Envelope::networkError())) {
                if (then)
                    self->end(); // the action stops at the error
                return;
            }
            // Applied before the checks that follow, so an action that stops still leaves the page
            // showing the latest order.
            self->applyOrder(reply);
            if (!then) {
                self->m_loadHud.dismiss();
                return;
            }
            self->m_hud.dismiss();
            // When Hud::mayShowFor refuses this screen, the action ends without running the
            // continuation.
            if (!Hud::mayShowFor(self)) {
                self->end();
                return;
            }
            // Only the exact paid status text stops the action here; any other status lets the
            // payment go on.
            if (ns::labelText(self->m_detail.pay_status) == kPaid) {
                self->m_hud.showError(QStringLiteral("订单已支付!"));
                self->end();
                return;
            }
            // The continuation runs with the busy flag still set, so each path in it must call
            // end() or hand over to a pay SDK.
            then();
        });
}

void XiaDanScuessController::readBalance() {
    QPointer<XiaDanScuessController> self(this);
    NetApi::defaultNetApi().postAccountpool({}, [self](bool ok, const QJsonObject& reply) {
        // The refresh's working message ends with the order's reply; this one only shows its
        // own failure, which the order's reply then leaves alone.
        if (!self || !self->m_balanceHud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        // The balance is kept only as label text, which balanceCovers parses later. Until this
        // reply succeeds the label is empty and counts as 0, so a balance payment reports
        // insufficient funds for any positive amount.
        self->yue_label->setText(ns::labelText(Envelope::data(reply).toObject().value(QStringLiteral("account_money"))));
    });
}

void XiaDanScuessController::applyOrder(const QJsonObject& reply) {
    const QJsonValue data = Envelope::data(reply);
    m_detail = SporderDetail::setDataSource(data);
    // The payment record is rebuilt on every reply. Its price is the order's payment, which
    // balance payment, the pay type string and WeChat use, and its recharge flag is cleared.
    m_order = OrdersDemo();
    m_order.orderId = ns::labelText(m_detail.order_id);
    m_order.orderSn = ns::labelText(m_detail.order_sn);
    m_order.price = ns::labelText(m_detail.payment);
    m_order.isChongzhi = false;

    const Texts t = textsFor(m_detail);
    order_name->setText(t.order_name);
    order_tele->setText(t.order_tele);
    order_address->setText(t.order_address);
    yunfei->setText(t.yunfei);
    kuaidi->setText(t.kuaidi);
    order_price->setText(t.order_price);
    // Shown only while textsFor finds the consignee incomplete.
    buquandizhi->setVisible(!t.addressComplete);

    // The product lines are parsed from the same data as the detail.
    m_dataSource = SporderProduct::setDataSource(data);
    const int lines = int(m_dataSource.size());
    // The height is computed with false now; when the list view calls back it is recomputed with
    // true, using the line count captured here.
    m_productHeight = ProductListView::heightFor(lines, false);
    m_productView->setFixedHeight(m_productHeight);
    QPointer<XiaDanScuessController> self(this);
    m_productView->setListViewWithData(m_dataSource, [self, lines](int) {
        if (!self)
            return;
        self->m_productHeight = ProductListView::heightFor(lines, true);
        self->m_productView->setFixedHeight(self->m_productHeight);
    });
    // The first successful reply reveals the page.
    m_scroll->show();
}

// ---- the flow of an action ----------------------------------------------------------------------

bool XiaDanScuessController::begin() {
    // A second tap while an action runs is dropped here; otherwise the screen is marked busy and
    // all four pay buttons are disabled until end().
    if (m_busy)
        return false;
    m_busy = true;
    m_awaiting = Awaiting::None; // a new action: an earlier hand-over is no longer this screen's
    for (QPushButton* b : {yueZhiFu, weiXinZhiFu, zhifubaoZhiFu, tongzhiZhiFu})
        b->setEnabled(false);
    return true;
}

void XiaDanScuessController::end() {
    // Clears busy and re-enables the buttons but leaves m_awaiting alone, so an Alipay answer can
    // still arrive after the action has ended.
    m_busy = false;
    for (QPushButton* b : {yueZhiFu, weiXinZhiFu, zhifubaoZhiFu, tongzhiZhiFu})
        b->setEnabled(true);
    refreshChannels();
}

// ---- balance ------------------------------------------------------------------------------------

void XiaDanScuessController::yePay() {
    if (!begin())
        return;
    m_hud.showWorking(QStringLiteral("正在刷新订单状态..."));
    QPointer<XiaDanScuessController> self(this);
    readOrder([self] {
        // A tixianCode of 0 is taken as no pay password set. The alert offers to set one, and the
        // action ends whichever button is chosen.
        if (ns::intValue(NetApi::defaultNetApi().tixianCode()) == 0) {
            self->m_hud.dismiss();
            Alert::showAlert(QStringLiteral("提示"), QStringLiteral("未设置支付密码"), QStringLiteral("取消"),
                             {QStringLiteral("现在去设置")}, [self](Alert*, int index) {
                                 if (!self)
                                     return;
                                 self->end();
                                 if (index == 1)
                                     self->performSegue(QStringLiteral("setmima"), QVariant());
                             }, 123);
            return;
        }
        // The balance comes from the label filled by readBalance and the amount from the freshly
        // read payment. For example, balance "20.00" and amount "25.00" give false and the
        // insufficient-balance error.
        const std::optional<bool> covers = balanceCovers(self->yue_label->text(), self->m_order.price);
        if (!covers) {
            self->m_hud.showError(QStringLiteral("订单金额错误"));
            self->end();
            return;
        }
        if (!*covers) {
            self->m_hud.showError(QStringLiteral("余额不足，请充值"));
            self->end();
            return;
        }
        self->m_hud.dismiss();
        // The busy flag stays set while the password alert is open; each of its outcomes ends the
        // action or sends the payment.
        self->askPayPassword();
    });
}

void XiaDanScuessController::askPayPassword() {
    auto* alert = new Alert(QStringLiteral("提示"), QStringLiteral("请输入支付密码!"), QStringLiteral("取消"),
                            {QStringLiteral("确定")});
    alert->setTag(111);
    // The typed password is masked.
    alert->setStyle(Alert::Style::SecureTextInput);
    alert->setTextFieldPlaceholder(QStringLiteral("输入密码!"));
    QPointer<XiaDanScuessController> self(this);
    alert->setHandler([self](Alert* a, int index) {
        if (!self)
            return;
        // Index 1 is the confirm button; any other choice ends the action.
        if (index != 1) {
            self->end();
            return;
        }
        // Nothing typed is no password to check: say so instead of sending it.
        if (a->textFieldText().isEmpty()) {
            self->m_hud.showError(QStringLiteral("请输入支付密码"));
            self->end();
            return;
        }
        self->sendPayment(a->textFieldText());
    });
    alert->show();
}

void XiaDanScuessController::sendPayment(const QString& password) {
    // Touches are blocked while the payment request is in flight.
    m_hud.showWorking(QStringLiteral("正在支付..."), Hud::Touches::Block);
    QPointer<XiaDanScuessController> self(this);
    // The pay password travels only in this request's body.
    NetApi::defaultNetApi().postSpOrderPay(
        {{QStringLiteral("order_sn"), m_order.orderSn},
         {QStringLiteral("pay_pwd"), password},
         {QStringLiteral("pay_type_string"), QString::fromLatin1(payTypeString(m_order.price))}},
        [self](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            // end() runs before the reply is checked, so the buttons come back on success and on
            // failure alike.
            self->end();
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            self->m_hud.dismiss();
            // A successful balance payment shows the paid panel straight away, without waiting for
            // a notification.
            self->showPaidPanel();
        });
}

// ---- WeChat Pay and Alipay ----------------------------------------------------------------------

void XiaDanScuessController::WxPay() {
    // Checking m_busy first lets the missing-app error show without marking the screen busy, and
    // the begin() call below then cannot fail.
    if (m_busy)
        return;
    m_hud.dismiss();
    if (!WXApi::isWXAppInstalled()) {
        m_hud.showError(QStringLiteral("未安装微信"));
        return;
    }
    begin();
    m_hud.showWorking(QStringLiteral("检查订单状态..."));
    QPointer<XiaDanScuessController> self(this);
    readOrder([self] {
        WXPayClient& client = WXPayClient::shareInstance();
        if (client.isRunning()) { // another payment's chain is still under way
            self->m_hud.dismiss();
            self->end();
            return;
        }
        setRecharge(false);
        self->m_hud.showWorking(QStringLiteral("请等待..."));
        // The app id is read from configuration and registered before each payment.
        WXApi::registerApp(config(AppConfig::kWeChatAppId));
        // The answer, or the client's refusal, comes back as "HUDDismissNotification".
        self->m_awaiting = Awaiting::WeChat;
        // The busy flag stays set until hideHUD receives the dismiss notification and ends the
        // hand-over.
        client.payProduct(self->m_order);
    });
}

void XiaDanScuessController::Alipay() {
    if (m_busy)
        return;
    if (!Application::sharedApplication().canOpenURL(kAlipayProbe)) {
        m_hud.showError(QStringLiteral("没有安装支付宝客户端"));
        return;
    }
    begin();
    m_hud.showWorking(QStringLiteral("检查订单状态..."));
    QPointer<XiaDanScuessController> self(this);
    readOrder([self] {
        // The action ends right after the hand-off, so the buttons come back while the Alipay
        // client runs; a later success still shows the paid panel because m_awaiting stays Alipay.
        self->alipayForm();
        self->m_hud.dismiss();
        self->end();
    });
}

bool XiaDanScuessController::alipayForm() {
    // An abandoned recharge must not turn this payment's answer into a recharge's.
    setRecharge(false);
    // The subject carries the order number and the amount is the order's payment, both from the
    // detail just read.
    const Order order = Order::mobilePayment(tradeNumber(ns::labelText(m_detail.order_id)),
                                             QStringLiteral("Merivo订单:%1").arg(ns::labelText(m_detail.order_sn)),
                                             ns::labelText(m_detail.payment),
                                             QStringLiteral("/alipay_app_order_notify.php"));
    const QString signedString =
        order.signedString(RSADataSignerWithPrivateKey(config(AppConfig::kAlipayPrivateKey)));
    if (signedString.isNull())
        return false; // cannot be signed: nothing starts
    // Set only after signing succeeds, so a failed signing leaves nothing awaited.
    m_awaiting = Awaiting::Alipay;
    // The result handler passed here does nothing; this screen reacts only to the notifications it
    // observes in viewDidLoad.
    AlipaySDK::defaultService().payOrder(signedString, QStringLiteral("merivo"), [](const QVariantMap&) {});
    return true;
}

void XiaDanScuessController::WxPaySucess() {
    // Only the screen whose payment is under way shows it paid.
    if (m_awaiting == Awaiting::None)
        return;
    // An Alipay wait is used up by its first success, so a repeated notification is ignored. A
    // WeChat wait stays set until hideHUD clears it and ends the action.
    if (m_awaiting == Awaiting::Alipay)
        m_awaiting = Awaiting::None;
    showPaidPanel();
}

void XiaDanScuessController::hideHUD() {
    // The action HUD is dismissed on every dismiss notification, whether an answer is awaited or
    // not.
    m_hud.dismiss();
    // Either service's answer, paid or not, ends the hand-over: a later stray success is not
    // this payment's.
    if (m_awaiting != Awaiting::None) {
        m_awaiting = Awaiting::None;
        end();
    }
}

// ---- sharing ------------------------------------------------------------------------------------

void XiaDanScuessController::tongzhiZhi() {
    if (!begin())
        return;
    m_hud.showWorking(QStringLiteral("正在刷新订单状态..."), Hud::Touches::Block);
    QPointer<XiaDanScuessController> self(this);
    readOrder([self] {
        const QUrl url(ns::labelText(self->m_detail.pay_url).trimmed());
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
            self->m_hud.showError(QStringLiteral("获取链接失败"));
            self->end();
            return;
        }
        // The shared text carries the order number, and the link is the URL as checked above.
        NetApi::defaultNetApi().shareNSString(QStringLiteral("请支付订单"), QString(),
                                              QStringLiteral("支付订单%1").arg(ns::labelText(self->m_detail.order_sn)),
                                              url.toString());
        self->m_hud.dismiss();
        self->end();
    });
}

// Runs outside begin() and end(), so the pay buttons stay as they are; any report goes through the
// action HUD.
void XiaDanScuessController::songli() { SporderOperations::shareGift(m_detail.pay_url, m_hud); }

void XiaDanScuessController::buquandiZ() {
    // The whole detail travels as the sender and reaches the next screen through the addinfo
    // branch of prepareForSegue.
    performSegue(QStringLiteral("addinfo"), QVariant::fromValue(m_detail));
}

void XiaDanScuessController::showPaidPanel() {
    m_zhiFuView->show();
    m_zhiFuView->raise();
    // Number, amount and profit all come from the last order read, not from a payment reply.
    order_num_zhifu->setText(QStringLiteral("订单号:%1").arg(ns::labelText(m_detail.order_sn)));
    zhifu_price->setText(QStringLiteral("￥%1").arg(ns::labelText(m_detail.payment)));
    zhifu_shouyi->setText(profitText(m_detail));
    // Reads the label texts that textsFor set, so this matches its addressComplete. When all three
    // are filled, the gift button and the note stay hidden.
    const bool incomplete = order_address->text() == kUnfilled || order_name->text() == kUnfilled ||
                            order_tele->text() == kUnfilled;
    zhifu_fengxiang->setVisible(incomplete);
    notyView->setVisible(incomplete);
}
