/*
 * Places an order on behalf of a customer, using the form and flow of XiaDanController.
 * viewDidLoad fills the consignee from m_kehu when one is set and then requests the delivery
 * types. The latest reply is stored in m_delivery and applied to the form. submit sends the lines
 * with the customer's member id and hands the placed order's number, or its id, to placed.
 */
#include "orders/ForHimXiaDanController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "orders/XiaDanRules.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/TextView.h"

#include <QLineEdit>
#include <QPointer>

ForHimXiaDanController::ForHimXiaDanController(QWidget* parent) : XiaDanController(false, parent) {}

void ForHimXiaDanController::viewDidLoad() {
    XiaDanController::viewDidLoad();
    // Without a customer the consignee fields stay blank and m_kehuid keeps whatever it held.
    if (m_kehu) {
        // A missing or null value fills its field with nothing: it would go out as the address.
        const Contacts& k = *m_kehu;
        m_kehuid = ns::labelText(k.member_id);
        fillConsignee(ns::labelText(k.name), ns::labelText(k.phoneNmu), ns::labelText(k.province),
                      ns::labelText(k.city), ns::labelText(k.district), ns::labelText(k.street));
    }
    requstKuaidi();
}

void ForHimXiaDanController::requstKuaidi() {
    UserDefaults& d = UserDefaults::standardUserDefaults();
    const QString member = d.stringForKey(QStringLiteral("user_sid"));
    const QString shop = d.stringForKey(QStringLiteral("user_shopid"));
    // Each request gets a ticket; a reply whose ticket is no longer current is dropped, so only
    // the latest request changes the delivery state.
    const DeliveryTypeState::Ticket ticket = m_delivery.begin(member, shop);
    QPointer<ForHimXiaDanController> self(this);
    NetApi::defaultNetApi().getData(
        {{QStringLiteral("c"), QStringLiteral("deliverytype")},
         {QStringLiteral("agent_member_id"), member},
         {QStringLiteral("channels_id"), shop}},
        [self, ticket](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_delivery.isCurrent(ticket))
                return;
            if (ok && Envelope::isSuccess(reply, Envelope::Error)) {
                self->m_delivery.loaded(ticket, PeiSongType::setData(reply));
            } else {
                if (ok)
                    self->m_deliveryHud.showError(Envelope::message(reply, Envelope::Error));
                self->m_delivery.failed(ticket);
            }
            self->applyDelivery();
        });
}

void ForHimXiaDanController::submit(const QList<ShopCarProduct>& lines) {
    // The lines go out as "pro_info", encoded by XiaDanRules, and the delivery choice as
    // "delivery_type_id" from peisongId.
    const QVariantMap params{
        {QStringLiteral("data_type"), QStringLiteral("1")},
        {QStringLiteral("consignee"), nameText()->text()},
        {QStringLiteral("address"), address_text()->text()},
        {QStringLiteral("mobile"), moblieText()->text()},
        {QStringLiteral("delivery_type_id"), peisongId()},
        {QStringLiteral("province"), sheng_label()->text()},
        {QStringLiteral("city"), shi_label()->text()},
        {QStringLiteral("area"), qu_label()->text()},
        {QStringLiteral("pro_info"), XiaDanRules::encode(XiaDanRules::orderLines(lines))},
        {QStringLiteral("member_id"), m_kehuid},
    };
    QPointer<ForHimXiaDanController> self(this);
    // The lines are captured by value, so placed receives exactly the lines that were sent.
    NetApi::defaultNetApi().postspMakeOrder(params, [self, lines](bool ok, const QJsonObject& reply) {
        if (!self || !self->acceptSubmitReply(ok, reply, Envelope::Error))
            return;
        // The order screens send what they get as "order_sn": the number, when the reply has one.
        const QJsonObject data = Envelope::data(reply).toObject();
        // Example: a reply whose data is {"order_id": 42} with no "order_sn" passes "42" to
        // placed.
        const QString sn = ns::labelText(data.value(QStringLiteral("order_sn")));
        self->placed(lines, sn.isEmpty() ? ns::labelText(data.value(QStringLiteral("order_id"))) : sn);
    });
}
