// The customer and relation actions of the demo back-end and their sample data: the seller's
// partners, suppliers with their brands and agent levels, customer addresses, and invite codes.
// Every id a request names must belong to the session's seller; anything else is refused as
// unknown.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <limits>

namespace {

using Env = DemoServer::Envelope;
using Request = DemoServer::ApiRequest;

// Partners seeded for the demo seller, and the largest page mypartners allows, so the whole list
// fits one page.
constexpr int kPartners = 10000;
// The demo seller's suppliers. seedSuppliers makes three more, whose ids kSuppliers + 1 to
// kSuppliers + 3 only the other seller holds.
constexpr int kSuppliers = 45;
// Login name of the second sample seller, who owns the invite codes the demo seller may use and
// one partner the demo seller's list must not show.
const QString kOtherSeller = QStringLiteral("merivo_sample2");

const QString kUnknownSupplier = QStringLiteral("供应商不存在");
const QString kBadParams = QStringLiteral("参数错误");

// Upper bound on the uses of one invite code made by invitecode.
constexpr qint64 kMaxInviteUses = 100000;

// Digits only, at least `min`; a number past what *value holds is its largest, still a number.
bool isWholeNumber(const QString& s, qint64 min, qint64* value)
{
    // Anchored, so a sign, a space, a decimal point or an empty string is not a number.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(s).hasMatch())
        return false;
    bool fits = false;
    *value = s.toLongLong(&fits);
    // Twenty nines overflow: toLongLong fails and the value becomes the qint64 maximum, which
    // invitecode then refuses as over kMaxInviteUses rather than as not a number.
    if (!fits)
        *value = std::numeric_limits<qint64>::max();
    return *value >= min;
}

qint64 otherSeller(DemoStore& store)
{
    // seedCustomers takes 0 as no such user and creates one.
    return store.scalar(QStringLiteral("SELECT id FROM users WHERE login_name = ?"), {kOtherSeller}).toLongLong();
}

// ---- sample data ------------------------------------------------------------------------------

void createCustomerTables(DemoStore& store)
{
    // IF NOT EXISTS lets this run again against tables made before.
    const QStringList statements = {
        "CREATE TABLE IF NOT EXISTS rel_partners ("
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, real_name TEXT, mobile TEXT, logo TEXT,"
        " rebate REAL NOT NULL DEFAULT 0, num INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX IF NOT EXISTS rel_partners_user ON rel_partners (user_id)",
        "CREATE TABLE IF NOT EXISTS rel_suppliers ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, logo TEXT, description TEXT)",
        "CREATE TABLE IF NOT EXISTS rel_supplier_brands ("
        " id INTEGER PRIMARY KEY, supplier_id INTEGER NOT NULL, brand_name TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS rel_agent_levels ("
        " supplier_id INTEGER NOT NULL, agent_level TEXT NOT NULL, name TEXT NOT NULL,"
        " PRIMARY KEY (supplier_id, agent_level))",
        // The suppliers a seller sells for, with the level and the seller who brought them in.
        "CREATE TABLE IF NOT EXISTS rel_seller_suppliers ("
        " user_id INTEGER NOT NULL, supplier_id INTEGER NOT NULL, agent_level TEXT NOT NULL,"
        " referee_id INTEGER, referee_name TEXT, start_date TEXT NOT NULL,"
        " PRIMARY KEY (user_id, supplier_id))",
        "CREATE TABLE IF NOT EXISTS rel_invite_codes ("
        " code TEXT PRIMARY KEY, user_id INTEGER NOT NULL, supplier_id INTEGER NOT NULL,"
        " agent_level TEXT NOT NULL, uses_left INTEGER NOT NULL, expires_at INTEGER NOT NULL)",
    };
    for (const QString& s : statements)
        store.exec(s);
}

QString partnerName(int i)
{
    // 40 surnames by 30 given names, so the common pattern repeats every 1200 partners and names
    // recur among the 10000.
    static const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 胡 朱 高 林 何 郭 马 罗 "
                                                       "梁 宋 郑 谢 韩 唐 冯 于 董 萧 程 曹 袁 邓 许 傅 沈 曾 彭 吕")
                                            .split(' ');
    static const QStringList given = QStringLiteral("伟 芳 娜 敏 静 丽 强 磊 洋 艳 勇 军 杰 娟 涛 明 超 秀英 霞 平 "
                                                    "刚 桂英 晓东 雨萱 子涵 浩然 欣怡 梓轩 思琪 宇航")
                                         .split(' ');
    static const QStringList latin = {"Amy", "Bella", "Chris", "David", "Emma", "Frank", "Grace", "Henry",
                                      "Iris", "Jack", "Kevin", "Lily", "Mia", "Nora", "Oscar", "Peter",
                                      "Queenie", "Ryan", "Sophie", "Tom", "Una", "Vivian", "Will", "Xavier",
                                      "Yoyo", "Zoe"};
    // Every 23rd index takes a Latin name and a number: i = 23 gives latin[1] followed by 23. i =
    // 1403, a multiple of both 23 and 61, takes this branch, not the next.
    if (i % 23 == 0)
        return latin.at((i / 23) % latin.size()) + QStringLiteral(" ") + QString::number(i % 97);
    // Otherwise every 61st index gets a numbered name from 100 to 999: i = 61 gives 161 (61 % 900
    // + 100).
    if (i % 61 == 0)
        return QStringLiteral("%1号店").arg(i % 900 + 100); // a digit first: the "#" section
    // Else surname i % 40 and given name (i / 40) % 30: i = 41 takes surname 1 and given name 1.
    return surnames.at(i % surnames.size()) + given.at((i / surnames.size()) % given.size());
}

void seedSuppliers(DemoStore& store)
{
    static const QStringList heads = QStringLiteral("美颜 悦己 轻食 花语 森林 海洋 星光 暖阳 青禾 云朵 "
                                                    "茶香 果园 丝路 雪域 南山")
                                         .split(' ');
    static const QStringList tails = QStringLiteral("供应链 国际 生活馆").split(' ');
    static const QStringList brands = QStringLiteral("水润 焕颜 清透 植萃 臻享 轻盈 晶亮 柔肤").split(' ');
    static const QStringList levels = QStringLiteral("总代理 一级代理 二级代理 特约经销商").split(' ');
    const QStringList logos = {"channel1.png", "channel2.png", "channel3.png", "shop_logo.png"};
    // The demo seller's 45 suppliers, and three more that only the other sample seller has.
    for (int i = 0; i < kSuppliers + 3; ++i) {
        // 15 heads by 3 tails give 45 distinct names for i below 45. The three extra suppliers (i
        // = 45 to 47) repeat the names of the first three.
        const QString name = heads.at(i % heads.size()) + tails.at((i / heads.size()) % tails.size());
        // Ids are taken from the insert, but rel_seller_suppliers later refers to suppliers as 1
        // to 48, which relies on this loop filling an empty table with ids from 1 upward.
        const qint64 id = store.insert(
            "INSERT INTO rel_suppliers (name, logo, description) VALUES (?, ?, ?)",
            {name, logos.at(i % logos.size()),
             QStringLiteral("本周上新 %1 款，%2").arg(3 + i % 9).arg(i % 2 ? "正品直供" : "一件代发")});
        // Supplier i gets i % 3 + 1 brands, 90 rows across the first 45.
        for (int b = 0; b <= i % 3; ++b)
            store.insert("INSERT INTO rel_supplier_brands (supplier_id, brand_name) VALUES (?, ?)",
                         {id, heads.at(i % heads.size()) + brands.at((i + b) % brands.size())});
        // Each supplier also gets 2 + i % 3 agent levels numbered from "1", so every supplier has
        // levels "1" and "2", the only ones seedCustomers assigns.
        for (int l = 0; l < 2 + i % 3; ++l)
            store.insert("INSERT INTO rel_agent_levels (supplier_id, agent_level, name) VALUES (?, ?, ?)",
                         {id, QString::number(l + 1), levels.at(l)});
    }
}

void seedCustomers(DemoStore& store, qint64 seller)
{
    createCustomerTables(store);
    // One transaction covers the whole seeding. Each part is filled only when its table is empty,
    // so a second run adds nothing.
    store.transaction();
    qint64 other = otherSeller(store);
    if (other == 0)
        other = store.insert("INSERT INTO users (mobile, login_name, real_name, created_at) VALUES (?, ?, ?, ?)",
                             {"13900000002", kOtherSeller, QStringLiteral("周小红"), demo::nowMs()});
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM rel_suppliers")).toInt() == 0)
        seedSuppliers(store);
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM rel_seller_suppliers")).toInt() == 0) {
        const QDate start(2024, 1, 8);
        // The level alternates "1" and "2" and start dates lie three days apart, all with the
        // other seller as referee.
        for (int i = 0; i < kSuppliers; ++i)
            store.insert("INSERT INTO rel_seller_suppliers (user_id, supplier_id, agent_level, referee_id,"
                         " referee_name, start_date) VALUES (?, ?, ?, ?, ?, ?)",
                         {seller, i + 1, QString::number(1 + i % 2), other, QStringLiteral("周小红"),
                          start.addDays(i * 3).toString("yyyy-MM-dd")});
        // The three extra suppliers go to the other seller with no referee, so the demo seller can
        // join them by invite code.
        for (int i = kSuppliers; i < kSuppliers + 3; ++i)
            store.insert("INSERT INTO rel_seller_suppliers (user_id, supplier_id, agent_level, start_date)"
                         " VALUES (?, ?, ?, ?)", {other, i + 1, "1", start.toString("yyyy-MM-dd")});
    }
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM rel_partners")).toInt() == 0) {
        for (int i = 1; i <= kPartners; ++i) {
            static const char* prefixes[] = {"130", "131", "132", "135", "136", "137", "138", "139", "150", "186"};
            // A few partners lack a name or a mobile, as the real service sends them.
            const QVariant name = i % 1999 == 7 ? QVariant() : QVariant(partnerName(i));
            // The prefix is followed by eight digits of (i * 7331) mod 100000000, zero-padded: i =
            // 1 gives prefix index 1 and 00007331.
            const QVariant mobile = i % 2503 == 11 ? QVariant()
                : QVariant(QString::fromLatin1(prefixes[i % 10])
                           + QStringLiteral("%1").arg((qint64(i) * 7331) % 100000000, 8, 10, QLatin1Char('0')));
            // Every third partner has no logo, which mypartners answers with a JSON null.
            const QVariant logo = i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("head.png"));
            store.insert("INSERT INTO rel_partners (user_id, real_name, mobile, logo, rebate, num)"
                         " VALUES (?, ?, ?, ?, ?, ?)",
                         {seller, name, mobile, logo, double((i * 37) % 5000) / 2.0, (i * 13) % 300});
        }
        // A partner of the other seller, which the demo seller's lists must not show.
        store.insert("INSERT INTO rel_partners (user_id, real_name, mobile, rebate, num) VALUES (?, ?, ?, ?, ?)",
                     {other, QStringLiteral("钱多多"), "13900001111", 88, 3});
    }
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM rel_invite_codes")).toInt() == 0) {
        const qint64 now = demo::nowMs();
        // Expiries are epoch milliseconds, compared with demo::nowMs() in refusalOf.
        const qint64 year = 365LL * 24 * 3600 * 1000;
        // The other seller's codes, for the demo seller to use: a good one, an expired one, a
        // used-up one; and one of the demo seller's own.
        store.insert("INSERT INTO rel_invite_codes VALUES (?, ?, ?, ?, ?, ?)",
                     {"JOIN2024", other, kSuppliers + 1, "1", 1000, now + 10 * year});
        // Expired an hour ago but with uses left, so only the expiry refuses it.
        store.insert("INSERT INTO rel_invite_codes VALUES (?, ?, ?, ?, ?, ?)",
                     {"OLD2023", other, kSuppliers + 2, "1", 5, now - 3600 * 1000});
        // Unexpired, but with no uses left.
        store.insert("INSERT INTO rel_invite_codes VALUES (?, ?, ?, ?, ?, ?)",
                     {"FULL2024", other, kSuppliers + 3, "1", 0, now + year});
        // The demo seller's own code for supplier 1, which refusalOf refuses to that seller as its
        // own before any other check.
        store.insert("INSERT INTO rel_invite_codes VALUES (?, ?, ?, ?, ?, ?)",
                     {"MINE2024", seller, 1, "1", 10, now + year});
    }
    store.commit();
}

// ---- actions ----------------------------------------------------------------------------------

bool ownsSupplier(DemoStore& store, qint64 user, const QString& supplierId)
{
    // Ownership is a row in rel_seller_suppliers for this user and supplier. The supplier id is
    // bound as the request gave it.
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM rel_seller_suppliers WHERE user_id = ? AND supplier_id = ?"),
                        {user, supplierId}).toInt() > 0;
}

// The paged shape: the page's rows under list and the filtered count under total.
QJsonObject listOf(const QJsonArray& list, qint64 total)
{
    return QJsonObject{{"list", list}, {"total", total}};
}

DemoReply mypartners(DemoServer& s, Request& r)
{
    // The whole list comes in one page of up to ten thousand.
    const auto page = demo::page(r.field("page_num"), r.field("per_page"), kPartners);
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    // Only status "0" is served; any other value is refused as a bad parameter.
    if (r.field("status") != QLatin1String("0"))
        return DemoServer::refuse(r, kBadParams);
    // Total counts every partner of the seller, not just the page.
    const qint64 total = s.store().scalar(QStringLiteral("SELECT COUNT(*) FROM rel_partners WHERE user_id = ?"),
                                          {r.userId}).toLongLong();
    QSqlQuery q = s.store().exec(QStringLiteral("SELECT id, real_name, mobile, logo, rebate, num FROM rel_partners"
                                                " WHERE user_id = ? ORDER BY id LIMIT ? OFFSET ?"),
                                 {r.userId, page->size, page->offset});
    QJsonArray list;
    while (q.next()) {
        QJsonObject o{{"partner_id", q.value(0).toString()},
                      {"partner_rebate", q.value(4).toDouble()},
                      {"partner_num", q.value(5).toLongLong()}};
        // A null name or mobile leaves the key out, while a null logo is sent as an explicit null.
        if (!q.value(1).isNull())
            o.insert("real_name", q.value(1).toString());
        if (!q.value(2).isNull())
            o.insert("partner_mobile", q.value(2).toString());
        o.insert("partner_logo", q.value(3).isNull() ? QJsonValue(QJsonValue::Null)
                                                     : QJsonValue(s.attachmentUrl(q.value(3).toString())));
        list.append(o);
    }
    return DemoServer::ok(r, listOf(list, total));
}

DemoReply mysuppliers(DemoServer& s, Request& r)
{
    const auto page = demo::page(r.field("page_num"), r.field("per_page"));
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    if (r.field("status") != QLatin1String("0"))
        return DemoServer::refuse(r, kBadParams);
    // When the bound value is null, the ? IS NULL test passes every row. Otherwise instr keeps the
    // names that contain the text.
    const QVariant search = demo::optionalFilter(r.field("merchant_name"));
    const QString where = QStringLiteral(" FROM rel_seller_suppliers ss JOIN rel_suppliers s ON s.id = ss.supplier_id"
                                         " WHERE ss.user_id = ? AND (? IS NULL OR instr(s.name, ?) > 0)");
    // search is bound twice, once for each placeholder. The same WHERE serves both count and page,
    // so total matches the filter.
    const QVariantList binds{r.userId, search, search};
    const qint64 total = s.store().scalar(QStringLiteral("SELECT COUNT(*)") + where, binds).toLongLong();
    QSqlQuery q = s.store().exec(QStringLiteral("SELECT s.id, s.name, s.logo, s.description, ss.referee_id,"
                                                " ss.referee_name") + where
                                     + QStringLiteral(" ORDER BY s.id LIMIT ? OFFSET ?"),
                                 binds + QVariantList{page->size, page->offset});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{"supplier_id", q.value(0).toString()},
                                {"supplier_name", q.value(1).toString()},
                                {"supplier_logo", s.attachmentUrl(q.value(2).toString())},
                                {"supplier_desc", q.value(3).toString()},
                                {"referee_id", q.value(4).toString()},
                                {"referee_name", q.value(5).toString()}});
    return DemoServer::ok(r, listOf(list, total));
}

// The seller's customers as addresses: the same records as the member list's customers, so a
// customer added in the customer list can be picked for an order.
DemoReply myaddress(DemoServer& s, Request& r)
{
    const auto page = demo::page(r.field("page_num"), r.field("per_page"));
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    if (r.field("status") != QLatin1String("0"))
        return DemoServer::refuse(r, kBadParams);
    const QVariant search = demo::optionalFilter(r.field("consignee"));
    // Customers are mem_members rows of contact_type '2', and the filter searches member_name.
    const QString where = QStringLiteral(" FROM mem_members m WHERE m.user_id = ? AND m.contact_type = '2'"
                                         " AND (? IS NULL OR instr(m.member_name, ?) > 0)");
    const QVariantList binds{r.userId, search, search};
    const qint64 total = s.store().scalar(QStringLiteral("SELECT COUNT(*)") + where, binds).toLongLong();
    // trade_num counts the member's orders with a subquery per row.
    const QJsonArray rows = s.store().rows(
        QStringLiteral("SELECT m.id AS id, m.member_name AS consignee, m.phone AS mobile,"
                       " (SELECT COUNT(*) FROM mem_member_orders o WHERE o.member_id = m.id) AS trade_num,"
                       " m.province AS province, m.city AS city, m.district AS district,"
                       " m.street AS detail_address") + where + QStringLiteral(" ORDER BY m.id LIMIT ? OFFSET ?"),
        binds + QVariantList{page->size, page->offset});
    return DemoServer::ok(r, listOf(rows, total));
}

DemoReply mypartnerdetail(DemoServer& s, Request& r)
{
    // Looked up with the seller's id too, so another seller's partner is refused as unknown, as is
    // any status but "0".
    const auto partner = s.store().row(QStringLiteral("SELECT id FROM rel_partners WHERE id = ? AND user_id = ?"),
                                       {r.field("partner_id"), r.userId});
    if (!partner || r.field("status") != QLatin1String("0"))
        return DemoServer::refuse(r, QStringLiteral("合伙人不存在"));
    // A partner works through one to three of the seller's brands.
    const qint64 id = partner->value("id").toString().toLongLong();
    // The rows are a window of the seller's brand rows picked by the partner's id: LIMIT 1 + id %
    // 3 OFFSET id % 40, so id 5 gives 3 rows from offset 5. The demo seller's 90 brand rows keep
    // any offset below 40 inside the list.
    const QJsonArray rows = s.store().rows(
        QStringLiteral("SELECT b.brand_name AS brand_name, l.name AS agent_level_name, ss.start_date AS start_date,"
                       " '合作中' AS status_name FROM rel_seller_suppliers ss"
                       " JOIN rel_supplier_brands b ON b.supplier_id = ss.supplier_id"
                       " JOIN rel_agent_levels l ON l.supplier_id = ss.supplier_id AND l.agent_level = ss.agent_level"
                       " WHERE ss.user_id = ? ORDER BY b.id LIMIT ? OFFSET ?"),
        {r.userId, 1 + id % 3, id % 40});
    return DemoServer::ok(r, rows);
}

DemoReply mysupplierdetail(DemoServer& s, Request& r)
{
    const QString supplier = r.field("supplier_id");
    if (!ownsSupplier(s.store(), r.userId, supplier))
        return DemoServer::refuse(r, kUnknownSupplier);
    // Without a referee, the row shows a fixed label instead, as for suppliers seeded without one.
    const QJsonArray rows = s.store().rows(
        QStringLiteral("SELECT b.brand_name AS brand_name, COALESCE(ss.referee_name, '平台') AS referee_name,"
                       " l.name AS agent_level_name, '合作中' AS status_name, ss.start_date AS start_date"
                       " FROM rel_seller_suppliers ss JOIN rel_supplier_brands b ON b.supplier_id = ss.supplier_id"
                       " JOIN rel_agent_levels l ON l.supplier_id = ss.supplier_id AND l.agent_level = ss.agent_level"
                       " WHERE ss.user_id = ? AND ss.supplier_id = ? ORDER BY b.id"),
        {r.userId, supplier});
    return DemoServer::ok(r, rows);
}

DemoReply choosesuppliers(DemoServer& s, Request& r)
{
    // Every supplier the seller holds, unpaged, ordered by id.
    return DemoServer::ok(r, s.store().rows(
        QStringLiteral("SELECT s.id AS merchant_id, s.name AS merchant_name FROM rel_seller_suppliers ss"
                       " JOIN rel_suppliers s ON s.id = ss.supplier_id WHERE ss.user_id = ? ORDER BY s.id"),
        {r.userId}));
}

DemoReply agentlevel(DemoServer& s, Request& r)
{
    const QString supplier = r.field("supplier_id");
    if (!ownsSupplier(s.store(), r.userId, supplier))
        return DemoServer::refuse(r, kUnknownSupplier);
    // Levels come from the supplier alone; ownership was checked first, so only the seller's own
    // suppliers are answered.
    return DemoServer::ok(r, s.store().rows(
        QStringLiteral("SELECT agent_level, name AS agent_level_name FROM rel_agent_levels WHERE supplier_id = ?"
                       " ORDER BY agent_level"), {supplier}));
}

DemoReply invitecode(DemoServer& s, Request& r)
{
    const QString supplier = r.field("supplier_id");
    if (!ownsSupplier(s.store(), r.userId, supplier))
        return DemoServer::refuse(r, kUnknownSupplier);
    // The level must be one the supplier defines: "4", for example, exists only for suppliers
    // seeded with i % 3 == 2.
    if (s.store().scalar(QStringLiteral("SELECT COUNT(*) FROM rel_agent_levels WHERE supplier_id = ? AND agent_level = ?"),
                         {supplier, r.field("agent_level")}).toInt() == 0)
        return DemoServer::refuse(r, QStringLiteral("代理等级不存在"));
    qint64 uses = 0;
    if (!isWholeNumber(r.field("num"), 1, &uses))
        return DemoServer::refuse(r, QStringLiteral("使用次数须为 1 以上的整数"));
    if (uses > kMaxInviteUses)
        return DemoServer::refuse(r, QStringLiteral("使用次数不能超过%1次").arg(kMaxInviteUses));
    // Lifetimes offered, in hours: thirty days, a week, a day and an hour.
    static const QStringList hours = {"720", "168", "24", "1"};
    if (!hours.contains(r.field("hours")))
        return DemoServer::refuse(r, QStringLiteral("有效时间不正确"));
    // 32 characters with no I, O, 0 or 1. sizeof counts the closing NUL, hence the - 1, so
    // bounded(32) picks 0 to 31.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString code;
    // Eight characters give 32^8, about 1.1e12, codes. A code already in the table is drawn again.
    do {
        code.clear();
        for (int i = 0; i < 8; ++i)
            code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    } while (s.store().scalar(QStringLiteral("SELECT COUNT(*) FROM rel_invite_codes WHERE code = ?"), {code}).toInt());
    // Expiry is in epoch ms, so hours "24" adds 86,400,000. Any count of changed rows other than 1
    // is refused as not saved.
    if (s.store().change("INSERT INTO rel_invite_codes VALUES (?, ?, ?, ?, ?, ?)",
                         {code, r.userId, supplier, r.field("agent_level"), uses,
                          demo::nowMs() + r.field("hours").toLongLong() * 3600 * 1000}) != 1)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r, code);
}

DemoReply shortlink(DemoServer& s, Request& r)
{
    const QString code = r.field("code");
    // Only the seller's own codes get a link.
    if (s.store().scalar(QStringLiteral("SELECT COUNT(*) FROM rel_invite_codes WHERE code = ? AND user_id = ?"),
                         {code, r.userId}).toInt() == 0)
        return DemoServer::refuse(r, QStringLiteral("邀请码不存在"));
    // Sections 0 to 2 around '/' are the scheme with its colon, the empty piece between the two
    // slashes and the host part, so the link keeps the endpoint's origin and drops its path.
    const QString base = s.endpoint().section(QLatin1Char('/'), 0, 2);
    return DemoServer::ok(r, QStringLiteral("%1/i/%2").arg(base, code));
}

// Why a code cannot be used by this seller, or nothing when it can.
std::optional<QString> refusalOf(DemoStore& store, const std::optional<QJsonObject>& invite, qint64 user)
{
    // Checks run in this order, so the seller's own code is refused as such even when expired or
    // used up. A code that expires at this very millisecond counts as expired.
    if (!invite)
        return QStringLiteral("邀请码不存在");
    if (invite->value("user_id").toString().toLongLong() == user)
        return QStringLiteral("不能使用自己的邀请码");
    if (invite->value("expires_at").toString().toLongLong() <= demo::nowMs())
        return QStringLiteral("邀请码已过期");
    if (invite->value("uses_left").toString().toLongLong() <= 0)
        return QStringLiteral("邀请码已用完");
    // A supplier the seller already holds is refused, as the insert into rel_seller_suppliers
    // would collide with its primary key.
    if (ownsSupplier(store, user, invite->value("supplier_id").toString()))
        return QStringLiteral("您已是该供应商的代理");
    return std::nullopt;
}

DemoReply useinvitecode(DemoServer& s, Request& r)
{
    // Surrounding spaces in the typed code are ignored.
    const QString code = r.field("code").trimmed();
    // Checked and spent under one write lock: two sellers cannot both take the last use.
    if (!s.store().transaction())
        return DemoServer::refuse(r, demo::notSavedMessage());
    const auto invite = s.store().row(QStringLiteral("SELECT user_id, supplier_id, agent_level, uses_left, expires_at,"
                                                     " (SELECT real_name FROM users WHERE id = c.user_id) AS owner"
                                                     " FROM rel_invite_codes c WHERE code = ?"), {code});
    // A refusal has written nothing, so commit only ends the transaction.
    if (const auto refusal = refusalOf(s.store(), invite, r.userId)) {
        s.store().commit();
        return DemoServer::refuse(r, *refusal);
    }
    // The uses_left > 0 guard makes the spend itself fail for a code used up since the read.
    const bool spent = s.store().change(QStringLiteral("UPDATE rel_invite_codes SET uses_left = uses_left - 1"
                                                       " WHERE code = ? AND uses_left > 0"), {code}) == 1;
    // Supplier, level and referee come from the code's owner, and the start date is today's local
    // date.
    if (!spent || s.store().change("INSERT INTO rel_seller_suppliers (user_id, supplier_id, agent_level, referee_id,"
                                   " referee_name, start_date) VALUES (?, ?, ?, ?, ?, ?)",
                                   {r.userId, invite->value("supplier_id").toString(),
                                    invite->value("agent_level").toString(), invite->value("user_id").toString(),
                                    invite->value("owner").toString(),
                                    QDate::currentDate().toString("yyyy-MM-dd")}) != 1
        || !s.store().commit()) {
        // Any failed step, the commit included, rolls back, so no use is spent without the
        // supplier being joined.
        s.store().rollback();
        return DemoServer::refuse(r, demo::notSavedMessage());
    }
    return DemoServer::ok(r);
}

} // namespace

void registerCustomerMemberActions(DemoServer& server); // DemoCustomerMemberActions.cpp

void registerCustomerActions(DemoServer& server)
{
    // The seeder is registered with the actions; seedCustomers fills only empty tables.
    server.addSeeder(seedCustomers);
    using F = DemoServer::Form;
    DemoServer* s = &server;
    // Wraps each free function with the server pointer. Every action takes the Signed form plus
    // the access given.
    auto add = [s](const char* name, Env env, DemoReply (*fn)(DemoServer&, Request&), unsigned access = 0) {
        s->addAction(QLatin1String(name), F::Signed | access, env, [s, fn](Request& r) { return fn(*s, r); });
    };
    add("mypartners", Env::Code, mypartners, DemoServer::ReadOnly);
    add("mysuppliers", Env::Code, mysuppliers, DemoServer::ReadOnly);
    add("myaddress", Env::Code, myaddress, DemoServer::ReadOnly);
    add("mypartnerdetail", Env::Error, mypartnerdetail, DemoServer::ReadOnly);
    add("mysupplierdetail", Env::Error, mysupplierdetail, DemoServer::ReadOnly);
    add("choosesuppliers", Env::Code, choosesuppliers, DemoServer::ReadOnly);
    add("agentlevel", Env::Code, agentlevel, DemoServer::ReadOnly);
    // The two actions without ReadOnly are the ones that write: invitecode and useinvitecode.
    add("invitecode", Env::Code, invitecode);
    add("shortlink", Env::Code, shortlink, DemoServer::ReadOnly);
    add("useinvitecode", Env::Code, useinvitecode);
    registerCustomerMemberActions(server);
}
