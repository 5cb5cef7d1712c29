// The goods actions of the demo back-end and their sample data: the seller's own brands and
// goods, goods that three suppliers grant to the seller, spec rows and goods pages.
//
// Every action answers over the session seller's own records: a product the seller neither
// owns nor is granted is refused as unknown.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"
#include "demo-backend/SampleArt.h"
#include "demo-backend/UploadedPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <variant>

namespace {

using Request = DemoServer::ApiRequest;
using demo::money;

constexpr qint64 kOwnBrand = 101;  // 25 goods on sale
constexpr qint64 kHomeBrand = 102; // sold-out and off-the-shelf goods
constexpr int kMaxPerPage = 100;
constexpr qsizetype kMaxNameLength = 100; // characters of a product's name
constexpr qsizetype kMaxSpecLength = 60;  // and of a spec row's text
// Spec rows a product may have: far more than a form of one row a screen shows, and what a
// field of the form can carry.
constexpr qsizetype kMaxSpecRows = 1500;

const QString kUnknownProduct = QStringLiteral("商品不存在");

void createGoodsTables(DemoStore& store) {
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS goods_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS goods_brands (id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL,"
        " cid INTEGER NOT NULL DEFAULT 1, name TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS goods_products (id INTEGER PRIMARY KEY, owner_id INTEGER NOT NULL,"
        " brand_id INTEGER NOT NULL, cid INTEGER NOT NULL DEFAULT 1, name TEXT NOT NULL,"
        " pic TEXT NOT NULL DEFAULT '', detail TEXT NOT NULL DEFAULT '', status INTEGER NOT NULL DEFAULT 1,"
        " price_cents INTEGER, next_spec INTEGER)",
        // AUTOINCREMENT: a deleted picture's id is never given to another. Each row's path is its
        // own (the unique index goes on in picturesOfTheirOwn, after an earlier folder's are).
        "CREATE TABLE IF NOT EXISTS goods_pictures (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " product_id INTEGER NOT NULL, path TEXT NOT NULL)",
        // AUTOINCREMENT: a removed spec row's id (the detail's "stock_id") is never given to another.
        "CREATE TABLE IF NOT EXISTS goods_stocks (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL,"
        " sku_id TEXT NOT NULL, outer_id TEXT NOT NULL,"
        " style1_name TEXT NOT NULL DEFAULT '', style1_value TEXT NOT NULL DEFAULT '',"
        " style2_name TEXT NOT NULL DEFAULT '', style2_value TEXT NOT NULL DEFAULT '',"
        " style3_name TEXT NOT NULL DEFAULT '', style3_value TEXT NOT NULL DEFAULT '',"
        " price_cents INTEGER NOT NULL, selling_cents INTEGER NOT NULL, usable_qty INTEGER NOT NULL,"
        " hidden INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS goods_grants (product_id INTEGER NOT NULL, seller_id INTEGER NOT NULL,"
        " is_add INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (product_id, seller_id))",
        "CREATE TABLE IF NOT EXISTS goods_cats (id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    };
    for (const char* s : statements)
        store.exec(QLatin1String(s));
    // A spec row an edit left out while an order line named it stays, hidden; the spec rows of
    // an earlier run's data folder are all shown.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('goods_stocks') WHERE name = 'hidden'"))
            .toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE goods_stocks ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0"));
    // The price typed on the publishing form; none for the samples and an earlier run's goods,
    // whose detail answers the first spec row's price.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('goods_products') WHERE name = 'price_cents'"))
            .toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE goods_products ADD COLUMN price_cents INTEGER"));
}

// The number past every one the product's rows are named by ("SKU<product>-<number>"), hidden
// ones included: where the count of a product that has none starts.
qint64 nextSpecNumber(DemoStore& store, qint64 product) {
    static const QRegularExpression numbered(QStringLiteral("-(\\d{1,15})$"));
    qint64 next = 0;
    for (const QJsonValue& v : store.rows(QStringLiteral("SELECT sku_id, outer_id FROM goods_stocks WHERE product_id = ?"),
                                          {product})) {
        for (const char* key : {"sku_id", "outer_id"}) {
            const auto m = numbered.match(v[QLatin1String(key)].toString());
            if (m.hasMatch())
                next = std::max(next, m.captured(1).toLongLong() + 1);
        }
    }
    return next;
}

// Adds the spec row named by the product's number `n`; its id, or -1 when not written.
qint64 addSpecRow(DemoStore& store, qint64 product, qint64 n, const QString& value, qint64 cents, qint64 qty) {
    return store.insert(QStringLiteral("INSERT INTO goods_stocks (product_id, sku_id, outer_id, style1_name, style1_value,"
                                       " price_cents, selling_cents, usable_qty) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {product, QStringLiteral("SKU%1-%2").arg(product).arg(n), QStringLiteral("OUT%1-%2").arg(product).arg(n),
                         QStringLiteral("规格"), value, cents, cents * 7 / 10, qty});
}

// Earlier builds made spec row ids plain row ids, so the highest removed one came back: the table
// is rebuilt with AUTOINCREMENT, the rows keeping their ids and new ones going on above them.
void specIdsNeverAgain(DemoStore& store) {
    const QString sql = store.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table'"
                                                    " AND name = 'goods_stocks'")).toString();
    if (sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return;
    const QString columns = QStringLiteral("id, product_id, sku_id, outer_id, style1_name, style1_value, style2_name,"
                                           " style2_value, style3_name, style3_value, price_cents, selling_cents,"
                                           " usable_qty, hidden");
    DemoTransaction tx(store);
    if (store.change(QStringLiteral("CREATE TABLE goods_stocks_next (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " product_id INTEGER NOT NULL, sku_id TEXT NOT NULL, outer_id TEXT NOT NULL,"
                                    " style1_name TEXT NOT NULL DEFAULT '', style1_value TEXT NOT NULL DEFAULT '',"
                                    " style2_name TEXT NOT NULL DEFAULT '', style2_value TEXT NOT NULL DEFAULT '',"
                                    " style3_name TEXT NOT NULL DEFAULT '', style3_value TEXT NOT NULL DEFAULT '',"
                                    " price_cents INTEGER NOT NULL, selling_cents INTEGER NOT NULL,"
                                    " usable_qty INTEGER NOT NULL, hidden INTEGER NOT NULL DEFAULT 0)")) < 0 ||
        store.change(QStringLiteral("INSERT INTO goods_stocks_next (%1) SELECT %1 FROM goods_stocks").arg(columns)) < 0 ||
        store.change(QStringLiteral("DROP TABLE goods_stocks")) < 0 ||
        store.change(QStringLiteral("ALTER TABLE goods_stocks_next RENAME TO goods_stocks")) < 0 || !tx.commit())
        qWarning("demo store: the spec rows keep plain row ids, which a new row may take again");
}

// Each product counts the numbers its spec rows were named by, so a new row's number is had
// without reading the others and no number, once given, comes back. Products of earlier builds
// and of the samples get theirs from their rows here.
void specCounters(DemoStore& store) {
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('goods_products') WHERE name = 'next_spec'"))
            .toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE goods_products ADD COLUMN next_spec INTEGER"));
    DemoTransaction tx(store);
    for (const QJsonValue& v : store.rows(QStringLiteral("SELECT id FROM goods_products WHERE next_spec IS NULL"))) {
        const qint64 product = v["id"].toString().toLongLong();
        store.change(QStringLiteral("UPDATE goods_products SET next_spec = ? WHERE id = ?"),
                     {nextSpecNumber(store, product), product});
    }
    tx.commit();
}

// Earlier builds named a new spec row by the count of the product's rows, so a folder may hold
// one id on two rows. The first row keeps it (an order or an edit naming it meant that row);
// each later one gets a number of its own, and from then on the table takes one row per id.
void oneRowPerSpecId(DemoStore& store) {
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('goods_stocks')"
                                    " WHERE name = 'goods_stocks_sku'")).toInt() > 0)
        return;
    DemoTransaction tx(store);
    const QJsonArray later = store.rows(QStringLiteral(
        "SELECT id, product_id FROM goods_stocks s WHERE EXISTS (SELECT 1 FROM goods_stocks t"
        " WHERE t.product_id = s.product_id AND t.id < s.id AND (t.sku_id = s.sku_id OR t.outer_id = s.outer_id))"
        " ORDER BY id"));
    for (const QJsonValue& v : later) {
        const qint64 product = v["product_id"].toString().toLongLong();
        const qint64 n = nextSpecNumber(store, product);
        store.change(QStringLiteral("UPDATE goods_stocks SET sku_id = ?, outer_id = ? WHERE id = ?"),
                     {QStringLiteral("SKU%1-%2").arg(product).arg(n), QStringLiteral("OUT%1-%2").arg(product).arg(n),
                      v["id"].toString().toLongLong()});
    }
    store.exec(QStringLiteral("CREATE UNIQUE INDEX goods_stocks_sku ON goods_stocks (product_id, sku_id)"));
    store.exec(QStringLiteral("CREATE UNIQUE INDEX goods_stocks_outer ON goods_stocks (product_id, outer_id)"));
    if (tx.commit() && !later.isEmpty())
        store.afterCommit([n = qint64(later.size())] {
            qWarning("demo store: gave %lld spec rows new ids, as an earlier row of their product had the same one;"
                     " each id stays with its first row", n);
        });
}

// A copy of an attached file under a name of its own, for a picture row: the app deletes a
// picture by its address alone, so no two rows may share one. The new name; empty, the failure
// reported to the store, when the file is there and could not be copied (a file already missing
// leaves a name that shows nothing, as the address did).
QString ownCopy(DemoStore& store, const QString& attachedDir, const QString& file) {
    const QDir dir(attachedDir);
    const QString suffix = QFileInfo(file).suffix();
    const QString name = QStringLiteral("product_%1.%2").arg(demo::randomHex(8), suffix.isEmpty() ? QStringLiteral("png") : suffix);
    if (QFile::exists(dir.filePath(file)) && !QFile::copy(dir.filePath(file), dir.filePath(name))) {
        store.reportFailure(QStringLiteral("cannot copy %1 in %2").arg(file, attachedDir));
        return QString();
    }
    return name;
}

// Each picture row has an address of its own and an id no other row ever had, a product that has
// a cover has its picture rows, and the cover is the first of them. Earlier builds shared sample
// files between products' rows, made ids plain row ids and filed a product's rows only when its
// detail was first read: their folders are mended here once, and a new folder is seeded so.
void picturesOfTheirOwn(DemoStore& store, const QString& attachedDir) {
    DemoTransaction tx(store);
    const bool earlier = !store.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table'"
                                                      " AND name = 'goods_pictures'"))
                              .toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    // The rows keep their ids; new ones go on above every one of them.
    if (earlier)
        for (const char* sql : {"CREATE TABLE goods_pictures_next (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " product_id INTEGER NOT NULL, path TEXT NOT NULL)",
                                "INSERT INTO goods_pictures_next (id, product_id, path)"
                                " SELECT id, product_id, path FROM goods_pictures",
                                "DROP TABLE goods_pictures", "ALTER TABLE goods_pictures_next RENAME TO goods_pictures"})
            store.exec(QLatin1String(sql));
    // The first row of an address keeps it; each later one gets a copy of the file.
    qint64 copied = 0;
    for (const QJsonValue& v : store.rows(QStringLiteral(
             "SELECT id, path FROM goods_pictures g WHERE EXISTS (SELECT 1 FROM goods_pictures e"
             " WHERE e.path = g.path AND e.id < g.id) ORDER BY id"))) {
        const QString file = ownCopy(store, attachedDir, v["path"].toString());
        if (file.isEmpty())
            return;
        store.change(QStringLiteral("UPDATE goods_pictures SET path = ? WHERE id = ?"), {file, v["id"].toString()});
        ++copied;
    }
    // A product listed with its cover alone gets it as its first picture, in a file of its own.
    qint64 filed = 0;
    for (const QJsonValue& v : store.rows(QStringLiteral(
             "SELECT id, pic FROM goods_products p WHERE pic <> ''"
             " AND NOT EXISTS (SELECT 1 FROM goods_pictures g WHERE g.product_id = p.id) ORDER BY id"))) {
        const QString file = ownCopy(store, attachedDir, v["pic"].toString());
        if (file.isEmpty())
            return;
        store.insert(QStringLiteral("INSERT INTO goods_pictures (product_id, path) VALUES (?, ?)"), {v["id"].toString(), file});
        ++filed;
    }
    store.exec(QStringLiteral("UPDATE goods_products SET pic = COALESCE((SELECT path FROM goods_pictures g"
                              " WHERE g.product_id = goods_products.id ORDER BY id LIMIT 1), '')"
                              " WHERE pic IS NOT COALESCE((SELECT path FROM goods_pictures g"
                              " WHERE g.product_id = goods_products.id ORDER BY id LIMIT 1), '')"));
    store.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS goods_pictures_path ON goods_pictures (path)"));
    if (!tx.commit() || !(earlier || copied || filed))
        return;
    store.afterCommit([copied, filed] {
        qWarning("demo store: gave %lld product pictures a file of their own, as an earlier picture had the same one,"
                 " and filed %lld products' covers as their first picture; picture ids are never given again",
                 copied, filed);
    });
}

struct Level {
    const char* name;
    QStringList values;
};

// A product with copies of its own of the sample pictures `art`, the first its cover.
qint64 addProduct(DemoStore& store, const QString& attachedDir, qint64 owner, qint64 brand, const QString& name,
                  int status, const QStringList& art) {
    QStringList files;
    for (const QString& a : art) {
        files << ownCopy(store, attachedDir, a);
        if (files.last().isEmpty())
            return -1;
    }
    const qint64 id = store.insert(QStringLiteral("INSERT INTO goods_products (owner_id, brand_id, name, pic, detail, status)"
                                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                                   {owner, brand, name, files.value(0), QStringLiteral("%1:精选好货,品质保证。").arg(name),
                                    status});
    for (const QString& file : std::as_const(files))
        store.insert(QStringLiteral("INSERT INTO goods_pictures (product_id, path) VALUES (?, ?)"), {id, file});
    return id;
}

// The sample pictures `count` from the `first` in the fixed order, round.
QStringList sampleArt(int first, int count = 1) {
    const QStringList pics = sampleart::productPictures();
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << pics[(first + i) % pics.size()];
    return out;
}

// Spec rows of every combination of the levels' values.
void addStocks(DemoStore& store, qint64 product, const QList<Level>& levels, qint64 priceCents,
               int usable) {
    QList<QStringList> combos{{}};
    for (const Level& l : levels) {
        QList<QStringList> next;
        for (const QStringList& c : combos)
            for (const QString& v : l.values)
                next << (c + QStringList{v});
        combos = next;
    }
    int n = 0;
    for (const QStringList& c : combos) {
        QVariantList binds{product, QStringLiteral("SKU%1-%2").arg(product).arg(n),
                           QStringLiteral("OUT%1-%2").arg(product).arg(n)};
        for (int i = 0; i < 3; ++i) {
            // Unused levels are empty texts: a null QString binds as SQL NULL.
            binds << (i < levels.size() ? QString::fromUtf8(levels[i].name) : QStringLiteral(""))
                  << (i < c.size() ? c[i] : QStringLiteral(""));
        }
        binds << priceCents + n * 100 << (priceCents + n * 100) * 7 / 10 << usable;
        store.exec(QStringLiteral("INSERT INTO goods_stocks (product_id, sku_id, outer_id, style1_name, style1_value,"
                                  " style2_name, style2_value, style3_name, style3_value, price_cents,"
                                  " selling_cents, usable_qty) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                   binds);
        ++n;
    }
}

void seedCategories(DemoStore& store) {
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM goods_cats")).toLongLong() > 0)
        return;
    const char* names[] = {"美妆护肤", "家居生活", "休闲食品"};
    for (int i = 0; i < 3; ++i)
        store.exec(QStringLiteral("INSERT INTO goods_cats (id, name) VALUES (?, ?)"),
                   {i + 1, QString::fromUtf8(names[i])});
}

void seedGoods(DemoStore& store, qint64 sellerUserId, const QString& attachedDir) {
    createGoodsTables(store);
    specIdsNeverAgain(store);
    oneRowPerSpecId(store);
    seedCategories(store);
    picturesOfTheirOwn(store, attachedDir);
    const qint64 seller = store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"),
                                       {sellerUserId}).toLongLong();
    if (seller == 0 || store.scalar(QStringLiteral("SELECT COUNT(*) FROM goods_products")).toLongLong() > 0)
        return;
    const QList<Level> colours{{"颜色", {QStringLiteral("红色"), QStringLiteral("蓝色")}}};
    const QList<Level> colourSize{{"颜色", {QStringLiteral("红色"), QStringLiteral("白色")}},
                                  {"尺码", {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}}};
    const QList<Level> three{{"颜色", {QStringLiteral("黑色"), QStringLiteral("金色")}},
                             {"容量", {QStringLiteral("50ml"), QStringLiteral("100ml")}},
                             {"包装", {QStringLiteral("简装"), QStringLiteral("礼盒")}}};
    store.transaction();
    store.exec(QStringLiteral("INSERT INTO goods_brands (id, owner_id, cid, name) VALUES (?, ?, 1, ?)"),
               {kOwnBrand, seller, QStringLiteral("Merivo自营")});
    store.exec(QStringLiteral("INSERT INTO goods_brands (id, owner_id, cid, name) VALUES (?, ?, 2, ?)"),
               {kHomeBrand, seller, QStringLiteral("居家好物")});
    const char* ownNames[] = {"玻尿酸补水面膜", "氨基酸洁面乳", "烟酰胺精华液", "保湿爽肤水", "防晒喷雾"};
    for (int i = 0; i < 25; ++i) {
        const QString name = QStringLiteral("%1 %2号").arg(QString::fromUtf8(ownNames[i % 5])).arg(i + 1);
        // The first three with three pictures.
        const qint64 id = addProduct(store, attachedDir, seller, kOwnBrand, name, 1, sampleArt(i, i < 3 ? 3 : 1));
        const QList<Level>& levels = i % 3 == 0 ? colourSize : i % 3 == 1 ? colours : three;
        addStocks(store, id, levels, 9900 + i * 500, i == 0 ? 5 : 20);
        if (i == 0) // one row without usable stock
            store.exec(QStringLiteral("UPDATE goods_stocks SET usable_qty = 0 WHERE product_id = ? AND sku_id = ?"),
                       {id, QStringLiteral("SKU%1-1").arg(id)});
    }
    for (int i = 0; i < 3; ++i) { // sold out: on sale without stock
        const qint64 id = addProduct(store, attachedDir, seller, kHomeBrand, QStringLiteral("收纳盒 %1").arg(i + 1), 1,
                                     sampleArt(i));
        addStocks(store, id, colours, 3900, 0);
    }
    for (int i = 0; i < 2; ++i) { // off the shelf
        const qint64 id = addProduct(store, attachedDir, seller, kHomeBrand, QStringLiteral("香薰蜡烛 %1").arg(i + 1), 2,
                                     sampleArt(i + 3));
        addStocks(store, id, colours, 5900, 12);
    }
    // A product with no spec rows at all.
    addProduct(store, attachedDir, seller, kHomeBrand, QStringLiteral("试用装(无规格)"), 1, sampleArt(5));

    const char* suppliers[] = {"优选供应链", "星河美妆", "森林食品"};
    const char* brands[] = {"优选家居", "星河彩妆", "森林零食"};
    for (int s = 0; s < 3; ++s) {
        const qint64 supplier = 9001 + s;
        store.exec(QStringLiteral("INSERT INTO goods_suppliers (id, name) VALUES (?, ?)"),
                   {supplier, QString::fromUtf8(suppliers[s])});
        const qint64 brand = 201 + s;
        store.exec(QStringLiteral("INSERT INTO goods_brands (id, owner_id, cid, name) VALUES (?, ?, ?, ?)"),
                   {brand, supplier, s + 1, QString::fromUtf8(brands[s])});
        for (int i = 0; i < 15; ++i) {
            // The first two with three pictures.
            const qint64 id = addProduct(store, attachedDir, supplier, brand,
                                         QStringLiteral("%1 精选%2").arg(QString::fromUtf8(brands[s])).arg(i + 1),
                                         1, sampleArt(s + i, i < 2 ? 3 : 1));
            addStocks(store, id, i % 2 ? colours : colourSize, 4900 + i * 300, 30);
            store.exec(QStringLiteral("INSERT INTO goods_grants (product_id, seller_id, is_add) VALUES (?, ?, 0)"),
                       {id, seller});
        }
    }
    // A supplier's product the seller is not granted.
    const qint64 hidden = addProduct(store, attachedDir, 9001, 201, QStringLiteral("未授权商品"), 1, sampleArt(0));
    addStocks(store, hidden, colours, 1000, 3);
    store.commit();
}

// ---- reading -------------------------------------------------------------------------------

// The seller's view of one product: own (agent_level 0) or granted (agent_level 1); nullopt
// when it is neither.
struct Access {
    qint64 owner = 0;
    bool own = false;
    bool granted = false;
    int isAdd = 0;
    int status = 0;
};

std::optional<Access> access(DemoStore& store, qint64 seller, const QString& productId) {
    bool ok = false;
    const qint64 id = productId.toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    const auto p = store.row(QStringLiteral(
        "SELECT p.owner_id, p.status, g.is_add, g.product_id AS granted FROM goods_products p"
        " LEFT JOIN goods_grants g ON g.product_id = p.id AND g.seller_id = ? WHERE p.id = ?"),
        {seller, id});
    if (!p)
        return std::nullopt;
    Access a;
    a.owner = p->value("owner_id").toString().toLongLong();
    a.own = a.owner == seller;
    a.granted = !p->value("granted").toString().isEmpty();
    a.isAdd = p->value("is_add").toString().toInt();
    a.status = p->value("status").toString().toInt();
    if (!a.own && !a.granted)
        return std::nullopt;
    return a;
}

// One goods row as the lists give it, over the spec rows the product offers (none hidden).
const char* kRowSelect =
    "SELECT p.id AS product_id, p.name, p.pic, p.brand_id, p.owner_id,"
    " COALESCE(s.name, m.merchant_name) AS merchant_name,"
    " (SELECT MIN(price_cents) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS lo,"
    " (SELECT MAX(price_cents) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS hi,"
    " (SELECT MIN(selling_cents) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS alo,"
    " (SELECT MAX(selling_cents) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS ahi,"
    " (SELECT MIN(price_cents - selling_cents) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS plo,"
    " (SELECT MAX(price_cents - selling_cents) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS phi,"
    " (SELECT COALESCE(SUM(usable_qty), 0) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) AS stock,"
    " CASE WHEN p.owner_id = :seller THEN 0 ELSE 1 END AS agent_level,"
    " COALESCE(g.is_add, 0) AS is_add"
    " FROM goods_products p"
    " LEFT JOIN goods_grants g ON g.product_id = p.id AND g.seller_id = :seller"
    " LEFT JOIN goods_suppliers s ON s.id = p.owner_id"
    " LEFT JOIN merchants m ON m.id = p.owner_id ";

QJsonObject present(const DemoServer& server, const QJsonObject& row) {
    auto cents = [&](const char* key) { return money(row.value(QLatin1String(key)).toString().toLongLong()); };
    const QString id = row.value("product_id").toString();
    QJsonObject o{
        {"product_id", id},
        {"name", row.value("name")},
        {"spic", server.attachmentUrl(row.value("pic").toString())},
        {"brand_id", row.value("brand_id")},
        {"merchant_id", row.value("owner_id")},
        {"merchant_name", row.value("merchant_name")},
        {"price", cents("lo")},
        {"lowest_price", cents("lo")},
        {"highest_price", cents("hi")},
        {"min_agent_price", cents("alo")},
        {"max_agent_price", cents("ahi")},
        {"min_profit", cents("plo")},
        {"max_profit", cents("phi")},
        {"stocks_num", row.value("stock").toString().toLongLong()},
        {"agent_level", row.value("agent_level").toString()},
        {"is_add", row.value("is_add").toString()},
        {"detail_url", QStringLiteral("%1?c=goodspage&id=%2").arg(server.endpoint(), id)},
    };
    return o;
}

QString likePattern(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The conditions of the seller's on-sale (type 1) or sold-out (type 2) goods.
const char* kOnSale =
    " WHERE ((p.owner_id = :seller AND p.status = 1) OR g.is_add = 1)";
const char* kWarehouse =
    " WHERE ((p.owner_id = :seller AND p.status = 2) OR g.product_id IS NOT NULL)";
const char* kHasStock =
    " AND (SELECT COALESCE(SUM(usable_qty), 0) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) > 0";
const char* kNoStock =
    " AND (SELECT COALESCE(SUM(usable_qty), 0) FROM goods_stocks WHERE product_id = p.id AND hidden = 0) = 0";

struct Query {
    QString where;
    QVariantMap binds;
};

QSqlQuery run(DemoStore& store, const QString& sql, const QVariantMap& binds) {
    // The store binds positionally; these lists name the seller more than once, so they bind by
    // name on a query of the store's own connection.
    QSqlQuery q = store.exec(QStringLiteral("SELECT 1"));
    q.prepare(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bindValue(it.key(), it.value());
    q.exec();
    return q;
}

QJsonArray rowsOf(QSqlQuery& q) {
    QJsonArray out;
    while (q.next()) {
        QJsonObject o;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            if (!q.value(i).isNull())
                o.insert(rec.fieldName(i), q.value(i).toString());
        out.append(o);
    }
    return out;
}

// Adds the brand and name filters of a list request; false when a filter is malformed.
bool addFilters(const Request& r, Query& query) {
    const QString brand = r.field("brand_id");
    if (r.has("brand_id") && brand != QLatin1String("0")) {
        bool ok = false;
        const qint64 id = brand.toLongLong(&ok);
        if (!ok)
            return false;
        query.where += QStringLiteral(" AND p.brand_id = :brand");
        query.binds.insert(QStringLiteral(":brand"), id);
    }
    if (r.has("product_name") && !r.field("product_name").isEmpty()) {
        query.where += QStringLiteral(" AND p.name LIKE :name ESCAPE '\\'");
        query.binds.insert(QStringLiteral(":name"), likePattern(r.field("product_name")));
    }
    return true;
}

// The page of a list request; a request that leaves out the page or its size means the first
// page of the default size. nullopt when malformed (see demo::page).
std::optional<demo::Page> paging(const Request& r, const char* pageKey, int defaultSize) {
    return demo::page(r.has(pageKey) ? r.field(pageKey) : QStringLiteral("1"),
                      r.has("per_num") ? r.field("per_num") : QString::number(defaultSize), kMaxPerPage);
}

QJsonArray listPage(DemoServer& server, const Query& query, const demo::Page& page, qint64* totalRows) {
    QVariantMap binds = query.binds;
    QSqlQuery count = run(server.store(),
                          QStringLiteral("SELECT COUNT(*) FROM goods_products p LEFT JOIN goods_grants g"
                                         " ON g.product_id = p.id AND g.seller_id = :seller") + query.where,
                          binds);
    *totalRows = count.next() ? count.value(0).toLongLong() : 0;
    binds.insert(QStringLiteral(":limit"), page.size);
    binds.insert(QStringLiteral(":offset"), page.offset);
    QSqlQuery q = run(server.store(), QLatin1String(kRowSelect) + query.where +
                                          QStringLiteral(" ORDER BY p.id LIMIT :limit OFFSET :offset"),
                      binds);
    QJsonArray out;
    for (const QJsonValue& row : rowsOf(q))
        out.append(present(server, row.toObject()));
    return out;
}

QJsonArray brandsWhere(DemoStore& store, qint64 seller, const char* condition) {
    QSqlQuery q = run(store,
                      QStringLiteral("SELECT DISTINCT b.id AS brand_id, b.name AS brand_name, b.owner_id = :seller AS own"
                                     " FROM goods_products p JOIN goods_brands b ON b.id = p.brand_id"
                                     " LEFT JOIN goods_grants g ON g.product_id = p.id AND g.seller_id = :seller") +
                          QLatin1String(condition) + QStringLiteral(" ORDER BY own, b.id"),
                      {{QStringLiteral(":seller"), seller}});
    QJsonArray out;
    for (const QJsonValue& v : rowsOf(q)) {
        QJsonObject o = v.toObject();
        o.remove("own");
        out.append(o);
    }
    return out;
}

// ---- actions -------------------------------------------------------------------------------

DemoReply brandlist(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    QSqlQuery own = run(store, QStringLiteral("SELECT id AS brand_id, name AS brand_name FROM goods_brands"
                                              " WHERE owner_id = :seller ORDER BY id"),
                        {{QStringLiteral(":seller"), r.merchantId}});
    QJsonArray up = rowsOf(own);
    for (const QJsonValue& b : brandsWhere(store, r.merchantId, " WHERE g.is_add = 1"))
        up.append(b);
    const QJsonArray all = brandsWhere(store, r.merchantId, kWarehouse);
    return DemoServer::ok(r, QJsonObject{{"up", up}, {"all", all}});
}

qint64 countWhere(DemoStore& store, qint64 seller, const QString& where) {
    QSqlQuery q = run(store,
                      QStringLiteral("SELECT COUNT(*) FROM goods_products p LEFT JOIN goods_grants g"
                                     " ON g.product_id = p.id AND g.seller_id = :seller") + where,
                      {{QStringLiteral(":seller"), seller}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

DemoReply count(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    return DemoServer::ok(r, QJsonObject{
        {"in_sale", goodsOnSale(store, r.merchantId)},
        {"sold_out", countWhere(store, r.merchantId, QLatin1String(kOnSale) + QLatin1String(kNoStock))},
        {"for_sale", countWhere(store, r.merchantId, QLatin1String(kWarehouse) +
                                                         QStringLiteral(" AND COALESCE(g.is_add, 0) = 0"))},
    });
}

DemoReply productlist(DemoServer& server, Request& r) {
    const auto pg = paging(r, "page_num", 20);
    if (!pg)
        return DemoServer::refuse(r, QStringLiteral("页码错误"));
    Query query{QLatin1String(kOnSale), {{QStringLiteral(":seller"), r.merchantId}}};
    const QString type = r.field("type");
    if (type == QLatin1String("1") || !r.has("type"))
        query.where += QLatin1String(kHasStock);
    else if (type == QLatin1String("2"))
        query.where += QLatin1String(kNoStock);
    else
        return DemoServer::refuse(r, QStringLiteral("类型错误"));
    if (!addFilters(r, query))
        return DemoServer::refuse(r, QStringLiteral("品牌错误"));
    qint64 all = 0;
    const QJsonArray rows = listPage(server, query, *pg, &all);
    return DemoServer::ok(r, QJsonObject{{"products", rows}, {"total", rows.size()}});
}

DemoReply productgranted(DemoServer& server, Request& r) {
    // The cached query pages with "page", the signed action with "page_num".
    const char* pageKey = r.has("page") ? "page" : "page_num";
    const bool paged = r.has(pageKey) || r.has("per_num");
    const auto pg = paging(r, pageKey, paged ? 20 : kMaxPerPage);
    if (!pg)
        return DemoServer::refuse(r, QStringLiteral("页码错误"));
    Query query{QLatin1String(kWarehouse), {{QStringLiteral(":seller"), r.merchantId}}};
    if (!addFilters(r, query))
        return DemoServer::refuse(r, QStringLiteral("品牌错误"));
    qint64 all = 0;
    const QJsonArray rows = listPage(server, query, *pg, &all);
    return DemoServer::ok(r, QJsonObject{{"products", rows}, {"total", rows.size()}, {"total_num", all}});
}

DemoReply changeprostatus(DemoServer& server, Request& r) {
    const auto a = access(server.store(), r.merchantId, r.field("product_id"));
    if (!a || !a->own)
        return DemoServer::refuse(r, kUnknownProduct);
    const QString status = r.field("status");
    if (status != QLatin1String("1") && status != QLatin1String("2"))
        return DemoServer::refuse(r, QStringLiteral("状态错误"));
    if (server.store().change(QStringLiteral("UPDATE goods_products SET status = ? WHERE id = ?"),
                              {status.toInt(), r.field("product_id").toLongLong()}) != 1)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r);
}

DemoReply delproduct(DemoServer& server, Request& r) {
    const auto a = access(server.store(), r.merchantId, r.field("product_id"));
    if (!a || !a->granted)
        return DemoServer::refuse(r, kUnknownProduct);
    if (server.store().change(QStringLiteral("UPDATE goods_grants SET is_add = 0 WHERE product_id = ? AND seller_id = ?"),
                              {r.field("product_id").toLongLong(), r.merchantId}) != 1)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r);
}

DemoReply agentproduct(DemoServer& server, Request& r) {
    const bool byTemplate = r.has("sp_discount_tpl_product_id");
    const QString productId = byTemplate ? r.field("sp_discount_tpl_product_id") : r.field("product_id");
    const auto a = access(server.store(), r.merchantId, productId);
    if (!a || !a->granted)
        return DemoServer::refuse(r, kUnknownProduct);
    // The signed action names the supplier that grants it.
    if (!byTemplate && r.field("supplier_id") != QString::number(a->owner))
        return DemoServer::refuse(r, kUnknownProduct);
    if (server.store().change(QStringLiteral("UPDATE goods_grants SET is_add = 1 WHERE product_id = ? AND seller_id = ?"),
                              {productId.toLongLong(), r.merchantId}) != 1)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r);
}

// A product's pictures, oldest first.
QStringList picturesOf(DemoStore& store, qint64 id) {
    QStringList paths;
    for (const QJsonValue& v : store.rows(QStringLiteral("SELECT path FROM goods_pictures WHERE product_id = ?"
                                                         " ORDER BY id"), {id}))
        paths << v.toObject().value("path").toString();
    return paths;
}

DemoReply productdetail(DemoServer& server, Request& r) {
    const QString productId =
        r.has("sp_discount_tpl_product_id") ? r.field("sp_discount_tpl_product_id") : r.field("product_id");
    if (!access(server.store(), r.merchantId, productId))
        return DemoServer::refuse(r, kUnknownProduct);
    DemoStore& store = server.store();
    const qint64 id = productId.toLongLong();
    const auto p = store.row(QStringLiteral(
        "SELECT p.id AS product_id, p.name, p.detail, p.cid, COALESCE(c.name, '') AS category,"
        " b.id AS brand_id, b.name AS brand_name, p.price_cents"
        " FROM goods_products p JOIN goods_brands b ON b.id = p.brand_id"
        " LEFT JOIN goods_cats c ON c.id = p.cid WHERE p.id = ?"), {id});
    if (!p)
        return DemoServer::refuse(r, kUnknownProduct);
    QJsonObject d = *p;
    QJsonArray stocks;
    for (const QJsonValue& v : store.rows(QStringLiteral(
             "SELECT id AS stock_id, sku_id, outer_id, style1_name, style1_value, style2_name, style2_value,"
             " style3_name, style3_value, price_cents, selling_cents, usable_qty FROM goods_stocks"
             " WHERE product_id = ? AND hidden = 0 ORDER BY id"), {id})) {
        QJsonObject s = v.toObject();
        s.insert("price", money(s.take("price_cents").toString().toLongLong()));
        s.insert("selling_price", money(s.take("selling_cents").toString().toLongLong()));
        stocks.append(s);
    }
    d.insert("stocks", stocks);
    const QJsonValue price = d.take("price_cents");
    if (!price.isNull() && !price.isUndefined())
        d.insert("price", money(price.toString().toLongLong()));
    else
        d.insert("price", stocks.isEmpty() ? QStringLiteral("0.00") : stocks.first().toObject().value("price").toString());
    QJsonArray thumbs;
    QJsonArray pics;
    for (const QString& path : picturesOf(store, id)) {
        thumbs.append(server.attachmentUrl(path));
        pics.append(QJsonObject{{"pic_path", path}});
    }
    d.insert("thumb_pic", thumbs);
    d.insert("product_pic", pics);
    return DemoServer::ok(r, d);
}

DemoReply getcats(DemoServer& server, Request& r) {
    QJsonArray cats;
    for (const QJsonValue& v : server.store().rows(QStringLiteral("SELECT id AS cid, name FROM goods_cats ORDER BY id")))
        cats.append(v);
    return DemoServer::ok(r, cats);
}

// The seller's own brands of a category.
QJsonArray brandsOfCategory(DemoStore& store, qint64 seller, qint64 cid) {
    return store.rows(QStringLiteral("SELECT id AS brand_id, name AS brand_name FROM goods_brands"
                                     " WHERE owner_id = ? AND cid = ? ORDER BY id"), {seller, cid});
}

DemoReply catstylebrands(DemoServer& server, Request& r) {
    bool ok = false;
    const qint64 cid = r.field("cid").toLongLong(&ok);
    if (!ok || server.store().scalar(QStringLiteral("SELECT COUNT(*) FROM goods_cats WHERE id = ?"), {cid}).toInt() == 0)
        return DemoServer::refuse(r, QStringLiteral("分类不存在"));
    return DemoServer::ok(r, QJsonObject{{"brands", brandsOfCategory(server.store(), r.merchantId, cid)}});
}

DemoReply productpicdel(DemoServer& server, Request& r) {
    DemoStore& store = server.store();
    // The address the detail gave: every picture row has one of its own.
    const QString prefix = server.attachmentUrl(QString());
    const QString address = r.field("path");
    const QString path = address.startsWith(prefix) ? address.mid(prefix.size()) : QString();
    const QString missing = QStringLiteral("图片不存在");
    if (path.isEmpty())
        return DemoServer::refuse(r, missing);
    // Found and deleted in one write, so a delete sent twice takes the picture once.
    DemoTransaction tx(store);
    if (!tx)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    const auto pic = store.row(QStringLiteral("SELECT gp.id, gp.product_id FROM goods_pictures gp"
                                              " JOIN goods_products p ON p.id = gp.product_id"
                                              " WHERE gp.path = ? AND p.owner_id = ?"), {path, r.merchantId});
    if (!pic)
        return DemoServer::refuse(r, missing);
    const QString product = pic->value("product_id").toString();
    // The list shows the first picture left, none when none is.
    const bool written =
        store.change(QStringLiteral("DELETE FROM goods_pictures WHERE id = ? AND path = ?"), {pic->value("id").toString(), path}) == 1
        && store.change(QStringLiteral("UPDATE goods_products SET pic = COALESCE((SELECT path FROM goods_pictures"
                                       " WHERE product_id = ? ORDER BY id LIMIT 1), '') WHERE id = ?"), {product, product}) == 1;
    if (written)
        UploadedPictures::removeOnCommit(store, server.dataDir(), path);
    if (!written || !tx.commit())
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r);
}

// Money as the client writes it ("12", "12.5", "12.50"; a number too): cents, or nullopt.
std::optional<qint64> centsOf(const QJsonValue& v) {
    const QString text = v.isDouble() ? QString::number(v.toDouble(), 'f', 2) : v.toString().trimmed();
    static const QRegularExpression decimal(QStringLiteral("^\\d{1,9}(\\.\\d{1,2})?$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    return qRound64(text.toDouble() * 100);
}

std::optional<qint64> wholeOf(const QJsonValue& v) {
    const QString text = v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString().trimmed();
    if (v.isDouble() && v.toDouble() != std::floor(v.toDouble()))
        return std::nullopt;
    static const QRegularExpression whole(QStringLiteral("^\\d{1,9}$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

struct StockRow {
    qint64 stockId = 0; // an existing row of the product, named by its ids
    QString sku;        // a new row's spec text
    qint64 cents = 0;
    qint64 qty = 0;
};

// "stock_list": new rows, or (when editing) this product's rows by their ids; why not, else.
std::optional<QString> readStocks(DemoStore& store, const QString& text, qint64 product, QList<StockRow>* out) {
    const QString none = QStringLiteral("规格不能为空");
    if (text.trimmed().isEmpty())
        return none;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return QStringLiteral("规格格式错误");
    if (doc.array().isEmpty())
        return none;
    if (doc.array().size() > kMaxSpecRows)
        return QStringLiteral("商品规格不能超过%1个").arg(kMaxSpecRows);
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        StockRow row;
        const auto cents = centsOf(o.value("price"));
        const auto qty = wholeOf(o.value("stock_num"));
        if (!cents)
            return QStringLiteral("价格格式错误");
        if (!qty)
            return QStringLiteral("库存格式错误");
        row.cents = *cents;
        row.qty = *qty;
        if (o.contains("sku_str")) {
            row.sku = o.value("sku_str").toString().trimmed();
            if (row.sku.isEmpty())
                return none;
            if (const auto refused = fieldrules::nameRefusal(row.sku, QStringLiteral("规格"), kMaxSpecLength))
                return *refused;
        } else {
            const auto found = store.row(QStringLiteral("SELECT id FROM goods_stocks WHERE product_id = ? AND outer_id = ?"
                                                        " AND sku_id = ? AND hidden = 0"),
                                         {product, o.value("outer_id").toVariant().toString(),
                                          o.value("sku_id").toVariant().toString()});
            if (product == 0 || !found)
                return QStringLiteral("规格不存在");
            row.stockId = found->value("id").toString().toLongLong();
        }
        out->append(row);
    }
    return std::nullopt;
}

// The publishing form as the store stands: what a new product or an edit writes.
struct ProductForm {
    qint64 product = 0; // the product edited; 0 for a new one
    qint64 cid = 0;
    qint64 brand = 0;
    QString name;
    QVariant price; // null when none was typed
    QList<StockRow> stocks;
    QList<const httpform::Part*> pictures; // the new ones, each seen to be a picture by its header
};

// Reads and checks the form against the store, the pictures by their headers and count, without
// decoding any: why it is refused, else the form.
std::variant<QString, ProductForm> readProductForm(DemoStore& store, const Request& r) {
    ProductForm form;
    if (r.has("product_id")) {
        const auto a = access(store, r.merchantId, r.field("product_id"));
        if (!a || !a->own)
            return kUnknownProduct;
        form.product = r.field("product_id").toLongLong();
    }
    bool ok = false;
    form.cid = r.field("cid").toLongLong(&ok);
    if (!ok || store.scalar(QStringLiteral("SELECT COUNT(*) FROM goods_cats WHERE id = ?"), {form.cid}).toInt() == 0)
        return QStringLiteral("请选择商品分类");
    form.brand = r.field("brand_id").toLongLong(&ok);
    if (!ok || store.scalar(QStringLiteral("SELECT COUNT(*) FROM goods_brands WHERE id = ? AND owner_id = ? AND cid = ?"),
                            {form.brand, r.merchantId, form.cid}).toInt() == 0)
        return QStringLiteral("请选择商品品牌");
    form.name = r.field("name").trimmed();
    if (form.name.isEmpty())
        return QStringLiteral("请添写商品名称");
    if (const auto refused = fieldrules::nameRefusal(form.name, QStringLiteral("商品名称"), kMaxNameLength))
        return *refused;
    // The product's own price, when given, is money as the spec rows' are; none is kept as none.
    if (!r.field("price").trimmed().isEmpty()) {
        const auto cents = centsOf(QJsonValue(r.field("price")));
        if (!cents)
            return QStringLiteral("价格格式错误");
        form.price = *cents;
    }
    if (const auto why = readStocks(store, r.field("stock_list"), form.product, &form.stocks))
        return *why;
    for (const httpform::Part& part : r.files) {
        if (part.name != QLatin1String("product_pics[]") || !UploadedPictures::readable(part))
            return QStringLiteral("图片格式错误");
        form.pictures << &part;
    }
    const qint64 stored = form.product ? store.scalar(QStringLiteral("SELECT COUNT(*) FROM goods_pictures WHERE product_id = ?"),
                                                      {form.product}).toLongLong() : 0;
    if (stored + form.pictures.size() < 1 || stored + form.pictures.size() > 10)
        return QStringLiteral("商品图片须为1到10张");
    return form;
}

// Writes the product checked by `form` with its new pictures, stored as `files`.
DemoReply writeProduct(DemoStore& store, Request& r, const ProductForm& form, UploadedPictures& pictures,
                       const QStringList& files) {
    DemoTransaction tx(store);
    if (!tx)
        return DemoServer::refuse(r, demo::writeFailedMessage());
    const bool editing = form.product != 0;
    qint64 product = form.product;
    bool written = true;
    qint64 nextSpec = 0; // the number of the next spec row added
    // The product's single-level rows as they stand, read once: the first of each spec text.
    QList<qint64> standing;
    QHash<QString, qint64> byText;
    const QString detail = r.field("detail_info").isNull() ? QStringLiteral("") : r.field("detail_info");
    if (editing) {
        written = store.change(QStringLiteral("UPDATE goods_products SET name = ?, cid = ?, brand_id = ?,"
                                              " detail = ?, price_cents = ? WHERE id = ?"),
                               {form.name, form.cid, form.brand, detail, form.price, product}) == 1;
        nextSpec = store.scalar(QStringLiteral("SELECT next_spec FROM goods_products WHERE id = ?"), {product}).toLongLong();
        for (const QJsonValue& v : store.rows(QStringLiteral("SELECT id, style1_value FROM goods_stocks WHERE product_id = ?"
                                                             " AND style2_value = '' AND hidden = 0 ORDER BY id"),
                                              {product})) {
            standing << v["id"].toString().toLongLong();
            if (!byText.contains(v["style1_value"].toString())) // the first of a text stays
                byText.insert(v["style1_value"].toString(), standing.last());
        }
    } else {
        product = store.insert(QStringLiteral("INSERT INTO goods_products (owner_id, brand_id, cid, name, pic, detail, status,"
                                              " price_cents) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                               {r.merchantId, form.brand, form.cid, form.name, files.first(), detail, form.price});
        written = product > 0;
    }
    for (const QString& file : files)
        written = written && store.insert(QStringLiteral("INSERT INTO goods_pictures (product_id, path) VALUES (?, ?)"),
                                          {product, file}) > 0;
    // Single-level specs the list no longer names go (hidden, below); a spec of the same text is
    // replaced.
    QSet<qint64> kept;
    for (const StockRow& row : form.stocks) {
        if (!written)
            break;
        qint64 id = row.stockId;
        if (!id && editing)
            id = byText.value(row.sku);
        if (id) {
            written = store.change(QStringLiteral("UPDATE goods_stocks SET price_cents = ?, selling_cents = ?, usable_qty = ?"
                                                  " WHERE id = ?"),
                                   {row.cents, row.cents * 7 / 10, row.qty, id}) == 1;
        } else {
            id = addSpecRow(store, product, nextSpec++, row.sku, row.cents, row.qty);
            written = id > 0;
            if (editing)
                if (!byText.contains(row.sku))
                    byText.insert(row.sku, id);
        }
        kept.insert(id);
    }
    // One the list leaves out goes; one an order line names stays, hidden (a cancel gives the
    // pieces back to it). Neither its row id nor its number is given to another row.
    for (const qint64 id : std::as_const(standing)) {
        if (!written || kept.contains(id))
            continue;
        const qint64 removed = store.change(QStringLiteral("DELETE FROM goods_stocks WHERE id = ? AND NOT EXISTS"
                                                           " (SELECT 1 FROM order_products WHERE stock_id = ?)"), {id, id});
        written = removed == 1 ||
                  (removed == 0 && store.change(QStringLiteral("UPDATE goods_stocks SET hidden = 1 WHERE id = ?"), {id}) == 1);
    }
    const QString first = store.scalar(QStringLiteral("SELECT path FROM goods_pictures WHERE product_id = ? ORDER BY id LIMIT 1"),
                                       {product}).toString();
    written = written && store.change(QStringLiteral("UPDATE goods_products SET pic = ?, next_spec = ? WHERE id = ?"),
                                      {first, nextSpec, product}) == 1;
    if (written)
        pictures.keepOnCommit(store);
    if (!written || !tx.commit())
        return DemoServer::refuse(r, demo::writeFailedMessage());
    return DemoServer::ok(r, QJsonObject{{"product_id", QString::number(product)}});
}

// The form is checked and its pictures decoded and stored before the write; the write reads the
// form again, as another edit that commits first (leaving a spec row out, adding pictures)
// decides this one.
DemoServer::Prepared addproduct(DemoServer& server, Request& r) {
    const auto form = readProductForm(server.store(), r);
    if (const auto* why = std::get_if<QString>(&form))
        return DemoReply(DemoServer::refuse(r, *why));
    const auto pictures = UploadedPictures::create(server.dataDir());
    const auto files = pictures->store(std::get<ProductForm>(form).pictures, QStringLiteral("product"));
    if (!files)
        return DemoReply(DemoServer::refuse(r, QStringLiteral("图片格式错误")));
    return DemoServer::Handler([&server, pictures, stored = *files](Request& r) {
        DemoStore& store = server.store();
        const auto form = readProductForm(store, r);
        if (const auto* why = std::get_if<QString>(&form))
            return DemoReply(DemoServer::refuse(r, *why));
        return writeProduct(store, r, std::get<ProductForm>(form), *pictures, stored);
    });
}

DemoReply goodspage(DemoServer& server, Request& r) {
    bool ok = false;
    const qint64 id = r.field("id").toLongLong(&ok);
    const auto p = ok ? server.store().row(QStringLiteral("SELECT name, detail, pic FROM goods_products WHERE id = ?"), {id})
                      : std::nullopt;
    if (!p)
        return DemoReply::page(QStringLiteral("404"), QStringLiteral("<h1>404</h1>"), 404);
    const QString name = p->value("name").toString().toHtmlEscaped();
    return DemoReply::page(p->value("name").toString(),
                           QStringLiteral("<img src=\"%1\" style=\"width:100%\"><h1>%2</h1><p>%3</p>")
                               .arg(server.attachmentUrl(p->value("pic").toString()).toHtmlEscaped(), name,
                                    p->value("detail").toString().toHtmlEscaped()));
}

} // namespace

qint64 goodsOnSale(DemoStore& store, qint64 merchantId) {
    return countWhere(store, merchantId, QLatin1String(kOnSale) + QLatin1String(kHasStock));
}

void registerGoodsActions(DemoServer& server)
{
    using Env = DemoServer::Envelope;
    const unsigned signedOrQuery = DemoServer::Signed | DemoServer::Query;
    auto add = [&server](const char* c, unsigned forms, Env env, DemoReply (*fn)(DemoServer&, Request&),
                         bool html = false) {
        server.addAction(QLatin1String(c), forms, env, [&server, fn](Request& r) { return fn(server, r); }, html);
    };
    add("brandlist", signedOrQuery | DemoServer::ReadOnly, Env::Both, &brandlist);
    add("count", DemoServer::Signed | DemoServer::ReadOnly, Env::Code, &count);
    add("productlist", DemoServer::Signed | DemoServer::ReadOnly, Env::Code, &productlist);
    add("productgranted", signedOrQuery | DemoServer::ReadOnly, Env::Both, &productgranted);
    add("changeprostatus", DemoServer::Signed, Env::Code, &changeprostatus);
    add("delproduct", DemoServer::Signed, Env::Code, &delproduct);
    add("agentproduct", DemoServer::Signed, Env::Both, &agentproduct);
    add("productdetail", signedOrQuery | DemoServer::ReadOnly, Env::Both, &productdetail);
    add("getcats", DemoServer::Signed | DemoServer::ReadOnly, Env::Code, &getcats);
    add("catstylebrands", DemoServer::Signed | DemoServer::ReadOnly, Env::Code, &catstylebrands);
    add("productpicdel", DemoServer::Signed, Env::Code, &productpicdel);
    server.addPreparedAction(QStringLiteral("addproduct"), DemoServer::Signed, Env::Code,
                             [&server](Request& r) { return addproduct(server, r); });
    add("goodspage", DemoServer::PublicQuery | DemoServer::ReadOnly, Env::Code, &goodspage, true);
    server.addSeeder([&server](DemoStore& store, qint64 seller) {
        seedGoods(store, seller, QDir(server.dataDir()).filePath(QStringLiteral("attached")));
        specCounters(store);
    });
}
