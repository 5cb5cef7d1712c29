// Paying purchase orders in the demo back-end: "orderpay" from the balance with the pay
// password, the Alipay stand-in's notice that an order was paid (WeChat's comes through
// DemoWeChatPay), the small page behind an order's pay link, and a few unpaid sample orders
// (one of three lines without a consignee) to pay. Only the session shop's orders are found.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/SampleArt.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

using Request = DemoServer::ApiRequest;
using demo::money;

// An order can be paid only while its state_text is kOpen and its pay_status is not kPaid (see
// payableCents); a payment moves state_text to kAfterPayment and pay_status to kPaid in one write.
const QString kOpen = QStringLiteral("待付款");
const QString kPaid = QStringLiteral("已支付");
const QString kAfterPayment = QStringLiteral("待采购");

// Amounts are in cents; the first line of a sample order also fills the order row's own product,
// quantity and price columns.
struct SampleLine {
    const char* name;
    const char* style1;
    const char* style2;
    int num;
    int purchaseCents;
    int sellingCents;
};
// When consignee is false, the order's consignee, mobile and address columns are written as NULL.
struct SampleOrder {
    const char* sn;
    bool consignee;
    QList<SampleLine> lines;
};

const SampleOrder kSamples[] = {
    {"MP202600001", false,
     {{"玫瑰精油补水面膜 10 片装", "10片装", "", 2, 6050, 9900},
      {"烟酰胺亮肤精华液 30ml", "30ml", "滋润型", 1, 12800, 19800},
      {"氨基酸洁面乳 120g", "120g", "", 1, 4500, 6900}}},
    {"MP202600002", true, {{"防晒隔离霜 SPF50", "SPF50", "清爽", 1, 8800, 12800}}},
    {"MP202600003", true, {{"玻尿酸保湿爽肤水 200ml", "200ml", "", 1, 7600, 11800}}},
    {"MP202600004", true,
     {{"胶原蛋白口服液 10 支", "10支", "礼盒装", 1, 19900, 29900},
      {"氨基酸洁面乳 120g", "120g", "", 2, 4500, 6900}}},
};

// Creates the order_payments table every time, but seeds the sample orders only for a seller with
// a merchant row and only while no order number starts with "MP", so a second run adds nothing.
void seedPayments(DemoStore& store, qint64 sellerUserId) {
    // Payments the services told of, once per trade number.
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS order_payments (trade_no TEXT PRIMARY KEY,"
                              " order_id INTEGER NOT NULL, cents INTEGER NOT NULL, pay_type TEXT NOT NULL,"
                              " paid_at TEXT NOT NULL)"));
    // A seller without a merchant row gives a null value here, which reads as 0 and stops the
    // seeding below.
    const qint64 shop = store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"), {sellerUserId})
                            .toLongLong();
    if (shop == 0 || store.scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE order_sn LIKE 'MP%'")).toInt() > 0)
        return;
    // The shop's first customer lends its name and address to the sample orders that have a
    // consignee; with no customer those columns stay NULL as well.
    const auto person = store.row(QStringLiteral("SELECT name, mobile, province, city, district, detail_address"
                                                 " FROM customers WHERE merchant_id = ? ORDER BY id LIMIT 1"),
                                  {shop});
    const QStringList pictures = sampleart::productPictures();
    // Two days old, so that today's figures of the dashboard stay those of the other samples.
    const QDateTime placed = QDateTime::currentDateTime().addDays(-2);
    // All four sample orders and their lines are written in one transaction.
    store.transaction();
    int picture = 0;
    for (const SampleOrder& o : kSamples) {
        const SampleLine& first = o.lines.first();
        // Yields a null QVariant, not an empty string, when the order has no consignee or the shop
        // has no customer.
        const auto text = [&](const char* key) {
            return o.consignee && person ? QVariant(person->value(QLatin1String(key)).toString()) : QVariant();
        };
        // Each sample starts open and unpaid, of kind 1, with 1000 cents of express fee that
        // payableCents adds to the lines' sum.
        const qint64 id = store.insert(
            QStringLiteral("INSERT INTO orders (merchant_id, order_sn, status, pay_status, product_name, product_thumb,"
                           " quantity, purchase_cents, selling_cents, order_time, state_text, kind, consignee, mobile,"
                           " province, city, district, detail_address, express_cents)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 1000)"),
            {shop, QLatin1String(o.sn), demoorders::statusOf(kOpen), QStringLiteral("未支付"),
             QString::fromUtf8(first.name), pictures.value(picture % pictures.size()), first.num, first.purchaseCents,
             first.sellingCents, placed.addSecs(60 * picture).toString(demo::dateTimeFormat()), kOpen, text("name"),
             text("mobile"), text("province"), text("city"), text("district"), text("detail_address")});
        // One order_products row per sample line, with an empty style3 and not returned.
        for (const SampleLine& line : o.lines) {
            store.insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, thumb, style1, style2,"
                                        " style3, num, purchase_cents, selling_cents, is_return, can_type)"
                                        " VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, '', '0')"),
                         {id, QString::fromUtf8(line.name), pictures.value(picture++ % pictures.size()),
                          QString::fromUtf8(line.style1), QString::fromUtf8(line.style2), line.num,
                          line.purchaseCents, line.sellingCents});
        }
    }
    store.commit();
}

// The order an "orderpay" names, of the session's shop.
std::optional<QJsonObject> sessionOrder(DemoStore& store, const Request& r) {
    // Matches on both the order number and the session's merchant, so another shop's order number
    // reads as a missing order.
    return store.row(QStringLiteral("SELECT id, order_sn FROM orders WHERE order_sn = ? AND merchant_id = ?"),
                     {r.field("order_sn"), r.merchantId});
}

// "pay_type_string": Base64 of {"0": {"pay_amount", "pay_type_id": "1", …}}; the amount in
// cents, or nothing when it is not that.
std::optional<qint64> balancePayment(const QString& payTypeString) {
    // Invalid Base64 aborts to an empty array, whose JSON parse gives an empty object, so the
    // pay_type_id check below refuses it.
    const QByteArray json =
        QByteArray::fromBase64(payTypeString.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QJsonObject pay = QJsonDocument::fromJson(json).object().value(QStringLiteral("0")).toObject();
    // pay_type_id must be the string "1"; a JSON number 1 converts to an empty string here and is
    // refused too.
    if (pay.value(QStringLiteral("pay_type_id")).toString() != u"1")
        return std::nullopt;
    return demoorders::moneyCents(pay.value(QStringLiteral("pay_amount")).toString());
}

// Turns an open order paid: one conditional write, so of a payment and a cancel at once only
// one finds the order open. The rows it changed (1 paid, 0 no longer open, -1 failed).
qint64 markPaid(DemoStore& store, qint64 orderId, const QString& payType, const QString& when) {
    return store.change(QStringLiteral("UPDATE orders SET state_text = ?, status = ?, pay_status = ?, pay_type = ?,"
                                       " pay_time = ? WHERE id = ? AND state_text = ? AND pay_status <> ?"),
                        {kAfterPayment, demoorders::statusOf(kAfterPayment), kPaid, payType, when, orderId, kOpen,
                         kPaid});
}

// Runs inside the action's single write; every check is repeated against the current rows, so
// nothing seen at prepare time is trusted to still hold.
DemoReply payFromBalance(DemoServer& server, Request& r, qint64 amount, const QString& checkedPayPassword) {
    DemoStore& store = server.store();
    // A refusal half-way takes back what was written.
    DemoTransaction tx(store);
    const auto order = sessionOrder(store, r);
    if (!order)
        return DemoServer::refuse(r, QStringLiteral("订单不存在"));
    // Row values are read as strings and converted, the same way as elsewhere in this code.
    const qint64 orderId = order->value("id").toString().toLongLong();
    // The due amount is recomputed here, so an order paid or cancelled since the request arrived
    // is refused.
    const auto due = payableCents(store, orderId);
    if (!due)
        return DemoServer::refuse(r, QStringLiteral("订单已支付或不能支付"));
    // Refuses when the pay password hash checked during preparation is no longer the user's
    // current one.
    if (!server.passwordStill(DemoServer::Secret::Pay, r.userId, checkedPayPassword))
        return DemoServer::refuse(r, replacedPayPasswordMessage());
    // The client's amount must match the due amount exactly, to the cent.
    if (amount != *due)
        return DemoServer::refuse(r, QStringLiteral("支付金额与订单金额不符"));
    // Only the balance not frozen may be spent: with a balance of 50000, 40000 frozen and 12800
    // due, 10000 is available and the payment is refused.
    const qint64 balance = ledgerBalance(store, r.merchantId);
    if (balance - frozenCents(store, r.merchantId) < *due)
        return DemoServer::refuse(r, QStringLiteral("可用余额不足，请充值"));
    const QString now = QDateTime::currentDateTime().toString(demo::dateTimeFormat());
    const QString sn = order->value("order_sn").toString();
    // 0 means another write left the order no longer open; -1 falls through to the write-failed
    // refusal because booked stays false.
    const qint64 moved = markPaid(store, orderId, QStringLiteral("余额支付"), now);
    if (moved == 0)
        return DemoServer::refuse(r, QStringLiteral("订单已支付或不能支付"));
    // Books an outgoing record (outin 2) whose balance_cents is the balance after payment, e.g.
    // 50000 - 12800 = 37200.
    const bool booked =
        moved == 1 &&
        store.insert(QStringLiteral(
            "INSERT INTO account_records (merchant_id, outin, account_cents, account_type, balance_cents, keyword,"
            " operation_date, operation_ip, operation_user, opertion_desc, order_sn, status)"
            " VALUES (?, 2, ?, ?, ?, 'order', ?, '127.0.0.1', '', ?, ?, '1')"),
            {r.merchantId, *due, QStringLiteral("订单支付"), balance - *due, now,
             QStringLiteral("余额支付订单%1").arg(sn), sn}) > 0;
    if (!booked || !tx.commit())
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r, QJsonValue(), QStringLiteral("支付成功"));
}

// Prepare stage: the pay type and the pay password are checked before any write, and only the
// returned handler touches the store.
DemoServer::Prepared orderpay(DemoServer& server, Request& r) {
    const auto amount = balancePayment(r.field("pay_type_string"));
    if (!amount)
        return DemoServer::refuse(r, QStringLiteral("支付方式错误"));
    const PayPasswordCheck tried = checkPayPassword(server, r, r.field("pay_pwd"));
    if (tried.refusal)
        return DemoServer::refuse(r, *tried.refusal);
    // Checked and booked in the action's one write: two requests cannot both pay it or spend one
    // balance, and a cancel at the same time finds the order paid (or this payment finds it
    // cancelled).
    return DemoServer::Handler([&server, amount = *amount, checked = tried.hash](Request& r) -> DemoReply {
        return payFromBalance(server, r, amount, checked);
    });
}

// The Alipay stand-in's notice of a paid order: "<order id>-<stamp>", its amount; recorded
// whether booked or not.
DemoReply alipayOrderNotify(DemoServer& server, const HttpRequest& request) {
    // A notice that fails reading is answered "fail" with the status the refusal carries.
    const AlipayNotice notice = readAlipayNotice(server, request);
    if (notice.refusal)
        return noticeAnswer("fail", notice.refusal);
    // Any trade status other than TRADE_SUCCESS is acknowledged with "success" and nothing is
    // recorded.
    if (notice.fields.value("trade_status") != u"TRADE_SUCCESS")
        return noticeAnswer("success");
    // A missing, unreadable, zero or negative total is answered "fail" with status 400.
    const auto amount = demoorders::moneyCents(notice.fields.value("total_fee"));
    if (!amount || *amount < 1)
        return noticeAnswer("fail", 400);
    const QString tradeNo = notice.fields.value("out_trade_no");
    const QString payType = QStringLiteral("支付宝支付");
    // The booking runs only for a trade number not yet recorded; a repeated notice is answered
    // from the record.
    return alipayNoticeAnswer(receivePaymentNotice(server.store(), tradeNo, *amount, payType, [&] {
        return bookOrderPayment(server.store(), tradeNo, *amount, payType);
    }));
}

// The page behind an order's pay link: what is to be paid, as someone it was shared with sees it.
DemoReply payPage(DemoServer& server, const HttpRequest& request) {
    // No session here: the order is found by its number alone, whichever shop it belongs to, as a
    // shared link needs.
    const QString sn = QUrlQuery(QString::fromUtf8(request.rawQuery)).queryItemValue(QStringLiteral("order_sn"));
    const auto order = server.store().row(
        QStringLiteral("SELECT o.id, o.state_text, o.pay_status, m.merchant_name FROM orders o"
                       " JOIN merchants m ON m.id = o.merchant_id WHERE o.order_sn = ?"), {sn});
    if (!order)
        return DemoReply::page(QStringLiteral("订单不存在"), QStringLiteral("<p>订单不存在</p>"), 404);
    const qint64 id = order->value("id").toString().toLongLong();
    const auto due = payableCents(server.store(), id);
    // Shows the due amount while the order can be paid, otherwise its pay_status text; every value
    // is HTML-escaped before it goes into the page.
    const QString state = due ? QStringLiteral("待支付 ￥%1").arg(money(*due)) : order->value("pay_status").toString();
    return DemoReply::page(QStringLiteral("订单支付"),
                           QStringLiteral("<h1>订单支付</h1><p>%1</p><p>订单号 %2</p><p>%3</p>")
                               .arg(order->value("merchant_name").toString().toHtmlEscaped(), sn.toHtmlEscaped(),
                                    state.toHtmlEscaped()));
}

} // namespace

// Returns nothing for a missing order, one no longer open, one already paid, one whose sum does
// not fit the amount limit, or one whose total is not positive.
std::optional<qint64> payableCents(DemoStore& store, qint64 orderId) {
    const auto o = store.row(QStringLiteral("SELECT state_text, pay_status, express_cents, %1 AS selling"
                                            " FROM orders o WHERE o.id = ?").arg(demo::orderLinesCents("selling_cents")),
                             {orderId});
    if (!o || o->value("state_text").toString() != kOpen || o->value("pay_status").toString() == kPaid)
        return std::nullopt;
    // An order past the amount limit (an earlier build could store one) is not open for payment.
    const auto cents = demo::addCents(demo::summedCents(o->value("selling")), o->value("express_cents").toString().toLongLong());
    return cents && *cents > 0 ? cents : std::nullopt;
}

std::optional<NoticeOutcome> bookOrderPayment(DemoStore& store, const QString& tradeNo, qint64 amountCents,
                                              const QString& payType) {
    // The trade number is "<order id of 1–18 digits>-<14 digits>", so "42-12345678901234" names
    // order 42; 18 digits always fit in a qint64.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,18})-\\d{14}$"));
    const auto m = form.match(tradeNo);
    if (!m.hasMatch())
        return NoticeOutcome::UnknownOrder;
    const qint64 orderId = m.captured(1).toLongLong();
    const QString now = QDateTime::currentDateTime().toString(demo::dateTimeFormat());
    DemoTransaction tx(store);
    // A transaction that cannot start makes the receipt NotWritten.
    if (!tx)
        return std::nullopt;
    // Told again about a payment already booked (by a run before notices were recorded).
    if (store.row(QStringLiteral("SELECT 1 FROM order_payments WHERE trade_no = ? AND order_id = ? AND cents = ?"
                                 " AND pay_type = ?"), {tradeNo, orderId, amountCents, payType}))
        return NoticeOutcome::Booked;
    // The order is looked up by id only, not by shop, since the notice comes from the payment
    // service.
    const auto order = store.row(QStringLiteral("SELECT state_text, pay_status FROM orders WHERE id = ?"), {orderId});
    if (!order)
        return NoticeOutcome::UnknownOrder;
    const auto due = payableCents(store, orderId);
    // The reason is classified in order: cancelled first, then not open or already paid, and
    // anything else (e.g. a non-positive or over-limit total) as not payable.
    if (!due) {
        if (order->value("state_text").toString() == QStringLiteral("已取消"))
            return NoticeOutcome::OrderCancelled;
        if (order->value("state_text").toString() != kOpen || order->value("pay_status").toString() == kPaid)
            return NoticeOutcome::OrderPaid;
        return NoticeOutcome::OrderNotPayable;
    }
    if (*due != amountCents)
        return NoticeOutcome::AmountDiffers;
    // order_payments is keyed by trade number; if the insert or markPaid does not change exactly
    // one row, or the commit fails, nothing is kept and the caller records no notice.
    if (store.change(QStringLiteral("INSERT INTO order_payments (trade_no, order_id, cents, pay_type, paid_at)"
                                    " VALUES (?, ?, ?, ?, ?)"), {tradeNo, orderId, amountCents, payType, now}) != 1 ||
        markPaid(store, orderId, payType, now) != 1 || !tx.commit())
        return std::nullopt;
    return NoticeOutcome::Booked;
}

void registerPaymentActions(DemoServer& server) {
    // Seeders get the store and the seller's user id; the second one only creates the notices
    // table.
    server.addSeeder(seedPayments);
    server.addSeeder([](DemoStore& store, qint64) { createPaymentNotices(store); });
    // orderpay is a prepared, signed action: orderpay checks, and its handler writes.
    server.addPreparedAction(QStringLiteral("orderpay"), DemoServer::Signed, DemoServer::Envelope::Code,
                             [&server](Request& r) { return orderpay(server, r); });
    server.addPath(QStringLiteral("/alipay_app_order_notify.php"),
                   [&server](const HttpRequest& request) { return alipayOrderNotify(server, request); });
    server.addPath(QStringLiteral("/pay_order.php"),
                   [&server](const HttpRequest& request) { return payPage(server, request); });
}
