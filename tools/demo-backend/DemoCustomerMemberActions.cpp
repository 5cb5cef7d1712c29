// The customer-member actions of the demo back-end: the seller's customers and distributor
// members, their groups, a member's orders, and adding and editing customers. Cached queries
// must name the session's user as "agent_member_id"; every member, group and order id must be
// the seller's, else the request is refused as unknown.
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"

#include <QJsonArray>
#include <QRegularExpression>

// Registers the seller's customer and distributor member actions on a DemoServer, together with a
// seeder that creates the member tables, migrates the group table and fills sample data into a
// fresh store. Each action is a free function that receives the server and the request and answers
// through DemoServer::ok or DemoServer::refuse. The list actions share memberColumns for their row
// shape and withPhotos to drop empty photo keys. The group writes and membership writes run inside
// a DemoTransaction, so the ownership check and the write happen as one unit. The server pointer
// captured at registration must outlive every registered action.
void registerCustomerMemberActions(DemoServer& server);

namespace {

using Request = DemoServer::ApiRequest;
using Env = DemoServer::Envelope;

// Fixed refusal texts. kUnknownMember is also returned by groupmemberadd when a member's
// contact_type differs from the group's type.
const QString kUnknownMember = QStringLiteral("会员不存在");
const QString kUnknownGroup = QStringLiteral("分组不存在");
const QString kNotYours = QStringLiteral("无权操作");
// Sample sizes for the demo seller: 30 customers (contact_type "2") and 12 distributors
// (contact_type "1"). The first customer is linked to up to 21 of the shop's orders, and the shop
// is topped up to at least 21 address rows.
constexpr int kCustomers = 30;
constexpr int kDistributors = 12;
constexpr int kMemberOrders = 21;
constexpr int kAddressRows = 21;

// The member columns as the app reads them; levelKey names the level ("discount_tpl_level" or "level").
QString memberColumns(const QString& levelKey) {
    // Expects the member table aliased as m. Ids are cast to TEXT so the JSON carries strings.
    // trade_num is a correlated count of the member's rows in mem_member_orders, also as text.
    // memberList and memberinfobyid pass "discount_tpl_level" for %1, while membergrouprel passes
    // "level".
    return QStringLiteral(
               "CAST(m.id AS TEXT) AS member_id, CAST(m.user_id AS TEXT) AS agent_member_id, m.member_name, m.phone,"
               " m.province, m.city, m.district, m.street, m.member_status, m.nick_name, m.photo, m.real_name,"
               " m.login_name, m.check_address, CAST(m.sub_agent_member_id AS TEXT) AS sub_agent_member_id,"
               " m.tpl_id AS discount_tpl_id, m.tpl_name AS discount_tpl_name, m.level AS %1,"
               " CAST((SELECT COUNT(*) FROM mem_member_orders o WHERE o.member_id = m.id) AS TEXT) AS trade_num")
        .arg(levelKey);
}

// ---- sample data ------------------------------------------------------------------------------

// Earlier builds made group ids plain row ids, so the highest deleted one came back, and could
// leave memberships of a deleted group behind for it: the table is rebuilt with AUTOINCREMENT,
// new ids going on above every id still named, and memberships of groups that are gone drop.
void groupIdsNeverAgain(DemoStore& store) {
    // The stored CREATE statement decides whether to migrate. An empty result means the table does
    // not exist, and a statement that already contains AUTOINCREMENT means it was migrated, so the
    // rebuild runs at most once per store.
    const QString sql = store.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'mem_groups'"))
                            .toString();
    if (sql.isEmpty() || sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return;
    // The steps are chained with ||, so the first step that returns a negative count (or a failed
    // commit) stops the rest and only logs a warning.
    DemoTransaction tx(store);
    // Copying with explicit ids keeps every membership pointing at the same group. In SQLite the
    // insert raises the sqlite_sequence row to the highest copied id, and the UPDATE below lifts
    // it further to the highest group_id still named. Example: groups 1 to 5 remain and a
    // membership names 7, so seq becomes 7 and the next group gets 8. If mem_groups was empty
    // there is no sequence row and the UPDATE changes nothing.
    if (store.change(QStringLiteral("CREATE TABLE mem_groups_next (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " user_id INTEGER NOT NULL, type TEXT NOT NULL, group_name TEXT NOT NULL)")) < 0 ||
        store.change(QStringLiteral("INSERT INTO mem_groups_next (id, user_id, type, group_name)"
                                    " SELECT id, user_id, type, group_name FROM mem_groups")) < 0 ||
        store.change(QStringLiteral("DROP TABLE mem_groups")) < 0 ||
        store.change(QStringLiteral("ALTER TABLE mem_groups_next RENAME TO mem_groups")) < 0 ||
        // A deleted group whose members stayed behind named an id above those left: none is given again.
        store.change(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, (SELECT COALESCE(MAX(group_id), 0)"
                                    " FROM mem_group_members)) WHERE name = 'mem_groups'")) < 0 ||
        store.change(QStringLiteral("DELETE FROM mem_group_members WHERE group_id NOT IN (SELECT id FROM mem_groups)")) < 0 ||
        !tx.commit())
        qWarning("demo store: the customer groups keep their earlier ids, which a new group may take again");
}

// Every statement uses IF NOT EXISTS, so this runs on each seeding pass, including on populated
// stores, before the emptiness check in seedMemberTables. contact_type "2" rows are the customers
// and "1" rows the distributors, as the memberinfo and memberinfodist registrations pass them.
void createMemberTables(DemoStore& store) {
    const QStringList statements = {
        "CREATE TABLE IF NOT EXISTS mem_members ("
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, contact_type TEXT NOT NULL, member_name TEXT NOT NULL,"
        " phone TEXT NOT NULL, province TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '',"
        " district TEXT NOT NULL DEFAULT '', street TEXT NOT NULL DEFAULT '', member_status TEXT, nick_name TEXT,"
        " level TEXT, tpl_id TEXT, tpl_name TEXT, sub_agent_member_id INTEGER, photo TEXT, real_name TEXT,"
        " login_name TEXT, check_address TEXT)",
        "CREATE INDEX IF NOT EXISTS mem_members_user ON mem_members (user_id, contact_type)",
        // AUTOINCREMENT: a deleted group's id is never given to a new one, which a screen still
        // holding the old id would otherwise rename or delete.
        "CREATE TABLE IF NOT EXISTS mem_groups ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, type TEXT NOT NULL, group_name TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS mem_group_members ("
        " group_id INTEGER NOT NULL, member_id INTEGER NOT NULL, PRIMARY KEY (group_id, member_id))",
        "CREATE TABLE IF NOT EXISTS mem_member_orders ("
        " member_id INTEGER NOT NULL, order_id INTEGER NOT NULL, PRIMARY KEY (member_id, order_id))",
    };
    // The results of exec are not checked here. The group migration then runs on whatever tables
    // exist.
    for (const QString& s : statements)
        store.exec(s);
    groupIdsNeverAgain(store);
}

// Six sample addresses. Callers index them with i % 6, so that divisor must match the array's
// length.
struct Place { const char* province; const char* city; const char* district; };
const Place kPlaces[] = {
    {"广东省", "深圳市", "南山区"}, {"浙江省", "杭州市", "西湖区"}, {"北京市", "北京市", "朝阳区"},
    {"上海市", "上海市", "浦东新区"}, {"四川省", "成都市", "武侯区"}, {"湖北省", "武汉市", "洪山区"},
};

// Picks the surname at i % 15 and the given name at (i * 7) % 18, and adds a second given
// character when i % 3 == 0. Example: i = 3 gives surname index 3, given index 21 % 18 = 3, then
// given index 3 again, for a three-character name. Callers add offsets (40, 70) so other rows take
// different indices.
QString sampleName(int i) {
    static const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 胡 朱 高").split(' ');
    static const QStringList given = QStringLiteral("芳 伟 娜 敏 静 丽 强 磊 洋 艳 勇 军 杰 娟 涛 明 超 霞").split(' ');
    return surnames.at(i % surnames.size()) + given.at((i * 7) % given.size()) + (i % 3 == 0 ? given.at(i % given.size()) : QString());
}

// Returns the new row id from store.insert, which the seeders use as the member id. The phone is
// "1" followed by 3700000000 + i*7919, plus 500000 for distributors. Example: customer i = 2 gives
// "1" + 3700015838 = "13700015838". Only distributors get sub_agent_member_id 100000 + i, which
// memberstatusmodify looks up. A discount template is set only when level is non-empty. Every
// fourth row (i % 4 == 0) has no photo.
qint64 addMember(DemoStore& store, qint64 user, const QString& type, int i, const QString& status, const QString& remark,
                 const QString& level) {
    const Place& p = kPlaces[i % 6];
    return store.insert(
        "INSERT INTO mem_members (user_id, contact_type, member_name, phone, province, city, district, street,"
        " member_status, nick_name, level, tpl_id, tpl_name, sub_agent_member_id, photo, real_name, login_name,"
        " check_address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {user, type, sampleName(i + (type == "1" ? 40 : 0)),
         QStringLiteral("1%1").arg(3700000000LL + qint64(i) * 7919 + (type == "1" ? 500000 : 0)),
         QString::fromUtf8(p.province), QString::fromUtf8(p.city), QString::fromUtf8(p.district),
         QStringLiteral("幸福路 %1 号").arg(10 + i), status, remark, level, level.isEmpty() ? QVariant() : QVariant("1"),
         level.isEmpty() ? QVariant() : QVariant(QStringLiteral("标准折扣")),
         type == "1" ? QVariant(100000 + i) : QVariant(), i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("head.png")),
         QVariant(), QVariant(), "1"});
}

// Distributor i gets status index i % 3 (i = 4 gives index 1) and level index i % 3. Customers
// with i % 5 == 1 get a numbered remark in nick_name. Distributors with i % 4 == 2 get a short
// remark built from the first character of their name.
void seedMembers(DemoStore& store, qint64 seller) {
    static const QStringList statuses = {QStringLiteral("已审核"), QStringLiteral("未审核"), QStringLiteral("冻结")};
    static const QStringList levels = {QStringLiteral("金牌"), QStringLiteral("银牌"), QStringLiteral("铜牌")};
    QList<qint64> customers, distributors;
    for (int i = 0; i < kCustomers; ++i)
        customers << addMember(store, seller, "2", i, QStringLiteral("已审核"),
                               i % 5 == 1 ? QStringLiteral("老客户%1").arg(i) : QStringLiteral("备注空"), {});
    for (int i = 0; i < kDistributors; ++i)
        distributors << addMember(store, seller, "1", i, statuses.at(i % 3 == 0 ? 0 : i % 3),
                                  i % 4 == 2 ? QStringLiteral("小%1").arg(sampleName(i + 40).left(1)) : QStringLiteral("备注空"),
                                  levels.at(i % 3));
    // Inserts a group for the seller, then one membership per listed id. The fixed indices (up to
    // customers[7] and distributors[5]) require kCustomers and kDistributors to stay above them.
    // The empty groups show a count of "0" in membergroup.
    const auto group = [&store, seller](const QString& type, const QString& name, const QList<qint64>& members) {
        const qint64 g = store.insert("INSERT INTO mem_groups (user_id, type, group_name) VALUES (?, ?, ?)",
                                      {seller, type, name});
        for (qint64 m : members)
            store.insert("INSERT INTO mem_group_members (group_id, member_id) VALUES (?, ?)", {g, m});
    };
    group("2", QStringLiteral("老客户"), {customers[0], customers[1], customers[2], customers[3], customers[5]});
    group("2", QStringLiteral("朋友"), {customers[6], customers[7]});
    group("2", QStringLiteral("待回访"), {});
    group("1", QStringLiteral("核心代理"), {distributors[0], distributors[1], distributors[3]});
    group("1", QStringLiteral("新人"), {distributors[4], distributors[5]});
    group("1", QStringLiteral("观察期"), {});
    // A second seller's member and group, which the demo seller must never reach.
    const qint64 other = store.scalar(QStringLiteral("SELECT id FROM users WHERE id <> ? ORDER BY id LIMIT 1"), {seller})
                             .toLongLong();
    // When no other user exists, the scalar is null, toLongLong gives 0, and no foreign rows are
    // made. Otherwise that user's member (i = 99) and group exist so the user_id checks have
    // something to exclude.
    if (other > 0) {
        const qint64 stranger = addMember(store, other, "2", 99, QStringLiteral("已审核"), QStringLiteral("备注空"), {});
        const qint64 g = store.insert("INSERT INTO mem_groups (user_id, type, group_name) VALUES (?, ?, ?)",
                                      {other, "2", QStringLiteral("别人的分组")});
        store.insert("INSERT INTO mem_group_members (group_id, member_id) VALUES (?, ?)", {g, stranger});
    }
}

// The first customer's 21 orders: the shop's first 21 orders, linked to the member, so the
// order actions work on them and the shop's own order counts stay as they were.
void seedMemberOrders(DemoStore& store, qint64 seller) {
    // A missing merchant gives 0, and a missing customer gives an invalid QVariant; either one
    // skips the links. Otherwise the first customer by id is linked to the shop's lowest-id
    // orders, up to kMemberOrders.
    const qint64 shop = store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"), {seller}).toLongLong();
    const QVariant member = store.scalar(
        QStringLiteral("SELECT id FROM mem_members WHERE user_id = ? AND contact_type = '2' ORDER BY id LIMIT 1"), {seller});
    if (shop == 0 || !member.isValid())
        return;
    store.exec(QStringLiteral("INSERT INTO mem_member_orders (member_id, order_id)"
                              " SELECT ?, id FROM orders WHERE merchant_id = ? ORDER BY id LIMIT ?"),
               {member, shop, kMemberOrders});
}

// The customer picker pages 20 at a time: the shop gets at least 21 addresses.
void seedAddresses(DemoStore& store, qint64 seller) {
    // Only adds rows until the shop's address count reaches kAddressRows. A shop with 25 addresses
    // gets none, and one with 18 gets three (i = 0, 1, 2). Phones are "1" followed by 5800000000 +
    // i*6113.
    const qint64 shop = store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"), {seller}).toLongLong();
    if (shop == 0)
        return;
    int have = store.scalar(QStringLiteral("SELECT COUNT(*) FROM customers WHERE merchant_id = ?"), {shop}).toInt();
    for (int i = 0; have < kAddressRows; ++i, ++have) {
        const Place& p = kPlaces[i % 6];
        store.insert("INSERT INTO customers (merchant_id, name, mobile, province, city, district, detail_address)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {shop, sampleName(i + 70), QStringLiteral("1%1").arg(5800000000LL + qint64(i) * 6113),
                      QString::fromUtf8(p.province), QString::fromUtf8(p.city), QString::fromUtf8(p.district),
                      QStringLiteral("人民路 %1 号").arg(100 + i)});
    }
}

// The tables and the group migration are always applied, but sample rows go in only while
// mem_members is empty, so a seeded store is never filled twice. The insert results and the commit
// result are not checked.
void seedMemberTables(DemoStore& store, qint64 seller) {
    createMemberTables(store);
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM mem_members")).toInt() > 0)
        return;
    store.transaction();
    seedMembers(store, seller);
    seedMemberOrders(store, seller);
    seedAddresses(store, seller);
    store.commit();
}

// ---- checks -----------------------------------------------------------------------------------

bool isSeller(const Request& r) { return r.field("agent_member_id") == QString::number(r.userId); }

// "1" is a distributor and "2" a customer; any other value, including empty, is refused as a bad
// parameter.
bool validType(const QString& t) { return t == QLatin1String("1") || t == QLatin1String("2"); }

// Yields a row only when the id exists and belongs to the session user. Another seller's member
// and a non-numeric id both come back empty. contact_type is returned for groupmemberadd's type
// match.
std::optional<QJsonObject> ownMember(DemoServer& s, const Request& r, const QString& id) {
    return s.store().row(QStringLiteral("SELECT id, contact_type FROM mem_members WHERE id = ? AND user_id = ?"),
                         {id, r.userId});
}

// Like ownMember, but for groups; the group's type is returned so member types can be compared
// against it.
std::optional<QJsonObject> ownGroup(DemoServer& s, const Request& r, const QString& id) {
    return s.store().row(QStringLiteral("SELECT id, type FROM mem_groups WHERE id = ? AND user_id = ?"), {id, r.userId});
}

// Takes the array by value and returns the edited copy. A null photo converts to an empty string,
// so rows without a picture lose the key entirely rather than sending an empty value.
QJsonArray withPhotos(DemoServer& s, QJsonArray rows) {
    for (auto&& v : rows) {
        QJsonObject o = v.toObject();
        const QString photo = o.value("photo").toString();
        // The service answers the path under the attachments folder; no picture, no key.
        if (photo.isEmpty())
            o.remove("photo");
        v = o;
    }
    Q_UNUSED(s)
    return rows;
}

// ---- actions ----------------------------------------------------------------------------------

DemoReply membergroup(DemoServer& s, Request& r) {
    // num counts only memberships whose member has the same user_id as the group, so the seeded
    // "老客户" group reports "5". Groups come in id order.
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (!validType(r.field("type")))
        return DemoServer::refuse(r, QStringLiteral("参数错误"));
    return DemoServer::ok(r, s.store().rows(
        QStringLiteral("SELECT CAST(g.id AS TEXT) AS group_id, g.group_name, g.type,"
                       " CAST((SELECT COUNT(*) FROM mem_group_members gm JOIN mem_members m ON m.id = gm.member_id"
                       "       WHERE gm.group_id = g.id AND m.user_id = g.user_id) AS TEXT) AS num"
                       " FROM mem_groups g WHERE g.user_id = ? AND g.type = ? ORDER BY g.id"),
        {r.userId, r.field("type")}));
}

// The members of one type, narrowed by an optional phone or name.
DemoReply memberList(DemoServer& s, Request& r, const QString& type) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    // Each filter is bound more than once: when the value is null, "? IS NULL" switches that test
    // off, and otherwise instr does a substring match. The name filter matches member_name or
    // nick_name (a null nick_name becomes ''). The count reuses the same WHERE and binds, so
    // total_num equals the row count; no paging is applied.
    const QVariant phone = demo::optionalFilter(r.field("phone"));
    const QVariant name = demo::optionalFilter(r.field("member_name"));
    const QString where = QStringLiteral(" FROM mem_members m WHERE m.user_id = ? AND m.contact_type = ?"
                                         " AND (? IS NULL OR instr(m.phone, ?) > 0)"
                                         " AND (? IS NULL OR instr(m.member_name, ?) > 0 OR instr(COALESCE(m.nick_name, ''), ?) > 0)");
    const QVariantList binds{r.userId, type, phone, phone, name, name, name};
    const QJsonArray rows = s.store().rows(QStringLiteral("SELECT ") + memberColumns("discount_tpl_level") + where +
                                               QStringLiteral(" ORDER BY m.id"), binds);
    const QString total = s.store().scalar(QStringLiteral("SELECT COUNT(*)") + where, binds).toString();
    return DemoServer::ok(r, QJsonObject{{"member_info_list", withPhotos(s, rows)}, {"total_num", total}});
}

DemoReply memberinfosearch(DemoServer& s, Request& r) {
    // The type comes from member_type rather than type. The agent_member_id check happens inside
    // memberList, after this type check.
    if (!validType(r.field("member_type")))
        return DemoServer::refuse(r, QStringLiteral("参数错误"));
    return memberList(s, r, r.field("member_type"));
}

// The group must be the seller's; the m.user_id filter also leaves out any member of another user
// named in the group. Rows use the "level" key for the level, unlike memberList.
DemoReply membergrouprel(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (!ownGroup(s, r, r.field("group_id")))
        return DemoServer::refuse(r, kUnknownGroup);
    return DemoServer::ok(r, withPhotos(s, s.store().rows(
        QStringLiteral("SELECT ") + memberColumns("level") +
            QStringLiteral(" FROM mem_members m JOIN mem_group_members gm ON gm.member_id = m.id"
                           " WHERE gm.group_id = ? AND m.user_id = ? ORDER BY m.id"),
        {r.field("group_id"), r.userId})));
}

// Whitespace-only counts as blank.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// Why a group's name cannot be stored: it titles the group's row and its action sheet on one line.
std::optional<QString> groupNameRefusal(const QString& name) {
    // Blank is checked first, so a whitespace-only name gets the empty-name message instead of
    // whatever fieldrules::nameRefusal returns. Names are limited to 20 by that rule.
    constexpr qsizetype kGroupName = 20;
    if (blank(name))
        return QStringLiteral("组名不能为空");
    return fieldrules::nameRefusal(name, QStringLiteral("组名"), kGroupName);
}

// The name is checked before the type, so a request with both a bad name and a bad type gets the
// name message. insert returns a non-positive id on failure.
DemoReply membergroupadd(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (const auto refused = groupNameRefusal(r.field("group_name")))
        return DemoServer::refuse(r, *refused);
    if (!validType(r.field("type")))
        return DemoServer::refuse(r, QStringLiteral("参数错误"));
    if (s.store().insert("INSERT INTO mem_groups (user_id, type, group_name) VALUES (?, ?, ?)",
                         {r.userId, r.field("type"), r.field("group_name")}) <= 0)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// Ownership comes before the name check, so an unknown group is reported as unknown even when the
// name is also invalid. The UPDATE must touch exactly one row; in SQLite renaming to the same name
// still counts as one.
DemoReply membergroupmodify(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (!ownGroup(s, r, r.field("group_id")))
        return DemoServer::refuse(r, kUnknownGroup);
    if (const auto refused = groupNameRefusal(r.field("group_name")))
        return DemoServer::refuse(r, *refused);
    if (s.store().change(QStringLiteral("UPDATE mem_groups SET group_name = ? WHERE id = ? AND user_id = ?"),
                         {r.field("group_name"), r.field("group_id"), r.userId}) != 1)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// The transaction is opened before the ownership check, and a falsy tx means it could not begin.
// Memberships are removed first, then the group, which must match exactly one row. Early returns
// leave without calling commit.
DemoReply membergroupdel(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    // The group and its memberships go in one write, which finds the group the seller's.
    DemoTransaction tx(s.store());
    if (!tx)
        return DemoServer::refuse(r, demo::notSavedMessage());
    if (!ownGroup(s, r, r.field("group_id")))
        return DemoServer::refuse(r, kUnknownGroup);
    if (s.store().change(QStringLiteral("DELETE FROM mem_group_members WHERE group_id = ?"), {r.field("group_id")}) < 0
        || s.store().change(QStringLiteral("DELETE FROM mem_groups WHERE id = ? AND user_id = ?"),
                            {r.field("group_id"), r.userId}) != 1
        || !tx.commit())
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// member_id is a ';'-separated list, and every id is checked before anything is written, so one
// bad id refuses the whole request. Each id must be 1 to 9 digits, owned by the seller, and of the
// group's type. Example: "12;15" passes if both are owned customers of a customer group; "12;"
// splits into "12" and "", and the empty id fails the pattern. INSERT OR IGNORE makes an existing
// membership a no-op.
DemoReply groupmemberadd(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    // Checked in the write that adds the members: a group deleted meanwhile gets none.
    DemoTransaction tx(s.store());
    if (!tx)
        return DemoServer::refuse(r, demo::notSavedMessage());
    const auto group = ownGroup(s, r, r.field("group_id"));
    if (!group)
        return DemoServer::refuse(r, kUnknownGroup);
    const QStringList ids = r.field("member_id").split(QLatin1Char(';'));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    for (const QString& id : ids) {
        const auto member = number.match(id).hasMatch() ? ownMember(s, r, id) : std::nullopt;
        if (!member || member->value("contact_type").toString() != group->value("type").toString())
            return DemoServer::refuse(r, kUnknownMember);
    }
    for (const QString& id : ids) {
        if (s.store().change(QStringLiteral("INSERT OR IGNORE INTO mem_group_members (group_id, member_id) VALUES (?, ?)"),
                             {r.field("group_id"), id}) < 0)
            return DemoServer::refuse(r, demo::notSavedMessage());
    }
    if (!tx.commit())
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// Both the group and the member must be the seller's. Deleting a membership that is not there
// changes 0 rows, which is not below 0, so the request still succeeds.
DemoReply groupmemberdel(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    DemoTransaction tx(s.store());
    if (!tx)
        return DemoServer::refuse(r, demo::notSavedMessage());
    if (!ownGroup(s, r, r.field("group_id")))
        return DemoServer::refuse(r, kUnknownGroup);
    if (!ownMember(s, r, r.field("member_id")))
        return DemoServer::refuse(r, kUnknownMember);
    if (s.store().change(QStringLiteral("DELETE FROM mem_group_members WHERE group_id = ? AND member_id = ?"),
                         {r.field("group_id"), r.field("member_id")}) < 0
        || !tx.commit())
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// The single row is wrapped in an array to reuse withPhotos, and .first() then unwraps it as the
// reply body.
DemoReply memberinfobyid(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    const auto row = s.store().row(QStringLiteral("SELECT ") + memberColumns("discount_tpl_level") +
                                       QStringLiteral(" FROM mem_members m WHERE m.id = ? AND m.user_id = ?"),
                                   {r.field("member_id"), r.userId});
    if (!row)
        return DemoServer::refuse(r, kUnknownMember);
    return DemoServer::ok(r, withPhotos(s, QJsonArray{*row}).first());
}

// The member is found by sub_agent_member_id, not by member id, and only among the session user's
// distributors; ownership rests on user_id in that lookup. "1" stores the approved status text and
// "2" the frozen one. Example: seeded distributor i = 3 has sub_agent_member_id 100003.
DemoReply memberstatusmodify(DemoServer& s, Request& r) {
    const QString status = r.field("member_status");
    if (status != QLatin1String("1") && status != QLatin1String("2"))
        return DemoServer::refuse(r, QStringLiteral("参数错误"));
    const auto member = s.store().row(
        QStringLiteral("SELECT id FROM mem_members WHERE sub_agent_member_id = ? AND user_id = ? AND contact_type = '1'"),
        {r.field("sub_agent_member_id"), r.userId});
    if (!member)
        return DemoServer::refuse(r, kUnknownMember);
    if (s.store().change(QStringLiteral("UPDATE mem_members SET member_status = ? WHERE id = ?"),
                         {status == QLatin1String("1") ? QStringLiteral("已审核") : QStringLiteral("冻结"),
                          member->value("id").toString()}) != 1)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// The orders must be linked to the member and also belong to the request's merchantId. demo::page
// turns page and per_num into a size and offset, or refuses. order_type and order_status both
// carry state_text, and rows run newest first, with id breaking ties.
DemoReply memberinfoorder(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (!ownMember(s, r, r.field("member_id")))
        return DemoServer::refuse(r, kUnknownMember);
    const auto page = demo::page(r.field("page"), r.field("per_num"));
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    // The member's orders with the fields of an order-list row.
    QJsonArray rows = s.store().rows(
        QStringLiteral("SELECT CAST(o.id AS TEXT) AS order_id, o.order_sn, o.state_text AS order_type,"
                       " o.state_text AS order_status, CAST(o.kind AS TEXT) AS type, o.product_thumb, o.product_name,"
                       " o.pay_status, o.order_time, o.consignee, o.mobile, o.province, o.city, o.district,"
                       " o.detail_address, o.logistics_company_id, o.logistics_company_name, o.logistics_order,"
                       " %1 AS selling, %2 AS purchase, %3 AS amount"
                       " FROM orders o JOIN mem_member_orders mo ON mo.order_id = o.id"
                       " WHERE mo.member_id = ? AND o.merchant_id = ? ORDER BY o.order_time DESC, o.id DESC LIMIT ? OFFSET ?")
            .arg(demo::orderLinesCents("selling_cents"), demo::orderLinesCents("purchase_cents"), demo::orderAmountCents()),
        {r.field("member_id"), r.merchantId, page->size, page->offset});
    // take removes each raw sum so only the formatted money fields remain. Profit is computed in
    // cents before formatting: selling 1500 and purchase 1000 give money(500). An empty thumbnail
    // stays an empty string instead of becoming a URL.
    for (auto&& v : rows) {
        QJsonObject o = v.toObject();
        // Floating sums: amounts past the integers' range cannot end the list in an error.
        const qint64 selling = demo::summedCents(o.take("selling"));
        const qint64 purchase = demo::summedCents(o.take("purchase"));
        o.insert("order_amount", demo::money(demo::summedCents(o.take("amount"))));
        o.insert("selling_prices", demo::money(selling));
        o.insert("purchase_price", demo::money(purchase));
        o.insert("profit_price", demo::money(selling - purchase));
        const QString thumb = o.value("product_thumb").toString();
        o.insert("product_thumb", thumb.isEmpty() ? QString() : s.attachmentUrl(thumb));
        o.insert("pay_url", s.payUrl(o.value("order_sn").toString()));
        v = o;
    }
    // Counts with the same joins and filters but without LIMIT, so total_num covers every page.
    const QString total = s.store().scalar(
        QStringLiteral("SELECT COUNT(*) FROM orders o JOIN mem_member_orders mo ON mo.order_id = o.id"
                       " WHERE mo.member_id = ? AND o.merchant_id = ?"),
        {r.field("member_id"), r.merchantId}).toString();
    return DemoServer::ok(r, QJsonObject{{"orders", rows}, {"total_num", total}});
}

// Why a customer's form cannot be stored, or nothing when it can: name, a mobile and the
// address (a city without districts sends an empty district) must all be there.
std::optional<QString> checkForm(const Request& r) {
    // The order of checks decides which single message the user sees: name, then mobile, then
    // region, then street, then the combined address rules, then the remark. The district key must
    // be present but may be empty.
    if (blank(r.field("member_name")))
        return QStringLiteral("请输入客户姓名");
    if (const auto refused = fieldrules::nameRefusal(r.field("member_name"), QStringLiteral("客户姓名"),
                                                     fieldrules::kPersonName))
        return refused;
    if (const auto refused = fieldrules::mobileRefusal(r.field("phone")))
        return refused;
    if (blank(r.field("province")) || blank(r.field("city")) || !r.has("district"))
        return QStringLiteral("请选择客户所在的省市区");
    if (blank(r.field("street")))
        return QStringLiteral("请输入客户的详细地址");
    if (const auto refused = fieldrules::addressRefusal(r.field("province"), r.field("city"), r.field("district"),
                                                        r.field("street")))
        return refused;
    // The remark in nick_name is limited to 200 by fieldrules::linesRefusal.
    constexpr qsizetype kNote = 200;
    return fieldrules::linesRefusal(r.field("nick_name"), QStringLiteral("备注"), kNote);
}

// New rows are always customers (contact_type '2'), with a fixed approved status and the fixed
// remark text. The other fields come from the checked form.
DemoReply memberinfoadd(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (const auto error = checkForm(r))
        return DemoServer::refuse(r, *error);
    if (s.store().insert("INSERT INTO mem_members (user_id, contact_type, member_name, phone, province, city, district,"
                         " street, member_status, nick_name) VALUES (?, '2', ?, ?, ?, ?, ?, ?, ?, ?)",
                         {r.userId, r.field("member_name"), r.field("phone"), r.field("province"), r.field("city"),
                          r.field("district"), r.field("street"), QStringLiteral("已审核"), QStringLiteral("备注空")}) <= 0)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

// ownMember does not look at contact_type, so any of the seller's members can be edited this way,
// and its type is not changed. CASE WHEN ? receives 1 or 0: without a nick_name field the stored
// remark stays, and a blank one is replaced with the placeholder text. Example: nick_name "  "
// stores the placeholder.
DemoReply memberinfomodify(DemoServer& s, Request& r) {
    if (!isSeller(r))
        return DemoServer::refuse(r, kNotYours);
    if (!ownMember(s, r, r.field("member_id")))
        return DemoServer::refuse(r, kUnknownMember);
    if (const auto error = checkForm(r))
        return DemoServer::refuse(r, *error);
    if (s.store().change(QStringLiteral("UPDATE mem_members SET member_name = ?, phone = ?, province = ?, city = ?,"
                                        " district = ?, street = ?, nick_name = CASE WHEN ? THEN ? ELSE nick_name END"
                                        " WHERE id = ? AND user_id = ?"),
                         {r.field("member_name"), r.field("phone"), r.field("province"), r.field("city"),
                          r.field("district"), r.field("street"), r.has("nick_name") ? 1 : 0,
                          blank(r.field("nick_name")) ? QStringLiteral("备注空") : r.field("nick_name"),
                          r.field("member_id"), r.userId}) != 1)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r);
}

} // namespace

// The seeder is added first, then each action is wrapped in a lambda that captures the server
// pointer, so the server must outlive the registrations. Every action uses the Env::Error
// envelope. memberinfoadd and memberinfomodify take the Signed form, the rest Query, and the read
// actions also carry ReadOnly.
void registerCustomerMemberActions(DemoServer& server) {
    server.addSeeder(seedMemberTables);
    DemoServer* s = &server;
    const auto add = [s](const char* name, unsigned forms, DemoReply (*fn)(DemoServer&, Request&)) {
        s->addAction(QLatin1String(name), forms, Env::Error, [s, fn](Request& r) { return fn(*s, r); });
    };
    const unsigned Query = DemoServer::Query;
    add("membergroup", Query | DemoServer::ReadOnly, membergroup);
    // The same list code serves both kinds: "2" lists customers and "1" lists distributors.
    add("memberinfo", Query | DemoServer::ReadOnly, [](DemoServer& sv, Request& r) { return memberList(sv, r, QStringLiteral("2")); });
    add("memberinfodist", Query | DemoServer::ReadOnly, [](DemoServer& sv, Request& r) { return memberList(sv, r, QStringLiteral("1")); });
    add("memberinfosearch", Query | DemoServer::ReadOnly, memberinfosearch);
    add("membergrouprel", Query | DemoServer::ReadOnly, membergrouprel);
    add("membergroupadd", Query, membergroupadd);
    add("membergroupmodify", Query, membergroupmodify);
    add("membergroupdel", Query, membergroupdel);
    add("groupmemberadd", Query, groupmemberadd);
    add("groupmemberdel", Query, groupmemberdel);
    add("memberinfobyid", Query | DemoServer::ReadOnly, memberinfobyid);
    add("memberstatusmodify", Query, memberstatusmodify);
    add("memberinfoorder", Query | DemoServer::ReadOnly, memberinfoorder);
    add("memberinfoadd", DemoServer::Signed, memberinfoadd);
    add("memberinfomodify", DemoServer::Signed, memberinfomodify);
}
