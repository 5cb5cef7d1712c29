// The returns' sample data: express companies, the seller's own return requests in every state
// and 25 requests of the second shop on the seller's goods, created when missing.
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoStore.h"
#include "demo-backend/DemoUtil.h"

#include <QDateTime>
#include <QJsonArray>

namespace demoorders {

namespace {

// The statuses the samples take, in order: the seller's seven requests get one each, the second
// shop's cycle through them by i % 7.
const int kStates[] = {1, 5, 6, 3, 7, 9, -1};

// A fixed start plus i steps of five hours: stamp(1) is five hours after stamp(0), and a negative
// i gives a time before the start.
QString stamp(int i) {
    return QDateTime(QDate(2024, 3, 10), QTime(10, 0)).addSecs(qint64(i) * 5 * 3600).toString(demo::dateTimeFormat());
}

// One request on a line; `applicant` asked, `answering` decides.
void addReturn(DemoStore& store, qint64 applicant, qint64 answering, const QJsonObject& line, int i, int status) {
    // Odd i asks a refund only with reason 1, even i a refund and return with reason 5, so each
    // sample's reason type matches its mode as returnProduct requires.
    const bool refundOnly = i % 2 == 1;
    // The refund asked is one unit's selling price.
    const qint64 price = line.value("selling_cents").toString().toLongLong();
    // The number ends in 1000 + i as four digits: the seller's i of 0 to 6 give 1000 to 1006 and
    // the second shop's 100 to 124 give 1100 to 1124, so none collide. Only statuses 6 and 9 carry
    // a courier and waybill; the rest leave them NULL.
    store.insert(QStringLiteral("INSERT INTO order_returns (merchant_id, supplier_merchant_id, order_product_id, return_sn,"
                                " status, mode_name, return_cents, express_cents, reason_id, reason_msg, create_date,"
                                " update_date, operate_name, logistics_company_id, logistics_company_name, delivery_sn)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {applicant, answering, line.value("id").toString(), QStringLiteral("TK2024031%1").arg(1000 + i, 4, 10, QChar('0')),
                  status, refundOnly ? QStringLiteral("退款") : QStringLiteral("退款退货"), price,
                  refundOnly ? 1 : 5, refundOnly ? QStringLiteral("不想要了") : QStringLiteral("商品质量问题"),
                  stamp(i), stamp(i + 1), QString(),
                  status == 6 || status == 9 ? QVariant("1") : QVariant(),
                  status == 6 || status == 9 ? QVariant(QStringLiteral("顺丰速运")) : QVariant(),
                  status == 6 || status == 9 ? QVariant(QStringLiteral("SF20%1").arg(77000 + i)) : QVariant()});
    // The flag makes afterSalesRefusal refuse a new request on the line and keeps it out of
    // prepareReturns' lines query.
    store.exec(QStringLiteral("UPDATE order_products SET is_return = '1' WHERE id = ?"), {line.value("id").toString()});
}

// Gives the second shop finished orders until it has `wanted` lines that may be returned, so each
// of its sample requests asks about a line of its own.
void addLinesOfSecondShop(DemoStore& store, qint64 second, int have, int wanted) {
    // Each added order copies the second shop's newest one.
    const qint64 model = store.scalar(QStringLiteral("SELECT id FROM orders WHERE merchant_id = ? ORDER BY id DESC LIMIT 1"),
                                      {second}).toLongLong();
    // One line per distinct product name, the lowest id of each, from any shop.
    const QJsonArray products = store.rows(QStringLiteral("SELECT MIN(id) AS id FROM order_products GROUP BY product_name"
                                                          " ORDER BY id"));
    // Without an order of the second shop or any line to copy nothing is added, and that shop gets
    // fewer than 25 requests.
    if (model == 0 || products.isEmpty())
        return;
    // Each added order is finished and paid, numbered from i and timed at stamp(i - 20), with one
    // line of quantity 1 copied from the products in turn, a blank return flag and can_type "1",
    // so the lines query picks it up.
    for (int i = have; i < wanted; ++i) {
        const qint64 order = store.insert(
            QStringLiteral("INSERT INTO orders (merchant_id, customer_id, order_sn, status, pay_status, product_name,"
                           " product_thumb, quantity, purchase_cents, selling_cents, order_time, state_text, kind,"
                           " consignee, mobile, province, city, district, detail_address, express_cents, pay_type,"
                           " pay_time) SELECT merchant_id, customer_id, ?, 4, '已支付', product_name, product_thumb,"
                           " quantity, purchase_cents, selling_cents, ?, '交易成功', kind, consignee, mobile, province,"
                           " city, district, detail_address, express_cents, '余额支付', ? FROM orders WHERE id = ?"),
            {QStringLiteral("YX2024031%1").arg(i, 4, 10, QChar('0')), stamp(i - 20), stamp(i - 20), model});
        store.insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, thumb, style1, style2, style3,"
                                    " num, purchase_cents, selling_cents, is_return, can_type) SELECT ?, product_name,"
                                    " thumb, style1, style2, style3, 1, purchase_cents, selling_cents, '', '1'"
                                    " FROM order_products WHERE id = ?"),
                     {order, products.at(i % products.size()).toObject().value("id").toString()});
    }
}

// One request per order line: earlier builds let a line have several, so the later ones of a
// line are removed (and said so) before the rule goes into the table.
void oneRequestPerLine(DemoStore& store) {
    // Done once per data folder: the index being there means the rule already holds.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('order_returns')"
                                    " WHERE name = 'order_returns_line'")).toInt() > 0)
        return;
    DemoTransaction tx(store);
    // Deletes every request that has one with a smaller id on the same line, so each line keeps
    // its lowest id.
    const qint64 later = store.change(QStringLiteral(
        "DELETE FROM order_returns WHERE EXISTS (SELECT 1 FROM order_returns y"
        " WHERE y.order_product_id = order_returns.order_product_id AND y.id < order_returns.id)"));
    // From here a second request on a line fails to insert, whatever the code checks before.
    store.exec(QStringLiteral("CREATE UNIQUE INDEX order_returns_line ON order_returns (order_product_id)"));
    // Logged only once the removal is committed, and only when anything was removed.
    if (tx.commit() && later > 0)
        store.afterCommit([later] {
            qWarning("demo store: removed %lld return requests for order lines that already had an earlier one;"
                     " each line keeps its first request", later);
        });
}

} // namespace

// Prepares the return tables, then adds samples only to an empty order_returns, and only when both
// the seller and the second shop have a shop.
void prepareReturns(DemoStore& store, const QString& sellerLogin) {
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS logistics_companies (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM logistics_companies")).toInt() == 0) {
        for (const char* name : {"顺丰速运", "圆通速递", "中通快递", "韵达快递", "申通快递", "EMS"})
            store.insert(QStringLiteral("INSERT INTO logistics_companies (name) VALUES (?)"), {QString::fromUtf8(name)});
    }
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS order_returns ("
        " id INTEGER PRIMARY KEY, merchant_id INTEGER NOT NULL, supplier_merchant_id INTEGER NOT NULL,"
        " order_product_id INTEGER NOT NULL, return_sn TEXT, status INTEGER NOT NULL, mode_name TEXT,"
        " return_cents INTEGER NOT NULL, express_cents INTEGER NOT NULL DEFAULT 0, reason_id TEXT, reason_msg TEXT,"
        " refuse_reason TEXT, logistics_company_id TEXT, logistics_company_name TEXT, delivery_sn TEXT,"
        " create_date TEXT, update_date TEXT, operate_name TEXT, delivery_date TEXT)"));
    // When the goods went back: an earlier build's table lacks it.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('order_returns') WHERE name = 'delivery_date'"))
            .toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE order_returns ADD COLUMN delivery_date TEXT"));
    // Runs before the emptiness check, so an existing folder's duplicates go even when no samples
    // are added.
    oneRequestPerLine(store);
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM order_returns")).toInt() > 0)
        return;
    const qint64 seller = store.scalar(QStringLiteral("SELECT m.id FROM merchants m JOIN users u ON u.id = m.user_id"
                                                      " WHERE u.login_name = ?"), {sellerLogin}).toLongLong();
    const qint64 second = store.scalar(QStringLiteral("SELECT m.id FROM merchants m JOIN users u ON u.id = m.user_id"
                                                      " WHERE u.login_name = ?"), {QLatin1String(kSecondShopLogin)})
                              .toLongLong();
    // A login with no shop reads as 0, and no sample is made.
    if (seller == 0 || second == 0)
        return;
    // Lines of paid orders that may be returned and have no request yet.
    const auto lines = [&store](qint64 shop) {
        return store.rows(QStringLiteral("SELECT p.id, p.selling_cents FROM order_products p JOIN orders o ON o.id = p.order_id"
                                         " WHERE o.merchant_id = ? AND p.can_type = '1' AND p.is_return = ''"
                                         " AND o.state_text IN ('交易成功', '已签收', '已发货') ORDER BY p.id"),
                          {shop});
    };
    // The samples are written as one batch, committed at the end.
    store.transaction();
    const QJsonArray own = lines(seller);
    // The seller's own requests: one in every state; the newest lines stay free for new ones.
    for (int i = 0; i < 7 && i < own.size(); ++i)
        addReturn(store, seller, second, own.at(i).toObject(), i, kStates[i]);
    // Tops the second shop up from the free lines it has to 25.
    addLinesOfSecondShop(store, second, int(lines(second).size()), 25);
    const QJsonArray theirs = lines(second);
    // The 25 requests take each of the seven statuses three times and the first four a fourth
    // time; the seller's shop answers them, as answeringShop routes the second shop's requests.
    for (int i = 0; i < 25 && i < theirs.size(); ++i)
        addReturn(store, second, seller, theirs.at(i).toObject(), 100 + i, kStates[i % 7]);
    store.commit();
}

} // namespace demoorders
