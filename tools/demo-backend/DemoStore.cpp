#include "demo-backend/DemoStore.h"

#include "demo-backend/PasswordHash.h"
#include "demo-backend/SampleArt.h"
#include "demo-backend/DemoUtil.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>

namespace {

QJsonValue jsonOf(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    return v.toString();
}

QJsonObject objectOf(const QSqlQuery& q)
{
    QJsonObject o;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        o.insert(rec.fieldName(i), jsonOf(q.value(i)));
    return o;
}

// The connections a thread opened; they close when it ends (removing one closes it).
struct ThreadConnections {
    QStringList names;
    ~ThreadConnections()
    {
        for (const QString& name : std::as_const(names))
            QSqlDatabase::removeDatabase(name);
    }
};
thread_local ThreadConnections t_connections;
// Per store connection of this thread: how many transactions are open in it.
thread_local QHash<QString, int> t_depths;
// Per store connection of this thread: what its open transactions hold, each item with the
// depth of the transaction it belongs to (lowered as savepoints are released into the one around
// them), so a savepoint rolled back finds what was queued inside it.
struct Pending {
    // What waits for the outermost commit; dropped with the savepoint it was queued in.
    QList<QPair<int, std::function<void()>>> afterCommit;
    // What undoes, outside the database, what a rolled-back savepoint held.
    QList<QPair<int, std::function<void()>>> afterRollback;
    // Changes that stand through a rollback: made again in the transaction that remains.
    QList<QPair<int, QPair<QString, QVariantList>>> kept;
    // What undoes, outside the database, what is kept beside them; run when they are lost.
    QList<std::function<void()>> keptLost;
    // The depth of the transaction where a kept change could not be made, 0 when none.
    int keptFailedAt = 0;
};
thread_local QHash<QString, Pending> t_pending;

template <typename T>
void lowerTo(QList<QPair<int, T>>& items, int depth)
{
    for (auto& item : items)
        item.first = std::min(item.first, depth);
}

// By default SQLite keeps process-wide memory statistics, and every allocation and free on any
// connection takes the one mutex that guards them: under many concurrent requests the server
// spent most of its time waiting on it. Nothing here reads those statistics. The setting only
// takes before SQLite's first use in the process; later it is refused and changes nothing.
void keepNoMemoryStatistics()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// The SQLite connection under a Qt one, null when there is none.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.constData())
                                                                            : nullptr;
}

// How long a statement waits for the write lock (database() sets it on every connection).
constexpr int kBusyTimeoutMs = 10000;

// SQLite's own checkpoint after a commit (at 1000 pages of log, its default) copies what no
// reader still needs and leaves the log file at its size; the log starts over only when a writer
// finds it all copied and no reader in it, which under a steady flow of requests never happens,
// so it grew by every write. Here a commit that finds the log at that many pages checkpoints it
// in TRUNCATE mode instead: it waits for the readers in the log to finish, copies it all and
// empties the file. Writers wait while it does, so it waits for readers no longer than
// kCheckpointWaitMs; a checkpoint not done then is tried again at the next commit.
constexpr int kCheckpointPages = 1000;
constexpr int kCheckpointWaitMs = 250;

int checkpointWhenLong(void*, sqlite3* db, const char* name, int pages)
{
    if (pages >= kCheckpointPages) {
        sqlite3_busy_timeout(db, kCheckpointWaitMs);
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    return SQLITE_OK; // the commit stands whatever became of the checkpoint
}

} // namespace

DemoStore::DemoStore() : m_connection(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

DemoStore::~DemoStore() { close(); }

bool DemoStore::open(const QString& path, QString* error)
{
    keepNoMemoryStatistics();
    m_path = path;
    const QString notOpened = database().isOpen() ? QString() : database().lastError().text();
    const std::optional<QString> why = notOpened.isEmpty() ? unsound() : notOpened;
    if (why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, *why);
        close();
        return false;
    }
    // Once for the file: the write-ahead log lets readers run while one thread writes.
    if (exec(QStringLiteral("PRAGMA journal_mode = WAL")).lastError().isValid()) {
        if (error)
            *error = QStringLiteral("%1: cannot be written").arg(path);
        close();
        return false;
    }
    return true;
}

std::optional<QString> DemoStore::unsound()
{
    // Reads every page, so a file of other bytes or with pages overwritten is found before
    // anything is read from it as data or written over it.
    QSqlQuery check(database());
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        return QStringLiteral("cannot be read as a sound database (%1)").arg(check.lastError().databaseText());
    if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("damaged (%1)").arg(check.value(0).toString());
    // SQLite opens a file this process may not write read-only, and every write would fail.
    if (sqlite3* handle = handleOf(database()); handle && sqlite3_db_readonly(handle, "main") != 0)
        return QStringLiteral("may not be written");
    return std::nullopt;
}

QSqlDatabase DemoStore::database()
{
    const QString name = m_connection + QLatin1Char('/') + QString::number(quintptr(QThread::currentThreadId()));
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    t_connections.names.append(name);
    db.setDatabaseName(m_path);
    if (m_path.isEmpty() || !db.open())
        return db;
    for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA busy_timeout = 10000",
                               // A commit is on the disk before its success is answered and before
                               // a file it stops naming is removed: with the write-ahead log, NORMAL
                               // keeps the file consistent but a power loss undoes the last commits.
                               "PRAGMA synchronous = FULL"})
        QSqlQuery(db).exec(QLatin1String(pragma));
    if (sqlite3* handle = handleOf(db))
        sqlite3_wal_hook(handle, checkpointWhenLong, nullptr);
    return db;
}

void DemoStore::close()
{
    // Threads that served requests have ended by now (the server stops first); this thread's
    // connection goes here.
    const QString mine = m_connection + QLatin1Char('/') + QString::number(quintptr(QThread::currentThreadId()));
    if (t_connections.names.removeAll(mine) > 0)
        QSqlDatabase::removeDatabase(mine);
    m_path.clear();
}

int& DemoStore::depth() { return t_depths[m_connection]; }

bool DemoStore::transaction()
{
    int& open = depth();
    const QString sql = open == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT tx%1").arg(open);
    if (exec(sql).lastError().isValid())
        return false;
    ++open;
    return true;
}

bool DemoStore::commit()
{
    int& open = depth();
    if (open == 0)
        return false;
    if (open == 1 && t_pending.value(m_connection).keptFailedAt > 0)
        return false;
    const QString sql = open == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE tx%1").arg(open - 1);
    if (exec(sql).lastError().isValid())
        return false;
    if (--open == 0) {
        const Pending pending = t_pending.take(m_connection);
        for (const auto& [queuedAt, then] : pending.afterCommit)
            then();
    } else if (const auto pending = t_pending.find(m_connection); pending != t_pending.end()) {
        // What the savepoint held is now the outer transaction's.
        lowerTo(pending->afterCommit, open);
        lowerTo(pending->afterRollback, open);
        lowerTo(pending->kept, open);
        pending->keptFailedAt = std::min(pending->keptFailedAt, open);
    }
    return true;
}

bool DemoStore::rollback()
{
    int& open = depth();
    if (open == 0)
        return false;
    --open;
    if (open == 0) {
        const Pending pending = t_pending.take(m_connection);
        for (const auto& [queuedAt, undo] : pending.afterRollback)
            undo();
        for (const auto& undo : pending.keptLost)
            undo();
        return !exec(QStringLiteral("ROLLBACK")).lastError().isValid();
    }
    Pending& pending = t_pending[m_connection];
    pending.afterCommit.removeIf([open](const auto& item) { return item.first > open; });
    pending.afterRollback.removeIf([open](const auto& item) {
        if (item.first <= open)
            return false;
        item.second();
        return true;
    });
    if (exec(QStringLiteral("ROLLBACK TO tx%1").arg(open)).lastError().isValid() ||
        exec(QStringLiteral("RELEASE tx%1").arg(open)).lastError().isValid())
        return false;
    bool kept = pending.keptFailedAt <= open;
    for (auto& [madeAt, statement] : pending.kept) {
        if (madeAt > open) {
            madeAt = open;
            kept = change(statement.first, statement.second) >= 0 && kept;
        }
    }
    // What could not be kept in the savepoint cannot be in the one around it either.
    if (!kept)
        pending.keptFailedAt = pending.keptFailedAt == 0 ? open : std::min(pending.keptFailedAt, open);
    return kept;
}

void DemoStore::afterCommit(std::function<void()> then)
{
    const int open = depth();
    if (open == 0)
        then();
    else
        t_pending[m_connection].afterCommit.append({open, std::move(then)});
}

void DemoStore::afterRollback(std::function<void()> then)
{
    if (const int open = depth(); open > 0)
        t_pending[m_connection].afterRollback.append({open, std::move(then)});
}

void DemoStore::afterKeptLost(std::function<void()> then)
{
    if (depth() > 0)
        t_pending[m_connection].keptLost.append(std::move(then));
}

int DemoStore::keptChange(const QString& sql, const QVariantList& binds)
{
    const int changed = change(sql, binds);
    if (const int open = depth(); open > 0) {
        Pending& pending = t_pending[m_connection];
        if (changed >= 0)
            pending.kept.append({open, {sql, binds}});
        else if (pending.keptFailedAt == 0 || pending.keptFailedAt > open)
            pending.keptFailedAt = open;
    }
    return changed;
}

void DemoStore::refuseWrites(bool on)
{
    exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
}

QSqlQuery DemoStore::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(database());
    if (!q.prepare(sql)) {
        ++m_failed;
        qWarning("demo store: cannot prepare %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        ++m_failed;
        qWarning("demo store: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    return q;
}

void DemoStore::reportFailure(const QString& what)
{
    ++m_failed;
    qWarning("demo store: %s", qPrintable(what));
}

QJsonArray DemoStore::rows(const QString& sql, const QVariantList& binds)
{
    QJsonArray out;
    QSqlQuery q = exec(sql, binds);
    while (q.next())
        out.append(objectOf(q));
    return out;
}

std::optional<QJsonObject> DemoStore::row(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    if (!q.next())
        return std::nullopt;
    return objectOf(q);
}

QVariant DemoStore::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

qint64 DemoStore::insert(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    if (!q.isActive())
        return -1;
    return q.lastInsertId().toLongLong();
}

int DemoStore::change(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    return q.isActive() ? q.numRowsAffected() : -1;
}

qint64 DemoStore::prepare(const QString& sellerLogin)
{
    createSchema();
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt() == 0)
        seed(sellerLogin);
    // The seed makes the demo seller the first user; its login name may have been changed since.
    return scalar(QStringLiteral("SELECT MIN(id) FROM users")).toLongLong();
}

void DemoStore::createSchema()
{
    const QStringList statements = {
        "CREATE TABLE IF NOT EXISTS users ("
        " id INTEGER PRIMARY KEY, mobile TEXT UNIQUE, login_name TEXT UNIQUE,"
        " password_hash TEXT, real_name TEXT, email TEXT, portrait TEXT,"
        " is_set_pay TEXT NOT NULL DEFAULT '0', bank TEXT NOT NULL DEFAULT '',"
        " wx_openid TEXT UNIQUE, wx_name TEXT, wx_head TEXT, channel_id INTEGER,"
        " invite_code TEXT, created_at INTEGER NOT NULL)",
        // money_cents, a second balance beside the ledger's, is neither read nor written any
        // more; it stays so that data folders of earlier runs keep their schema.
        "CREATE TABLE IF NOT EXISTS merchants ("
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL UNIQUE REFERENCES users(id),"
        " merchant_name TEXT, shop_desc TEXT, shop_logo TEXT, shop_background TEXT,"
        " contact_type INTEGER NOT NULL DEFAULT 0, contact_info TEXT NOT NULL DEFAULT '',"
        " money_cents INTEGER NOT NULL DEFAULT 0, frozen_cents INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS sessions ("
        " token TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id),"
        " device TEXT, expires_at INTEGER NOT NULL, family TEXT)",
        "CREATE TABLE IF NOT EXISTS sms_codes ("
        " mobile TEXT NOT NULL, msg_type TEXT NOT NULL, code TEXT NOT NULL,"
        " expires_at INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY (mobile, msg_type))",
        "CREATE TABLE IF NOT EXISTS messages ("
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, type_id TEXT, type_name TEXT,"
        " content TEXT, add_time TEXT)",
        "CREATE TABLE IF NOT EXISTS customers ("
        " id INTEGER PRIMARY KEY, merchant_id INTEGER NOT NULL, name TEXT, mobile TEXT,"
        " province TEXT, city TEXT, district TEXT, detail_address TEXT)",
        "CREATE TABLE IF NOT EXISTS orders ("
        " id INTEGER PRIMARY KEY, merchant_id INTEGER NOT NULL, customer_id INTEGER,"
        " order_sn TEXT UNIQUE, status INTEGER NOT NULL, pay_status TEXT,"
        " product_name TEXT, product_thumb TEXT, quantity INTEGER NOT NULL DEFAULT 1,"
        " purchase_cents INTEGER NOT NULL, selling_cents INTEGER NOT NULL,"
        " order_time TEXT, logistics_company_id TEXT, logistics_company_name TEXT,"
        " logistics_order TEXT, order_type TEXT NOT NULL DEFAULT '1')",
        "CREATE TABLE IF NOT EXISTS feedback ("
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, feedback_type TEXT, content TEXT,"
        " created_at INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS service_numbers ("
        " id INTEGER PRIMARY KEY, merchant_name TEXT, mobile TEXT)",
        "CREATE TABLE IF NOT EXISTS channels ("
        " id INTEGER PRIMARY KEY, name TEXT UNIQUE, password_hash TEXT, ad_pic TEXT, intro TEXT,"
        " price_ctrl TEXT, tel TEXT)",
    };
    for (const QString& s : statements)
        exec(s);
    // Data folders of earlier runs have sessions without a family: each is its own.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('sessions') WHERE name = 'family'")).toInt() == 0)
        exec(QStringLiteral("ALTER TABLE sessions ADD COLUMN family TEXT"));
    // Every sign-in deletes the sessions whose time is up, every code sent the codes.
    exec(QStringLiteral("CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_at)"));
    exec(QStringLiteral("CREATE INDEX IF NOT EXISTS sms_codes_expiry ON sms_codes (expires_at)"));
}

void DemoStore::seed(const QString& sellerLogin)
{
    transaction();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The seller's password is set at every start by the server; this one is never used.
    QByteArray unusable(24, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(unusable.data()), 6);
    const qint64 userId = insert(
        "INSERT INTO users (mobile, login_name, password_hash, real_name, email, portrait, bank, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {"13800138000", sellerLogin, passwordhash::make(QString::fromLatin1(unusable.toBase64())),
         QStringLiteral("王小明"), "seller@example.com", "head.png",
         QStringLiteral("招商银行 尾号 6688"), now});
    const qint64 merchantId = insert(
        "INSERT INTO merchants (user_id, merchant_name, shop_desc, shop_logo, shop_background,"
        " contact_type, contact_info, frozen_cents) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {userId, QStringLiteral("小明的精品小店"), QStringLiteral("正品保证，七天无理由退换，欢迎选购！"),
         "shop_logo.png", "shop_background.png", 4, "xiaoming_shop", 32000});

    struct Customer { const char* name; const char* mobile; const char* province; const char* city;
                      const char* district; const char* address; };
    const Customer customers[] = {
        {"李娜", "13912345678", "广东省", "深圳市", "南山区", "科技园南路 88 号 3 栋 1201"},
        {"张伟", "13698765432", "浙江省", "杭州市", "西湖区", "文三路 199 号"},
        {"刘芳", "15011112222", "北京市", "北京市", "朝阳区", "建国路 93 号院 6 号楼"},
        {"陈静", "18622223333", "上海市", "上海市", "浦东新区", "世纪大道 100 号"},
        {"杨洋", "17733334444", "四川省", "成都市", "武侯区", "天府大道北段 1700 号"},
        {"赵磊", "13544445555", "湖北省", "武汉市", "洪山区", "珞喻路 1037 号"},
    };
    QList<qint64> customerIds;
    for (const Customer& c : customers)
        customerIds << insert("INSERT INTO customers (merchant_id, name, mobile, province, city, district,"
                              " detail_address) VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {merchantId, QString::fromUtf8(c.name), c.mobile, QString::fromUtf8(c.province),
                               QString::fromUtf8(c.city), QString::fromUtf8(c.district),
                               QString::fromUtf8(c.address)});

    const char* products[] = {"玫瑰精油补水面膜 10 片装", "烟酰胺亮肤精华液 30ml", "氨基酸洁面乳 120g",
                              "防晒隔离霜 SPF50", "玻尿酸保湿爽肤水 200ml", "胶原蛋白口服液 10 支"};
    const int purchase[] = {6050, 12800, 4500, 8800, 7600, 19900};
    const int selling[] = {9900, 19800, 6900, 12800, 11800, 29900};
    const QStringList thumbs = sampleart::productPictures();
    // The first customer has 25 orders so the conversation pages (10, 10, 5); the others a few.
    const int perCustomer[] = {25, 4, 3, 2, 1, 0};
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 30));
    int serial = 0;
    for (int ci = 0; ci < int(customerIds.size()); ++ci) {
        for (int k = 0; k < perCustomer[ci]; ++k, ++serial) {
            const int p = serial % 6;
            const int status = 1 + serial % 5; // every state appears
            const QDateTime when = start.addSecs(qint64(serial) * 7 * 3600 + k * 600);
            insert("INSERT INTO orders (merchant_id, customer_id, order_sn, status, pay_status, product_name,"
                   " product_thumb, quantity, purchase_cents, selling_cents, order_time, logistics_company_id,"
                   " logistics_company_name, logistics_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {merchantId, customerIds[ci], QStringLiteral("MV%1%2").arg(when.toString("yyyyMMdd")).arg(1000 + serial),
                    status, status == 1 || status == 5 ? "0" : "1", QString::fromUtf8(products[p]), thumbs[p],
                    1 + serial % 3, purchase[p], selling[p], when.toString(demo::dateTimeFormat()),
                    status >= 3 && status <= 4 ? QVariant("1") : QVariant(),
                    status >= 3 && status <= 4 ? QVariant(QStringLiteral("顺丰速运")) : QVariant(),
                    status >= 3 && status <= 4 ? QVariant(QStringLiteral("SF10%1").arg(88000 + serial)) : QVariant()});
        }
    }

    // 45 notices: three pages of 20, 20 and 5.
    const char* typeNames[] = {"系统通知", "订单消息", "账户消息", "新品上架", "商品下架"};
    for (int i = 0; i < 45; ++i) {
        const int type = 1 + i % 5;
        const QDateTime when = start.addDays(30).addSecs(-qint64(i) * 5 * 3600);
        const QString content = type == 2 ? QStringLiteral("您有一笔新订单 MV%1 待处理").arg(2000 + i)
                              : type == 3 ? QStringLiteral("账户收入到账 %1.00 元").arg(50 + i)
                              : type == 4 ? QStringLiteral("供应商上架了新商品，快去看看吧")
                              : type == 5 ? QStringLiteral("您代理的一件商品已下架")
                                          : QStringLiteral("欢迎使用 Merivo，第 %1 条通知").arg(45 - i);
        insert("INSERT INTO messages (user_id, type_id, type_name, content, add_time) VALUES (?, ?, ?, ?, ?)",
               {userId, QString::number(type), QString::fromUtf8(typeNames[type - 1]), content,
                when.toString("yyyy-MM-dd HH:mm")});
    }

    insert("INSERT INTO service_numbers (merchant_name, mobile) VALUES (?, ?)",
           {QStringLiteral("客服热线"), "400-820-8820-1"});
    insert("INSERT INTO service_numbers (merchant_name, mobile) VALUES (?, ?)",
           {QStringLiteral("售后服务"), "021-61234567"});
    insert("INSERT INTO service_numbers (merchant_name, mobile) VALUES (?, ?)",
           {QStringLiteral("商务合作"), "13800001111"});

    struct Channel { const char* name; const char* pic; const char* intro; };
    const Channel channels[] = {{"美颜坊", "channel1.png", "专注天然护肤"},
                                {"悦己生活", "channel2.png", "品质生活好物"},
                                {"轻食主义", "channel3.png", "健康轻食代餐"}};
    for (const Channel& ch : channels)
        insert("INSERT INTO channels (name, password_hash, ad_pic, intro, price_ctrl, tel) VALUES (?, ?, ?, ?, ?, ?)",
               {QString::fromUtf8(ch.name), passwordhash::make(QString::fromLatin1(unusable.toHex())), ch.pic,
                QString::fromUtf8(ch.intro), "1", "400-000-0000"});
    commit();
}
