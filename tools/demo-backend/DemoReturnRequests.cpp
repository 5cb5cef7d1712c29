// The demo back-end's return requests: the reasons of both modes and a new request for a line
// of one of the shop's own orders, with up to three pictures.
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/UploadedPictures.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace demoorders {

namespace {

using Request = DemoServer::ApiRequest;

// Shared by afterSalesRefusal and the write's is_return update, so both ways of finding a line
// already asked about answer alike.
const QString kAskedBefore = QStringLiteral("该商品已申请过售后");

// One seeded return reason; returnType is what returnProduct matches against the mode asked for.
struct ReasonRow {
    int id;
    const char* name;
    int returnType; // 1 refund only, 2 refund and return
};
// Ids 1 to 4 are refund-only reasons and 5 to 8 refund-and-return ones; the seeder writes these
// ids as given.
const ReasonRow kReasons[] = {
    {1, "不想要了", 1},       {2, "拍错了/多拍了", 1},   {3, "未按约定时间发货", 1}, {4, "协商一致退款", 1},
    {5, "商品质量问题", 2},   {6, "商品与描述不符", 2}, {7, "收到商品破损", 2},     {8, "发错货", 2},
};

} // namespace

// Parses money into cents: up to nine whole digits and one or two decimals, surrounding spaces
// trimmed. Decimals are padded on the right, so "12.5" gives 1200 + 50 = 1250, "3" gives 300 and
// "0.05" gives 5; "-1", "1.234", ".5" and "1,000" give nothing.
std::optional<qint64> moneyCents(const QString& text) {
    static const QRegularExpression money(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const auto m = money.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

// A missing line, or can_type other than "1", is unsupported; a nonblank is_return or any
// order_returns row on the line, whatever its status, means it was asked about already. The count
// comes in the same query as the line.
std::optional<QString> afterSalesRefusal(DemoStore& store, qint64 lineId) {
    const auto line = store.row(
        QStringLiteral("SELECT can_type, is_return, (SELECT COUNT(*) FROM order_returns x WHERE x.order_product_id = p.id)"
                       " AS requests FROM order_products p WHERE p.id = ?"), {lineId});
    if (!line || line->value("can_type").toString() != u"1")
        return QStringLiteral("该商品不支持售后");
    if (!line->value("is_return").toString().trimmed().isEmpty() || line->value("requests").toString().toInt() > 0)
        return kAskedBefore;
    return std::nullopt;
}

// The second sample shop answers everyone's requests, and its own go to the seller's shop. A login
// no shop has reads as 0.
qint64 answeringShop(DemoStore& store, qint64 applicant, const QString& sellerLogin) {
    const auto shopOf = [&store](const QString& login) {
        return store.scalar(QStringLiteral("SELECT m.id FROM merchants m JOIN users u ON u.id = m.user_id"
                                           " WHERE u.login_name = ?"), {login}).toLongLong();
    };
    const qint64 second = shopOf(QLatin1String(kSecondShopLogin));
    return applicant == second ? shopOf(sellerLogin) : second;
}

// More than max files is refused before any is stored; a nonempty field requires every part to be
// sent under that name. A store that fails refuses the lot with the format message, and only on
// success are the names appended to *names.
std::optional<QString> storeRequestPictures(UploadedPictures& pictures, const QList<httpform::Part>& files, int max,
                                            const QString& field, const QString& prefix, QJsonArray* names) {
    if (files.size() > max)
        return QStringLiteral("最多上传%1张图片").arg(max);
    QList<const httpform::Part*> parts;
    for (const auto& part : files) {
        if (!field.isEmpty() && part.name != field)
            return QStringLiteral("图片格式错误");
        parts << &part;
    }
    const auto stored = pictures.store(parts, prefix);
    if (!stored)
        return QStringLiteral("图片格式错误");
    for (const QString& name : *stored)
        names->append(name);
    return std::nullopt;
}

// Seeds the eight reasons only into an empty table, then adds a pics column to order_returns where
// it lacks one; order_returns must exist by then, or the ALTER fails and the start stops.
void prepareReturnReasons(DemoStore& store) {
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS return_reasons (id INTEGER PRIMARY KEY, reason_name TEXT NOT NULL,"
                              " return_type INTEGER NOT NULL)"));
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM return_reasons")).toInt() == 0) {
        for (const ReasonRow& row : kReasons)
            store.insert(QStringLiteral("INSERT INTO return_reasons (id, reason_name, return_type) VALUES (?, ?, ?)"),
                         {row.id, QString::fromUtf8(row.name), row.returnType});
    }
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('order_returns') WHERE name = 'pics'")).toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE order_returns ADD COLUMN pics TEXT"));
}

namespace {

// Every reason of both modes, by id; the app chooses by return_type.
DemoReply reasonList(DemoServer& server, Request& r) {
    return DemoServer::ok(r, server.store().rows(
        QStringLiteral("SELECT id, reason_name, return_type FROM return_reasons ORDER BY id")));
}

// Why the amounts asked back for the line cannot be had, read as the store stands: the refund
// past what the line sold for, or the freight past what the order's requests (but those refused,
// withdrawn or closed) leave of its freight; nothing when they can.
std::optional<QString> amountRefusal(DemoStore& store, qint64 lineId, qint64 refund, qint64 fee) {
    // The line's quantity and unit price and its order's freight, read in one query.
    const auto line = store.row(QStringLiteral("SELECT p.num, p.selling_cents, p.order_id, o.express_cents FROM order_products p"
                                               " JOIN orders o ON o.id = p.order_id WHERE p.id = ?"), {lineId});
    if (!line)
        return QStringLiteral("订单商品不存在");
    // Past the amount limit only in a row an earlier build wrote: then no refund is refused for it.
    const qint64 most = demo::multiplyCents(line->value("selling_cents").toString().toLongLong(),
                                            line->value("num").toString().toLongLong())
                            .value_or(std::numeric_limits<qint64>::max());
    // A line of 2 at 1999 cents allows at most 3998; a refund of 40.00, 4000 cents, is refused.
    if (refund > most)
        return QStringLiteral("退款金额不能超过%1").arg(demo::money(most));
    const qint64 freight = line->value("express_cents").toString().toLongLong();
    // No request may ask back more than the order's whole freight, whatever others asked.
    if (fee > freight)
        return QStringLiteral("退回运费不能大于订单运费");
    // TOTAL gives 0 rather than NULL when no request counts; an invalid result is taken as a
    // failed read.
    const QVariant claims = store.scalar(QStringLiteral("SELECT TOTAL(x.express_cents) FROM order_returns x JOIN order_products p"
                                                       " ON p.id = x.order_product_id WHERE p.order_id = ?"
                                                       " AND x.status NOT IN (3, 7, -1)"),
                                        {line->value("order_id").toString()});
    if (!claims.isValid())
        return demo::writeFailedMessage();
    const qint64 claimed = demo::summedCents(QJsonValue::fromVariant(claims));
    // What is left of the freight: with 1000 freight and 600 claimed, 400 remains, so a fee of 500
    // is refused; min keeps the rest at zero when claims already pass the freight.
    if (fee > freight - std::min(claimed, freight))
        return QStringLiteral("订单运费已申请退回%1,最多还可退回%2")
            .arg(demo::money(std::min(claimed, freight)), demo::money(freight - std::min(claimed, freight)));
    return std::nullopt;
}

// The request is checked and its pictures stored before the write, which checks again what a
// request filed meanwhile may have changed.
DemoServer::Prepared returnProduct(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    // The line must be in one of the shop's orders; a missing or foreign line reads as 0.
    const qint64 lineId = store.scalar(
        QStringLiteral("SELECT p.id FROM order_products p JOIN orders o ON o.id = p.order_id WHERE p.id = ? AND o.merchant_id = ?"),
        {r.field("order_product_id"), r.merchantId}).toLongLong();
    if (lineId <= 0)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("订单商品不存在")));
    // Refused before the fields are checked, so a line asked about already says so first.
    if (const auto refusal = afterSalesRefusal(store, lineId))
        return DemoReply(DemoServer::refuse(r, *refusal));
    const QString mode = r.field("return_mode");
    if (mode != u"1" && mode != u"2")
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请选择退款方式")));
    const auto reason = store.row(QStringLiteral("SELECT reason_name, return_type FROM return_reasons WHERE id = ?"),
                                  {r.field("reason_id")});
    // A reason whose type differs from the mode is refused: reason 5, of type 2, with mode "1"
    // fails, as does an id with no row.
    if (!reason || (reason->value("return_type").toString() == u"1") != (mode == u"1"))
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请选择退款原因")));
    // Empty and malformed amounts get different messages; "0" and "0.00" parse but are refused
    // below.
    if (r.field("return_money").trimmed().isEmpty())
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请输入退款金额")));
    const auto refund = moneyCents(r.field("return_money"));
    if (!refund)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请输入正确的退款金额")));
    if (*refund == 0)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("退款金额必须大于0")));
    // No freight asked back is none.
    const auto fee = r.field("express_fee").trimmed().isEmpty() ? std::optional<qint64>(0) : moneyCents(r.field("express_fee"));
    if (!fee)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("请输入正确的运费")));
    if (const auto refusal = amountRefusal(store, lineId, *refund, *fee))
        return DemoReply(DemoServer::refuse(r, *refusal));
    const auto pictures = UploadedPictures::create(server.dataDir());
    QJsonArray pics;
    // Up to three files, each sent as "FILES[]"; a part under any other name refuses the request.
    if (const auto error = storeRequestPictures(*pictures, r.files, 3, QStringLiteral("FILES[]"), QStringLiteral("return"), &pics))
        return DemoReply(DemoServer::refuse(r, *error));
    const QString reasonName = reason->value("reason_name").toString();
    return DemoServer::Handler([&server, pictures, pics, lineId, mode, reasonName, refund = *refund,
                                fee = *fee](Request& r) {
        DemoStore& store = server.store();
        // One timestamp serves as both create_date and update_date.
        const QString now = demo::nowText();
        const QString remark = r.field("reason_msg").trimmed();
        // Checked again in the write that files it (and the table takes one request per line), so of
        // requests sent together one is filed, and the order's freight is asked back once.
        DemoTransaction tx(store);
        if (!tx)
            return DemoServer::refuse(r, demo::writeFailedMessage());
        // Both checks run again under the write lock, now seeing any request filed since the first
        // step.
        if (const auto refusal = afterSalesRefusal(store, lineId))
            return DemoServer::refuse(r, *refusal);
        if (const auto refusal = amountRefusal(store, lineId, refund, fee))
            return DemoServer::refuse(r, *refusal);
        // Marks the line only while its flag is blank: if another request marked it first, no row
        // changes and this one is refused.
        if (store.change(QStringLiteral("UPDATE order_products SET is_return = '1' WHERE id = ? AND TRIM(is_return) = ''"),
                         {lineId}) != 1)
            return DemoServer::refuse(r, kAskedBefore);
        // Filed in status 1 with an empty return_sn, filled in once the id is known; reason_msg is
        // the reason's name, then a full-width colon and the remark when one was typed.
        const qint64 id = store.insert(
            QStringLiteral("INSERT INTO order_returns (merchant_id, supplier_merchant_id, order_product_id, return_sn, status,"
                           " mode_name, return_cents, express_cents, reason_id, reason_msg, create_date, update_date,"
                           " operate_name, pics) VALUES (?, ?, ?, '', 1, ?, ?, ?, ?, ?, ?, ?, '', ?)"),
            {r.merchantId, answeringShop(store, r.merchantId, server.sellerLogin()), lineId,
             mode == u"1" ? QStringLiteral("退款") : QStringLiteral("退款退货"), refund, fee, r.field("reason_id"),
             remark.isEmpty() ? reasonName : reasonName + QStringLiteral("：") + remark, now, now,
             QString::fromUtf8(QJsonDocument(pics).toJson(QJsonDocument::Compact))});
        // return_sn is "TK", the day as yyyyMMdd and the id padded to five digits: id 42 ends in
        // 00042, and an id past 99999 keeps all its digits. A failed insert or update refuses, and
        // the rollback takes the line's flag back too.
        if (id <= 0 ||
            store.change(QStringLiteral("UPDATE order_returns SET return_sn = ? WHERE id = ?"),
                         {QStringLiteral("TK%1%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd")))
                              .arg(id, 5, 10, QChar('0')), id}) != 1)
            return DemoServer::refuse(r, demo::writeFailedMessage());
        pictures->keepOnCommit(store);
        if (!tx.commit())
            return DemoServer::refuse(r, demo::writeFailedMessage());
        return DemoServer::ok(r, QJsonObject{{"order_return_id", QString::number(id)}}, QStringLiteral("申请成功"));
    });
}

} // namespace

// Keys are c, a newline and a, the way handleApi looks actions up; both answer with code and msg
// and need a signed session.
void registerReturnRequestActions(DemoServer& server) {
    using E = DemoServer::Envelope;
    DemoServer* s = &server;
    server.addSeeder([](DemoStore& store, qint64) { prepareReturnReasons(store); });
    server.addAction("orderreturn\nget_reason_list", DemoServer::Signed | DemoServer::ReadOnly, E::Code,
                     [s](Request& r) { return reasonList(*s, r); });
    server.addPreparedAction("orderreturn\nreturn_product", DemoServer::Signed, E::Code,
                             [s](Request& r) { return returnProduct(*s, r); });
}

} // namespace demoorders
