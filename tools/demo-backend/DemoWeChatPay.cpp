// WeChat's open API as the demo plays it, under "/wxapi": the access token, the prepay order
// (app signature, package signature and amount checked; an order's amount against the order)
// and, when the WeChat stand-in is answered "paid", the confirmation that books a recharge or
// pays an order once per trade number. The WeChat values are the ones scripts/run.sh gave the
// app, read from "wechat_pay.json" in the data folder; without that file every call is refused.
// Tokens and prepay orders are rows, so a payment confirmed after a restart is still booked;
// each lives two hours, and the expired ones go as new ones are written. An app id asking for a
// token again is given its live one until that nears its end, as the real service's clients are
// told to keep it: asking often writes nothing.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// An access token's life, and a prepay order's: WeChat's own two hours.
constexpr qint64 kLifetimeMs = 7200 * 1000;
// A token with less life left than this is replaced by a new one when asked for.
constexpr qint64 kRenewBeforeMs = 5 * 60 * 1000;

struct Prepay {
    QString tradeNo;
    qint64 cents = 0;
    bool recharge = false;
};

void createWeChatTables(DemoStore& store)
{
    for (const char* sql : {"CREATE TABLE IF NOT EXISTS wechat_tokens (token TEXT PRIMARY KEY,"
                            " expires_at INTEGER NOT NULL, app_id TEXT)",
                            "CREATE INDEX IF NOT EXISTS wechat_tokens_expiry ON wechat_tokens (expires_at)",
                            "CREATE TABLE IF NOT EXISTS wechat_prepays (prepay_id TEXT PRIMARY KEY,"
                            " trade_no TEXT NOT NULL, cents INTEGER NOT NULL, recharge INTEGER NOT NULL,"
                            " expires_at INTEGER NOT NULL)",
                            "CREATE INDEX IF NOT EXISTS wechat_prepays_expiry ON wechat_prepays (expires_at)"})
        store.exec(QLatin1String(sql));
    // Tokens of earlier runs name no app id: none is handed out again, and they expire.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('wechat_tokens') WHERE name = 'app_id'")).toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE wechat_tokens ADD COLUMN app_id TEXT"));
}

// Writes a token's or a prepay order's row by `insert`, its expiry bound last, in one write with
// the removal of the rows of `table` expired by now; false when it was not written.
bool addLiving(DemoStore& store, const QString& table, const QString& insert, QVariantList binds, qint64 now)
{
    binds << now + kLifetimeMs;
    DemoTransaction tx(store);
    return tx && store.change(QStringLiteral("DELETE FROM %1 WHERE expires_at < ?").arg(table), {now}) >= 0 &&
           store.change(insert, binds) == 1 && tx.commit();
}

// The shop a recharge's trade number names ("(<shop id>)<stamp>_<random>"), 0 when it is not one.
qint64 rechargeShop(const QString& tradeNo)
{
    static const QRegularExpression form(QStringLiteral("^\\((\\d{1,18})\\)\\d{1,12}_\\d{1,4}$"));
    const auto m = form.match(tradeNo);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QJsonObject settings(const DemoServer& server)
{
    QFile f(QDir(server.dataDir()).filePath(QStringLiteral("wechat_pay.json")));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

DemoReply answer(const QJsonObject& o, int status = 200)
{
    DemoReply r(o);
    r.status = status;
    return r;
}

DemoReply refused(int code, const QString& msg) { return answer({{"errcode", code}, {"errmsg", msg}}); }

// The app id's token with the most life left, when that is more than kRenewBeforeMs.
std::optional<QJsonObject> liveToken(DemoStore& store, const QString& appId, qint64 now)
{
    return store.row(QStringLiteral("SELECT token, expires_at FROM wechat_tokens WHERE app_id = ? AND expires_at > ?"
                                    " ORDER BY expires_at DESC LIMIT 1"),
                     {appId, now + kRenewBeforeMs});
}

QString sha1(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

DemoReply token(DemoServer& server, const HttpRequest& request)
{
    const QJsonObject s = settings(server);
    const QUrlQuery q(QString::fromUtf8(request.rawQuery));
    if (s.isEmpty() || q.queryItemValue("grant_type") != u"client_credential" ||
        q.queryItemValue("appid") != s.value("wechat_app_id").toString() ||
        q.queryItemValue("secret") != s.value("wechat_app_secret").toString())
        return refused(40013, QStringLiteral("invalid appid or secret"));
    DemoStore& store = server.store();
    const QString appId = s.value("wechat_app_id").toString();
    const qint64 now = server.now();
    std::optional<QJsonObject> live = liveToken(store, appId, now);
    if (!live) {
        // Looked for again under the write lock, so requests at once share the one they make.
        DemoTransaction tx(store);
        live = tx ? liveToken(store, appId, now) : std::nullopt;
        const QString t = demo::randomHex(16);
        if (!live && tx &&
            addLiving(store, QStringLiteral("wechat_tokens"),
                      QStringLiteral("INSERT INTO wechat_tokens (token, app_id, expires_at) VALUES (?, ?, ?)"),
                      {t, appId}, now))
            live = QJsonObject{{"token", t}, {"expires_at", QString::number(now + kLifetimeMs)}};
        if (!live || !tx.commit())
            return refused(-1, QStringLiteral("system busy"));
    }
    return answer({{"access_token", live->value("token")},
                   {"expires_in", (live->value("expires_at").toString().toLongLong() - now) / 1000}});
}

// The package's fields and whether its sign holds: every "k=v" but the last unescaped, the
// sign over them in key order with the partner key.
bool readPackage(const QString& package, const QString& partnerKey, QMap<QString, QString>* fields)
{
    const QStringList pairs = package.split(u'&');
    if (pairs.size() < 2 || !pairs.last().startsWith(QLatin1String("sign=")))
        return false;
    for (int i = 0; i + 1 < pairs.size(); ++i) {
        const int eq = pairs[i].indexOf(u'=');
        if (eq <= 0)
            return false;
        fields->insert(pairs[i].left(eq), QUrl::fromPercentEncoding(pairs[i].mid(eq + 1).toUtf8()));
    }
    QString text;
    for (auto it = fields->constBegin(); it != fields->constEnd(); ++it)
        text += it.key() + u'=' + it.value() + u'&';
    return demo::md5Upper(text + QStringLiteral("key=") + partnerKey) == pairs.last().mid(5);
}

DemoReply genprepay(DemoServer& server, const HttpRequest& request)
{
    const QJsonObject s = settings(server);
    const QString t = QUrlQuery(QString::fromUtf8(request.rawQuery)).queryItemValue("access_token");
    if (s.isEmpty() || server.store().scalar(QStringLiteral("SELECT COUNT(*) FROM wechat_tokens"
                                                            " WHERE token = ? AND expires_at >= ?"),
                                             {t, server.now()}).toInt() == 0)
        return refused(40001, QStringLiteral("invalid credential, access_token is invalid or not latest"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QMap<QString, QString> six;
    for (const char* key : {"appid", "appkey", "noncestr", "package", "timestamp", "traceid"})
        six.insert(QLatin1String(key), body.value(QLatin1String(key)).toString());
    if (six.value("appid") != s.value("wechat_app_id").toString() ||
        six.value("appkey") != s.value("wxpay_app_key").toString())
        return refused(40013, QStringLiteral("invalid appid"));
    QStringList joined;
    for (auto it = six.constBegin(); it != six.constEnd(); ++it)
        joined << it.key() + u'=' + it.value();
    if (sha1(joined.join(u'&')) != body.value("app_signature").toString())
        return refused(49001, QStringLiteral("app_signature mismatch"));
    QMap<QString, QString> package;
    if (!readPackage(six.value("package"), s.value("wxpay_partner_key").toString(), &package))
        return refused(49002, QStringLiteral("package sign mismatch"));
    static const QRegularExpression fee(QStringLiteral("^[1-9]\\d{0,11}$"));
    if (!fee.match(package.value("total_fee")).hasMatch() ||
        package.value("partner") != s.value("wxpay_partner_id").toString())
        return refused(49003, QStringLiteral("invalid total_fee or partner"));
    const QString notify = package.value("notify_url");
    Prepay p{package.value("out_trade_no"), package.value("total_fee").toLongLong(),
             notify.endsWith(QLatin1String("/wx_app_recharge_notify.php"))};
    // A recharge the shop's balance has no room for is refused before anyone pays it (its
    // confirmation would not be booked).
    if (p.recharge && !demo::addCents(ledgerBalance(server.store(), rechargeShop(p.tradeNo)), p.cents))
        return refused(49007, QStringLiteral("total_fee over the amount limit"));
    if (!p.recharge) {
        // An order's payment: the order its trade number names, open, for its own amount.
        static const QRegularExpression orderTrade(QStringLiteral("^(\\d{1,18})-\\d{14}$"));
        const auto m = orderTrade.match(p.tradeNo);
        const auto due = m.hasMatch() ? payableCents(server.store(), m.captured(1).toLongLong()) : std::nullopt;
        if (!due || *due != p.cents)
            return refused(49006, QStringLiteral("order not payable or total_fee mismatch"));
    }
    const QString id = QStringLiteral("wx%1").arg(demo::randomHex(14));
    if (!addLiving(server.store(), QStringLiteral("wechat_prepays"),
                   QStringLiteral("INSERT INTO wechat_prepays (prepay_id, trade_no, cents, recharge, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {id, p.tradeNo, p.cents, int(p.recharge)}, server.now()))
        return refused(-1, QStringLiteral("system busy"));
    return answer({{"prepayid", id}, {"errcode", 0}, {"errmsg", "Success"}});
}

// The WeChat stand-in's word that a prepay order was paid, signed with the partner key; a
// recharge is booked for the shop its trade number names ("(<shop id>)<stamp>_<random>"). Every
// one is recorded, applied or not, and answered "Success"; "ignored" is a trade number recorded
// with other values, and errcode -1 a record not written, to be sent again.
DemoReply confirm(DemoServer& server, const HttpRequest& request)
{
    const QJsonObject s = settings(server);
    const QUrlQuery q(QString::fromUtf8(request.rawQuery));
    const QString id = q.queryItemValue("prepayid");
    if (s.isEmpty() || demo::md5Upper(QStringLiteral("prepayid=%1&key=%2").arg(id, s.value("wxpay_partner_key").toString())) !=
                           q.queryItemValue("sign"))
        return refused(49004, QStringLiteral("sign mismatch"));
    DemoStore& store = server.store();
    const auto row = store.row(QStringLiteral("SELECT trade_no, cents, recharge FROM wechat_prepays"
                                              " WHERE prepay_id = ? AND expires_at >= ?"), {id, server.now()});
    if (!row)
        return refused(49005, QStringLiteral("unknown prepayid"));
    const Prepay p{row->value("trade_no").toString(), row->value("cents").toString().toLongLong(),
                   row->value("recharge").toString() == u"1"};
    const QString payType = p.recharge ? QStringLiteral("微信充值") : QStringLiteral("微信支付");
    const NoticeReceipt receipt = receivePaymentNotice(store, p.tradeNo, p.cents, payType, [&] {
        return p.recharge ? bookRecharge(store, rechargeShop(p.tradeNo), p.tradeNo, p.cents, payType)
                          : bookOrderPayment(store, p.tradeNo, p.cents, payType);
    });
    switch (receipt) {
    case NoticeReceipt::Recorded: return answer({{"errcode", 0}, {"errmsg", "Success"}});
    case NoticeReceipt::Refused: return answer({{"errcode", 0}, {"errmsg", "ignored"}});
    case NoticeReceipt::NotWritten: break;
    }
    return refused(-1, QStringLiteral("system busy"));
}

} // namespace

void registerWeChatPay(DemoServer& server)
{
    server.addSeeder([](DemoStore& store, qint64) { createWeChatTables(store); });
    server.addPath(QStringLiteral("/wxapi/cgi-bin/token"), [&server](const HttpRequest& r) { return token(server, r); });
    server.addPath(QStringLiteral("/wxapi/pay/genprepay"), [&server](const HttpRequest& r) { return genprepay(server, r); });
    server.addPath(QStringLiteral("/wxapi/pay/confirm"), [&server](const HttpRequest& r) { return confirm(server, r); });
}
