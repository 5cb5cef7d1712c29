// Placing orders in the demo back-end: the delivery types of a supplier's brand (or the seller's
// own), the freight quote, and "orderadd" in both of its forms (the quick order and the order
// for a customer). Every line of an order is checked against the goods the seller may sell, and
// a placed order is stored unpaid, so it shows in the order list.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <variant>

namespace {

using Request = DemoServer::ApiRequest;

// Brand id 0 marks the seller's own list rather than a real brand. deliveryType() matches it
// literally as brand_id = 0, and typeForSeller() accepts such a row only when its supplier is the
// asking seller.
constexpr qint64 kOwnList = 0;  // brand of the seller's own list (the cached query)
// Surcharge in cents, added once per quote for a remote province, however many pieces there are.
// It is not added to a pick-up type, which quotes zero.
constexpr qint64 kRemoteCents = 1000;
// Cap on the objects in a products value; decodeLines() refuses 101 of them.
constexpr int kMaxLines = 100;

// A delivery type's price is the first piece plus a fixed amount for each further piece. A type
// whose two amounts are both zero is treated as pick-up and always quotes 0.
struct Type {
    const char* name;
    qint64 firstCents; // the first piece
    qint64 extraCents; // each further piece
};
// For example, three pieces by this type cost 1800 + 600 × 2 = 3000 cents, or 4000 with the remote
// surcharge.
const Type kShunFeng{"顺丰速运", 1800, 600};
const Type kZhongTong{"中通快递", 800, 200};
const Type kPickUp{"到店自提", 0, 0};

// Inserts one row with no duplicate check, so the caller seeds only into an empty table.
void addType(DemoStore& store, qint64 supplier, qint64 brand, const Type& t) {
    store.exec(QStringLiteral("INSERT INTO ord_delivery_types (supplier_id, brand_id, name, first_cents, extra_cents)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {supplier, brand, QString::fromUtf8(t.name), t.firstCents, t.extraCents});
}

// Seeding runs only while the table is empty, so a database that already has delivery types gains
// nothing. Without a merchant row for the seller's user, nothing is written, and a later run can
// still seed. The transaction makes the rows land together.
void seedOrdering(DemoStore& store, qint64 sellerUserId) {
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ord_delivery_types (id INTEGER PRIMARY KEY,"
                              " supplier_id INTEGER NOT NULL, brand_id INTEGER NOT NULL, name TEXT NOT NULL,"
                              " first_cents INTEGER NOT NULL, extra_cents INTEGER NOT NULL)"));
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM ord_delivery_types")).toLongLong() > 0)
        return;
    const qint64 seller =
        store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"), {sellerUserId}).toLongLong();
    // A missing or zero merchant id stops the seeding before any row is written.
    if (seller == 0)
        return;
    store.transaction();
    // The seller's own list, and its own brands': the second of them (102) offers none.
    for (const Type& t : {kShunFeng, kZhongTong, kPickUp})
        addType(store, seller, kOwnList, t);
    // Brand 101 gets the same three types as the own list. Brand 202 below gets no 顺丰 type, so the
    // suppliers' lists differ.
    for (const Type& t : {kShunFeng, kZhongTong, kPickUp})
        addType(store, seller, 101, t);
    // The suppliers' brands.
    addType(store, 9001, 201, kShunFeng);
    addType(store, 9001, 201, kZhongTong);
    addType(store, 9002, 202, kZhongTong);
    addType(store, 9002, 202, kPickUp);
    for (const Type& t : {kShunFeng, kZhongTong, kPickUp})
        addType(store, 9003, 203, t);
    store.commit();
}

// Takes 1 to 15 digits only, so the value always fits a qint64. Signs, spaces and empty text give
// nothing, and leading zeros are kept as the number ("007" gives 7).
std::optional<qint64> idOf(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// Whether the seller sells goods of this supplier's brand: its own brand, or a brand of a
// supplier that granted the seller goods.
bool mayUse(DemoStore& store, qint64 seller, qint64 supplier, qint64 brand) {
    // The brand must belong to the named supplier. A mismatch is refused even when the supplier is
    // the seller.
    if (!store.row(QStringLiteral("SELECT id FROM goods_brands WHERE id = ? AND owner_id = ?"), {brand, supplier}))
        return false;
    // The seller's own brand needs no grant.
    if (supplier == seller)
        return true;
    // Any grant on any product of that brand is enough here, whether or not the product was put on
    // sale (is_add). onSale() is what checks is_add per product.
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM goods_products p JOIN goods_grants g ON g.product_id = p.id"
                                       " WHERE p.owner_id = ? AND p.brand_id = ? AND g.seller_id = ?"),
                        {supplier, brand, seller}).toLongLong() > 0;
}

// Ids come back as text, ordered by id. A brand with no rows, such as 102, answers an empty array
// rather than a refusal.
QJsonArray typesOf(DemoStore& store, qint64 supplier, qint64 brand) {
    return store.rows(QStringLiteral("SELECT CAST(id AS TEXT) AS delivery_type_id, name AS delivery_type_name"
                                     " FROM ord_delivery_types WHERE supplier_id = ? AND brand_id = ? ORDER BY id"),
                      {supplier, brand});
}

// A GET answers the seller's own list, but only when both ids sent are the caller's own user and
// merchant ids. Any other request names a supplier and a brand. A bad id and a brand the seller
// may not use get the same refusal.
DemoReply deliverytype(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    if (r.isGet) {
        // The seller's own list, asked for by the seller's own ids.
        if (r.field("agent_member_id") != QString::number(r.userId) ||
            r.field("channels_id") != QString::number(r.merchantId))
            return DemoServer::refuse(r, QStringLiteral("无权查看"));
        return DemoServer::ok(r, typesOf(store, r.merchantId, kOwnList));
    }
    const auto supplier = idOf(r.field("supplier_id"));
    const auto brand = idOf(r.field("brand_id"));
    if (!supplier || !brand || !mayUse(store, r.merchantId, *supplier, *brand))
        return DemoServer::refuse(r, QStringLiteral("供应商或品牌不存在"));
    return DemoServer::ok(r, typesOf(store, *supplier, *brand));
}

// One order line after its checks.
struct Line {
    qint64 product = 0;
    // Id of the goods_stocks row. orderadd() takes the pieces from this row, and returnStock()
    // gives them back to it.
    qint64 stock = 0; // the spec row's id
    qint64 supplier = 0;
    qint64 brand = 0;
    QString name;
    QString pic;
    QString style1, style2, style3;
    qint64 num = 0;
    // The spec row's selling_cents: the floor for the typed price, stored as the line's purchase
    // amount.
    qint64 agentCents = 0;
    // The price typed for the line, in cents; never below agentCents.
    qint64 sellingCents = 0;
};

// The products form value: Base64 of a JSON array of objects, 1 to kMaxLines of them; why not,
// else the lines.
std::variant<QString, QJsonArray> decodeLines(const QString& value) {
    // Padding is allowed only at the end. Length is not checked against multiples of four; text
    // that decodes to no JSON array is refused as malformed further down.
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    const QString malformed = QStringLiteral("商品信息有误");
    // An empty value and an empty array ("[]") both get the "choose goods" answer, not the
    // malformed one.
    if (value.isEmpty())
        return QStringLiteral("请选择商品");
    if (!base64.match(value).hasMatch())
        return malformed;
    // Bytes that fail to parse give a document that is not an array, so they land in the malformed
    // case.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromBase64(value.toLatin1()));
    if (!doc.isArray())
        return malformed;
    if (doc.array().isEmpty())
        return QStringLiteral("请选择商品");
    if (doc.array().size() > kMaxLines)
        return QStringLiteral("商品不能超过%1种").arg(kMaxLines);
    // Every element must be an object, so the later toObject() calls never silently turn a number
    // or a string into an empty object.
    for (const QJsonValue& v : doc.array())
        if (!v.isObject())
            return malformed;
    return doc.array();
}

// Accepts a string or a JSON number; numbers are printed in their shortest form, so 3 gives "3"
// and 12.5 gives "12.5". Booleans, null and missing keys give empty text, which the later checks
// refuse.
QString textOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', -1);
    return {};
}

// Allows 1 to 999999 pieces; "0" and "000" are refused by the lower bound.
std::optional<qint64> pieces(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,6}$"));
    if (!whole.match(text).hasMatch() || text.toLongLong() < 1)
        return std::nullopt;
    return text.toLongLong();
}

// The product as the seller may sell it: on sale in the seller's shop (its own, or granted and
// put on sale); nullopt otherwise.
std::optional<QJsonObject> onSale(DemoStore& store, qint64 seller, qint64 product) {
    // The product is on sale when it is the seller's own with status 1, or when it is granted to
    // the seller with is_add = 1. The LEFT JOIN lets own products pass without any grant row. The
    // seller id is bound twice, once for the join and once for ownership.
    return store.row(QStringLiteral("SELECT p.id, p.owner_id, p.brand_id, p.name, p.pic FROM goods_products p"
                                    " LEFT JOIN goods_grants g ON g.product_id = p.id AND g.seller_id = ?"
                                    " WHERE p.id = ? AND ((p.owner_id = ? AND p.status = 1) OR g.is_add = 1)"),
                     {seller, product, seller});
}

// Checks the freight's lines (product and pieces); the error to answer, or nothing.
std::optional<QString> readFreightLines(DemoStore& store, qint64 seller, const QJsonArray& lines, qint64* total) {
    *total = 0;
    // Only the product and its pieces are checked here; no spec row or stock is read. The total
    // sums pieces over all lines, at most 100 × 999999.
    for (const QJsonValue& v : lines) {
        const QJsonObject o = v.toObject();
        const auto product = idOf(textOf(o, "product_id"));
        const auto num = pieces(textOf(o, "num"));
        // A bad product is reported before a bad piece count on the same line.
        if (!product || !onSale(store, seller, *product))
            return QStringLiteral("商品不存在");
        if (!num)
            return QStringLiteral("商品数量有误");
        *total += *num;
    }
    return std::nullopt;
}

// Checks every order line against the goods as they stand (inside the order's write); the
// error to answer, or nothing.
std::optional<QString> readOrderLines(DemoStore& store, qint64 seller, const QJsonArray& lines, QList<Line>* out) {
    // Each line is checked in this order: product, spec row, pieces, stock, price format, the
    // price floor, then the same supplier and brand. The first line that fails decides the answer.
    for (const QJsonValue& v : lines) {
        const QJsonObject o = v.toObject();
        const auto productId = idOf(textOf(o, "product_id"));
        const auto product = productId ? onSale(store, seller, *productId) : std::nullopt;
        if (!product)
            return QStringLiteral("商品不存在或已下架");
        // A row an edit hid is no longer offered.
        const auto sku = store.row(QStringLiteral("SELECT id, style1_value, style2_value, style3_value, selling_cents,"
                                                  " usable_qty FROM goods_stocks WHERE product_id = ? AND sku_id = ?"
                                                  " AND hidden = 0"),
                                   {*productId, textOf(o, "sku_id")});
        if (!sku)
            return QStringLiteral("商品规格不存在");
        const auto num = pieces(textOf(o, "num"));
        if (!num)
            return QStringLiteral("商品数量有误");
        // This read only gives an early, named refusal. The conditional decrement in orderadd() is
        // what actually holds stock, and it also catches two lines of the same spec row whose
        // pieces together exceed usable_qty.
        if (*num > sku->value("usable_qty").toString().toLongLong())
            return QStringLiteral("%1库存不足").arg(product->value("name").toString());
        const auto price = demoorders::moneyCents(textOf(o, "selling_price"));
        const qint64 agent = sku->value("selling_cents").toString().toLongLong();
        if (!price)
            return QStringLiteral("价格格式错误");
        // For example, with an agent price of 5000 cents, "49.99" (4999) is refused and "50" is
        // accepted.
        if (*price < agent)
            return QStringLiteral("售价不能低于代理价");
        Line line;
        line.product = *productId;
        line.stock = sku->value("id").toString().toLongLong();
        line.supplier = product->value("owner_id").toString().toLongLong();
        line.brand = product->value("brand_id").toString().toLongLong();
        line.name = product->value("name").toString();
        line.pic = product->value("pic").toString();
        line.style1 = sku->value("style1_value").toString();
        line.style2 = sku->value("style2_value").toString();
        line.style3 = sku->value("style3_value").toString();
        line.num = *num;
        line.agentCents = agent;
        line.sellingCents = *price;
        // Every line must share the first line's supplier and brand, because the order gets one
        // delivery type, one kind and one freight quote from them.
        if (!out->isEmpty() && (out->first().supplier != line.supplier || out->first().brand != line.brand))
            return QStringLiteral("一个订单只能包含同一供应商同一品牌的商品");
        out->append(line);
    }
    return std::nullopt;
}

// The delivery type by id, when it serves this supplier's brand (or, with ownList, is one of
// the seller's own list).
std::optional<QJsonObject> deliveryType(DemoStore& store, const QString& id, qint64 supplier, qint64 brand,
                                        qint64 seller, bool ownList) {
    const auto typeId = idOf(id);
    if (!typeId)
        return std::nullopt;
    // A quick order (ownList false) only accepts a type of the lines' own supplier and brand. The
    // customer order may also take a row of the seller's own list, which has brand 0.
    return store.row(QStringLiteral("SELECT id, name, first_cents, extra_cents FROM ord_delivery_types WHERE id = ?"
                                    " AND ((supplier_id = ? AND brand_id = ?) OR (? = 1 AND supplier_id = ?"
                                    " AND brand_id = 0))"),
                     {*typeId, supplier, brand, int(ownList), seller});
}

// Outlying provinces pay a surcharge.
bool isRemote(const QString& province) {
    // Matched by prefix, so a full name such as "新疆维吾尔自治区" counts as remote.
    static const QStringList remote{QStringLiteral("新疆"), QStringLiteral("西藏"), QStringLiteral("青海"),
                                    QStringLiteral("内蒙古"), QStringLiteral("宁夏")};
    for (const QString& p : remote)
        if (province.startsWith(p))
            return true;
    return false;
}

// Expects total ≥ 1. For example, 中通 with 5 pieces to 青海 costs 800 + 200 × 4 + 1000 = 2600 cents;
// a single piece costs the first amount alone.
qint64 quote(const QJsonObject& type, const QString& province, qint64 total) {
    const qint64 first = type.value("first_cents").toString().toLongLong();
    const qint64 extra = type.value("extra_cents").toString().toLongLong();
    if (first == 0 && extra == 0)
        return 0; // picked up at the shop
    return first + extra * (total - 1) + (isRemote(province) ? kRemoteCents : 0);
}

// The type of a freight request: one the seller may use for goods of its supplier's brand.
std::optional<QJsonObject> typeForSeller(DemoStore& store, qint64 seller, const QString& id) {
    // The type is looked up by its id alone. A row of an own list is accepted only for its own
    // seller; any other row needs mayUse() for its supplier and brand.
    const auto typeId = idOf(id);
    if (!typeId)
        return std::nullopt;
    const auto type = store.row(QStringLiteral("SELECT id, supplier_id, brand_id, first_cents, extra_cents"
                                               " FROM ord_delivery_types WHERE id = ?"), {*typeId});
    if (!type)
        return std::nullopt;
    const qint64 supplier = type->value("supplier_id").toString().toLongLong();
    const qint64 brand = type->value("brand_id").toString().toLongLong();
    if (brand == kOwnList ? supplier != seller : !mayUse(store, seller, supplier, brand))
        return std::nullopt;
    return type;
}

// Checks run in this order: delivery type, products value, then each line. The quote uses the
// province exactly as sent.
DemoReply freight(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    const auto type = typeForSeller(store, r.merchantId, r.field("delivery_type_id"));
    if (!type)
        return DemoServer::refuse(r, QStringLiteral("请选择配送方式"));
    const auto lines = decodeLines(r.field("products"));
    if (const QString* why = std::get_if<QString>(&lines))
        return DemoServer::refuse(r, *why);
    qint64 total = 0;
    if (const auto error = readFreightLines(store, r.merchantId, std::get<QJsonArray>(lines), &total))
        return DemoServer::refuse(r, *error);
    return DemoServer::ok(r, demo::money(quote(*type, r.field("province"), total)));
}

// The number is "MV", the local time to the second, and the id's last four digits with leading
// zeros. For example, id 123456 ends in "3456" and id 7 ends in "0007".
QString orderNumber(qint64 id) {
    return QStringLiteral("MV%1%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(id % 10000, 4, 10, QLatin1Char('0'));
}

// The request's fields are checked before the transaction opens. Everything after that, from
// reading the goods to linking the member, happens inside one write, and it is committed only at
// the very end. Each refusal after the transaction opens returns without calling commit().
DemoReply orderadd(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    // The order for a customer sends "data_type" 1 with its own names for the same things.
    const bool forCustomer = r.field("data_type") == QLatin1String("1");
    if (const auto refused = fieldrules::consigneeRefusal(r.field("consignee"), r.field("mobile")))
        return DemoServer::refuse(r, *refused);
    if (const auto refused = fieldrules::addressRefusal(r.field("province"), r.field("city"),
                                                        r.field(forCustomer ? "area" : "district"),
                                                        r.field(forCustomer ? "address" : "street")))
        return DemoServer::refuse(r, *refused);
    const auto encoded = decodeLines(r.field(forCustomer ? "pro_info" : "products"));
    if (const QString* why = std::get_if<QString>(&encoded))
        return DemoServer::refuse(r, *why);
    const QString failed = QStringLiteral("下单失败,请稍后再试");
    // The goods are read inside the order's own write: an edit of a price, a 下架 or a removal
    // that commits first decides the order, and none can land between its checks and its write.
    DemoTransaction tx(store);
    if (!tx)
        return DemoServer::refuse(r, failed);
    QList<Line> lines;
    if (const auto error = readOrderLines(store, r.merchantId, std::get<QJsonArray>(encoded), &lines))
        return DemoServer::refuse(r, *error);
    // lines cannot be empty here: decodeLines() refuses an empty array, and readOrderLines()
    // either appends every line or returns an error.
    const qint64 supplier = lines.first().supplier;
    const qint64 brand = lines.first().brand;
    // The quick order must also name the same supplier and brand as its goods.
    if (!forCustomer && (r.field("supplier_id") != QString::number(supplier) ||
                         r.field("brand_id") != QString::number(brand)))
        return DemoServer::refuse(r, QStringLiteral("供应商或品牌与商品不符"));
    const auto type = deliveryType(store, r.field("delivery_type_id"), supplier, brand, r.merchantId, forCustomer);
    if (!type)
        return DemoServer::refuse(r, QStringLiteral("请选择配送方式"));
    qint64 total = 0;
    for (const Line& l : lines)
        total += l.num;
    const QString province = r.field("province");
    const qint64 expressCents = quote(*type, province, total);
    if (!forCustomer) {
        // The quick order must send the exact freight this server computes. For a 2600-cent quote,
        // "26" matches and "26.5" is refused.
        const auto sent = demoorders::moneyCents(r.field("freight"));
        if (!sent || *sent != expressCents)
            return DemoServer::refuse(r, QStringLiteral("运费有误,请重新下单"));
    }
    // A member is optional: empty text or "0" means none. Otherwise the member must belong to the
    // calling user, and non-digit text also ends in "客户不存在".
    qint64 member = 0;
    const QString memberText = r.field("member_id");
    if (forCustomer && !memberText.isEmpty() && memberText != QLatin1String("0")) {
        const auto id = idOf(memberText);
        member = id ? store.scalar(QStringLiteral("SELECT id FROM mem_members WHERE id = ? AND user_id = ?"),
                                   {*id, r.userId}).toLongLong()
                    : 0;
        if (member == 0)
            return DemoServer::refuse(r, QStringLiteral("客户不存在"));
    }

    // Every amount of the order stays within the limit, so no figure summed from it can wrap.
    std::optional<qint64> purchase = 0, selling = 0;
    for (const Line& l : lines) {
        const auto bought = demo::multiplyCents(l.agentCents, l.num);
        const auto sold = demo::multiplyCents(l.sellingCents, l.num);
        purchase = purchase && bought ? demo::addCents(*purchase, *bought) : std::nullopt;
        selling = selling && sold ? demo::addCents(*selling, *sold) : std::nullopt;
    }
    if (!purchase || !selling || !demo::addCents(*selling, expressCents))
        return DemoServer::refuse(r, QStringLiteral("订单金额不能超过%1元").arg(demo::amountLimitText()));
    // Absent fields are written as empty text rather than as a null value.
    const auto text = [&r](const char* key) {
        const QString v = r.field(QLatin1String(key));
        return v.isNull() ? QStringLiteral("") : v;
    };
    const QString now = demo::nowText();
    // The pieces leave the usable stock in the order's own write, so two orders cannot both
    // take the last ones.
    for (const Line& l : lines) {
        // Rows changed: 0 means the stock no longer covers the pieces, and a negative count means
        // the write failed. Because readOrderLines() checks each line alone, two lines of one spec
        // row are held together only by these sequential decrements.
        const qint64 taken = store.change(QStringLiteral("UPDATE goods_stocks SET usable_qty = usable_qty - ?"
                                                         " WHERE id = ? AND usable_qty >= ?"),
                                          {l.num, l.stock, l.num});
        if (taken < 0)
            return DemoServer::refuse(r, failed);
        if (taken == 0)
            return DemoServer::refuse(r, QStringLiteral("%1库存不足").arg(l.name));
    }
    // Every order starts with status 1, "未支付" and "待付款". kind is 1 when the goods are the seller's
    // own and 2 otherwise. The name and thumbnail come from the first line, and quantity is the
    // total number of pieces.
    const qint64 orderId = store.insert(
        QStringLiteral("INSERT INTO orders (merchant_id, status, pay_status, product_name, product_thumb, quantity,"
                       " purchase_cents, selling_cents, order_time, state_text, kind, consignee, mobile, province,"
                       " city, district, detail_address, express_cents, delivery_type_name)"
                       " VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.merchantId, QStringLiteral("未支付"), lines.first().name, lines.first().pic, total, *purchase, *selling, now,
         QStringLiteral("待付款"), supplier == r.merchantId ? 1 : 2, text("consignee"), text("mobile"), province,
         text("city"), text(forCustomer ? "area" : "district"), text(forCustomer ? "address" : "street"),
         expressCents, type->value("name").toString()});
    if (orderId <= 0)
        return DemoServer::refuse(r, failed);
    // The number needs the new id, so it is written in a second update after the insert.
    const QString sn = orderNumber(orderId);
    bool written = store.change(QStringLiteral("UPDATE orders SET order_sn = ? WHERE id = ?"), {sn, orderId}) == 1;
    // The && chain stops inserting once any write has failed.
    for (const Line& l : lines)
        written = written &&
                  store.insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, thumb, style1, style2,"
                                              " style3, num, purchase_cents, selling_cents, stock_id)"
                                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {orderId, l.name, l.pic, l.style1, l.style2, l.style3, l.num, l.agentCents,
                                l.sellingCents, l.stock}) > 0;
    if (member > 0)
        written = written && store.insert(QStringLiteral("INSERT INTO mem_member_orders (member_id, order_id) VALUES (?, ?)"),
                                          {member, orderId}) >= 0;
    // A failed commit is refused like any failed write.
    if (!written || !tx.commit())
        return DemoServer::refuse(r, failed);
    return DemoServer::ok(r, QJsonObject{{"order_sn", sn}, {"order_id", QString::number(orderId)}});
}

} // namespace

// For every spec row that the order's lines name, this adds the sum of their pieces once. For
// example, two lines of row 7 with 2 and 3 pieces add 5 to row 7. Lines with no stock_id match no
// row. It returns false only when the change count is negative.
bool demoorders::returnStock(DemoStore& store, qint64 orderId) {
    return store.change(QStringLiteral("UPDATE goods_stocks SET usable_qty = usable_qty + (SELECT SUM(p.num)"
                                       " FROM order_products p WHERE p.order_id = ? AND p.stock_id = goods_stocks.id)"
                                       " WHERE id IN (SELECT stock_id FROM order_products WHERE order_id = ?)"),
                        {orderId, orderId}) >= 0;
}

// The lambdas keep a pointer to the server, so the server must outlive its registered actions.
// Only orderadd is registered without the ReadOnly flag.
void registerOrderingActions(DemoServer& server) {
    using E = DemoServer::Envelope;
    DemoServer* s = &server;
    server.addSeeder(&seedOrdering);
    server.addAction("deliverytype", DemoServer::Signed | DemoServer::Query | DemoServer::ReadOnly, E::Both,
                     [s](Request& r) { return deliverytype(*s, r); });
    server.addAction("freight", DemoServer::Signed | DemoServer::ReadOnly, E::Code, [s](Request& r) { return freight(*s, r); });
    server.addAction("orderadd", DemoServer::Signed, E::Both, [s](Request& r) { return orderadd(*s, r); });
}
