// The return and shipping actions of the demo back-end: the return list in both modes, the
// return's state machine, express companies, shipping an order and tracking a waybill. A
// return is reached only by the shop that applied for it or the shop that answers it.
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

using Request = DemoServer::ApiRequest;
using demo::money;

// Rows per page of the return list.
constexpr int kReturnPage = 10;
const QString kUnknownReturn = QStringLiteral("退货记录不存在");

// Return status codes: 1 applied, 3 refused, 5 agreed, 6 sent back, 7 withdrawn, 9 done, -1
// closed; any other code shows as unknown.
QString statusName(int status) {
    switch (status) {
    case -1: return QStringLiteral("已关闭");
    case 1: return QStringLiteral("申请中");
    case 3: return QStringLiteral("已拒绝");
    case 5: return QStringLiteral("已同意");
    case 6: return QStringLiteral("已寄回");
    case 7: return QStringLiteral("已撤销");
    case 9: return QStringLiteral("已完成");
    default: return QStringLiteral("未知");
    }
}

// Mode "2" lists the returns this shop answers (as supplier); any other mode lists the ones it
// applied for.
DemoReply returnList(DemoServer& server, Request& r) {
    // The screen always sends its page; a request without one means the first.
    const auto page = demo::page(r.has("page_num") ? r.field("page_num") : QStringLiteral("1"),
                                 QString::number(kReturnPage));
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    const bool answering = r.field("mode") == u"2";
    // The same FROM and WHERE serve both the page query and the count, so total always counts the
    // rows being paged.
    const QString from = QStringLiteral(
        " FROM order_returns x JOIN order_products p ON p.id = x.order_product_id JOIN orders o ON o.id = p.order_id"
        " WHERE x.%1 = ?").arg(answering ? QStringLiteral("supplier_merchant_id") : QStringLiteral("merchant_id"));
    QJsonArray rows = server.store().rows(
        QStringLiteral("SELECT x.id AS order_return_id, o.id AS order_id, o.order_sn, x.return_sn, x.order_product_id,"
                       " x.supplier_merchant_id AS supplier_id, x.merchant_id, x.status AS return_status,"
                       " x.return_cents, x.express_cents, x.reason_id, x.reason_msg, x.logistics_company_id,"
                       " x.logistics_company_name, x.delivery_sn, x.create_date, x.update_date, x.operate_name,"
                       " p.product_name, p.style1, p.style2, p.num, p.thumb, o.consignee, o.mobile, x.mode_name")
            + from + QStringLiteral(" ORDER BY x.id DESC LIMIT ? OFFSET ?"),
        {r.merchantId, page->size, page->offset});
    // Reshapes each row for the screen: cents become money text, and the styles join as
    // "style1/style2", e.g. "30ml/滋润型", or "120g" alone when style2 is empty.
    for (auto&& v : rows) {
        QJsonObject o = v.toObject();
        const int status = o.value("return_status").toString().toInt();
        o.insert("return_status_name", statusName(status));
        o.insert("return_mode_name", o.take("mode_name"));
        o.insert("return_money", money(o.take("return_cents").toString().toLongLong()));
        o.insert("express_fee", money(o.take("express_cents").toString().toLongLong()));
        const QString s2 = o.take("style2").toString();
        o.insert("style_value", o.take("style1").toString() + (s2.isEmpty() ? QString() : QStringLiteral("/") + s2));
        o.insert("pic", server.attachmentUrl(o.take("thumb").toString()));
        v = o;
    }
    // total is sent as a string, like the other values read from the store.
    const QString total = server.store().scalar(QStringLiteral("SELECT COUNT(*)") + from, {r.merchantId}).toString();
    return DemoServer::ok(r, QJsonObject{{"data", rows}, {"total", total}});
}

// Gives nothing for an unknown company id, which the callers turn into a "choose a company"
// refusal.
std::optional<QJsonObject> company(DemoServer& server, const QString& id) {
    return server.store().row(QStringLiteral("SELECT id, name FROM logistics_companies WHERE id = ?"), {id});
}

// The return is found only when the session's shop is its applicant or its answering shop.
DemoReply changeReturn(DemoServer& server, Request& r) {
    const auto x = server.store().row(
        QStringLiteral("SELECT id, merchant_id, supplier_merchant_id, status, mode_name FROM order_returns"
                       " WHERE id = ? AND (merchant_id = ? OR supplier_merchant_id = ?)"),
        {r.field("order_return_id"), r.merchantId, r.merchantId});
    if (!x)
        return DemoServer::refuse(r, kUnknownReturn);
    const int from = x->value("status").toString().toInt();
    const int to = r.field("mode").toInt();
    // Both flags hold when the two merchant ids are equal; the moves allowed for each role then
    // add up.
    const bool applicant = x->value("merchant_id").toString().toLongLong() == r.merchantId;
    const bool answering = x->value("supplier_merchant_id").toString().toLongLong() == r.merchantId;
    const bool refundOnly = x->value("mode_name").toString() == u"退款";
    bool allowed = false;
    // The answering shop may refuse (3) or agree (5) to an open request, finish it directly (9)
    // only for a refund-only return, and finish it (9) after the goods have been sent back (6).
    if (answering)
        allowed = (from == 1 && (to == 3 || to == 5 || (to == 9 && refundOnly))) || (from == 6 && to == 9);
    // The applicant may withdraw (7) while the request is open, agreed or sent back.
    if (applicant && to == 7)
        allowed = allowed || from == 1 || from == 5 || from == 6;
    QString companyName;
    // Only the shop that asked sends the goods back; the answering shop waits for them.
    if (applicant && from == 5 && to == 6) {
        const auto c = company(server, r.field("logistics_company_id"));
        if (!c)
            return DemoServer::refuse(r, QStringLiteral("请选择快递公司"));
        if (r.field("delivery_sn").trimmed().isEmpty())
            return DemoServer::refuse(r, QStringLiteral("请填写快递单号"));
        companyName = c->value("name").toString();
        allowed = true;
    }
    if (!allowed)
        return DemoServer::refuse(r, QStringLiteral("当前退货状态不能这样处理"));
    DemoStore& store = server.store();
    const QString operatorName = store.scalar(QStringLiteral("SELECT merchant_name FROM merchants WHERE id = ?"),
                                              {r.merchantId}).toString();
    const QString id = x->value("id").toString();
    // One conditional write: two answers at once cannot both move the request.
    const qint64 moved = store.change(
        QStringLiteral("UPDATE order_returns SET status = ?, update_date = ?, operate_name = ?,"
                       " logistics_company_id = CASE WHEN ? THEN ? ELSE logistics_company_id END,"
                       " logistics_company_name = CASE WHEN ? THEN ? ELSE logistics_company_name END,"
                       " delivery_sn = CASE WHEN ? THEN ? ELSE delivery_sn END,"
                       " delivery_date = CASE WHEN ? THEN ? ELSE delivery_date END,"
                       " refuse_reason = CASE WHEN ? THEN ? ELSE refuse_reason END WHERE id = ? AND status = ?"),
        {to, demo::nowText(), operatorName, int(to == 6), r.field("logistics_company_id"), int(to == 6), companyName,
         int(to == 6), r.field("delivery_sn"), int(to == 6), demo::nowText(), int(to == 3), r.field("reason"), id, from});
    // A negative count means the write failed; 0 means another write moved the return first.
    if (moved < 0)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    if (moved == 0)
        return DemoServer::refuse(r, QStringLiteral("当前退货状态不能这样处理"));
    return DemoServer::ok(r);
}

DemoReply logisticscompany(DemoServer& server, Request& r) {
    return DemoServer::ok(r, server.store().rows(
        QStringLiteral("SELECT id AS logistics_company_id, name FROM logistics_companies ORDER BY id")));
}

// Only the shop's own order, waiting to ship and of kind 1, can be shipped.
DemoReply shipment(DemoServer& server, Request& r) {
    const auto o = server.store().row(
        QStringLiteral("SELECT id, state_text, kind FROM orders WHERE order_sn = ? AND merchant_id = ?"),
        {r.field("order_sn"), r.merchantId});
    if (!o)
        return DemoServer::refuse(r, QStringLiteral("订单不存在"));
    if (o->value("state_text").toString() != u"待发货" || o->value("kind").toString() != u"1")
        return DemoServer::refuse(r, QStringLiteral("只有待发货的自营订单可以发货"));
    const auto c = company(server, r.field("logistics_company_id"));
    if (!c)
        return DemoServer::refuse(r, QStringLiteral("请选择快递公司"));
    if (r.field("logistics_order").trimmed().isEmpty())
        return DemoServer::refuse(r, QStringLiteral("请填写快递单号"));
    // Conditional on still waiting to ship, so two shipments at once cannot both succeed.
    const qint64 moved = server.store().change(
        QStringLiteral("UPDATE orders SET state_text = ?, status = ?, logistics_company_id = ?,"
                       " logistics_company_name = ?, logistics_order = ?, delivery_date = ? WHERE id = ?"
                       " AND state_text = ?"),
        {QStringLiteral("已发货"), demoorders::statusOf(QStringLiteral("已发货")), r.field("logistics_company_id"),
         c->value("name").toString(), r.field("logistics_order"), demo::nowText(), o->value("id").toString(),
         QStringLiteral("待发货")});
    if (moved < 0)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    if (moved == 0)
        return DemoServer::refuse(r, QStringLiteral("只有待发货的自营订单可以发货"));
    return DemoServer::ok(r);
}

// A made-up route for a waybill the shop sent or received: it starts when the parcel was
// handed over and shows the steps that have happened by now.
DemoReply express(DemoServer& server, Request& r) {
    const QString waybill = r.field("logistics_order");
    const QString companyId = r.field("logistics_company_id");
    if (waybill.isEmpty())
        return DemoServer::ok(r, QJsonArray());
    const auto shipped = server.store().row(
        QStringLiteral("SELECT delivery_date AS at FROM orders WHERE merchant_id = ? AND logistics_order = ?"
                       " AND logistics_company_id = ? UNION ALL SELECT COALESCE(delivery_date, update_date) FROM"
                       " order_returns WHERE (merchant_id = ? OR supplier_merchant_id = ?) AND delivery_sn = ?"
                       " AND logistics_company_id = ? ORDER BY at DESC LIMIT 1"),
        {r.merchantId, waybill, companyId, r.merchantId, r.merchantId, waybill, companyId});
    if (!shipped)
        return DemoServer::ok(r, QJsonArray());
    const QString format = demo::dateTimeFormat();
    QDateTime start = QDateTime::fromString(shipped->value("at").toString(), format);
    if (!start.isValid()) // a sample parcel of long ago
        start = QDateTime(QDate(2024, 3, 3), QTime(9, 12));
    const char* const steps[] = {"【深圳市】快件已被揽收", "【深圳市】快件已发往 杭州转运中心", "【杭州市】快件到达 杭州转运中心",
                                 "【杭州市】快件正在派送中，派送员：王师傅 13800001234", "【杭州市】已签收，签收人：本人"};
    const QDateTime current = QDateTime::currentDateTime();
    QJsonArray entries;
    // The steps are 9 hours apart and listed newest first; a parcel handed over 10 hours ago shows
    // step 1 (at 9 h) and then step 0 (at 0 h).
    for (int i = 4; i >= 0; --i) {
        const QDateTime at = start.addSecs(qint64(i) * 9 * 3600);
        if (at <= current)
            entries.append(QJsonArray{at.toString(format), QString::fromUtf8(steps[i])});
    }
    return DemoServer::ok(r, entries);
}

} // namespace

// The return list, the company list and tracking are registered as read-only; changing a return
// and shipping write.
void registerReturnActions(DemoServer& server) {
    using E = DemoServer::Envelope;
    const unsigned Signed = DemoServer::Signed;
    DemoServer* s = &server;
    server.addAction("orderreturn\nindex", Signed | DemoServer::ReadOnly, E::Code, [s](Request& r) { return returnList(*s, r); });
    server.addAction("orderreturn\nchange_return", Signed, E::Code, [s](Request& r) { return changeReturn(*s, r); });
    server.addAction("logisticscompany", Signed | DemoServer::ReadOnly, E::Code, [s](Request& r) { return logisticscompany(*s, r); });
    server.addAction("shipment", Signed, E::Code, [s](Request& r) { return shipment(*s, r); });
    server.addAction("express", Signed | DemoServer::ReadOnly, E::Code, [s](Request& r) { return express(*s, r); });
    demoorders::registerReturnRequestActions(server);
    demoorders::registerExchangeActions(server);
}
