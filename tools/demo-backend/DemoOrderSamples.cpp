/*
 * Brings the sample order data up to what the order actions read, through `prepare`: missing
 * columns and the line table first, then a second shop, then state texts, kinds, consignees and
 * lines for every order still without a state text, and last a trigger that makes lines returnable
 * once their order is paid. Each step checks what is already there, so `prepare` can run on every
 * start. `statusOf` gives back the numeric status that `fillOrders` turns into a state text.
 */
#include "demo-backend/DemoOrderSamples.h"

#include "demo-backend/DemoStore.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/PasswordHash.h"
#include "demo-backend/SampleArt.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

namespace demoorders {

namespace {

// A column's name and its SQL type with any constraints, as pasted after ALTER TABLE ... ADD
// COLUMN.
struct Column {
    const char* name;
    const char* type;
};

// Columns an earlier build's orders table lacks.
const Column kSampleOrderColumns[] = {
    {"kind", "INTEGER NOT NULL DEFAULT 1"}, {"state_text", "TEXT"},   {"consignee", "TEXT"},
    {"mobile", "TEXT"},                     {"province", "TEXT"},     {"city", "TEXT"},
    {"district", "TEXT"},                   {"detail_address", "TEXT"},
    {"express_cents", "INTEGER NOT NULL DEFAULT 0"}, {"delivery_date", "TEXT"},
    {"pay_type", "TEXT"},                   {"pay_time", "TEXT"},
    {"delivery_type_name", "TEXT"},
};

// Up to three style values of one sample product; an empty string means that style is unused.
struct Style {
    const char* s1;
    const char* s2;
    const char* s3;
};
// These four tables are indexed in parallel by product number 0 to 5, so each must keep six
// entries in the same order.
const Style kStyles[] = {{"10片装", "", ""}, {"30ml", "滋润型", ""}, {"120g", "", ""},
                         {"SPF50", "", "清爽"}, {"200ml", "", ""}, {"10支", "礼盒装", ""}};
const char* const kProducts[] = {"玫瑰精油补水面膜 10 片装", "烟酰胺亮肤精华液 30ml", "氨基酸洁面乳 120g",
                                 "防晒隔离霜 SPF50", "玻尿酸保湿爽肤水 200ml", "胶原蛋白口服液 10 支"};
// Cents per piece: index 0 buys at 6050 and sells at 9900, a profit of 3850 cents per piece.
const int kPurchase[] = {6050, 12800, 4500, 8800, 7600, 19900};
const int kSelling[] = {9900, 19800, 6900, 12800, 11800, 29900};

// Adds only the columns the table lacks, since ADD COLUMN fails on a column that already exists.
void addColumns(DemoStore& store) {
    QSet<QString> have;
    for (const auto& c : store.rows(QStringLiteral("PRAGMA table_info(orders)")))
        have.insert(c.toObject().value("name").toString());
    for (const Column& c : kSampleOrderColumns) {
        if (!have.contains(QLatin1String(c.name)))
            store.exec(QStringLiteral("ALTER TABLE orders ADD COLUMN %1 %2")
                           .arg(QLatin1String(c.name), QLatin1String(c.type)));
    }
    // A table made here already has stock_id; the separate check below covers a table that came
    // from an earlier build without it.
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS order_products ("
        " id INTEGER PRIMARY KEY, order_id INTEGER NOT NULL REFERENCES orders(id),"
        " product_name TEXT, thumb TEXT, style1 TEXT, style2 TEXT, style3 TEXT,"
        " num INTEGER NOT NULL DEFAULT 1, purchase_cents INTEGER NOT NULL, selling_cents INTEGER NOT NULL,"
        " is_return TEXT NOT NULL DEFAULT '', can_type TEXT NOT NULL DEFAULT '0', stock_id INTEGER)"));
    // The spec row a placed line took its pieces from; lines of earlier builds name none.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('order_products') WHERE name = 'stock_id'"))
            .toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE order_products ADD COLUMN stock_id INTEGER"));
    // An edit of a product asks for each spec row it leaves out whether a line names it.
    store.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS order_products_stock ON order_products (stock_id)"));
}

// `can_type` is "1" only for a paid line; a product beyond the thumbnail list gets an empty thumb
// from `value`.
void addLine(DemoStore& store, qint64 orderId, int product, int num, bool paid,
             const QString& isReturn = QStringLiteral("")) {
    const QStringList thumbs = sampleart::productPictures();
    const Style& s = kStyles[product];
    store.insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, thumb, style1, style2, style3,"
                                " num, purchase_cents, selling_cents, is_return, can_type)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {orderId, QString::fromUtf8(kProducts[product]), thumbs.value(product),
                  QString::fromUtf8(s.s1), QString::fromUtf8(s.s2), QString::fromUtf8(s.s3), num,
                  kPurchase[product], kSelling[product], isReturn, paid ? "1" : "0"});
}

// The second shop: one customer and a few orders the demo seller must not reach.
void ensureSecondShop(DemoStore& store) {
    // The second shop's login is the marker: once it exists, nothing here runs again.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE login_name = ?"),
                     {QLatin1String(kSecondShopLogin)}).toInt() > 0)
        return;
    // Six 32-bit words fill the 24 bytes; their base64 text is only hashed and kept nowhere, so no
    // one is given this password.
    QByteArray unusable(24, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(unusable.data()), 6);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 user = store.insert(
        QStringLiteral("INSERT INTO users (mobile, login_name, password_hash, real_name, created_at)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {"13900139000", QLatin1String(kSecondShopLogin), passwordhash::make(QString::fromLatin1(unusable.toBase64())),
         QStringLiteral("周悦"), now});
    const qint64 shop = store.insert(
        QStringLiteral("INSERT INTO merchants (user_id, merchant_name, shop_desc) VALUES (?, ?, ?)"),
        {user, QStringLiteral("悦己优选"), QStringLiteral("品牌直供")});
    const qint64 customer = store.insert(
        QStringLiteral("INSERT INTO customers (merchant_id, name, mobile, province, city, district, detail_address)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {shop, QStringLiteral("孙丽"), "13866667777", QStringLiteral("江苏省"), QStringLiteral("南京市"),
         QStringLiteral("鼓楼区"), QStringLiteral("中山路 18 号")});
    // The three orders get statuses 1, 2 and 3 and leave state_text null, so `fillOrders` fills
    // them like every other sample order.
    const int statuses[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        store.insert(QStringLiteral("INSERT INTO orders (merchant_id, customer_id, order_sn, status, pay_status,"
                                    " product_name, product_thumb, quantity, purchase_cents, selling_cents, order_time)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                     {shop, customer, QStringLiteral("YX2024030%1").arg(5000 + i), statuses[i], "1",
                      QString::fromUtf8(kProducts[i]), sampleart::productPictures().value(i), kPurchase[i],
                      kSelling[i], QStringLiteral("2024-03-0%1 10:00:00").arg(i + 2)});
    }
}

// An unparsable time comes back unchanged rather than empty.
QString later(const QString& time, qint64 secs) {
    const QDateTime t = QDateTime::fromString(time, demo::dateTimeFormat());
    return t.isValid() ? t.addSecs(secs).toString(demo::dateTimeFormat()) : time;
}

// Gives each order without a state text its state, kind, consignee and lines.
void fillOrders(DemoStore& store) {
    const QJsonArray orders = store.rows(QStringLiteral(
        "SELECT o.id, o.merchant_id, o.status, o.product_name, o.quantity, o.order_time,"
        " o.logistics_company_name, c.name, c.mobile AS cmobile, c.province AS cprovince, c.city AS ccity,"
        " c.district AS cdistrict, c.detail_address AS caddress"
        " FROM orders o LEFT JOIN customers c ON c.id = o.customer_id WHERE o.state_text IS NULL ORDER BY o.id"));
    // With nothing to fill, no transaction is opened.
    if (orders.isEmpty())
        return;
    store.transaction();
    QHash<QString, int> perState;   // orders of a state text so far: alternates the kind
    int toShip = 0;                // to-ship orders so far: the first gets four lines
    QHash<qint64, int> giftsOfShop; // gifts so far per shop: the first has no consignee yet
    int toPurchase = 0, done = 0;
    for (const auto& v : orders) {
        const QJsonObject o = v.toObject();
        const qint64 id = o.value("id").toString().toLongLong();
        const qint64 shop = o.value("merchant_id").toString().toLongLong();
        const int status = o.value("status").toString().toInt();
        QString state;
        // Status 2 cycles through three state texts in order: the first, fourth, seventh such
        // order gets the first text. Status 4 alternates two texts, and any status outside 1 to 4
        // is cancelled.
        switch (status) {
        case 1: state = QStringLiteral("待付款"); break;
        case 2: {
            static const char* const sub[] = {"待采购", "待发货", "待送出"};
            state = QString::fromUtf8(sub[toPurchase++ % 3]);
            break;
        }
        case 3: state = QStringLiteral("已发货"); break;
        case 4: state = (done++ % 2) ? QStringLiteral("已签收") : QStringLiteral("交易成功"); break;
        default: state = QStringLiteral("已取消"); break;
        }
        // The count is kept per state text, so the first order of each state is kind 1, the second
        // kind 2, the third kind 1 again; kind 1 is charged 1000 cents of express below.
        const int kind = 1 + perState[state]++ % 2;
        const bool paid = status >= 2 && status <= 4;
        const QString time = o.value("order_time").toString();
        QVariantList consignee{o.value("name").toString(), o.value("cmobile").toString(),
                               o.value("cprovince").toString(), o.value("ccity").toString(),
                               o.value("cdistrict").toString(), o.value("caddress").toString()};
        // The counter only moves for this state, because the && stops early, so each shop's first
        // such order alone loses its consignee.
        if (state == QStringLiteral("待送出") && giftsOfShop[shop]++ == 0)
            consignee = {QString(), QString(), QString(), QString(), QString(), QString()};
        // Delivery date is null without a logistics company name, otherwise one day (86400 s)
        // after the order time; a paid order's pay time is 600 s after it.
        store.exec(QStringLiteral("UPDATE orders SET state_text = ?, kind = ?, consignee = ?, mobile = ?, province = ?,"
                                  " city = ?, district = ?, detail_address = ?, express_cents = ?, delivery_date = ?,"
                                  " pay_type = ?, pay_time = ?, pay_status = ? WHERE id = ?"),
                   QVariantList{state, kind} + consignee +
                       QVariantList{kind == 1 ? 1000 : 0,
                                    o.value("logistics_company_name").toString().isEmpty() ? QVariant()
                                                                                            : later(time, 86400),
                                    paid ? QStringLiteral("余额支付") : QString(),
                                    paid ? later(time, 600) : QString(),
                                    paid ? QStringLiteral("已支付") : QStringLiteral("未支付"), id});
        // The last name that matches wins; a name matching none falls back to product 0.
        int product = 0;
        for (int p = 0; p < 6; ++p)
            if (o.value("product_name").toString() == QString::fromUtf8(kProducts[p]))
                product = p;
        addLine(store, id, product, o.value("quantity").toString().toInt(), paid);
        // As with the gift counter, only orders of this state count, so across all shops just the
        // first one gets the extra lines.
        if (state == QStringLiteral("待发货") && toShip++ == 0) {
            // A four-line order: one line already has an after-sales request, one may not have any.
            addLine(store, id, (product + 1) % 6, 2, paid, QStringLiteral("1"));
            addLine(store, id, (product + 2) % 6, 1, false);
            addLine(store, id, (product + 3) % 6, 3, paid);
        }
    }
    store.commit();
}

// A line of a paid order may be returned: its lines turn returnable in the write that marks the
// order paid, whichever way it was paid. Lines placed and paid before the rule (they name a spec
// row, or belong to the sample orders to pay) turn returnable once.
void linesReturnableOncePaid(DemoStore& store) {
    // The trigger's presence stands for both the trigger and the one-time backfill, which run
    // together in one transaction.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"
                                    " AND name = 'order_lines_returnable_once_paid'")).toInt() > 0)
        return;
    // If any step fails, the transaction is not committed and only a warning is logged; the next
    // start tries again because the trigger is still missing.
    DemoTransaction tx(store);
    if (store.change(QStringLiteral(
            "CREATE TRIGGER order_lines_returnable_once_paid AFTER UPDATE OF pay_status ON orders"
            " WHEN NEW.pay_status = '已支付' AND OLD.pay_status IS NOT '已支付'"
            " BEGIN UPDATE order_products SET can_type = '1' WHERE order_id = NEW.id; END")) < 0 ||
        store.change(QStringLiteral(
            "UPDATE order_products SET can_type = '1' WHERE can_type <> '1'"
            " AND order_id IN (SELECT id FROM orders WHERE pay_status = '已支付')"
            " AND (stock_id IS NOT NULL OR order_id IN (SELECT id FROM orders WHERE order_sn LIKE 'MP%'))")) < 0 ||
        !tx.commit())
        qWarning("demo store: lines of orders paid from now on stay as they were placed, not returnable");
}

} // namespace

// Unknown text, including an empty one, maps to 5, the same status the cancelled text gets.
int statusOf(const QString& state) {
    if (state == QStringLiteral("待付款"))
        return 1;
    if (state == QStringLiteral("待采购") || state == QStringLiteral("待发货") || state == QStringLiteral("待送出"))
        return 2;
    if (state == QStringLiteral("已发货"))
        return 3;
    if (state == QStringLiteral("交易成功") || state == QStringLiteral("已签收"))
        return 4;
    return 5;
}

void prepare(DemoStore& store) {
    // The order matters: `fillOrders` writes columns that `addColumns` adds, fills the second
    // shop's fresh orders, and runs before the trigger exists, so the lines it writes unpaid keep
    // can_type "0".
    addColumns(store);
    ensureSecondShop(store);
    fillOrders(store);
    linesReturnableOncePaid(store);
}

} // namespace demoorders
