// The finance actions of the demo back-end and their sample data: the dashboard figures, sales
// by brand, the account ledger and the money details. Every action answers only the
// session's own seller.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/SampleArt.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <limits>
#include <optional>

namespace {

using Request = DemoServer::ApiRequest;
using demo::money;

constexpr int kDetailPage = 20;
constexpr int kMaxPerNum = 100;
constexpr int kLedgerRecords = 45;
constexpr int kPendingDetails = 25;
constexpr int kRebates = 7;
// The ledger's income adds up to this, the cumulative income the account has always shown.
constexpr qint64 kTotalIncomeCents = 1288650;
// Orders the seeder puts on each of today, yesterday and an earlier day of this month.
constexpr int kOrdersPerSeededDay = 3;

const QString kDay = QStringLiteral("yyyy-MM-dd");

qint64 merchantOf(DemoStore& store, qint64 sellerUserId)
{
    return store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"), {sellerUserId}).toLongLong();
}

bool hasColumn(DemoStore& store, const QString& table, const QString& column)
{
    const QJsonArray cols = store.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (const auto& c : cols)
        if (c[u"name"].toString() == column)
            return true;
    return false;
}

// A whole number within [min, max], or nothing.
std::optional<qint64> number(const QString& text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < min || n > max)
        return std::nullopt;
    return n;
}

std::optional<QDate> day(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(text, kDay);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// ---- sample data ------------------------------------------------------------------------------

void createFinanceTables(DemoStore& store)
{
    const QStringList statements = {
        // Which brand each product of the orders belongs to.
        "CREATE TABLE IF NOT EXISTS sales_brands ("
        " product_name TEXT PRIMARY KEY, brand_id INTEGER NOT NULL, brand_name TEXT NOT NULL)",
        // The account's movements: outin 1 income, 2 expense; money in cents.
        "CREATE TABLE IF NOT EXISTS account_records ("
        " id INTEGER PRIMARY KEY, merchant_id INTEGER NOT NULL, outin INTEGER NOT NULL,"
        " account_cents INTEGER NOT NULL, account_type TEXT NOT NULL, balance_cents INTEGER NOT NULL,"
        " keyword TEXT, operation_date TEXT NOT NULL, operation_ip TEXT, operation_user TEXT,"
        " opertion_desc TEXT, order_sn TEXT, status TEXT)",
        "CREATE INDEX IF NOT EXISTS account_records_merchant ON account_records (merchant_id, outin)",
        // Order-by-order money: kind 0 not yet credited, 3 rebates.
        "CREATE TABLE IF NOT EXISTS rebate_details ("
        " id INTEGER PRIMARY KEY, merchant_id INTEGER NOT NULL, kind INTEGER NOT NULL,"
        " merchant_name TEXT, order_sn TEXT, profit_cents INTEGER NOT NULL,"
        " return_cents INTEGER NOT NULL DEFAULT 0, status TEXT, create_date TEXT NOT NULL,"
        " real_name TEXT, product_name TEXT)",
        "CREATE INDEX IF NOT EXISTS rebate_details_merchant ON rebate_details (merchant_id, kind)",
    };
    for (const QString& s : statements)
        store.exec(s);
    // A sale made by one of the seller's agents names that member; the seller's own sales none.
    if (!hasColumn(store, QStringLiteral("orders"), QStringLiteral("agent_member_id")))
        store.exec(QStringLiteral("ALTER TABLE orders ADD COLUMN agent_member_id INTEGER"));
}

void seedBrands(DemoStore& store)
{
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM sales_brands")).toInt() > 0)
        return;
    struct Brand { const char* product; int id; const char* name; };
    const Brand brands[] = {
        {"玫瑰精油补水面膜 10 片装", 1, "悦颜"}, {"烟酰胺亮肤精华液 30ml", 1, "悦颜"},
        {"氨基酸洁面乳 120g", 2, "清研"},        {"防晒隔离霜 SPF50", 2, "清研"},
        {"玻尿酸保湿爽肤水 200ml", 3, "水润坊"}, {"胶原蛋白口服液 10 支", 3, "水润坊"},
    };
    for (const Brand& b : brands)
        store.insert(QStringLiteral("INSERT INTO sales_brands (product_name, brand_id, brand_name) VALUES (?, ?, ?)"),
                     {QString::fromUtf8(b.product), b.id, QString::fromUtf8(b.name)});
}

// The member id of the seller's first micro-merchant, who sells as an agent; 0 when none.
qint64 firstAgent(DemoStore& store, qint64 sellerUserId)
{
    return store.scalar(QStringLiteral("SELECT sub_agent_member_id FROM mem_members WHERE user_id = ?"
                                       " AND contact_type = '1' AND sub_agent_member_id IS NOT NULL ORDER BY id LIMIT 1"),
                        {sellerUserId}).toLongLong();
}

// An agent's sale names the agent by the member id the app knows it by. Data folders of earlier
// runs named a customer row instead: those sales go to the first micro-merchant.
void nameAgentsByMemberId(DemoStore& store, qint64 merchantId, qint64 sellerUserId)
{
    const qint64 agent = firstAgent(store, sellerUserId);
    if (agent == 0)
        return;
    store.exec(QStringLiteral("UPDATE orders SET agent_member_id = ? WHERE merchant_id = ? AND agent_member_id IS NOT NULL"
                              " AND agent_member_id NOT IN (SELECT sub_agent_member_id FROM mem_members"
                              " WHERE user_id = ? AND sub_agent_member_id IS NOT NULL)"),
               {agent, merchantId, sellerUserId});
}

// Orders on today, yesterday and an earlier day of this month, when that day has none, so every
// period of the statistics has rows. None is placed after `now`: today's that would be are
// spread over the part of today that has passed.
void seedRecentOrders(DemoStore& store, qint64 merchantId, qint64 sellerUserId, const QDateTime& now)
{
    const QVariant buyer = store.scalar(
        QStringLiteral("SELECT id FROM customers WHERE merchant_id = ? ORDER BY id DESC LIMIT 1"), {merchantId});
    const qint64 agent = firstAgent(store, sellerUserId);
    if (!buyer.isValid() || agent == 0)
        return;
    // The seller's last customer buys; the first micro-merchant sells one as an agent.
    const QJsonArray products = store.rows(QStringLiteral("SELECT product_name FROM sales_brands ORDER BY rowid"));
    if (products.isEmpty())
        return;
    const QStringList thumbs = sampleart::productPictures(); // in the order of the products
    const QDate today = now.date();
    QList<QDate> days{today, today.addDays(-1)};
    const QDate first(today.year(), today.month(), 1);
    if (first < today.addDays(-1))
        days << first;
    int serial = 0;
    for (const QDate& d : days) {
        const qint64 existing = store.scalar(
            QStringLiteral("SELECT COUNT(*) FROM orders WHERE merchant_id = ? AND substr(order_time, 1, 10) = ?"),
            {merchantId, d.toString(kDay)}).toLongLong();
        if (existing > 0)
            continue;
        for (int k = 0; k < kOrdersPerSeededDay; ++k, ++serial) {
            const bool bySeller = k < 2;
            const int p = int((d.day() + k) % products.size());
            const QString product = products.at(p)[u"product_name"].toString();
            const qint64 selling = 9900 + 1000 * ((d.day() + k) % 7);
            const QDateTime usual(d, QTime(9 + 3 * k, 15));
            const QDateTime when = usual <= now
                ? usual
                : d.startOfDay().addSecs(d.startOfDay().secsTo(now) * (k + 1) / (kOrdersPerSeededDay + 1));
            store.insert(QStringLiteral(
                "INSERT INTO orders (merchant_id, customer_id, order_sn, status, pay_status, product_name,"
                " product_thumb, quantity, purchase_cents, selling_cents, order_time, agent_member_id)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {merchantId, buyer, QStringLiteral("MV%1%2").arg(d.toString("yyyyMMdd")).arg(9000 + k),
                 k == 1 ? 2 : 4, "1", product, thumbs.value(p), 1 + k, selling * 6 / 10, selling,
                 when.toString(demo::dateTimeFormat()), bySeller ? QVariant() : QVariant(agent)});
        }
    }
}

void seedLedger(DemoStore& store, qint64 merchantId, const QString& seller)
{
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM account_records WHERE merchant_id = ?"), {merchantId})
            .toInt() > 0)
        return;
    // Oldest first, so each record's balance follows the one before it; every third an expense.
    const QDateTime start(QDate(2024, 2, 1), QTime(10, 0));
    const int incomes = kLedgerRecords - kLedgerRecords / 3;
    qint64 incomeSoFar = 0;
    int incomeIndex = 0;
    qint64 balance = 0;
    for (int i = 0; i < kLedgerRecords; ++i) {
        const bool expense = i % 3 == 2;
        qint64 cents;
        if (expense) {
            cents = 20000 + (i * 3571) % 40000;
        } else if (++incomeIndex == incomes) {
            cents = kTotalIncomeCents - incomeSoFar; // the total comes out exact
        } else {
            cents = 15000 + (i * 7919) % 40000;
            incomeSoFar += cents;
        }
        balance += expense ? -cents : cents;
        const bool rebate = !expense && i % 4 == 1;
        const QString sn = expense ? QString() : QStringLiteral("MV2024%1").arg(3000 + i);
        store.insert(QStringLiteral(
            "INSERT INTO account_records (merchant_id, outin, account_cents, account_type, balance_cents, keyword,"
            " operation_date, operation_ip, operation_user, opertion_desc, order_sn, status)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {merchantId, expense ? 2 : 1, cents,
             expense ? QStringLiteral("提现") : rebate ? QStringLiteral("返利收入") : QStringLiteral("订单收入"),
             balance, expense ? QStringLiteral("withdraw") : QStringLiteral("order"),
             start.addSecs(qint64(i) * 19 * 3600).toString(demo::dateTimeFormat()), QStringLiteral("127.0.0.1"), seller,
             expense ? QStringLiteral("提现到银行卡") : QStringLiteral("订单 %1 收入").arg(sn), sn,
             QStringLiteral("1")});
    }
}

void seedDetails(DemoStore& store, qint64 merchantId)
{
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM rebate_details WHERE merchant_id = ?"), {merchantId})
            .toInt() > 0)
        return;
    const QJsonArray products = store.rows(QStringLiteral("SELECT product_name FROM sales_brands ORDER BY rowid"));
    const char* buyers[] = {"李娜", "张伟", "刘芳", "陈静", "杨洋", "赵磊"};
    const char* shops[] = {"悦颜官方旗舰店", "清研护肤", "水润坊直营"};
    const QDateTime start(QDate(2024, 3, 20), QTime(14, 0));
    const int total = kPendingDetails + kRebates;
    for (int i = 0; i < total; ++i) {
        const bool pending = i < kPendingDetails;
        const QString product = products.isEmpty() ? QString() : products.at(i % products.size())[u"product_name"].toString();
        store.insert(QStringLiteral(
            "INSERT INTO rebate_details (merchant_id, kind, merchant_name, order_sn, profit_cents, return_cents,"
            " status, create_date, real_name, product_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {merchantId, pending ? 0 : 3, QString::fromUtf8(shops[i % 3]), QStringLiteral("MV2024%1").arg(5000 + i),
             1250 + (i * 613) % 5000, pending ? 0 : 300 + i * 10,
             pending ? QStringLiteral("未到账") : QStringLiteral("已返利"),
             start.addSecs(-qint64(i) * 11 * 3600).toString(demo::dateTimeFormat()), QString::fromUtf8(buyers[i % 6]), product});
    }
}

void seedFinance(DemoStore& store, qint64 sellerUserId, const QDateTime& now)
{
    createFinanceTables(store);
    const qint64 merchantId = merchantOf(store, sellerUserId);
    if (merchantId == 0)
        return;
    const QString seller = store.scalar(QStringLiteral("SELECT login_name FROM users WHERE id = ?"), {sellerUserId}).toString();
    store.transaction();
    seedBrands(store);
    seedRecentOrders(store, merchantId, sellerUserId, now);
    nameAgentsByMemberId(store, merchantId, sellerUserId);
    seedLedger(store, merchantId, seller);
    seedDetails(store, merchantId);
    store.commit();
}

// ---- actions ----------------------------------------------------------------------------------

// A sale the figures count: every order of the shop but a cancelled one.
const QString kSale = QStringLiteral("o.status <> 5");
// An order's money and pieces, from its lines.
const QString kOrderCents = demo::orderLinesCents("selling_cents");
const QString kOrderPieces = QStringLiteral("(SELECT COALESCE(SUM(p.num), 0) FROM order_products p WHERE p.order_id = o.id)");

// The home figures beside the My page's: orders, micro-merchants and sales, goods on sale and
// today's orders, each counted as the screen that lists them counts it.
DemoReply stat(DemoStore& store, Request& r)
{
    const QString today = QDate::currentDate().toString(kDay);
    const auto s = store.row(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM orders WHERE merchant_id = ?) AS order_count,"
        " (SELECT COUNT(*) FROM mem_members WHERE user_id = ? AND contact_type = '1') AS distributor,"
        " (SELECT TOTAL(%1) FROM orders o WHERE o.merchant_id = ? AND o.status = 4) AS sales,"
        " (SELECT COUNT(*) FROM orders o WHERE o.merchant_id = ? AND %2 AND substr(o.order_time, 1, 10) = ?)"
        " AS today_order").arg(kOrderCents, kSale),
        {r.merchantId, r.userId, r.merchantId, r.merchantId, today});
    QJsonObject d = s.value_or(QJsonObject());
    d.insert("order", d.take("order_count"));
    d.insert("sales", money(demo::summedCents(d.value("sales"))));
    d.insert("sale_product", QString::number(goodsOnSale(store, r.merchantId)));
    return DemoServer::ok(r, d);
}

// Balance, money not yet credited and cumulative income, all read from the ledger; what may be
// spent is the balance less what is frozen. A recharge is balance, not income.
DemoReply accountpool(DemoStore& store, Request& r)
{
    const auto m = store.row(QStringLiteral(
        "SELECT (SELECT TOTAL(account_cents) FROM account_records WHERE merchant_id = ? AND outin = 1"
        "  AND keyword <> 'recharge') AS income,"
        " (SELECT TOTAL(profit_cents) FROM rebate_details WHERE merchant_id = ? AND kind = 0) AS coming"),
        {r.merchantId, r.merchantId});
    auto cents = [&](const char* key) { return m ? demo::summedCents(m->value(QLatin1String(key))) : 0; };
    // The balance and what is frozen as the payments and withdrawals read them.
    const qint64 balance = ledgerBalance(store, r.merchantId);
    const qint64 frozen = frozenCents(store, r.merchantId);
    return DemoServer::ok(r, QJsonObject{{"all_money", money(cents("income"))},
                                         {"account_money", money(balance)},
                                         {"coming_money", money(cents("coming"))},
                                         {"frozen_money", money(frozen)},
                                         {"usable_money", money(balance - frozen)}});
}

// Sales per brand over start_time…end_time (days, inclusive): type 1 the seller's own, 2 its
// agents'. With sub_agent_member_id (a micro-merchant's member id) the statistics are that
// member's: type 1 its own sales, 2 those of its agents, which the demo has none of. An order
// counts under the brand of its first goods, with the money and pieces of all its lines.
DemoReply collection(DemoStore& store, Request& r)
{
    const auto from = day(r.field("start_time"));
    const auto to = day(r.field("end_time"));
    if (!from || !to)
        return DemoServer::refuse(r, QStringLiteral("日期格式错误"));
    const QString type = r.field("type");
    if (type != u"1" && type != u"2")
        return DemoServer::refuse(r, QStringLiteral("统计类型错误"));
    QVariant member;
    if (r.has("sub_agent_member_id")) {
        const auto id = number(r.field("sub_agent_member_id"), 1, std::numeric_limits<qint64>::max());
        if (!id || store.scalar(QStringLiteral("SELECT COUNT(*) FROM mem_members WHERE sub_agent_member_id = ?"
                                               " AND user_id = ?"), {*id, r.userId}).toInt() == 0)
            return DemoServer::refuse(r, QStringLiteral("会员不存在"));
        member = *id;
    }
    QJsonArray rows = store.rows(QStringLiteral(
        "SELECT COALESCE(b.brand_id, 0) AS brand_id, COALESCE(b.brand_name, '其他') AS brand_name,"
        " TOTAL(%1) AS cents, COUNT(*) AS order_num, SUM(%2) AS num"
        " FROM orders o LEFT JOIN sales_brands b ON b.product_name = o.product_name"
        " WHERE o.merchant_id = ? AND %3 AND substr(o.order_time, 1, 10) BETWEEN ? AND ?"
        " AND CASE WHEN ? IS NULL THEN (? = 1 AND o.agent_member_id IS NULL) OR (? = 2 AND o.agent_member_id IS NOT NULL)"
        " ELSE ? = 1 AND o.agent_member_id = ? END"
        " GROUP BY 1, 2 ORDER BY 1").arg(kOrderCents, kOrderPieces, kSale),
        {r.merchantId, from->toString(kDay), to->toString(kDay), member, type.toInt(), type.toInt(), type.toInt(),
         member});
    for (auto&& v : rows) {
        QJsonObject o = v.toObject();
        o.insert("selling_prices", money(demo::summedCents(o.take("cents"))));
        v = o;
    }
    return DemoServer::ok(r, rows);
}

// The ledger, newest first: "page", "per_num" (1-100), "outin" 0 all, 1 income, 2 expense.
DemoReply accountinfo(DemoStore& store, Request& r)
{
    const auto page = demo::page(r.field("page"), r.field("per_num"), kMaxPerNum);
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    const auto outin = number(r.field("outin"), 0, 2);
    if (!outin)
        return DemoServer::refuse(r, QStringLiteral("收支类型错误"));
    QJsonArray rows = store.rows(QStringLiteral(
        "SELECT id, merchant_id, outin, account_cents, account_type, balance_cents, keyword, operation_date, operation_ip,"
        " operation_user, opertion_desc, order_sn, status FROM account_records"
        " WHERE merchant_id = ? AND (? = 0 OR outin = ?) ORDER BY operation_date DESC, id DESC LIMIT ? OFFSET ?"),
        {r.merchantId, *outin, *outin, page->size, page->offset});
    for (auto&& v : rows) {
        QJsonObject o = v.toObject();
        const qint64 cents = o.take("account_cents").toString().toLongLong();
        // Money going out (a withdrawal, an order paid from the balance) is written negative.
        o.insert("account", (o.take("outin").toString() == u"2" ? QStringLiteral("-") : QString()) + money(cents));
        o.insert("balance", money(o.take("balance_cents").toString().toLongLong()));
        v = o;
    }
    return DemoServer::ok(r, rows);
}

// Details 20 a page with the total: "type" 0 not yet credited, 3 rebates.
DemoReply rebatedetail(DemoStore& store, Request& r)
{
    const auto page = demo::page(r.field("page_num"), QString::number(kDetailPage));
    if (!page)
        return DemoServer::refuse(r, demo::badPageMessage());
    const QString type = r.field("type");
    if (type != u"0" && type != u"3")
        return DemoServer::refuse(r, QStringLiteral("明细类型错误"));
    QJsonArray rows = store.rows(QStringLiteral(
        "SELECT merchant_name, order_sn, profit_cents, return_cents, status, create_date, real_name, product_name"
        " FROM rebate_details WHERE merchant_id = ? AND kind = ? ORDER BY create_date DESC, id DESC LIMIT ? OFFSET ?"),
        {r.merchantId, type.toInt(), page->size, page->offset});
    for (auto&& v : rows) {
        QJsonObject o = v.toObject();
        o.insert("profit", money(o.take("profit_cents").toString().toLongLong()));
        o.insert("return_money", money(o.take("return_cents").toString().toLongLong()));
        v = o;
    }
    const QString total = store.scalar(
        QStringLiteral("SELECT COUNT(*) FROM rebate_details WHERE merchant_id = ? AND kind = ?"),
        {r.merchantId, type.toInt()}).toString();
    return DemoServer::ok(r, QJsonObject{{"total", total}, {"data", rows}});
}

} // namespace

void registerFinanceActions(DemoServer& server)
{
    server.addSeeder([&server](DemoStore& store, qint64 seller) {
        seedFinance(store, seller, QDateTime::fromMSecsSinceEpoch(server.now()));
    });
    DemoStore& store = server.store();
    // Figures and lists only: every one writes nothing.
    const auto add = [&](const char* key, DemoReply (*fn)(DemoStore&, Request&)) {
        server.addAction(QLatin1String(key), DemoServer::Signed | DemoServer::ReadOnly, DemoServer::Envelope::Code,
                         [&store, fn](Request& r) { return fn(store, r); });
    };
    add("stat", stat);
    add("accountpool", accountpool);
    add("collection", collection);
    add("accountinfo", accountinfo);
    add("rebatedetail", rebatedetail);
    registerMoneyActions(server);
}
