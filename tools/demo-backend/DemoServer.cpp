#include "demo-backend/DemoServer.h"

#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"
#include "demo-backend/PasswordHash.h"
#include "demo-backend/RequestSigning.h"
#include "demo-backend/SampleArt.h"
#include "demo-backend/SmsLog.h"
#include "demo-backend/UploadedPictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr qint64 kSessionLifetimeMs = 7LL * 24 * 3600 * 1000;
// After a refresh the old token still works briefly, for requests already on their way.
constexpr qint64 kRefreshGraceMs = 120 * 1000;
constexpr qint64 kCodeLifetimeMs = 10 * 60 * 1000;
constexpr int kMaxCodeAttempts = 5;
// Longer text has no place in any field of the app's forms.
constexpr qsizetype kMaxFieldBytes = 64 * 1024;
// A request whose body is larger may write for long (hundreds of spec rows, pictures).
constexpr qsizetype kLargeWriteBytes = 32 * 1024;
// How long such a request lets small ones waiting for the write lock go first.
constexpr std::chrono::milliseconds kLargeWriteYield{1000};
// Characters of a login name and of a shop's name.
constexpr qsizetype kLoginName = 30;
constexpr qsizetype kShopName = 40;
constexpr qsizetype kShopDescription = 500;
// Of a shop's QQ, Wangwang or WeChat account given as its contact.
constexpr qsizetype kContactAccount = 50;

const QString kExpired = QStringLiteral("登陆信息已过期,请重新登陆!");
const QString kBadSign = QStringLiteral("签名错误");
const QString kBadRequest = QStringLiteral("请求格式错误");
const QString kCodeBlocked = QStringLiteral("验证码错误次数过多，请一小时后再试");

using demo::nowMs;

using demo::money;

QString statusText(int status)
{
    switch (status) {
    case 1: return QStringLiteral("待付款");
    case 2: return QStringLiteral("待发货");
    case 3: return QStringLiteral("已发货");
    case 4: return QStringLiteral("已完成");
    case 5: return QStringLiteral("已取消");
    default: return QStringLiteral("未知");
    }
}

QString contactTypeName(int type)
{
    switch (type) {
    case 1: return QStringLiteral("QQ");
    case 2: return QStringLiteral("电话号码");
    case 3: return QStringLiteral("旺旺");
    case 4: return QStringLiteral("微信");
    default: return QString();
    }
}

DemoReply json(const QJsonObject& o) { return DemoReply(o); }

// Whether a reply refuses: an HTTP error, or a JSON answer whose "code" or "error" is not 0.
bool refused(const DemoReply& reply)
{
    if (reply.status >= 400)
        return true;
    if (reply.contentType != "application/json")
        return false;
    const QJsonObject o = QJsonDocument::fromJson(reply.body).object();
    return o.value(QStringLiteral("code")).toInt() != 0 || o.value(QStringLiteral("error")).toInt() != 0;
}

bool fieldsFit(const QMap<QString, QString>& fields)
{
    // UTF-8 takes at most three bytes for each UTF-16 unit.
    return std::all_of(fields.cbegin(), fields.cend(), [](const QString& v) {
        return v.size() <= kMaxFieldBytes / 3 || v.toUtf8().size() <= kMaxFieldBytes;
    });
}

// Adds the items to the map; false when a name comes twice.
bool addUnique(QMap<QString, QString>* map, const QList<QPair<QString, QString>>& items)
{
    for (const auto& item : items) {
        if (map->contains(item.first))
            return false;
        map->insert(item.first, item.second);
    }
    return true;
}

// Adds the form's fields to the map; false when one is not UTF-8 text or a name comes twice.
// Only text that came as valid UTF-8 is taken, so a signature checked over the decoded text is
// one over the bytes as sent: no two byte strings decode to the same text.
bool addForm(QMap<QString, QString>* map, const QByteArray& encoded)
{
    QList<QPair<QString, QString>> items;
    return httpform::parseFormEncodedStrict(encoded, &items) && addUnique(map, items);
}

// Why a request that sends more than one part for a field holding one picture is refused;
// nothing when it sends none or one for each.
std::optional<QString> morePicturesThanFields(const DemoServer::ApiRequest& r, const QStringList& fields)
{
    for (const QString& field : fields) {
        const auto sentAs = [&field](const httpform::Part& part) { return part.name == field; };
        if (std::count_if(r.files.cbegin(), r.files.cend(), sentAs) > 1)
            return QStringLiteral("每项只能上传1张图片");
    }
    return std::nullopt;
}

} // namespace

DemoServer::DemoServer(QObject* parent)
    : QObject(parent), m_clock(&demo::nowMs),
      // The counts made in a request live as its writes do.
      m_limits([this] { return now(); },
               {[this](std::function<void()> undo) { m_store.afterRollback(std::move(undo)); },
                [this](std::function<void()> undo) { m_store.afterKeptLost(std::move(undo)); }})
{
    registerActions();
}

DemoServer::~DemoServer()
{
    // Requests in flight finish before the store they use goes.
    m_http.reset();
}

QString DemoServer::endpoint() const { return QStringLiteral("http://127.0.0.1:%1/wsapi.php").arg(m_port); }

QString DemoServer::smsLogPath() const { return QDir(m_dataDir).filePath(QStringLiteral("sms_codes.log")); }

QString DemoServer::attachmentUrl(const QString& file) const
{
    return QStringLiteral("http://127.0.0.1:%1/scm/attached/%2").arg(m_port).arg(file);
}

QString DemoServer::payUrl(const QString& orderSn) const
{
    return QStringLiteral("http://127.0.0.1:%1/pay_order.php?order_sn=%2")
        .arg(m_port)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(orderSn)));
}

QString DemoServer::shopUrl(qint64 merchantId) const
{
    return QStringLiteral("http://127.0.0.1:%1/shop/%2").arg(m_port).arg(merchantId);
}

bool DemoServer::start(const Options& options, QString* error)
{
    m_dataDir = QDir(options.dataDir).absolutePath();
    if (!QDir().mkpath(m_dataDir)) {
        *error = QStringLiteral("cannot create data folder %1").arg(m_dataDir);
        return false;
    }
    // Nothing is written to a folder that cannot be used soundly, so it stays as it was found.
    const QString attached = QDir(m_dataDir).filePath(QStringLiteral("attached"));
    const QString database = QDir(m_dataDir).filePath(QStringLiteral("demo.sqlite"));
    for (const QString& path : {m_dataDir, attached, database}) {
        const int mode = path == database ? R_OK | W_OK : R_OK | W_OK | X_OK;
        if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), mode) != 0) {
            *error = QStringLiteral("%1: may not be read and written").arg(path);
            return false;
        }
    }
    if (!m_store.open(database, error))
        return false;
    QFile::setPermissions(m_dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!sampleart::ensure(attached)) {
        *error = QStringLiteral("%1: the sample pictures cannot be written").arg(attached);
        return false;
    }
    // A statement that fails while the data is prepared stops the start at the step it failed
    // in: the server never runs on data it could not prepare. The whole preparation is one
    // transaction, so a start stopped half-way leaves the folder's data as it found it.
    DemoTransaction preparing(m_store);
    if (!preparing) {
        *error = QStringLiteral("%1: cannot be written").arg(m_store.path());
        return false;
    }
    const quint64 failedBefore = m_store.failedStatements();
    const auto failed = [&] {
        if (m_store.failedStatements() == failedBefore)
            return false;
        *error = QStringLiteral("%1: the data could not be prepared (the statement that failed is logged above)")
                     .arg(m_store.path());
        return true;
    };
    // Of a password no one is told, and never taken as a match: made as real ones are, so checking
    // against it takes as long.
    m_unmatchedHash = passwordhash::make(demo::randomHex(32));
    const qint64 seller = m_store.prepare(QStringLiteral("merivo_demo"));
    m_sellerLogin = m_store.scalar(QStringLiteral("SELECT login_name FROM users WHERE id = ?"), {seller}).toString();
    m_sellerPassword = options.sellerPassword.isEmpty() ? demo::randomHex(4) : options.sellerPassword;
    m_store.exec(QStringLiteral("UPDATE users SET password_hash = ? WHERE id = ?"),
                 {passwordhash::make(m_sellerPassword), seller});
    if (failed())
        return false;
    for (const auto& seeder : std::as_const(m_seeders)) {
        seeder(m_store, seller);
        if (failed())
            return false;
    }
    // After the seeders: the money samples add the column.
    m_sellerPayPassword = options.sellerPayPassword.isEmpty()
        ? QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000u), 6, 10, QLatin1Char('0'))
        : options.sellerPayPassword;
    m_store.exec(QStringLiteral("UPDATE users SET pay_password_hash = ?, is_set_pay = '1' WHERE id = ?"),
                 {passwordhash::make(m_sellerPayPassword), seller});
    if (failed())
        return false;
    if (!preparing.commit()) {
        *error = QStringLiteral("%1: the prepared data could not be written").arg(m_store.path());
        return false;
    }
    UploadedPictures::removeUnnamed(m_store, m_dataDir);

    HttpService::Limits limits;
    limits.idleMs = options.idleTimeoutMs;
    limits.stallMs = options.stallTimeoutMs;
    m_http = std::make_unique<HttpService>(
        limits, [this](const HttpRequest& request) { return route(request); },
        [](int status) {
            const QString msg = status == 431 ? QStringLiteral("请求头过大")
                              : status == 413 ? QStringLiteral("请求内容过大")
                              : status == 503 ? QStringLiteral("服务器繁忙,请稍后再试")
                                              : kBadRequest;
            DemoReply reply = json(failure(Envelope::Both, 1, msg));
            reply.status = status;
            return reply;
        });
    if (!m_http->listen(options.port, error))
        return false;
    m_port = m_http->port();
    return true;
}

DemoReply DemoServer::route(const HttpRequest& request)
{
    const QString path = QString::fromUtf8(request.path);
    if (path == QLatin1String("/wsapi.php"))
        return handleApi(request);
    if (const auto handler = m_paths.constFind(path); handler != m_paths.constEnd())
        return (*handler)(request);
    if (request.method != "GET" && request.method != "HEAD") {
        DemoReply refused;
        refused.status = 405;
        return refused;
    }
    return servePath(path);
}

DemoReply DemoServer::servePath(const QString& path)
{
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]*$"));
    if (path.startsWith(QLatin1String("/scm/attached/"))) {
        // Attachment addresses may carry a doubled slash ("base/" + "/name").
        const QString name = path.mid(14).remove(QRegularExpression(QStringLiteral("^/+")));
        QFile f(QDir(m_dataDir).filePath(QStringLiteral("attached/") + name));
        if (safeName.match(name).hasMatch() && !name.contains(QLatin1String("..")) && f.open(QIODevice::ReadOnly)) {
            DemoReply reply;
            reply.contentType = name.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
            reply.body = f.readAll();
            return reply;
        }
    } else if (path.startsWith(QLatin1String("/shop/"))) {
        bool ok = false;
        const qint64 id = path.mid(6).toLongLong(&ok);
        const auto shop = ok ? m_store.row(QStringLiteral("SELECT merchant_name, shop_desc, shop_logo"
                                                          " FROM merchants WHERE id = ?"), {id})
                             : std::nullopt;
        if (shop) {
            const QString name = shop->value("merchant_name").toString();
            const QString body = QStringLiteral("<img src=\"%1\" width=\"80\"><h1>%2</h1><p>%3</p>")
                .arg(attachmentUrl(shop->value("shop_logo").toString()).toHtmlEscaped(), name.toHtmlEscaped(),
                     shop->value("shop_desc").toString().toHtmlEscaped());
            return DemoReply::page(name, body);
        }
    }
    DemoReply missing;
    missing.status = 404;
    missing.contentType = "text/plain";
    return missing;
}

int DemoServer::forgetSessions()
{
    const int n = m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM sessions")).toInt();
    m_store.exec(QStringLiteral("DELETE FROM sessions"));
    return n;
}

// ---- envelopes ----------------------------------------------------------------------------

QJsonObject DemoServer::ok(const ApiRequest& r, const QJsonValue& data, const QString& msg)
{
    QJsonObject o = failure(r.envelope, 0, msg);
    if (!data.isUndefined())
        o.insert(QStringLiteral("data"), data);
    return o;
}

QJsonObject DemoServer::failure(Envelope envelope, int code, const QString& msg)
{
    QJsonObject o;
    if (envelope != Envelope::Error) {
        o.insert(QStringLiteral("code"), code);
        o.insert(QStringLiteral("msg"), msg);
    }
    if (envelope != Envelope::Code) {
        o.insert(QStringLiteral("error"), code);
        o.insert(QStringLiteral("error_info"), msg);
    }
    return o;
}

// Refusals before an action runs carry both envelopes, so whichever one a screen reads, it
// sees a failure and its text.
DemoReply DemoServer::fail(const Action* action, int code, const QString& msg) const
{
    if (action && action->html)
        return DemoReply::page(msg, QStringLiteral("<h1>%1</h1>").arg(msg.toHtmlEscaped()), 403);
    return json(failure(Envelope::Both, code, msg));
}

// ---- request checking ---------------------------------------------------------------------

DemoReply DemoServer::handleApi(const HttpRequest& request)
{
    ApiRequest r;
    r.isGet = request.method == "GET";
    if (!r.isGet && request.method != "POST")
        return fail(nullptr, 1, kBadRequest);

    QMap<QString, QString> query;
    if (!addForm(&query, request.rawQuery))
        return fail(nullptr, 1, kBadRequest);

    QMap<QString, QString> body;
    const QByteArray mime = request.mimeType();
    if (mime == "application/x-www-form-urlencoded") {
        if (!addForm(&body, request.body))
            return fail(nullptr, 1, kBadRequest);
    } else if (mime == "multipart/form-data") {
        // The transport has kept the body within the upload limit.
        QList<httpform::Part> parts;
        if (!httpform::parseMultipart(request.body, httpform::headerParam(request.header("content-type"), "boundary"),
                                      &parts))
            return fail(nullptr, 1, kBadRequest);
        for (const auto& p : std::as_const(parts)) {
            if (p.isFile()) {
                r.files.append(p);
            } else if (!p.isValidText() || !addUnique(&body, {{p.name, p.text()}})) {
                return fail(nullptr, 1, kBadRequest);
            }
        }
    } else if (!request.body.isEmpty()) {
        return fail(nullptr, 1, kBadRequest);
    }
    if (!fieldsFit(query) || !fieldsFit(body)) {
        DemoReply tooLarge = fail(nullptr, 1, QStringLiteral("字段内容过长"));
        tooLarge.status = 413;
        return tooLarge;
    }

    r.c = query.contains("c") ? query.value("c") : body.value("c");
    r.a = query.contains("a") ? query.value("a") : body.value("a");
    auto it = m_actions.constFind(r.a.isEmpty() ? r.c : r.c + QLatin1Char('\n') + r.a);
    if (it == m_actions.constEnd())
        it = m_actions.constFind(r.c);
    if (it == m_actions.constEnd())
        return fail(nullptr, 1, QStringLiteral("未知的操作"));
    const Action& action = *it;
    r.envelope = action.envelope;

    bool tokenGiven = false;
    if (query.contains("sign")) {
        // Signed and open actions: the signature covers every parameter but itself, whether it
        // travels in the address or in the body.
        if (!(action.forms & (Open | Signed)))
            return fail(&action, 1, kBadSign);
        QMap<QString, QString> params = query;
        const QString sign = params.take("sign");
        if (!addUnique(&params, QList<QPair<QString, QString>>(body.keyValueBegin(), body.keyValueEnd())))
            return fail(&action, 1, kBadRequest);
        const signing::Params list(params.keyValueBegin(), params.keyValueEnd());
        r.token = params.value("token");
        const bool withToken = params.contains("token");
        tokenGiven = withToken;
        const QString expected = withToken ? signing::checkSignString(list, r.token) : signing::signString(list);
        if (sign != expected) {
            // A client with no session wraps its text in "(null)": it needs to sign in again.
            if (!withToken && sign == signing::checkSignString(list, QStringLiteral("(null)")))
                return fail(&action, 403, kExpired);
            return fail(&action, 4001, kBadSign);
        }
        if (!withToken && !(action.forms & Open))
            return fail(&action, 403, kExpired);
        r.fields = params;
        r.fields.remove("c");
        r.fields.remove("a");
        r.fields.remove("token");
    } else if (r.isGet) {
        // Cached queries: no signature; the token in the query names the session.
        if (!(action.forms & (Query | PublicQuery)))
            return fail(&action, 1, kBadRequest);
        r.token = query.value("token");
        tokenGiven = query.contains("token");
        if (!tokenGiven && !(action.forms & PublicQuery))
            return fail(&action, 403, kExpired);
        r.fields = query;
        r.fields.remove("c");
        r.fields.remove("a");
        r.fields.remove("token");
    } else {
        if (!(action.forms & Unsigned))
            return fail(&action, 4001, kBadSign);
        r.token = body.value("token");
        tokenGiven = body.contains("token");
        r.fields = body;
        r.fields.remove("c");
        r.fields.remove("token");
    }
    // The session the token names; false when it names none that is live.
    const auto findSession = [&] {
        r.userId = sessionUser(r.token);
        r.merchantId = r.userId == 0 ? 0
                                     : m_store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"),
                                                      {r.userId}).toLongLong();
        return r.userId != 0;
    };
    if (action.forms & ReadOnly) {
        if (tokenGiven && !findSession())
            return fail(&action, 403, kExpired);
        m_store.refuseWrites(true);
        DemoReply reply = action.handler(r);
        m_store.refuseWrites(false);
        return reply;
    }
    const auto notWritten = [&] {
        return action.html ? fail(&action, 1, demo::writeFailedMessage())
                           : json(failure(action.envelope, 1, demo::writeFailedMessage()));
    };
    Handler write = action.handler;
    if (action.prepare) {
        if (tokenGiven && !findSession())
            return fail(&action, 403, kExpired);
        // Outside the transaction, nothing may be written: the step reads, as a read action does.
        m_store.refuseWrites(true);
        Prepared step = action.prepare(r);
        m_store.refuseWrites(false);
        if (auto* answer = std::get_if<DemoReply>(&step))
            return *answer;
        write = std::get<Handler>(std::move(step));
    }
    // SQLite hands the write lock to whichever waiter polls first, so a small write (a sign-in)
    // among many large ones waited for seconds. Large requests ask for it one at a time, each
    // after the small ones waiting then (for a while): a small one waits behind one large one
    // at most. Taken only here, before the write lock, never while holding it.
    const bool large = request.body.size() > kLargeWriteBytes;
    std::unique_lock<std::mutex> largeTurn;
    if (large) {
        largeTurn = std::unique_lock(m_largeWrites);
        std::unique_lock small(m_smallMutex);
        m_smallAsked.wait_for(small, kLargeWriteYield, [this] { return m_smallWaiting == 0; });
    } else {
        const std::lock_guard small(m_smallMutex);
        ++m_smallWaiting;
    }
    // A writing action reads what decides its writes, its session included, inside its one
    // write transaction: nothing another request commits meanwhile can slip in between. A
    // transaction the action opens itself is a savepoint of this one.
    DemoTransaction tx(m_store);
    if (!large) {
        const std::lock_guard small(m_smallMutex);
        --m_smallWaiting;
        m_smallAsked.notify_all();
    }
    if (!tx)
        return notWritten();
    const qint64 checkedUser = r.userId;
    if (tokenGiven && (!findSession() || (action.prepare && r.userId != checkedUser)))
        return fail(&action, 403, kExpired);
    // The action's writes are a savepoint that a refusal takes back whole, so no action undoes
    // by hand what it wrote before it refused; only what it counted (DemoStore::keptChange)
    // stands.
    DemoTransaction written(m_store);
    if (!written)
        return notWritten();
    DemoReply reply = write(r);
    if (!(refused(reply) ? written.rollback() : written.commit()) || !tx.commit())
        return notWritten();
    return reply;
}

void DemoServer::registerActions()
{
    auto add = [this](const QString& key, unsigned forms, Envelope env,
                      DemoReply (DemoServer::*fn)(ApiRequest&), bool html = false) {
        m_actions.insert(key, Action{forms, env, html, [this, fn](ApiRequest& r) { return (this->*fn)(r); }, {}});
    };
    auto prepared = [this](const QString& key, unsigned forms, Envelope env, Prepared (DemoServer::*fn)(ApiRequest&)) {
        addPreparedAction(key, forms, env, [this, fn](ApiRequest& r) { return (this->*fn)(r); });
    };
    addSeeder([](DemoStore& store, qint64) {
        // Data folders of earlier runs deleted a code once taken.
        if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('sms_codes') WHERE name = 'spent'"))
                .toInt() == 0)
            store.exec(QStringLiteral("ALTER TABLE sms_codes ADD COLUMN spent INTEGER NOT NULL DEFAULT 0"));
        // A user's password ("password_hash", "pay_password_hash") as it was before its last change.
        store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS password_changes (user_id INTEGER NOT NULL,"
                                  " secret TEXT NOT NULL, previous_hash TEXT NOT NULL, changed_at INTEGER NOT NULL,"
                                  " PRIMARY KEY (user_id, secret))"));
    });
    prepared("login", Open, Envelope::Code, &DemoServer::login);
    prepared("register", Open, Envelope::Both, &DemoServer::registerUser);
    prepared("repass", Open | Signed, Envelope::Code, &DemoServer::repass);
    add("msg", Open | Signed, Envelope::Code, &DemoServer::msg);
    add("checkmobile", Open | ReadOnly, Envelope::Code, &DemoServer::checkmobile);
    add("refreshtoken", Signed, Envelope::Code, &DemoServer::refreshtoken);
    add("logout", Signed, Envelope::Code, &DemoServer::logout);
    add("userinfo", Signed | ReadOnly, Envelope::Code, &DemoServer::userinfo);
    add("merchantinfo", Signed | ReadOnly, Envelope::Code, &DemoServer::merchantinfo);
    add("contents", Signed | ReadOnly, Envelope::Code, &DemoServer::contents);
    add("feedback", Signed, Envelope::Code, &DemoServer::feedback);
    add("customer", Signed | ReadOnly, Envelope::Code, &DemoServer::customer);
    prepared("useredit", Signed, Envelope::Both, &DemoServer::useredit);
    prepared("merchantedit", Signed, Envelope::Code, &DemoServer::merchantedit);
    add("channels", PublicQuery | ReadOnly, Envelope::Error, &DemoServer::channels);
    add("weixincheck", Unsigned | ReadOnly, Envelope::Code, &DemoServer::weixincheck);
    add("orderhistory", Signed | ReadOnly, Envelope::Code, &DemoServer::orderhistory, true);
    registerGoodsActions(*this);
    registerCustomerActions(*this);
    // The finance samples add this month's orders; the order samples then give every order its
    // state text and lines, so the finance seeder runs first.
    registerFinanceActions(*this);
    registerOrderActions(*this);
    registerOrderingActions(*this);
    // After the orders: its sample orders need their columns.
    registerPaymentActions(*this);
}

void DemoServer::addAction(const QString& key, unsigned forms, Envelope envelope, Handler handler, bool html)
{
    if (!handler)
        throw std::invalid_argument("demo back-end: action without a handler: " + key.toStdString());
    m_actions.insert(key, Action{forms, envelope, html, std::move(handler), {}});
}

void DemoServer::addPreparedAction(const QString& key, unsigned forms, Envelope envelope, Preparer prepare)
{
    // A read action runs its handler whole on a connection that refuses writes; this one has
    // none, only a step and what the step hands on to run in a write.
    if (!prepare || (forms & ReadOnly))
        throw std::invalid_argument("demo back-end: an action with a step before its write cannot read only: " +
                                    key.toStdString());
    m_actions.insert(key, Action{forms, envelope, false, {}, std::move(prepare)});
}

DemoServer::Preparer DemoServer::actionPreparer(const QString& key) const
{
    const Action action = m_actions.value(key);
    if (action.prepare || !action.handler)
        return action.prepare;
    return [handler = action.handler](ApiRequest&) { return Prepared(handler); };
}

// ---- sessions and codes -------------------------------------------------------------------

QString DemoServer::newSession(qint64 userId, const QString& device, const QString& family)
{
    const QString token = demo::randomHex(16);
    m_store.exec(QStringLiteral("DELETE FROM sessions WHERE expires_at <= ?"), {now()});
    // The tokens a session is refreshed into share its family, so a sign-out ends them all.
    if (m_store.change(QStringLiteral("INSERT INTO sessions (token, user_id, device, expires_at, family)"
                                      " VALUES (?, ?, ?, ?, ?)"),
                       {token, userId, device, now() + kSessionLifetimeMs, family.isEmpty() ? token : family}) != 1)
        return QString();
    return token;
}

qint64 DemoServer::sessionUser(const QString& token)
{
    if (token.isEmpty())
        return 0;
    return m_store.scalar(QStringLiteral("SELECT user_id FROM sessions WHERE token = ? AND expires_at > ?"),
                          {token, now()}).toLongLong();
}

QJsonObject DemoServer::sessionData(qint64 userId, const QString& token)
{
    const auto u = m_store.row(QStringLiteral(
        "SELECT u.id AS user_id, m.id AS merchant_id, u.mobile, COALESCE(u.login_name, u.mobile) AS username,"
        " u.real_name, u.portrait FROM users u LEFT JOIN merchants m ON m.user_id = u.id WHERE u.id = ?"),
        {userId});
    QJsonObject data = u.value_or(QJsonObject());
    const QString portrait = data.take("portrait").toString();
    data.insert("agent_member_id", data.value("user_id"));
    data.insert("photo", portrait.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(attachmentUrl(portrait)));
    data.insert("token", token);
    return data;
}

AttemptLimits::Of DemoServer::codesOf(const QString& mobile)
{
    return m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE mobile = ?"), {mobile}).toInt() > 0
        ? AttemptLimits::Of::User
        : AttemptLimits::Of::Anyone;
}

std::optional<QString> DemoServer::sendCode(const QString& mobile, const QString& msgType)
{
    const QString limitKey = mobile + QLatin1Char('/') + msgType;
    // A send counted here is taken back with the request's writes: a code not stored, or not
    // committed, never goes out and does not hold the number's next request back.
    switch (m_limits.mayCodeBeSent(limitKey, codesOf(mobile))) {
    case AttemptLimits::Send::Ok: break;
    case AttemptLimits::Send::TooSoon: return QStringLiteral("验证码已发送，请60秒后再获取");
    case AttemptLimits::Send::TooMany: return QStringLiteral("验证码获取次数过多，请一小时后再试");
    case AttemptLimits::Send::Blocked: return kCodeBlocked;
    case AttemptLimits::Send::Busy: return demo::busyMessage();
    }
    const QString code = QString::asprintf("%06u", QRandomGenerator::system()->bounded(1000000u));
    // Codes whose time is up, spent or not, can serve no one any more.
    m_store.exec(QStringLiteral("DELETE FROM sms_codes WHERE expires_at <= ?"), {now()});
    // A code that was not stored could never be taken: nothing is sent.
    if (m_store.change(QStringLiteral("INSERT OR REPLACE INTO sms_codes (mobile, msg_type, code, expires_at, attempts)"
                                      " VALUES (?, ?, ?, ?, 0)"),
                       {mobile, msgType, code, now() + kCodeLifetimeMs}) != 1)
        return demo::writeFailedMessage();
    // It goes out once it is committed: a code the store lost (the request's commit failed)
    // would only be refused when typed.
    m_store.afterCommit([this, mobile, msgType, code] {
        const QString line = QStringLiteral("SMS code for %1 (type %2): %3").arg(mobile, msgType, code);
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        appendToSmsLog(smsLogPath(), QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line);
        emit smsSent(mobile, msgType, code);
    });
    return std::nullopt;
}

std::optional<QString> DemoServer::takeCode(const QString& mobile, const QString& msgType, const QString& code)
{
    const QString limitKey = mobile + QLatin1Char('/') + msgType;
    if (m_limits.codesBlockedFor(limitKey) > 0)
        return kCodeBlocked;
    const QString wrong = QStringLiteral("验证码错误或已过期");
    const auto row = m_store.row(QStringLiteral("SELECT code, expires_at, attempts, spent FROM sms_codes"
                                                " WHERE mobile = ? AND msg_type = ?"), {mobile, msgType});
    // Only a guess at a live code counts. Where the number has no code of this purpose, or its
    // code's time is up or it is spent, there is nothing to guess: counting there would let
    // anyone who knows a number shut its codes without one ever being sent.
    if (!row || row->value("expires_at").toString().toLongLong() <= now())
        return wrong;
    const bool right = !code.isEmpty() && row->value("code").toString() == code;
    // A code sent and taken is no guess: the same request sent again (the app keeps the code in
    // its form) is told so, and nothing counts.
    if (row->value("spent").toString() != QLatin1String("0"))
        return right ? QStringLiteral("验证码已使用，请重新获取") : wrong;
    if (!right) {
        // Counted across codes too, so asking a fresh code does not buy fresh guesses. A number
        // there is no room to count (made up, its count forgotten at a restart) is told so.
        const bool counted = m_limits.codeGuessFailed(limitKey, codesOf(mobile));
        // A wrong guess uses up the code after a few tries, so six digits cannot be walked, even
        // where the number is not counted. The counts stand though the request is refused; when
        // this one cannot be written, the request fails whole and neither stands.
        const bool last = row->value("attempts").toString().toInt() + 1 >= kMaxCodeAttempts;
        const QString count = last ? QStringLiteral("DELETE FROM sms_codes WHERE mobile = ? AND msg_type = ?")
                                   : QStringLiteral("UPDATE sms_codes SET attempts = attempts + 1"
                                                    " WHERE mobile = ? AND msg_type = ?");
        if (m_store.keptChange(count, {mobile, msgType}) != 1)
            return demo::writeFailedMessage();
        return counted ? wrong : demo::busyMessage();
    }
    // Kept, marked spent, until its time is up, so that one code cannot serve twice and is
    // still known for what it is.
    if (m_store.change(QStringLiteral("UPDATE sms_codes SET spent = 1 WHERE mobile = ? AND msg_type = ? AND spent = 0"),
                       {mobile, msgType}) != 1)
        return demo::writeFailedMessage();
    return std::nullopt;
}

bool DemoServer::codeWouldBeTaken(const QString& mobile, const QString& msgType, const QString& code)
{
    if (code.isEmpty() || m_limits.codesBlockedFor(mobile + QLatin1Char('/') + msgType) > 0)
        return false;
    return m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM sms_codes WHERE mobile = ? AND msg_type = ?"
                                         " AND code = ? AND spent = 0 AND expires_at > ?"),
                          {mobile, msgType, code, now()}).toInt() == 1;
}

std::optional<QString> DemoServer::takeHashedCode(const QString& mobile, const QString& msgType, const QString& code,
                                                  const QString& hash)
{
    if (const auto refused = takeCode(mobile, msgType, code))
        return refused;
    if (hash.isEmpty())
        return QStringLiteral("验证码已更新，请重新提交");
    return std::nullopt;
}

// ---- passwords ----------------------------------------------------------------------------

namespace {
QString secretColumn(DemoServer::Secret secret)
{
    return secret == DemoServer::Secret::Pay ? QStringLiteral("pay_password_hash") : QStringLiteral("password_hash");
}
} // namespace

DemoServer::PasswordTry DemoServer::tryPassword(Secret secret, qint64 userId, const QString& account,
                                                const QString& typed)
{
    PasswordTry t;
    // The password and the one a change replaced, read together.
    const auto stored = userId == 0 ? std::nullopt
        : m_store.row(QStringLiteral("SELECT u.%1 AS hash, c.previous_hash FROM users u"
                                     " LEFT JOIN password_changes c ON c.user_id = u.id AND c.secret = ?"
                                     " WHERE u.id = ?").arg(secretColumn(secret)), {secretColumn(secret), userId});
    t.hash = stored ? stored->value("hash").toString() : QString();
    if (secret == Secret::Pay && t.hash.isEmpty()) {
        t.outcome = PasswordTry::Unset;
        return t;
    }
    // Counts of an account are as many as the users; a name no one has is anyone's to make up.
    AttemptLimits::PasswordAttempt attempt =
        m_limits.beginPasswordAttempt(account, userId != 0 ? AttemptLimits::Of::User : AttemptLimits::Of::Anyone);
    if (attempt.busy()) {
        t.outcome = PasswordTry::Busy;
        return t;
    }
    if ((t.lockedMs = attempt.lockedFor()) > 0) {
        t.outcome = PasswordTry::Locked;
        return t;
    }
    // Where there is no hash to check (a name no one has, a password never replaced), the one
    // nothing matches stands in for it: every wrong try costs the same two derivations, so the
    // answer's time does not tell which names exist.
    const QString previous = stored ? stored->value("previous_hash").toString() : QString();
    if (passwordhash::verify(typed, t.hash.isEmpty() ? m_unmatchedHash : t.hash) && !t.hash.isEmpty()) {
        attempt.succeeded();
        t.outcome = PasswordTry::Right;
    } else if (passwordhash::verify(typed, previous.isEmpty() ? m_unmatchedHash : previous) && !previous.isEmpty()) {
        // Whenever it comes (sent before the change was answered, or a retry long after), the
        // password just replaced is known, not guessed.
        attempt.uncounted();
        t.outcome = PasswordTry::Replaced;
    }
    return t;
}

bool DemoServer::passwordStill(Secret secret, qint64 userId, const QString& hash)
{
    return !hash.isEmpty() &&
           m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ? AND %1 = ?").arg(secretColumn(secret)),
                          {userId, hash}).toInt() == 1;
}

int DemoServer::replacePassword(Secret secret, qint64 userId, const QString& hash, const QString& expected)
{
    const QString column = secretColumn(secret);
    const QVariant current = m_store.scalar(QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(column), {userId});
    if (!expected.isEmpty() && current.toString() != expected)
        return 0;
    DemoTransaction tx(m_store);
    const QString setPay = secret == Secret::Pay ? QStringLiteral(", is_set_pay = '1'") : QString();
    const int changed = m_store.change(QStringLiteral("UPDATE users SET %1 = ?%2 WHERE id = ?").arg(column, setPay),
                                       {hash, userId});
    if (changed != 1)
        return changed;
    if (!current.toString().isEmpty() &&
        m_store.change(QStringLiteral("INSERT OR REPLACE INTO password_changes (user_id, secret, previous_hash, changed_at)"
                                      " VALUES (?, ?, ?, ?)"), {userId, column, current, now()}) != 1)
        return -1;
    return tx.commit() ? 1 : -1;
}

// ---- account actions ----------------------------------------------------------------------

namespace {
QString lockedMessage(qint64 lockedMs)
{
    return QStringLiteral("密码错误次数过多，请%1分钟后再试").arg((lockedMs + 59999) / 60000);
}
// A request that brought the password the last change replaced.
QString replacedMessage() { return QStringLiteral("密码已修改，请使用新密码"); }
// Wrong login passwords are counted per account, however they are typed: signing in by either
// name, or as the old password of a change.
QString signInAccount(qint64 userId) { return QStringLiteral("user:%1").arg(userId); }
} // namespace

DemoServer::Prepared DemoServer::login(ApiRequest& r)
{
    const auto signIn = [this](ApiRequest& r, qint64 userId) {
        const QString token = newSession(userId, r.field("device"));
        if (token.isEmpty())
            return json(refuse(r, demo::writeFailedMessage()));
        return json(ok(r, sessionData(userId, token), QStringLiteral("登录成功")));
    };
    if (r.has("wxopenid")) {
        return Handler([this, signIn](ApiRequest& r) {
            const qint64 userId = m_store.scalar(QStringLiteral("SELECT id FROM users WHERE wx_openid = ?"),
                                                 {r.field("wxopenid")}).toLongLong();
            if (r.field("wxopenid").isEmpty() || userId == 0)
                return json(refuse(r, QStringLiteral("该微信账号尚未注册")));
            return signIn(r, userId);
        });
    }
    const QString name = r.field("username");
    const qint64 userId = name.isEmpty() ? 0
        : m_store.scalar(QStringLiteral("SELECT id FROM users WHERE login_name = ? OR mobile = ?"
                                        " ORDER BY (login_name = ?) DESC LIMIT 1"), {name, name, name}).toLongLong();
    // One count per account whichever name it is signed in by; unknown names count too, so the
    // answer does not tell which names exist.
    const QString account = userId != 0 ? signInAccount(userId) : QStringLiteral("name:") + name;
    const PasswordTry tried = tryPassword(Secret::Login, userId, account, r.field("password"));
    if (tried.outcome == PasswordTry::Locked)
        return json(refuse(r, lockedMessage(tried.lockedMs)));
    if (tried.outcome == PasswordTry::Busy)
        return json(refuse(r, demo::busyMessage()));
    if (tried.outcome == PasswordTry::Replaced)
        return json(refuse(r, replacedMessage()));
    if (tried.outcome != PasswordTry::Right)
        return json(refuse(r, QStringLiteral("用户名或密码错误")));
    return Handler([this, signIn, userId, hash = tried.hash](ApiRequest& r) {
        // A password reset meanwhile ended every session: none is opened on the old password.
        if (!passwordStill(Secret::Login, userId, hash))
            return json(refuse(r, replacedMessage()));
        return signIn(r, userId);
    });
}

DemoServer::Prepared DemoServer::registerUser(ApiRequest& r)
{
    if (r.has("wxopenid")) {
        // The WeChat name becomes the real name and, with "的小店", the shop's name.
        if (const auto refused = fieldrules::nameRefusal(r.field("wxname"), QStringLiteral("微信昵称"),
                                                         fieldrules::kPersonName))
            return json(refuse(r, *refused));
        return Handler([this](ApiRequest& r) {
            const QString openid = r.field("wxopenid");
            qint64 channel = 0;
            if (r.has("channels_id"))
                channel = m_store.scalar(QStringLiteral("SELECT id FROM channels WHERE id = ?"), {r.field("channels_id")})
                              .toLongLong();
            if (openid.isEmpty() || channel == 0)
                return json(refuse(r, QStringLiteral("请选择渠道")));
            if (m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE wx_openid = ?"), {openid}).toInt() > 0)
                return json(refuse(r, QStringLiteral("该微信账号已注册")));
            const qint64 userId = m_store.insert(QStringLiteral("INSERT INTO users (wx_openid, wx_name, wx_head, real_name,"
                                                                " channel_id, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                                                 {openid, r.field("wxname"), r.field("wxheadimage"), r.field("wxname"),
                                                  channel, nowMs()});
            return openAccount(r, userId, QStringLiteral("%1的小店").arg(r.field("wxname")));
        });
    }
    const QString mobile = r.field("username");
    const QString password = r.field("password");
    if (!fieldrules::isMobile(mobile))
        return json(refuse(r, QStringLiteral("手机号格式错误")));
    if (password.isEmpty())
        return json(refuse(r, QStringLiteral("请输入密码")));
    const QString hash =
        codeWouldBeTaken(mobile, QStringLiteral("1"), r.field("sms_code")) ? passwordhash::make(password) : QString();
    return Handler([this, hash](ApiRequest& r) {
        const QString mobile = r.field("username");
        const auto taken = [this, &mobile] {
            return m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE mobile = ? OR login_name = ?"),
                                  {mobile, mobile}).toInt() > 0;
        };
        if (taken())
            return json(refuse(r, QStringLiteral("该手机号已注册")));
        if (const auto refused = takeHashedCode(mobile, QStringLiteral("1"), r.field("sms_code"), hash))
            return json(refuse(r, *refused));
        const qint64 userId = m_store.insert(QStringLiteral("INSERT INTO users (mobile, password_hash, invite_code,"
                                                            " created_at) VALUES (?, ?, ?, ?)"),
                                             {mobile, hash, r.field("code"), nowMs()});
        return openAccount(r, userId, QStringLiteral("%1的小店").arg(mobile.right(4)));
    });
}

// Opens the shop and the first session of the user just stored: an account that cannot sign in
// is not made (the refusal takes the user back).
DemoReply DemoServer::openAccount(ApiRequest& r, qint64 userId, const QString& shopName)
{
    QString token;
    if (userId <= 0 ||
        m_store.insert(QStringLiteral("INSERT INTO merchants (user_id, merchant_name) VALUES (?, ?)"),
                       {userId, shopName}) <= 0 ||
        (token = newSession(userId, r.field("device"))).isEmpty())
        return json(refuse(r, QStringLiteral("注册失败")));
    return json(ok(r, sessionData(userId, token), QStringLiteral("注册成功")));
}

DemoServer::Prepared DemoServer::repass(ApiRequest& r)
{
    const QString mobile = r.field("login_name");
    const QString password = r.field("new_password");
    const auto userOf = [this](const QString& mobile) {
        return m_store.scalar(QStringLiteral("SELECT id FROM users WHERE mobile = ?"), {mobile}).toLongLong();
    };
    if (userOf(mobile) == 0)
        return json(refuse(r, QStringLiteral("该手机号未注册")));
    if (password.isEmpty())
        return json(refuse(r, QStringLiteral("请输入新密码")));
    const QString hash =
        codeWouldBeTaken(mobile, QStringLiteral("2"), r.field("sms_code")) ? passwordhash::make(password) : QString();
    return Handler([this, hash, userOf](ApiRequest& r) {
        const QString mobile = r.field("login_name");
        const qint64 userId = userOf(mobile);
        if (userId == 0)
            return json(refuse(r, QStringLiteral("该手机号未注册")));
        if (const auto refused = takeHashedCode(mobile, QStringLiteral("2"), r.field("sms_code"), hash))
            return json(refuse(r, *refused));
        // A new password ends the sessions opened with the old one.
        if (replacePassword(Secret::Login, userId, hash) != 1 ||
            m_store.change(QStringLiteral("DELETE FROM sessions WHERE user_id = ?"), {userId}) < 0)
            return json(refuse(r, demo::writeFailedMessage()));
        // The code proved the phone: wrong passwords tried before do not lock out the new one.
        m_store.afterCommit([this, userId] { m_limits.passwordReset(signInAccount(userId)); });
        return json(ok(r, QJsonValue(), QStringLiteral("重置成功")));
    });
}

DemoReply DemoServer::msg(ApiRequest& r)
{
    const QString mobile = r.field("mobile");
    const QString type = r.field("msg_type").isEmpty() ? QStringLiteral("1") : r.field("msg_type");
    if (!fieldrules::isMobile(mobile))
        return json(refuse(r, QStringLiteral("手机号格式错误")));
    // Only what the app asks codes for: nothing is counted or stored for any other.
    if (!m_codeTypes.contains(type))
        return json(refuse(r, QStringLiteral("验证码类型错误")));
    const bool known = m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE mobile = ?"), {mobile}).toInt() > 0;
    if (type == QLatin1String("1") && known)
        return json(refuse(r, QStringLiteral("该手机号已注册")));
    if (type == QLatin1String("2") && !known)
        return json(refuse(r, QStringLiteral("该手机号未注册")));
    if (const auto refused = sendCode(mobile, type))
        return json(refuse(r, *refused));
    // The code goes by text message only, never in the reply.
    return json(ok(r, QJsonObject(), QStringLiteral("验证码已发送")));
}

DemoReply DemoServer::checkmobile(ApiRequest& r)
{
    const QString mobile = r.field("mobile");
    if (!fieldrules::isMobile(mobile))
        return json(refuse(r, QStringLiteral("手机号格式错误")));
    if (m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE mobile = ? OR login_name = ?"),
                       {mobile, mobile}).toInt() > 0)
        return json(refuse(r, QStringLiteral("该手机号已注册")));
    return json(ok(r));
}

DemoReply DemoServer::refreshtoken(ApiRequest& r)
{
    // The old token's end and the new one are one write, made only while the old one is live in
    // it: a sign-out or a password reset that wrote first leaves nothing to renew.
    const auto old = m_store.row(QStringLiteral("SELECT device, COALESCE(family, token) AS family FROM sessions"
                                                " WHERE token = ? AND expires_at > ?"), {r.token, now()});
    if (!old)
        return fail(nullptr, 403, kExpired);
    const int ended = m_store.change(QStringLiteral("UPDATE sessions SET expires_at = MIN(expires_at, ?)"
                                                    " WHERE token = ? AND expires_at > ?"),
                                     {now() + kRefreshGraceMs, r.token, now()});
    if (ended == 0)
        return fail(nullptr, 403, kExpired);
    const QString token = ended == 1 ? newSession(r.userId, old->value("device").toString(),
                                                  old->value("family").toString())
                                     : QString();
    if (token.isEmpty())
        return json(refuse(r, demo::writeFailedMessage()));
    return json(ok(r, QJsonObject{{"token", token}}));
}

DemoReply DemoServer::logout(ApiRequest& r)
{
    // Every token of the session goes, the one it was refreshed from included.
    if (m_store.change(QStringLiteral("DELETE FROM sessions WHERE COALESCE(family, token) ="
                                      " (SELECT COALESCE(family, token) FROM sessions WHERE token = ?)"), {r.token}) < 0)
        return json(refuse(r, demo::writeFailedMessage()));
    return json(ok(r, QJsonValue(), QStringLiteral("已退出")));
}

DemoReply DemoServer::userinfo(ApiRequest& r)
{
    auto u = m_store.row(QStringLiteral(
        "SELECT login_name AS user_name, email, mobile, real_name, is_set_pay, bank, portrait"
        " FROM users WHERE id = ?"), {r.userId});
    if (!u)
        return json(refuse(r, QStringLiteral("用户不存在")));
    const QString portrait = u->take("portrait").toString();
    if (!portrait.isEmpty())
        u->insert("portrait", attachmentUrl(portrait));
    return json(ok(r, *u));
}

DemoReply DemoServer::merchantinfo(ApiRequest& r)
{
    auto m = m_store.row(QStringLiteral(
        "SELECT id AS merchant_id, merchant_name, shop_desc, shop_logo, shop_background, contact_type, contact_info"
        " FROM merchants WHERE id = ?"), {r.merchantId});
    if (!m)
        return json(refuse(r, QStringLiteral("店铺不存在")));
    QJsonObject d = *m;
    for (const char* key : {"shop_logo", "shop_background"}) {
        const QString file = d.value(key).toString();
        d.insert(key, file.isEmpty() ? QString() : attachmentUrl(file));
    }
    d.insert("contactinfo_type", contactTypeName(d.take("contact_type").toString().toInt()));
    d.insert("contactinfo", d.take("contact_info"));
    d.insert("url", shopUrl(r.merchantId));
    return json(ok(r, d));
}

DemoReply DemoServer::contents(ApiRequest& r)
{
    const auto page = demo::page(r.field("page_num"), r.field("page_size"));
    if (!page)
        return json(refuse(r, demo::badPageMessage()));
    const QJsonArray rows = m_store.rows(QStringLiteral(
        "SELECT id, content, type_id, add_time, type_name FROM messages WHERE user_id = ?"
        " ORDER BY add_time DESC, id LIMIT ? OFFSET ?"), {r.userId, page->size, page->offset});
    const QString num = m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE user_id = ?"), {r.userId}).toString();
    return json(ok(r, QJsonObject{{"data", rows}, {"num", num}}));
}

namespace {

// What one seller's feedback may keep: a note far longer than a screen of the app's text view,
// and many a day, yet a day's worth stays a few megabytes.
constexpr qsizetype kFeedbackCharacters = 2000;
constexpr int kFeedbacksADay = 500;

} // namespace

DemoReply DemoServer::feedback(ApiRequest& r)
{
    const QString content = r.field("content");
    if (content.isEmpty())
        return json(refuse(r, QStringLiteral("请填写反馈内容")));
    if (fieldrules::characters(content) > kFeedbackCharacters)
        return json(refuse(r, QStringLiteral("反馈内容不能超过%1字").arg(kFeedbackCharacters)));
    static const QRegularExpression type(QStringLiteral("\\A[0-9]{1,2}\\z"));
    if (!type.match(r.field("feedback_type")).hasMatch())
        return json(refuse(r, QStringLiteral("反馈类型无效")));
    // Counted inside the write, so feedback sent at once cannot pass the day's count together.
    const qint64 now = this->now();
    const qint64 dayStart = QDateTime::fromMSecsSinceEpoch(now).date().startOfDay().toMSecsSinceEpoch();
    if (m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM feedback WHERE user_id = ? AND created_at >= ?"),
                       {r.userId, dayStart}).toInt() >= kFeedbacksADay)
        return json(refuse(r, QStringLiteral("今天已提交%1条反馈,请明天再提交").arg(kFeedbacksADay)));
    if (m_store.insert(QStringLiteral("INSERT INTO feedback (user_id, feedback_type, content, created_at) VALUES (?, ?, ?, ?)"),
                       {r.userId, r.field("feedback_type"), content, now}) <= 0)
        return json(refuse(r, demo::writeFailedMessage()));
    return json(ok(r, QJsonValue(), QStringLiteral("提交成功")));
}

DemoReply DemoServer::customer(ApiRequest& r)
{
    return json(ok(r, m_store.rows(QStringLiteral("SELECT merchant_name, mobile FROM service_numbers ORDER BY id"))));
}

DemoServer::Prepared DemoServer::useredit(ApiRequest& r)
{
    if (!r.files.isEmpty())
        return editPicture(r);
    if (r.has("login_name") || !r.has("newpassword"))
        return Handler([this](ApiRequest& r) { return editProfile(r); });
    // The old password is tried as a sign-in is, and the new one hashed, before the write.
    const PasswordTry tried =
        tryPassword(Secret::Login, r.userId, signInAccount(r.userId), r.field("password"));
    if (tried.outcome == PasswordTry::Locked)
        return json(refuse(r, lockedMessage(tried.lockedMs)));
    if (tried.outcome == PasswordTry::Replaced)
        return json(refuse(r, replacedMessage()));
    if (tried.outcome != PasswordTry::Right)
        return json(refuse(r, QStringLiteral("原密码错误")));
    if (r.field("newpassword").isEmpty())
        return json(refuse(r, QStringLiteral("新密码不能为空")));
    return Handler([this, stored = tried.hash, replacement = passwordhash::make(r.field("newpassword"))](ApiRequest& r) {
        // Other devices signed in with the old password are signed out; this one stays. The new
        // one replaces only the password it was checked against: of two changes at once from
        // the same old password, the second finds it gone.
        const int replaced = replacePassword(Secret::Login, r.userId, replacement, stored);
        if (replaced == 0)
            return json(refuse(r, replacedMessage()));
        if (replaced != 1 || m_store.change(QStringLiteral("DELETE FROM sessions WHERE user_id = ? AND token <> ?"),
                                            {r.userId, r.token}) < 0)
            return json(refuse(r, demo::writeFailedMessage()));
        return json(ok(r, QJsonValue(), QStringLiteral("修改成功")));
    });
}

DemoServer::Prepared DemoServer::editPicture(ApiRequest& r)
{
    // The head picture ("portrait") or the shop background: the first part sent for either, one
    // part each.
    const auto isPicture = [](const httpform::Part& part) {
        return part.name == QLatin1String("portrait") || part.name == QLatin1String("background");
    };
    const auto first = std::find_if(r.files.cbegin(), r.files.cend(), isPicture);
    if (first == r.files.cend())
        return json(refuse(r, QStringLiteral("没有图片")));
    if (const auto refused = morePicturesThanFields(r, {QStringLiteral("portrait"), QStringLiteral("background")}))
        return json(refuse(r, *refused));
    const bool portrait = first->name == QLatin1String("portrait");
    const auto pictures = UploadedPictures::create(m_dataDir);
    const auto stored = pictures->store({&*first}, portrait ? QStringLiteral("portrait") : QStringLiteral("background"));
    if (!stored)
        return json(refuse(r, QStringLiteral("图片格式错误")));
    return Handler([this, pictures, portrait, file = stored->first()](ApiRequest& r) {
        const QString replaced =
            portrait ? m_store.scalar(QStringLiteral("SELECT portrait FROM users WHERE id = ?"), {r.userId}).toString()
                     : m_store.scalar(QStringLiteral("SELECT shop_background FROM merchants WHERE id = ?"),
                                      {r.merchantId}).toString();
        const qint64 changed =
            portrait ? m_store.change(QStringLiteral("UPDATE users SET portrait = ? WHERE id = ?"), {file, r.userId})
                     : m_store.change(QStringLiteral("UPDATE merchants SET shop_background = ? WHERE id = ?"),
                                      {file, r.merchantId});
        if (changed != 1)
            return json(refuse(r, demo::writeFailedMessage()));
        pictures->keepOnCommit(m_store);
        UploadedPictures::removeOnCommit(m_store, m_dataDir, replaced);
        return json(ok(r, QJsonObject{{"url", attachmentUrl(file)}}, QStringLiteral("上传成功")));
    });
}

DemoReply DemoServer::editProfile(ApiRequest& r)
{
    bool written = false;
    if (r.has("login_name")) {
        const QString name = r.field("login_name");
        if (name.trimmed().size() < 2)
            return json(refuse(r, QStringLiteral("登陆名过短")));
        // Signing in compares the name as typed: one stored with a space around it could only be
        // typed so, and one trimmed here would not be the one the seller typed.
        if (name != name.trimmed())
            return json(refuse(r, QStringLiteral("登陆名不能以空格开头或结尾")));
        if (const auto refused = fieldrules::nameRefusal(name, QStringLiteral("登陆名"), kLoginName))
            return json(refuse(r, *refused));
        // A name that is a mobile number would sign in, and be told registered, as that number's
        // owner: it may only be the seller's own.
        if (fieldrules::isMobile(name) &&
            name != m_store.scalar(QStringLiteral("SELECT mobile FROM users WHERE id = ?"), {r.userId}).toString())
            return json(refuse(r, QStringLiteral("不能用他人的手机号作登陆名")));
        // Checked in the write that takes it, so a registration or another seller at the same
        // moment cannot take the same name.
        DemoTransaction tx(m_store);
        if (tx && m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE (login_name = ? OR mobile = ?)"
                                                " AND id <> ?"), {name, name, r.userId}).toInt() > 0)
            return json(refuse(r, QStringLiteral("该登陆名已被使用")));
        written = tx &&
                  m_store.change(QStringLiteral("UPDATE users SET login_name = ? WHERE id = ?"), {name, r.userId}) == 1 &&
                  tx.commit();
    } else if (r.has("real_name")) {
        // Empty stays taken: the app sends the field as typed.
        if (const auto refused = fieldrules::nameRefusal(r.field("real_name"), QStringLiteral("真实姓名"),
                                                         fieldrules::kPersonName))
            return json(refuse(r, *refused));
        written = m_store.change(QStringLiteral("UPDATE users SET real_name = ? WHERE id = ?"),
                                 {r.field("real_name"), r.userId}) == 1;
    } else if (r.has("email")) {
        if (const auto refused = fieldrules::emailRefusal(r.field("email")))
            return json(refuse(r, *refused));
        written = m_store.change(QStringLiteral("UPDATE users SET email = ? WHERE id = ?"), {r.field("email"), r.userId}) == 1;
    } else {
        return json(refuse(r, QStringLiteral("没有要修改的资料")));
    }
    if (!written)
        return json(refuse(r, demo::writeFailedMessage()));
    return json(ok(r, QJsonValue(), QStringLiteral("修改成功")));
}

DemoServer::Prepared DemoServer::merchantedit(ApiRequest& r)
{
    // A bad contact refuses the whole edit before anything is stored.
    const int contactType = r.field("contactinfo_type").toInt();
    if (r.has("contactinfo_type") && (contactTypeName(contactType).isEmpty() || r.field("contactinfo").trimmed().isEmpty()))
        return json(refuse(r, QStringLiteral("联系方式不正确")));
    if (r.has("contactinfo_type")) {
        const auto refused = contactType == 2 ? fieldrules::telephoneRefusal(r.field("contactinfo"))
                                              : fieldrules::nameRefusal(r.field("contactinfo"), QStringLiteral("联系号码"),
                                                                        kContactAccount);
        if (refused)
            return json(refuse(r, *refused));
    }
    if (r.has("merchant_name")) {
        if (r.field("merchant_name").trimmed().isEmpty())
            return json(refuse(r, QStringLiteral("请输入店铺名称")));
        if (const auto refused = fieldrules::nameRefusal(r.field("merchant_name"), QStringLiteral("店铺名称"), kShopName))
            return json(refuse(r, *refused));
    }
    if (r.has("shop_desc"))
        if (const auto refused = fieldrules::linesRefusal(r.field("shop_desc"), QStringLiteral("店铺描述"), kShopDescription))
            return json(refuse(r, *refused));
    if (const auto refused = morePicturesThanFields(r, {QStringLiteral("shop_logo"), QStringLiteral("background")}))
        return json(refuse(r, *refused));
    // Each change as a column and its value; the pictures are stored first, each once all are
    // seen to be pictures.
    QList<const httpform::Part*> parts;
    for (const auto& part : std::as_const(r.files)) {
        if (part.name != QLatin1String("shop_logo") && part.name != QLatin1String("background"))
            continue;
        if (!UploadedPictures::readable(part))
            return json(refuse(r, QStringLiteral("图片格式错误")));
        parts << &part;
    }
    const auto pictures = UploadedPictures::create(m_dataDir);
    QList<QPair<QString, QVariant>> changes;
    for (const httpform::Part* part : std::as_const(parts)) {
        const bool logo = part->name == QLatin1String("shop_logo");
        const auto stored = pictures->store({part}, logo ? QStringLiteral("logo") : QStringLiteral("background"));
        if (!stored)
            return json(refuse(r, QStringLiteral("图片格式错误")));
        changes.append({logo ? QStringLiteral("shop_logo") : QStringLiteral("shop_background"), stored->first()});
    }
    for (const char* column : {"merchant_name", "shop_desc"})
        if (r.has(QLatin1String(column)))
            changes.append({QLatin1String(column), r.field(QLatin1String(column))});
    if (r.has("contactinfo_type")) {
        changes.append({QStringLiteral("contact_type"), contactType});
        changes.append({QStringLiteral("contact_info"), r.field("contactinfo")});
    }
    if (changes.isEmpty())
        return json(refuse(r, QStringLiteral("没有要修改的资料")));
    return Handler([this, pictures, changes](ApiRequest& r) {
        // All of the edit or none of it.
        DemoTransaction tx(m_store);
        bool written = bool(tx);
        // The pictures the edit replaces.
        QStringList replaced;
        for (const auto& [column, value] : std::as_const(changes)) {
            if (written && (column == u"shop_logo" || column == u"shop_background"))
                replaced << m_store.scalar(QStringLiteral("SELECT %1 FROM merchants WHERE id = ?").arg(column),
                                           {r.merchantId}).toString();
            written = written && m_store.change(QStringLiteral("UPDATE merchants SET %1 = ? WHERE id = ?").arg(column),
                                                {value, r.merchantId}) == 1;
        }
        if (written) {
            pictures->keepOnCommit(m_store);
            for (const QString& file : std::as_const(replaced))
                UploadedPictures::removeOnCommit(m_store, m_dataDir, file);
        }
        if (!written || !tx.commit())
            return json(refuse(r, demo::writeFailedMessage()));
        return json(ok(r, QJsonValue(), QStringLiteral("修改成功")));
    });
}

DemoReply DemoServer::channels(ApiRequest& r)
{
    return json(ok(r, m_store.rows(QStringLiteral(
        "SELECT id AS channels_id, name AS channels_name, ad_pic, intro, price_ctrl, tel FROM channels ORDER BY id"))));
}

DemoReply DemoServer::weixincheck(ApiRequest& r)
{
    const QString openid = r.field("wxopenid");
    const bool known = !openid.isEmpty()
        && m_store.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE wx_openid = ?"), {openid}).toInt() > 0;
    return json(ok(r, known ? 1 : 0));
}

DemoReply DemoServer::orderhistory(ApiRequest& r)
{
    const QJsonArray rows = m_store.rows(QStringLiteral(
        "SELECT o.order_sn, o.order_time, o.product_name, o.status, c.name, %1 AS amount"
        " FROM orders o LEFT JOIN customers c ON c.id = o.customer_id WHERE o.merchant_id = ?"
        " ORDER BY o.order_time DESC LIMIT 100").arg(demo::orderAmountCents()), {r.merchantId});
    // Six columns of whole values do not fit a phone's width: each order is a line of its number
    // and time over a row where the goods name takes the room its customer, amount and state,
    // each kept whole (a customer's name up to a bound), leave it.
    QString body = QStringLiteral("<h1>历史订单</h1><table><tr><th>商品</th><th>客户</th><th>金额</th><th>状态</th></tr>");
    for (const auto& v : rows) {
        const QJsonObject o = v.toObject();
        body += QStringLiteral("<tr class=\"order\"><td colspan=\"4\"><span class=\"whole\">%1</span> "
                               "<span class=\"whole\">%2</span></td></tr>"
                               "<tr><td class=\"fill\">%3</td><td><span class=\"name\">%4</span></td>"
                               "<td class=\"whole\">%5</td><td class=\"whole\">%6</td></tr>")
                    .arg(o.value("order_sn").toString().toHtmlEscaped(), o.value("order_time").toString().toHtmlEscaped(),
                         o.value("product_name").toString().toHtmlEscaped(), o.value("name").toString().toHtmlEscaped(),
                         demo::money(demo::summedCents(o.value("amount"))),
                         statusText(o.value("status").toString().toInt()));
    }
    body += QStringLiteral("</table>");
    if (rows.isEmpty())
        body += QStringLiteral("<p>暂无历史订单</p>");
    return DemoReply::page(QStringLiteral("历史订单"), body);
}
