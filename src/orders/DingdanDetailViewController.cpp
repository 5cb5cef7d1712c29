/*
 * Shows one purchase order's detail: a scrolled column of blocks built in viewDidLoad, plus a
 * bottom bar holding two action buttons. Each time the screen appears, refresh posts the order
 * number, and received fills the labels through textsFor and showDetail, ignoring every reply but
 * the latest. SporderActions decides, from the order's state and type, which bar buttons, address
 * edit and per-line actions apply. m_operations sends the requests and pushes the next screens.
 * Handlers needing order data do nothing until a load has succeeded (m_loaded).
 */
#include "orders/DingdanDetailViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "customers/SporderActions.h"
#include "orders/EventHook.h"
#include "orders/OrderBlocks.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using SporderActions::Action;

namespace {

const QColor kDark(43, 47, 69);
constexpr int kBarHeight = 50;

// No characters, null or missing.
bool isMissing(const QJsonValue& v) {
    return ns::labelText(v).isEmpty();
}

// Nothing left after trimming, null or missing.
bool isBlankValue(const QJsonValue& v) {
    return StringOps::isEmpty(ns::labelText(v));
}

QString detailOrElse(const QJsonValue& v, const QString& prefix, const QString& stand_in) {
    return isMissing(v) ? stand_in : prefix + ns::labelText(v);
}

} // namespace

DingdanDetailViewController::DingdanDetailViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("订单详情"));
}

DingdanDetailViewController::Texts DingdanDetailViewController::textsFor(const SporderDetail& d) {
    Texts t;
    // Name and phone use isBlankValue, so text of spaces only counts as unfilled. The address uses
    // isMissing on province and city only, and shows "未填写" only when both are empty.
    t.order_name = isBlankValue(d.consignee) ? QStringLiteral("未填写")
                                        : QStringLiteral("收件人:") + ns::labelText(d.consignee);
    t.order_tele = isBlankValue(d.mobile) ? QStringLiteral("未填写") : ns::labelText(d.mobile);
    t.order_address = isMissing(d.province) && isMissing(d.city)
                          ? QStringLiteral("未填写")
                          : QStringLiteral("收货地址:") + ns::isolated(ns::labelText(d.province)) +
                                ns::isolated(ns::labelText(d.city)) + ns::isolated(ns::labelText(d.district)) +
                                ns::isolated(ns::labelText(d.detail_address));
    t.yunfei = detailOrElse(d.express_fee, QStringLiteral("￥"), QStringLiteral("无法获取"));
    t.order_price = detailOrElse(d.order_amount, QStringLiteral("￥"), QStringLiteral("未获取"));
    t.topLable1 = detailOrElse(d.order_status, {}, QStringLiteral("获取失败"));
    t.toplable2 = detailOrElse(d.pay_status, {}, QStringLiteral("获取失败"));
    t.toplable3 = detailOrElse(d.order_amount, QStringLiteral("￥"), QStringLiteral("获取失败"));
    t.yue_label = QString::asprintf("￥%.2f", ns::doubleValue(d.profit));
    // The shipping fields stay empty unless a logistics company name is present. The number and
    // date are then copied as they are, even when empty.
    if (!isMissing(d.logistics_company_name)) {
        t.delivery_name = ns::labelText(d.logistics_company_name);
        t.delivery_num = ns::labelText(d.logistics_order);
        t.delivery_time = ns::labelText(d.delivery_date);
    }
    t.orderSN = ns::labelText(d.order_sn);
    t.orderTime = ns::labelText(d.order_time);
    t.payType = ns::labelText(d.pay_type);
    t.payTime = ns::labelText(d.pay_time);
    return t;
}

void DingdanDetailViewController::viewDidLoad() {
    // The blocks below stack top to bottom in the order they are added to the column.
    const OrderBlocks::Page page = OrderBlocks::page(this, QMargins(0, 0, 0, 10));
    m_scroll = page.scroll;
    m_content = page.content;
    QVBoxLayout* column = page.column;

    QWidget* head = OrderBlocks::block(::Style::pink());
    topLable1 = OrderBlocks::label(15, Qt::white, true);
    toplable2 = OrderBlocks::label(14, Qt::white);
    toplable3 = OrderBlocks::label(14, Qt::white);
    OrderBlocks::addRow(head, QStringLiteral("订单状态:"), topLable1, Qt::white);
    OrderBlocks::addRow(head, QStringLiteral("支付状态:"), toplable2, Qt::white);
    OrderBlocks::addRow(head, QStringLiteral("订单金额:"), toplable3, Qt::white);
    column->addWidget(head);

    const OrderBlocks::Consignee who = OrderBlocks::consignee(::Style::pink(), 34, 40, QSize(80, 28));
    order_name = who.name;
    order_tele = who.tele;
    order_address = who.address;
    edit_address = who.complete;
    // Hidden until showDetail shows it, and only when buttonsFor allows editing the address.
    edit_address->hide();
    column->addWidget(who.block);

    m_productView = new DingDanView(this);
    // Zero height until data arrives; showDetail then sets it from DingDanView::heightFor.
    m_productView->setFixedHeight(0);
    column->addWidget(m_productView);

    QWidget* money = OrderBlocks::block();
    yunfei = OrderBlocks::label(14, QColor(51, 51, 51));
    order_price = OrderBlocks::label(14, QColor(51, 51, 51), true);
    yue_label = OrderBlocks::label(14, Style::systemBlue(), true);
    OrderBlocks::addRow(money, QStringLiteral("运费"), yunfei);
    OrderBlocks::addRow(money, QStringLiteral("订单总价"), order_price);
    OrderBlocks::addRow(money, QStringLiteral("收益"), yue_label);
    column->addWidget(money);

    QWidget* ship = OrderBlocks::block();
    delivery_name = OrderBlocks::label<Label>(14, QColor(51, 51, 51));
    delivery_name->setShrinks(true);
    delivery_num = OrderBlocks::label<Label>(14, QColor(51, 51, 51));
    delivery_num->setShrinks(true);
    delivery_time = OrderBlocks::label<Label>(14, QColor(51, 51, 51));
    delivery_time->setShrinks(true);
    OrderBlocks::addRow(ship, QStringLiteral("物流公司"), delivery_name);
    OrderBlocks::addRow(ship, QStringLiteral("运单号"), delivery_num);
    OrderBlocks::addRow(ship, QStringLiteral("发货时间"), delivery_time);
    column->addWidget(ship);

    QWidget* info = OrderBlocks::block();
    orderSN = OrderBlocks::label(14, QColor(51, 51, 51));
    orderTime = OrderBlocks::label(14, QColor(51, 51, 51));
    payType = OrderBlocks::label(14, QColor(51, 51, 51));
    payTime = OrderBlocks::label(14, QColor(51, 51, 51));
    OrderBlocks::addRow(info, QStringLiteral("订单编号"), orderSN);
    OrderBlocks::addRow(info, QStringLiteral("下单时间"), orderTime);
    OrderBlocks::addRow(info, QStringLiteral("支付方式"), payType);
    OrderBlocks::addRow(info, QStringLiteral("支付时间"), payTime);
    column->addWidget(info);
    column->addStretch(1);
    // The content goes into the scroll area only after its column is complete, because QScrollArea
    // expects the widget's layout to be in place before setWidget.
    m_scroll->setWidget(m_content);

    toolBackView = new QWidget(this);
    ViewColors::setBackgroundColor(toolBackView, Qt::white);
    botomLeftBtn = OrderBlocks::outlineButton(kDark);
    Button* right = OrderBlocks::outlineButton(::Style::pink());
    right->setShrinks(true);
    botomRightBtn = right;
    // Parented to the bar so they move with it. layoutContent places them in the bar's own
    // coordinates.
    botomLeftBtn->setParent(toolBackView);
    botomRightBtn->setParent(toolBackView);
    // The bar stays hidden until showDetail decides; meanwhile layoutContent gives the scroll area
    // the full height.
    toolBackView->hide();

    // Taps that copy or call.
    const std::pair<Label*, void (DingdanDetailViewController::*)()> taps[] = {
        {orderSN, &DingdanDetailViewController::copyOrderNumber},
        {order_address, &DingdanDetailViewController::copyContact},
        {order_name, &DingdanDetailViewController::copyContact},
        {order_tele, &DingdanDetailViewController::callMobile},
    };
    // Each label gets a hook that runs its action on mouse release. Returning false lets the label
    // still handle the event itself.
    for (const auto& [label, action] : taps) {
        label->setCursor(Qt::PointingHandCursor);
        EventHook::install(label, [this, action = action](QEvent* e) {
            if (e->type() == QEvent::MouseButtonRelease)
                (this->*action)();
            return false;
        });
    }
    connect(botomLeftBtn, &QPushButton::clicked, this, &DingdanDetailViewController::leftClicked);
    connect(botomRightBtn, &QPushButton::clicked, this, &DingdanDetailViewController::rightClicked);
    connect(edit_address, &QPushButton::clicked, this, &DingdanDetailViewController::editAddressClicked);
    layoutContent();
}

void DingdanDetailViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutContent();
}

void DingdanDetailViewController::layoutContent() {
    // Resize events can arrive before viewDidLoad has built the page, while m_scroll is still
    // null.
    if (!m_scroll)
        return;
    // The scroll area stops above the bar only while the bar shows. With height 700 the scroll
    // area is 650 tall and the bar sits at y 650. At width 375 the buttons start at x 175 and 275,
    // 85 wide, leaving a 15 gap.
    const int bar = toolBackView->isVisible() ? kBarHeight : 0;
    m_scroll->setGeometry(0, 0, width(), height() - bar);
    toolBackView->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    botomLeftBtn->setGeometry(width() - 200, 8, 85, 34);
    botomRightBtn->setGeometry(width() - 100, 8, 85, 34);
}

void DingdanDetailViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The order is reloaded on every appearance, so coming back from paying, editing the address
    // or after-sales shows the current state.
    refresh();
}

void DingdanDetailViewController::refresh() {
    m_hud.showWorking(QStringLiteral("加载数据"));
    // The serial marks this request as the newest. The QPointer drops the reply if the controller
    // is gone by then.
    const quint64 serial = ++m_serial;
    QPointer<DingdanDetailViewController> self(this);
    NetApi::defaultNetApi().postOrderdetail({{QStringLiteral("order_sn"), m_orderId}},
                                            [self, serial](bool ok, const QJsonObject& reply) {
        if (self)
            self->received(serial, ok, reply);
    });
}

void DingdanDetailViewController::received(quint64 serial, bool ok, const QJsonObject& reply) {
    // A stale reply leaves the HUD alone, so the newer request's working HUD stays up.
    if (serial != m_serial)
        return; // a newer load is under way
    m_hud.dismiss();
    if (!ok || !Envelope::isSuccess(reply)) {
        // Only the screen on top speaks: a covered one keeps what it showed and leaves the
        // screen above it alone (it loads again when it reappears).
        if (!Hud::mayShowFor(this))
            return;
        // A transport failure shows the network error; a reply that arrived but reports failure
        // shows the server's message.
        const QString msg = ok ? Envelope::message(reply) : Envelope::networkError();
        m_hud.showError(msg);
        leaveAlert(QStringLiteral("提示"), msg);
        return;
    }
    const QJsonValue data = Envelope::data(reply);
    // The order fields and the product lines are both parsed from the same data.
    m_detail = SporderDetail::setDataSource(data);
    m_dataSource = SporderProduct::setDataSource(data);
    m_loaded = true;
    showDetail();
}

void DingdanDetailViewController::leaveAlert(const QString& title, const QString& message) {
    QPointer<DingdanDetailViewController> self(this);
    Alert::showAlert(title, message, QStringLiteral("确定"), {}, [self](Alert*, int) {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
}

void DingdanDetailViewController::showDetail() {
    const Texts t = textsFor(m_detail);
    order_name->setText(t.order_name);
    order_tele->setText(t.order_tele);
    order_address->setText(t.order_address);
    yunfei->setText(t.yunfei);
    order_price->setText(t.order_price);
    topLable1->setText(t.topLable1);
    toplable2->setText(t.toplable2);
    toplable3->setText(t.toplable3);
    yue_label->setText(t.yue_label);
    delivery_name->setText(t.delivery_name);
    delivery_num->setText(t.delivery_num);
    delivery_time->setText(t.delivery_time);
    orderSN->setText(t.orderSN);
    orderTime->setText(t.orderTime);
    payType->setText(t.payType);
    payTime->setText(t.payTime);

    // buttonsFor decides, from the order_type text and type, which buttons show and what they say.
    // An empty title hides its button.
    const auto b = SporderActions::buttonsFor(ns::labelText(m_detail.order_type), m_detail.type);
    edit_address->setVisible(b.editAddress);
    botomLeftBtn->setText(b.left);
    botomLeftBtn->setVisible(!b.left.isEmpty());
    botomRightBtn->setText(b.right);
    botomRightBtn->setVisible(!b.right.isEmpty());
    toolBackView->setVisible(!b.barHidden);

    // Starts with the folded height. The Expanded callback later switches to the full height, e.g.
    // 4 lines go from 215 to 356.
    m_productHeight = DingDanView::heightFor(int(m_dataSource.size()), false);
    m_productView->setFixedHeight(m_productHeight);
    m_productView->setListViewWithData(m_dataSource, [this](int index, int kind) {
        productCallback(index, kind);
    });
    layoutContent();
}

void DingdanDetailViewController::productCallback(int index, int kind) {
    if (kind == DingDanView::Expanded) {
        m_productHeight = DingDanView::heightFor(int(m_dataSource.size()), true);
        m_productView->setFixedHeight(m_productHeight);
        return;
    }
    // The index comes from the product view, so it is checked against the list before use.
    if (index < 0 || index >= m_dataSource.size())
        return;
    const SporderProduct& line = m_dataSource.at(index);
    if (kind == DingDanView::Exchange) {
        // Exchange goes through the "tuihuo" segue carrying the line; prepareForSegue adds type
        // "1" and the order and consignee fields.
        performSegue(QStringLiteral("tuihuo"), QVariant::fromValue(line));
        return;
    }
    if (kind != DingDanView::AfterSales)
        return;
    // After-sales pushes the "tuihuo" scene through m_operations instead. It passes the product
    // id, the selling price as the return amount, and the order's express fee.
    m_operations.pushScene(QStringLiteral("tuihuo"),
                           {{QStringLiteral("order_product_id"), ns::labelText(line.order_product_id)},
                            {QStringLiteral("returnMoney"), ns::labelText(line.selling_price)},
                            {QStringLiteral("returnYunfei"), ns::labelText(m_detail.express_fee)}});
}

void DingdanDetailViewController::leftClicked() {
    if (!m_loaded)
        return;
    const QString state = ns::labelText(m_detail.order_type);
    const QString sn = ns::labelText(m_detail.order_sn);
    // Position 1 is the left button. Any action there other than Cancel opens tracking with the
    // logistics company and waybill number.
    if (SporderActions::actionFor(1, state, m_detail.type) != Action::Cancel) {
        m_operations.pushTracking(m_detail.logistics_company_id, m_detail.logistics_order);
        return;
    }
    QPointer<DingdanDetailViewController> self(this);
    // On success the cancel alert appears, and its button leaves the screen.
    m_operations.send(SporderOperations::Change::Cancel, sn, {{QStringLiteral("order_sn"), sn}},
                      Hud::loadingText(), [self](const QJsonObject&) {
        if (!self)
            return;
        self->m_operations.hud().dismiss();
        self->leaveAlert(QStringLiteral("提示"), QStringLiteral("取消成功"));
    });
}

void DingdanDetailViewController::rightClicked() {
    if (!m_loaded)
        return;
    const QString sn = ns::labelText(m_detail.order_sn);
    QPointer<DingdanDetailViewController> self(this);
    // Position 2 is the right button; its action follows the same state and type.
    switch (SporderActions::actionFor(2, ns::labelText(m_detail.order_type), m_detail.type)) {
    case Action::Pay:
        performSegue(QStringLiteral("quzhifu"), sn);
        break;
    case Action::ShareGift:
        SporderOperations::shareGift(m_detail.pay_url, m_operations.hud());
        break;
    case Action::Purchase:
        m_operations.send(SporderOperations::Change::Purchase, sn, {{QStringLiteral("order_sn"), sn}},
                          Hud::loadingText(), [self](const QJsonObject&) {
            if (!self)
                return;
            // After a purchase, a success HUD that blocks touches shows, then the order is
            // reloaded to pick up its new state.
            self->m_operations.hud().showSuccess(QStringLiteral("采购完成"), Hud::Touches::Block);
            self->refresh();
        });
        break;
    case Action::Ship:
        m_operations.pushShipping(m_detail.order_sn);
        break;
    case Action::Remind:
        m_operations.remind(200);
        break;
    case Action::ConfirmReceipt:
        Alert::showAlert(QStringLiteral("确认收货"), QString(), QStringLiteral("取消"),
                         {QStringLiteral("确认")}, [self, sn](Alert*, int index) {
            if (!self)
                return;
            if (index != 1) {
                // Like the screen's other alerts, the cancel button leaves the screen.
                if (self->navigationController())
                    self->navigationController()->popViewController(true);
                return;
            }
            // Completion is sent with no loading text. On success the order reloads.
            self->m_operations.send(SporderOperations::Change::Complete, sn,
                                    {{QStringLiteral("order_sn"), sn}}, QString(),
                                    [self](const QJsonObject&) {
                if (!self)
                    return;
                self->m_operations.hud().showSuccess(QStringLiteral("订单完成"), Hud::Touches::Block);
                self->refresh();
            });
        });
        break;
    case Action::Track:
        m_operations.pushTracking(m_detail.logistics_company_id, m_detail.logistics_order);
        break;
    default:
        break;
    }
}

void DingdanDetailViewController::editAddressClicked() {
    // The address editor receives the whole detail as order_Detail.
    if (m_loaded)
        performSegue(QStringLiteral("addinfo"), QVariant::fromValue(m_detail));
}

void DingdanDetailViewController::copyOrderNumber() {
    if (!m_loaded)
        return;
    Pasteboard::generalPasteboard().setString(ns::labelText(m_detail.order_sn));
    // Uses m_copyHud rather than m_hud, the loading HUD.
    m_copyHud.showSuccess(QStringLiteral("订单号复制成功"));
}

void DingdanDetailViewController::copyContact() {
    if (!m_loaded)
        return;
    const auto v = [](const QJsonValue& value) { return ns::labelText(value); };
    Pasteboard::generalPasteboard().setString(
        QStringLiteral("%1,%2,%3%4%5%6").arg(v(m_detail.consignee), v(m_detail.mobile), v(m_detail.province),
                                             v(m_detail.city), v(m_detail.district), v(m_detail.detail_address)));
    m_copyHud.showSuccess(QStringLiteral("已成功复制联系地址"));
}

void DingdanDetailViewController::callMobile() {
    // Does nothing without a mobile. Otherwise it opens a telprompt: URL followed by the number.
    if (!m_loaded || isMissing(m_detail.mobile))
        return;
    Application::sharedApplication().openURL(QUrl(QStringLiteral("telprompt:") + ns::labelText(m_detail.mobile)));
}

void DingdanDetailViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    const QString id = segue.identifier();
    // For these two segues the sender is the order number, passed as order_id.
    if (id == QLatin1String("quzhifu") || id == QLatin1String("tuihuoliebiao")) {
        segue.setDestinationValue("order_id", sender.toString());
    } else if (id == QLatin1String("addinfo")) {
        segue.setDestinationValue("order_Detail", sender);
    } else if (id == QLatin1String("tuihuo")) {
        // Exchange screens get type "1", the product line, and the order id, consignee and mobile
        // from the loaded detail.
        segue.setDestinationValue("type", QStringLiteral("1"));
        segue.setDestinationValue("product", sender);
        segue.setDestinationValue("order_id", ns::labelText(m_detail.order_id));
        segue.setDestinationValue("userName", ns::labelText(m_detail.consignee));
        segue.setDestinationValue("mob_Tele", ns::labelText(m_detail.mobile));
    }
}
