/*
 * Runs the quick order over the shared shop cart. Each appearance reloads the delivery types for
 * the supplier and brand of the cart's last line. The request carries a ticket from m_delivery, so
 * a reply for an older cart is ignored, and applyDelivery then shows the outcome. The consignee is
 * filled from the customer picker, for which this controller is the delegate, or cleared by the
 * bar button. Submitting takes two requests in order: first the freight for the chosen region and
 * delivery type, then the order carrying that freight. Each callback stops if the screen is gone
 * or the reply is not accepted.
 */
#include "orders/KuaiSuXiaDanController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "orders/XiaDanRules.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TextView.h"

#include <QLineEdit>
#include <QPointer>

KuaiSuXiaDanController::KuaiSuXiaDanController(QWidget* parent) : XiaDanController(true, parent) {}

void KuaiSuXiaDanController::viewDidLoad() {
    XiaDanController::viewDidLoad();
    setProperty(NavigationBar::kBackBarButtonTitle, QStringLiteral("返回"));
    m_clean = new BarButtonItem(QStringLiteral("清空联系人"), this);
    setRightBarButtonItem(m_clean);
    connect(m_clean, &BarButtonItem::triggered, this, &KuaiSuXiaDanController::cleanInfo);
}

void KuaiSuXiaDanController::viewWillAppear(bool animated) {
    XiaDanController::viewWillAppear(animated);
    // The cart can change while other screens are on top, so the types are asked again on every
    // appearance rather than once.
    requstKuaidi();
}

void KuaiSuXiaDanController::requstKuaidi() {
    const QList<ShopCarProduct>& lines = ShopCar::defaultShopCar().shopCarArray();
    // With an empty cart, the old types are cleared so that no list for goods that are gone stays
    // selectable.
    if (lines.isEmpty()) {
        m_delivery.clear();
        applyDelivery();
        return;
    }
    // Every line has the same supplier and brand.
    m_supplier = lines.last().supplier_id;
    m_brand = lines.last().brand_id;
    // begin hands out a new ticket; after that, isCurrent fails for any reply carrying an earlier
    // one.
    const DeliveryTypeState::Ticket ticket = m_delivery.begin(m_supplier, m_brand);
    QPointer<KuaiSuXiaDanController> self(this);
    NetApi::defaultNetApi().postDeliverytype(
        {{QStringLiteral("supplier_id"), m_supplier}, {QStringLiteral("brand_id"), m_brand}},
        [self, ticket](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_delivery.isCurrent(ticket))
                return; // an older cart's types
            // Both branches settle the ticket, as loaded with the parsed types or as failed,
            // before applyDelivery redraws the choice.
            if (ok && Envelope::isSuccess(reply)) {
                self->m_delivery.loaded(ticket, PeiSongType::setData(reply));
            } else {
                // A transport failure shows nothing; a refusal its message.
                if (ok)
                    self->m_deliveryHud.showError(Envelope::message(reply));
                self->m_delivery.failed(ticket);
            }
            self->applyDelivery();
        });
}

void KuaiSuXiaDanController::tongxunlu() {
    endEditing();
    auto* picker = qobject_cast<SelectKehuViewController*>(
        Storyboard::storyboardWithName(QStringLiteral("Main"))
            ->instantiateViewControllerWithIdentifier(QStringLiteral("selectcontact")));
    // Without a picker or a navigation stack, the instantiated picker is deleted and nothing is
    // pushed.
    if (!picker || !navigationController()) {
        delete picker;
        return;
    }
    // This controller is the picker's delegate, so a chosen customer comes back through passKehu.
    picker->setDelegate(this, this);
    picker->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(picker, true);
}

void KuaiSuXiaDanController::passKehu(const KehuHolder& kehu) {
    // Arguments are passed in the order name, mobile, province, city, district and street, each
    // made into label text.
    fillConsignee(ns::labelText(kehu.name), ns::labelText(kehu.mobile), ns::labelText(kehu.sheng),
                  ns::labelText(kehu.shi), ns::labelText(kehu.qu), ns::labelText(kehu.xiqngxi));
}

void KuaiSuXiaDanController::cleanInfo() {
    // Clears the pasted text as well as all six consignee fields; the delivery type is kept.
    inComeText()->setText(QString());
    fillConsignee({}, {}, {}, {}, {}, {});
}

void KuaiSuXiaDanController::submit(const QList<ShopCarProduct>& lines) {
    const QVariantMap params{
        {QStringLiteral("province"), sheng_label()->text()},
        {QStringLiteral("city"), shi_label()->text()},
        {QStringLiteral("district"), qu_label()->text()},
        {QStringLiteral("delivery_type_id"), peisongId()},
        {QStringLiteral("products"), XiaDanRules::encode(XiaDanRules::freightLines(lines))},
    };
    QPointer<KuaiSuXiaDanController> self(this);
    // The lines are captured by value, so the order step sends the same goods the freight was
    // priced for, even if the cart changes meanwhile.
    NetApi::defaultNetApi().postFreight(params, [self, lines](bool ok, const QJsonObject& reply) {
        if (!self || !self->acceptSubmitReply(ok, reply, Envelope::Code))
            return;
        // The freight is kept as text in m_yunFei, which upDataDingdan sends as "freight".
        self->m_yunFei = ns::labelText(Envelope::data(reply));
        self->upDataDingdan(lines);
    });
}

// Supplier and brand come from lines.last(), the same line requstKuaidi and hasDeliveryFor read,
// so the list must not be empty.
void KuaiSuXiaDanController::upDataDingdan(const QList<ShopCarProduct>& lines) {
    const QVariantMap params{
        {QStringLiteral("consignee"), nameText()->text()},
        {QStringLiteral("street"), address_text()->text()},
        {QStringLiteral("mobile"), moblieText()->text()},
        {QStringLiteral("delivery_type_id"), peisongId()},
        {QStringLiteral("province"), sheng_label()->text()},
        {QStringLiteral("city"), shi_label()->text()},
        {QStringLiteral("district"), qu_label()->text()},
        {QStringLiteral("freight"), m_yunFei},
        {QStringLiteral("supplier_id"), lines.last().supplier_id},
        {QStringLiteral("brand_id"), lines.last().brand_id},
        {QStringLiteral("products"), XiaDanRules::encode(XiaDanRules::orderLines(lines))},
    };
    QPointer<KuaiSuXiaDanController> self(this);
    NetApi::defaultNetApi().postspMakeOrder(params, [self, lines](bool ok, const QJsonObject& reply) {
        if (!self || !self->acceptSubmitReply(ok, reply, Envelope::Code))
            return;
        const QJsonObject data = Envelope::data(reply).toObject();
        // The order number is read from the "order_sn" field of the reply's data object and passed
        // to placed together with the lines.
        self->placed(lines, ns::labelText(data.value(QStringLiteral("order_sn"))));
    });
}

// After an order is placed, the consignee and the delivery types are emptied; the next appearance
// loads the types again.
void KuaiSuXiaDanController::clearAfterPlaced() {
    fillConsignee({}, {}, {}, {}, {}, {});
    m_delivery.clear();
    applyDelivery();
}
