// The purchase-order actions of the demo back-end: the list with its filters and search, one
// order's detail and lines, and the state changes a seller may make. Only the session shop's
// orders are found; any other order is unknown.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"

#include <QJsonArray>

namespace {

using Request = DemoServer::ApiRequest;
using demo::money;

const QString kUnknownOrder = QStringLiteral("订单不存在");
const QString kBusy = demo::writeFailedMessage();

// The order's text fields as the app reads them; money from cents.
void putMoney(QJsonObject& o, const char* key, const char* centsKey) {
    o.insert(QLatin1String(key), money(o.take(QLatin1String(centsKey)).toString().toLongLong()));
}

const QString kOrderColumns = QStringLiteral(
    "o.id AS order_id, o.order_sn, o.state_text, o.kind, o.product_thumb, o.product_name, o.pay_status,"
    " o.order_time, o.consignee, o.mobile, o.province, o.city, o.district, o.detail_address,"
    " o.logistics_company_id, o.logistics_company_name, o.logistics_order, o.merchant_id,"
    " %1 AS selling, %2 AS purchase, %3 AS amount, o.express_cents")
    .arg(demo::orderLinesCents("selling_cents"), demo::orderLinesCents("purchase_cents"), demo::orderAmountCents());

// One order row as both the list and the detail answer it.
QJsonObject orderJson(DemoServer& server, QJsonObject o) {
    const QString state = o.take("state_text").toString();
    o.insert("order_type", state);
    o.insert("order_status", state);
    o.insert("type", o.take("kind").toString());
    const QString thumb = o.value("product_thumb").toString();
    o.insert("product_thumb", thumb.isEmpty() ? QString() : server.attachmentUrl(thumb));
    const qint64 selling = demo::summedCents(o.take("selling"));
    const qint64 purchase = demo::summedCents(o.take("purchase"));
    const qint64 express = o.take("express_cents").toString().toLongLong();
    o.insert("order_amount", money(demo::summedCents(o.take("amount"))));
    o.insert("selling_prices", money(selling));
    o.insert("purchase_price", money(purchase));
    o.insert("profit_price", money(selling - purchase));
    o.insert("express_fee", money(express));
    const QString sn = o.value("order_sn").toString();
    // Someone else pays an unpaid order, or receives a gift, on this page.
    o.insert("pay_url", server.payUrl(sn));
    return o;
}

std::optional<QJsonObject> findOrder(DemoServer& server, const Request& r, const QString& column, const QString& value) {
    return server.store().row(QStringLiteral("SELECT ") + kOrderColumns +
                                  QStringLiteral(", o.delivery_date, o.pay_type, o.pay_time, o.delivery_type_name FROM orders o"
                                                 " WHERE o.%1 = ?"
                                                 " AND o.merchant_id = ?").arg(column),
                              {value, r.merchantId});
}

DemoReply orders(DemoServer& server, Request& r) {
    // The search asks without a page: its first page is meant.
    const auto page = demo::page(r.has("page") ? r.field("page") : QStringLiteral("1"), r.field("per_num"));
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    const int status = r.field("status").toInt();
    const int kind = r.field("type").toInt();
    // Every text bound non-null: a null would make its test unknown and drop every row.
    const auto text = [&r](const char* key) {
        const QString v = r.field(QLatin1String(key));
        return v.isNull() ? QStringLiteral("") : v;
    };
    // A customer of the customer lists: its orders are the member's.
    const QString customer = text("address_id");
    const bool byPhone = r.has("phone");
    const bool byName = r.has("consignee");
    const QString where = QStringLiteral(
        " FROM orders o WHERE o.merchant_id = ? AND (? = 0 OR o.status = ?) AND (? = 0 OR o.kind = ?)"
        " AND (? = '' OR o.id IN (SELECT order_id FROM mem_member_orders WHERE member_id = ?))"
        " AND (? = 0 OR instr(COALESCE(o.mobile, ''), ?) > 0)"
        " AND (? = 0 OR instr(COALESCE(o.consignee, ''), ?) > 0)");
    const QVariantList binds{r.merchantId, status, status, kind, kind, customer, customer,
                             int(byPhone), text("phone"), int(byName), text("consignee")};
    QJsonArray rows = server.store().rows(
        QStringLiteral("SELECT ") + kOrderColumns + where +
            QStringLiteral(" ORDER BY o.order_time DESC, o.id DESC LIMIT ? OFFSET ?"),
        binds + QVariantList{page->size, page->offset});
    for (auto&& v : rows)
        v = orderJson(server, v.toObject());
    const QString total = server.store().scalar(QStringLiteral("SELECT COUNT(*)") + where, binds).toString();
    return DemoServer::ok(r, QJsonObject{{"orders", rows}, {"total", total}});
}

DemoReply orderdetail(DemoServer& server, Request& r) {
    const auto order = findOrder(server, r, QStringLiteral("order_sn"), r.field("order_sn"));
    if (!order)
        return DemoServer::refuse(r, kUnknownOrder);
    QJsonObject o = orderJson(server, *order);
    o.insert("pay_type_id", o.value("pay_type").toString().isEmpty() ? QString() : QStringLiteral("1"));
    // The type chosen when the order was placed; orders of earlier builds went by express.
    if (o.value("delivery_type_name").toString().isEmpty())
        o.insert("delivery_type_name", QStringLiteral("快递"));
    o.insert("telephone", QString());
    QJsonArray lines = server.store().rows(
        QStringLiteral("SELECT id AS order_product_id, product_name, thumb, style1, style2, style3, num,"
                       " purchase_cents, selling_cents, is_return, can_type FROM order_products WHERE order_id = ?"
                       " ORDER BY id"),
        {o.value("order_id").toString()});
    for (auto&& v : lines) {
        QJsonObject p = v.toObject();
        p.insert("sku", QJsonObject{{"style1_value", p.take("style1")},
                                    {"style2_value", p.take("style2")},
                                    {"style3_value", p.take("style3")}});
        const qint64 selling = p.value("selling_cents").toString().toLongLong();
        const qint64 purchase = p.value("purchase_cents").toString().toLongLong();
        const qint64 num = p.value("num").toString().toLongLong();
        putMoney(p, "selling_price", "selling_cents");
        putMoney(p, "purchase_price", "purchase_cents");
        p.insert("profit_price", money((selling - purchase) * num));
        p.insert("thumb", server.attachmentUrl(p.value("thumb").toString()));
        p.insert("pay_status", o.value("pay_status"));
        v = p;
    }
    o.insert("products", lines);
    return DemoServer::ok(r, o);
}

// Moves an order of the session's shop from one state to another, or says why not. The move is
// one conditional write: of two requests at once (a payment and a cancel) only one finds the
// state it expects.
DemoReply change(DemoServer& server, Request& r, const QString& from, const QString& to, const QString& refusal) {
    const auto order = findOrder(server, r, QStringLiteral("order_sn"), r.field("order_sn"));
    if (!order)
        return DemoServer::refuse(r, kUnknownOrder);
    DemoStore& store = server.store();
    DemoTransaction tx(store);
    if (!tx)
        return DemoServer::refuse(r, kBusy);
    const QString id = order->value("order_id").toString();
    const bool cancel = to == QStringLiteral("已取消");
    const qint64 moved = store.change(
        QStringLiteral("UPDATE orders SET state_text = ?, status = ?,"
                       " pay_status = CASE WHEN ? THEN ? ELSE pay_status END WHERE id = ? AND state_text = ?"),
        {to, demoorders::statusOf(to), int(cancel), QStringLiteral("未支付"), id, from});
    if (moved < 0)
        return DemoServer::refuse(r, kBusy);
    if (moved == 0)
        return DemoServer::refuse(r, refusal);
    // A cancelled order's pieces go back to the stock they were taken from.
    if (cancel && !demoorders::returnStock(store, id.toLongLong()))
        return DemoServer::refuse(r, kBusy);
    if (!tx.commit())
        return DemoServer::refuse(r, kBusy);
    return DemoServer::ok(r);
}

DemoReply ordermodify(DemoServer& server, Request& r) {
    const auto order = findOrder(server, r, QStringLiteral("id"), r.field("order_id"));
    if (!order)
        return DemoServer::refuse(r, kUnknownOrder);
    static const QStringList open{QStringLiteral("待付款"), QStringLiteral("待采购"), QStringLiteral("待发货"),
                                  QStringLiteral("待送出")};
    if (!open.contains(order->value("state_text").toString()))
        return DemoServer::refuse(r, QStringLiteral("订单已发货，不能修改收货地址"));
    for (const char* key : {"consignee", "mobile", "city", "detail_address"}) {
        if (r.field(QLatin1String(key)).trimmed().isEmpty())
            return DemoServer::refuse(r, QStringLiteral("请填写完整的收货信息"));
    }
    if (const auto refused = fieldrules::consigneeRefusal(r.field("consignee"), r.field("mobile")))
        return DemoServer::refuse(r, *refused);
    if (const auto refused = fieldrules::addressRefusal(r.field("province"), r.field("city"), r.field("district"),
                                                        r.field("detail_address")))
        return DemoServer::refuse(r, *refused);
    // Only while the order is still open: a shipment at the same time keeps its address.
    const qint64 changed = server.store().change(
        QStringLiteral("UPDATE orders SET consignee = ?, mobile = ?, province = ?, city = ?, district = ?,"
                       " detail_address = ? WHERE id = ? AND state_text IN (?, ?, ?, ?)"),
        QVariantList{r.field("consignee"), r.field("mobile"), r.field("province"), r.field("city"),
                     r.field("district"), r.field("detail_address"), order->value("order_id").toString()} +
            QVariantList(open.cbegin(), open.cend()));
    if (changed < 0)
        return DemoServer::refuse(r, kBusy);
    if (changed == 0)
        return DemoServer::refuse(r, QStringLiteral("订单已发货，不能修改收货地址"));
    return DemoServer::ok(r, QJsonValue(), QStringLiteral("修改成功"));
}

} // namespace

void registerOrderActions(DemoServer& server) {
    using E = DemoServer::Envelope;
    const unsigned Signed = DemoServer::Signed;
    DemoServer* s = &server;
    server.addSeeder([s](DemoStore& store, qint64) {
        demoorders::prepare(store);
        demoorders::prepareReturns(store, s->sellerLogin());
    });
    // The order list with its kinds, search and the order's own consignee.
    server.addAction("orders", Signed | DemoServer::ReadOnly, E::Code, [s](Request& r) { return orders(*s, r); });
    server.addAction("orderdetail", Signed | DemoServer::ReadOnly, E::Code, [s](Request& r) { return orderdetail(*s, r); });
    server.addAction("ordercancel", Signed, E::Code, [s](Request& r) {
        return change(*s, r, QStringLiteral("待付款"), QStringLiteral("已取消"), QStringLiteral("只有待付款的订单可以取消"));
    });
    server.addAction("purchase", Signed, E::Code, [s](Request& r) {
        return change(*s, r, QStringLiteral("待采购"), QStringLiteral("待发货"), QStringLiteral("只有待采购的订单可以采购"));
    });
    server.addAction("complete", Signed, E::Code, [s](Request& r) {
        return change(*s, r, QStringLiteral("已发货"), QStringLiteral("交易成功"), QStringLiteral("只有已发货的订单可以确认收货"));
    });
    server.addAction("ordermodify", Signed, E::Code, [s](Request& r) { return ordermodify(*s, r); });
    registerReturnActions(server);
}
