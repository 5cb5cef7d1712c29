// The demo back-end's exchanges: a shop's request to exchange a line of its own order, reading a
// request back, and changing the express number of the goods sent back. A shop reaches only its
// own requests.
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"
#include "demo-backend/UploadedPictures.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace demoorders {

namespace {

using Request = DemoServer::ApiRequest;

// Given both when the request names another shop and when no such exchange of this shop exists, so
// a reply never tells another shop's exchange ids apart from unused ones.
const QString kUnknownExchange = QStringLiteral("换货记录不存在");

// Compares the request's channels_id with the signed-in shop's id as text, so "07" does not match
// shop 7; expressmodify skips this and relies on record's shop filter instead.
bool ownShop(const Request& r) {
    return r.field("channels_id") == QString::number(r.merchantId);
}

// Seeder for the exchanges table, called with the seller's user id: the table is made if missing
// and, only while it has no rows, given one sample request.
void prepareExchanges(DemoStore& store, qint64 sellerUserId) {
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS exchanges ("
        " id INTEGER PRIMARY KEY, shop_id INTEGER NOT NULL, channels_user_id INTEGER, order_id INTEGER NOT NULL,"
        " order_product_id INTEGER NOT NULL, consignee TEXT, telephone TEXT, message TEXT, express_num TEXT,"
        " create_time TEXT, return_status TEXT NOT NULL, finish_time TEXT, appearance TEXT, packaging TEXT,"
        " problem_type TEXT, exchange_reason_id TEXT, num TEXT, handle_msg TEXT, pics TEXT)"));
    // Any row at all, sample or filed, keeps the table as it stands, so a data folder used before
    // keeps its requests across restarts.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM exchanges")).toInt() > 0)
        return;
    // One handled request on the seller's oldest finished order.
    const auto line = store.row(QStringLiteral(
        "SELECT p.id, p.order_id, p.thumb, o.merchant_id, o.consignee, o.mobile, m.user_id FROM order_products p"
        " JOIN orders o ON o.id = p.order_id JOIN merchants m ON m.id = o.merchant_id"
        " WHERE o.state_text = '交易成功' AND m.user_id = ? ORDER BY p.id LIMIT 1"), {sellerUserId});
    // A seller with no line on an order in the finished state gets no sample; the table stays
    // empty and the next start tries again.
    if (!line)
        return;
    // The sample is already handled, with fixed times and note, and its appearance, packaging,
    // problem and reason codes stored as text like returnapply's; pics is a compact JSON array of
    // file names, the shape returnapply writes, so returninfo reads both alike.
    store.insert(QStringLiteral("INSERT INTO exchanges (shop_id, channels_user_id, order_id, order_product_id, consignee,"
                                " telephone, message, express_num, create_time, return_status, finish_time, appearance,"
                                " packaging, problem_type, exchange_reason_id, num, handle_msg, pics)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '已处理', ?, '1', '2', '1', '5', '1', ?, ?)"),
                 {line->value("merchant_id").toString(), line->value("user_id").toString(),
                  line->value("order_id").toString(), line->value("id").toString(),
                  line->value("consignee").toString(), line->value("mobile").toString(),
                  QStringLiteral("瓶口有裂痕，麻烦换一瓶"), QStringLiteral("SF1029384756"),
                  QStringLiteral("2024-03-12 09:30:00"), QStringLiteral("2024-03-14 16:05:00"),
                  QStringLiteral("已为您换新，请注意查收"),
                  // the goods' own picture stands in for the buyer's photo of them
                  QString::fromUtf8(QJsonDocument(QJsonArray{line->value("thumb").toString()}).toJson(QJsonDocument::Compact))});
}

// One exchange by the request's exchange_id, limited to the signed-in shop by shop_id; the inner
// joins mean an exchange whose order or line is gone is not found either.
std::optional<QJsonObject> record(DemoServer& server, const Request& r) {
    return server.store().row(
        QStringLiteral("SELECT e.id AS exchange_id, e.channels_user_id, e.order_id, e.consignee, e.telephone, o.order_sn,"
                       " e.message, e.express_num, e.create_time, e.return_status, e.finish_time, p.product_name,"
                       " e.appearance, e.packaging, e.problem_type, e.exchange_reason_id, e.num, e.handle_msg, e.pics"
                       " FROM exchanges e JOIN orders o ON o.id = e.order_id JOIN order_products p ON p.id = e.order_product_id"
                       " WHERE e.id = ? AND e.shop_id = ?"),
        {r.field("exchange_id"), r.merchantId});
}

// Runs as a read-only action; the reply's data is an array holding the one record.
DemoReply returninfo(DemoServer& server, Request& r) {
    if (!ownShop(r))
        return DemoServer::refuse(r, kUnknownExchange);
    auto x = record(server, r);
    if (!x)
        return DemoServer::refuse(r, kUnknownExchange);
    // pics is JSON text in the store; it is replaced by the parsed array under problem_pic, and
    // text that is not an array, or is empty, becomes an empty array.
    x->insert("problem_pic", QJsonDocument::fromJson(x->take("pics").toString().toUtf8()).array());
    // Any null column goes out as an empty string rather than JSON null.
    for (auto it = x->begin(); it != x->end(); ++it)
        if (it.value().isNull())
            it.value() = QStringLiteral("");
    return DemoServer::ok(r, QJsonArray{*x});
}

// Without ownShop, the shop check is record's shop_id filter, so another shop's exchange id gets
// the unknown-exchange answer.
DemoReply expressmodify(DemoServer& server, Request& r) {
    const auto x = record(server, r);
    if (!x)
        return DemoServer::refuse(r, kUnknownExchange);
    // Trimmed before the empty check, so spaces alone are refused rather than stored.
    const QString waybill = r.field("express_num").trimmed();
    if (waybill.isEmpty())
        return DemoServer::refuse(r, QStringLiteral("快递单号不能为空"));
    // Updates by the id the record came back with; any count but 1 is a failed write, and the
    // refusal makes handleApi roll the action's savepoint back.
    if (server.store().change(QStringLiteral("UPDATE exchanges SET express_num = ? WHERE id = ?"),
                              {waybill, x->value("exchange_id").toString()}) != 1)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r, QJsonValue(), QStringLiteral("修改成功"));
}

// Refused where a refund request is (an order not paid or cancelled, a line asked about
// already), and while an exchange of the line waits.
std::optional<QString> exchangeRefusal(DemoStore& store, qint64 lineId) {
    // A refund request on the line, in any state, or a line not open to after-sales refuses the
    // exchange first.
    if (const auto afterSales = afterSalesRefusal(store, lineId))
        return afterSales;
    // Only a pending exchange ('申请') blocks; once one is handled, another may be asked for the
    // same line.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM exchanges WHERE order_product_id = ? AND return_status = '申请'"),
                     {lineId}).toInt() != 0)
        return QStringLiteral("该商品的换货申请正在处理");
    return std::nullopt;
}

// The request is checked and its pictures stored before the write, which checks again what a
// request filed meanwhile may have changed.
DemoServer::Prepared returnapply(DemoServer& server, Request& r) {
    if (!ownShop(r))
        return DemoReply(DemoServer::refuse(r, QStringLiteral("店铺信息错误")));
    DemoStore& store = server.store();
    // The order must be one of the shop's own; any other id is refused as missing.
    const auto order = store.row(QStringLiteral("SELECT id FROM orders WHERE id = ? AND merchant_id = ?"),
                                 {r.field("order_id"), r.merchantId});
    if (!order)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("订单不存在")));
    if (r.field("consignee").trimmed().isEmpty() || r.field("mobile").trimmed().isEmpty())
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请填写联系人和电话")));
    if (const auto refused = fieldrules::consigneeRefusal(r.field("consignee").trimmed(), r.field("mobile").trimmed()))
        return DemoReply(DemoServer::refuse(r, *refused));
    // return_products carries base64 of a JSON array; bad base64 or JSON leaves an empty array,
    // refused below like a list of two or more: a request exchanges exactly one line.
    const QJsonArray products =
        QJsonDocument::fromJson(QByteArray::fromBase64(r.field("return_products").toLatin1())).array();
    if (products.size() != 1 || !products.first().isObject())
        return DemoReply(DemoServer::refuse(r, QStringLiteral("换货商品信息错误")));
    const QJsonObject p = products.first().toObject();
    // Reads a product field as text whether sent as a JSON number or a string: 12 and "12" both
    // give "12"; a missing, null or object value gives empty text, which matches no row.
    const auto text = [&p](const char* key) {
        const QJsonValue v = p.value(QLatin1String(key));
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    // The line must belong to the order checked above, so a line of another order or shop is
    // refused.
    const auto line = store.row(QStringLiteral("SELECT id, num FROM order_products WHERE id = ? AND order_id = ?"),
                                {text("order_product_id"), order->value("id").toString()});
    if (!line)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("换货商品信息错误")));
    // A whole number from 1 to the line's quantity: with a line of 3, "2" passes while "0", "4"
    // and "1.5" are refused.
    bool numOk = false;
    const int num = text("num").toInt(&numOk);
    if (!numOk || num < 1 || num > line->value("num").toString().toInt())
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请输入正确的数量")));
    // A stored reason of either refund mode is taken; only an id with no row is refused.
    if (!store.row(QStringLiteral("SELECT id FROM return_reasons WHERE id = ?"), {text("exchange_reason_id")}))
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请选择换货原因")));
    const qint64 lineId = line->value("id").toString().toLongLong();
    // Checked here to refuse before any picture is stored; the write checks again.
    if (const auto refused = exchangeRefusal(store, lineId))
        return DemoReply(DemoServer::refuse(r, *refused));
    // Up to three files under any field name (the empty name skips the name check), stored before
    // the write with the prefix "exchange"; their names go into pics.
    const auto pictures = UploadedPictures::create(server.dataDir());
    QJsonArray pics;
    if (const auto error = storeRequestPictures(*pictures, r.files, 3, QString(), QStringLiteral("exchange"), &pics))
        return DemoReply(DemoServer::refuse(r, *error));
    const QStringList asked{text("appearance"), text("packaging"), text("problem_type"), text("exchange_reason_id")};
    // The write step, run by handleApi inside its write transaction; it carries the checked values
    // and stored pictures over and reads only the contact fields and message from the request
    // again.
    return DemoServer::Handler([&server, pictures, pics, orderId = order->value("id").toString(), lineId, num,
                                asked](Request& r) {
        DemoStore& store = server.store();
        // Checked again in the write that files it, so of requests sent together one is filed.
        DemoTransaction tx(store);
        if (!tx)
            return DemoServer::refuse(r, demo::writeFailedMessage());
        // A request for the same line may have been filed since the check above; checked again
        // under the write lock, only the first gets through.
        if (const auto refused = exchangeRefusal(store, lineId))
            return DemoServer::refuse(r, *refused);
        // Filed as pending with empty waybill, finish time and handling note; shop and user come
        // from the session.
        const qint64 id = store.insert(
            QStringLiteral("INSERT INTO exchanges (shop_id, channels_user_id, order_id, order_product_id, consignee, telephone,"
                           " message, express_num, create_time, return_status, finish_time, appearance, packaging, problem_type,"
                           " exchange_reason_id, num, handle_msg, pics) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, '申请', '', ?, ?, ?, ?, ?, '', ?)"),
            {r.merchantId, r.userId, orderId, lineId, r.field("consignee").trimmed(), r.field("mobile").trimmed(),
             r.field("message"), demo::nowText(), asked[0], asked[1], asked[2], asked[3], QString::number(num),
             QString::fromUtf8(QJsonDocument(pics).toJson(QJsonDocument::Compact))});
        if (id <= 0)
            return DemoServer::refuse(r, demo::writeFailedMessage());
        pictures->keepOnCommit(store);
        if (!tx.commit())
            return DemoServer::refuse(r, demo::writeFailedMessage());
        // The new id goes back as text under exchange_id, the key returninfo and expressmodify
        // read.
        return DemoServer::ok(r, QJsonObject{{"exchange_id", QString::number(id)}}, QStringLiteral("申请成功"));
    });
}

} // namespace

// All three need a signed request with a live session and answer with error and error_info only;
// returnapply runs its checks and picture storing before the write lock.
void registerExchangeActions(DemoServer& server) {
    using E = DemoServer::Envelope;
    DemoServer* s = &server;
    server.addSeeder([](DemoStore& store, qint64 seller) { prepareExchanges(store, seller); });
    server.addAction("returninfo", DemoServer::Signed | DemoServer::ReadOnly, E::Error, [s](Request& r) { return returninfo(*s, r); });
    server.addAction("expressmodify", DemoServer::Signed, E::Error, [s](Request& r) { return expressmodify(*s, r); });
    server.addPreparedAction("returnapply", DemoServer::Signed, E::Error, [s](Request& r) { return returnapply(*s, r); });
}

} // namespace demoorders
