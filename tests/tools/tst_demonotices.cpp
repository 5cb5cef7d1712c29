// What the payment services tell the demo back-end: every verified notice of money received is
// recorded once by its trade number, with its amount and what became of it, and answered as
// received, also when it cannot be applied (the order paid before or cancelled meanwhile, an
// amount or a name that fits nothing, a balance at its limit); the order and the balance change
// only for a notice that is booked. A notice whose signature fails is refused and recorded
// nowhere.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoUtil.h"
#include "support/DemoInProcess.h"
#include "support/DemoServerProcess.h"
#include "support/RsaKeyPair.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

namespace {

const QString kAppId = QStringLiteral("wx0123456789abcdef");
const QString kAppSecret = QStringLiteral("secret-notices");
const QString kPartnerId = QStringLiteral("1900000109");
const QString kPartnerKey = QStringLiteral("partner-key-notices");
const QString kAppKey = QStringLiteral("app-key-notices");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString sha1(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// What the app and the WeChat stand-in ask of a demo server's WeChat open API (at `base`).
struct WeChatCalls {
    DemoClient& client;
    QString base;

    // The token answer: "access_token" and "expires_in", or the refusal.
    QJsonObject tokenAnswer() const;
    QString accessToken() const { return tokenAnswer()["access_token"].toString(); }
    // A prepay order of an order's payment, made while the order is open, with a new token or the
    // one given; its id, empty when refused.
    QString prepay(const QString& tradeNo, qint64 cents, const QString& token = QString()) const;
    // The WeChat stand-in's confirmation that the prepay order was paid: the answer's "errmsg".
    QString confirm(const QString& prepayId, bool forged = false) const;
};

QJsonObject WeChatCalls::tokenAnswer() const
{
    return QJsonDocument::fromJson(client.fetch(base + "/wxapi/cgi-bin/token?grant_type=client_credential&appid=" +
                                                kAppId + "&secret=" + kAppSecret))
        .object();
}

QString WeChatCalls::prepay(const QString& tradeNo, qint64 cents, const QString& token) const
{
    const QMap<QString, QString> fields{{"notify_url", base + "/wx_app_order_notify.php"}, {"out_trade_no", tradeNo},
                                        {"partner", kPartnerId}, {"total_fee", QString::number(cents)}};
    QString signedText;
    QStringList package;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        signedText += it.key() + '=' + it.value() + '&';
        package << it.key() + '=' + QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
    }
    package << "sign=" + demo::md5Upper(signedText + "key=" + kPartnerKey);
    QJsonObject body{{"appid", kAppId}, {"appkey", kAppKey}, {"noncestr", "n0nce"}, {"package", package.join('&')},
                     {"timestamp", "1700000000"}, {"traceid", "trace"}};
    QStringList six;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it)
        six << it.key() + '=' + it.value().toString();
    body.insert("app_signature", sha1(six.join('&')));
    const QJsonObject answer = client.post(base + "/wxapi/pay/genprepay?access_token=" +
                                               (token.isEmpty() ? accessToken() : token),
                                           QJsonDocument(body).toJson(QJsonDocument::Compact));
    return answer["prepayid"].toString();
}

QString WeChatCalls::confirm(const QString& prepayId, bool forged) const
{
    const QString sign = demo::md5Upper("prepayid=" + prepayId + "&key=" + (forged ? "not-the-key" : kPartnerKey));
    return QJsonDocument::fromJson(client.fetch(base + "/wxapi/pay/confirm?prepayid=" + prepayId + "&sign=" + sign))
        .object()["errmsg"].toString();
}

// The WeChat values of the tests, in a data folder.
bool writeWeChatSettings(const QString& dataDir)
{
    const QJsonObject wechat{{"wechat_app_id", kAppId}, {"wechat_app_secret", kAppSecret},
                             {"wxpay_partner_id", kPartnerId}, {"wxpay_partner_key", kPartnerKey},
                             {"wxpay_app_key", kAppKey}};
    return writeFile(QDir(dataDir).filePath("wechat_pay.json"), QJsonDocument(wechat).toJson());
}

} // namespace

class TestDemoNotices : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aVerifiedNoticeIsRecordedOnceAppliedOrNot_data();
    void aVerifiedNoticeIsRecordedOnceAppliedOrNot();
    void aWeChatPaymentConfirmedAfterARestartIsBooked();
    void expiredWeChatTokensAndPrepaysAreRemoved();
    void aLiveTokenIsHandedOutAgainUntilItNearsItsEnd();
    void tokensOfAnEarlierRunServeButAreNotHandedOut();

private:
    using Fields = DemoClient::Fields;
    QString base() const { return m_demo->server->endpoint().section("/wsapi.php", 0, 0); }
    DemoStore& store() { return m_demo->server->store(); }
    // The Alipay stand-in's notice to `path`, signed with its key or, when `forged`, another.
    int alipayNotice(const QString& path, const QString& tradeNo, qint64 cents, bool forged = false);
    WeChatCalls openApi() { return {*m_demo->client, base()}; }
    // Restarts the server on a clock the test moves.
    bool restartOn(std::shared_ptr<qint64> now, QString* error)
    {
        m_demo->clock = [now] { return *now; };
        return m_demo->restart(error);
    }
    // An open order of the sample data, to pay.
    qint64 openOrder() { return store().scalar("SELECT id FROM orders WHERE order_sn = 'MP202600002'").toLongLong(); }

    std::unique_ptr<DemoInProcess> m_demo;
    std::optional<RsaKeyPair> m_standIn;
};

void TestDemoNotices::init()
{
    m_demo = std::make_unique<DemoInProcess>(QStringLiteral("notices-pw"));
    QString error;
    QVERIFY2(m_demo->start(&error), qPrintable(error));
    m_standIn = RsaKeyPair::generate();
    const QDir dir(m_demo->dir.path());
    QVERIFY(writeFile(dir.filePath("alipay_standin_public.pem"), m_standIn->publicKey.toLatin1()));
    QVERIFY(writeWeChatSettings(dir.path()));
}

void TestDemoNotices::cleanup()
{
    m_demo.reset();
}

int TestDemoNotices::alipayNotice(const QString& path, const QString& tradeNo, qint64 cents, bool forged)
{
    const Fields notice{{"out_trade_no", tradeNo}, {"total_fee", demo::money(cents)}, {"trade_status", "TRADE_SUCCESS"}};
    return m_demo->client->postNotice(base() + path, notice, forged ? RsaKeyPair::generate() : *m_standIn);
}

void TestDemoNotices::aVerifiedNoticeIsRecordedOnceAppliedOrNot_data()
{
    QTest::addColumn<QString>("service"); // "alipay", "alipay recharge" or "wechat"
    QTest::addColumn<QString>("before");  // what happens to the order first: "", "paid", "cancelled"
    QTest::addColumn<bool>("known");      // the trade number names the order (the seller, for a recharge)
    QTest::addColumn<qint64>("extraCents"); // over the order's amount, or over the balance's room
    QTest::addColumn<QString>("outcome");
    QTest::newRow("an order paid") << "alipay" << "" << true << 0ll << "booked";
    QTest::newRow("an order paid before under another trade number") << "alipay" << "paid" << true << 0ll
                                                                      << "order_paid";
    QTest::newRow("an order cancelled while the buyer paid") << "alipay" << "cancelled" << true << 0ll
                                                             << "order_cancelled";
    QTest::newRow("not the order's amount") << "alipay" << "" << true << 1ll << "amount_differs";
    QTest::newRow("no such order") << "alipay" << "" << false << 0ll << "unknown_order";
    QTest::newRow("a recharge of no such user") << "alipay recharge" << "" << false << 0ll << "unknown_shop";
    QTest::newRow("a recharge past the amount limit") << "alipay recharge" << "" << true << 1ll << "over_limit";
    QTest::newRow("WeChat: an order paid") << "wechat" << "" << true << 0ll << "booked";
    QTest::newRow("WeChat: an order paid before under another trade number") << "wechat" << "paid" << true << 0ll
                                                                              << "order_paid";
}

void TestDemoNotices::aVerifiedNoticeIsRecordedOnceAppliedOrNot()
{
    QFETCH(QString, service);
    QFETCH(QString, before);
    QFETCH(bool, known);
    QFETCH(qint64, extraCents);
    QFETCH(QString, outcome);
    const bool recharge = service == u"alipay recharge";
    const bool wechat = service == u"wechat";
    const qint64 shop = m_demo->shop.toLongLong();
    const qint64 order = store().scalar("SELECT id FROM orders WHERE order_sn = 'MP202600002'").toLongLong();
    const std::optional<qint64> due = payableCents(store(), order);
    QVERIFY(due);
    const QString named = known ? (recharge ? m_demo->user : QString::number(order)) : QStringLiteral("999999");
    const QString tradeNo = recharge ? QStringLiteral("-%1-1700000000_1").arg(named)
                                     : QStringLiteral("%1-20261216100000").arg(named);
    const qint64 room = demo::kMaxAmountCents - ledgerBalance(store(), shop);
    const qint64 cents = (recharge ? (known ? room : 5000) : *due) + extraCents;
    const QString payType = recharge ? QStringLiteral("支付宝充值")
                          : wechat   ? QStringLiteral("微信支付")
                                     : QStringLiteral("支付宝支付");
    // Both WeChat prepay orders are made while the order is open, as when two people pay one
    // shared pay request.
    const QString prepayId = wechat ? openApi().prepay(tradeNo, cents) : QString();
    QVERIFY(!wechat || !prepayId.isEmpty());
    if (before == u"paid") {
        const QString first = QStringLiteral("%1-20261216090000").arg(order);
        if (wechat)
            QCOMPARE(openApi().confirm(openApi().prepay(first, *due)), QStringLiteral("Success"));
        else
            QCOMPARE(alipayNotice("/alipay_app_order_notify.php", first, *due), 200);
    } else if (before == u"cancelled") {
        QCOMPARE(m_demo->call("ordercancel", {{"order_sn", "MP202600002"}})["code"].toInt(), 0);
    }
    const auto orderState = [&] {
        return store().row("SELECT state_text, pay_status, pay_type FROM orders WHERE id = ?", {order}).value();
    };
    const QJsonObject orderBefore = orderState();
    const qint64 balanceBefore = ledgerBalance(store(), shop);
    const auto records = [&] {
        return store().rows("SELECT pay_type, cents, outcome FROM payment_notices WHERE trade_no = ?", {tradeNo});
    };
    const QString path = recharge ? "/alipay_app_recharge_notify.php" : "/alipay_app_order_notify.php";
    const auto tell = [&](bool forged) {
        if (wechat)
            return openApi().confirm(prepayId, forged) == u"Success" ? 200 : 0;
        return alipayNotice(path, tradeNo, cents, forged);
    };

    // Forged: refused, and recorded nowhere.
    QVERIFY(tell(true) != 200);
    QCOMPARE(records().size(), 0);
    // Told, and told again: answered as received each time, recorded once.
    QCOMPARE(tell(false), 200);
    QCOMPARE(tell(false), 200);
    const QJsonArray recorded = records();
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded[0][u"outcome"].toString(), outcome);
    QCOMPARE(recorded[0][u"cents"].toString(), QString::number(cents));
    QCOMPARE(recorded[0][u"pay_type"].toString(), payType);
    // Only a booked payment moves the order; none of these moves the balance.
    if (outcome == u"booked")
        QCOMPARE(orderState()["pay_type"].toString(), payType);
    else
        QCOMPARE(orderState(), orderBefore);
    QCOMPARE(ledgerBalance(store(), shop), balanceBefore);
}

// A prepay order outlives a restart of the server's process: its confirmation then is booked as
// any other.
void TestDemoNotices::aWeChatPaymentConfirmedAfterARestartIsBooked()
{
    DemoServerProcess server;
    QVERIFY2(server.start(QStringLiteral("restart-pw")), qPrintable(server.error()));
    QVERIFY(writeWeChatSettings(server.dataDir()));
    DemoStore store;
    QString error;
    QVERIFY2(store.open(QDir(server.dataDir()).filePath("demo.sqlite"), &error), qPrintable(error));
    const qint64 order = store.scalar("SELECT id FROM orders WHERE order_sn = 'MP202600002'").toLongLong();
    const std::optional<qint64> due = payableCents(store, order);
    QVERIFY(due);
    const QString tradeNo = QStringLiteral("%1-20261216100000").arg(order);
    DemoClient before(server.endpoint());
    const QString prepayId = WeChatCalls{before, server.endpoint().section("/wsapi.php", 0, 0)}.prepay(tradeNo, *due);
    QVERIFY(!prepayId.isEmpty());

    QVERIFY(server.stop());
    QVERIFY2(server.start(QStringLiteral("restart-pw")), qPrintable(server.error()));
    DemoClient after(server.endpoint());
    const WeChatCalls calls{after, server.endpoint().section("/wsapi.php", 0, 0)};
    QCOMPARE(calls.confirm(prepayId), QStringLiteral("Success"));
    QCOMPARE(store.scalar("SELECT outcome FROM payment_notices WHERE trade_no = ?", {tradeNo}).toString(),
             QStringLiteral("booked"));
    QCOMPARE(store.scalar("SELECT pay_type FROM orders WHERE id = ?", {order}).toString(), QStringLiteral("微信支付"));
    QVERIFY(!payableCents(store, order));
}

// Tokens and prepay orders live two hours: past that they are refused, and the next ones written
// take their rows away.
void TestDemoNotices::expiredWeChatTokensAndPrepaysAreRemoved()
{
    const auto now = std::make_shared<qint64>(demo::nowMs());
    QString error;
    QVERIFY2(restartOn(now, &error), qPrintable(error));
    const qint64 order = openOrder();
    const std::optional<qint64> due = payableCents(store(), order);
    QVERIFY(due);
    const QString oldToken = openApi().accessToken();
    const QString oldPrepay = openApi().prepay(QStringLiteral("%1-20261216100000").arg(order), *due, oldToken);
    QVERIFY(!oldPrepay.isEmpty());

    *now += 2 * 3600 * 1000 + 1;
    QCOMPARE(openApi().prepay(QStringLiteral("%1-20261216110000").arg(order), *due, oldToken), QString());
    QCOMPARE(openApi().confirm(oldPrepay), QStringLiteral("unknown prepayid"));
    const QString newPrepay = openApi().prepay(QStringLiteral("%1-20261216120000").arg(order), *due);
    QVERIFY(!newPrepay.isEmpty());
    QCOMPARE(store().scalar("SELECT group_concat(prepay_id) FROM wechat_prepays").toString(), newPrepay);
    QCOMPARE(store().scalar("SELECT COUNT(*) FROM wechat_tokens").toInt(), 1);
    QCOMPARE(openApi().confirm(newPrepay), QStringLiteral("Success"));
}

// The app id's live token is given again, with the life it has left, so asking for one at every
// payment adds no row; near its end a new one is given, and the old one serves until its end.
void TestDemoNotices::aLiveTokenIsHandedOutAgainUntilItNearsItsEnd()
{
    const auto now = std::make_shared<qint64>(demo::nowMs());
    QString error;
    QVERIFY2(restartOn(now, &error), qPrintable(error));
    const qint64 order = openOrder();
    const std::optional<qint64> due = payableCents(store(), order);
    QVERIFY(due);
    const int rowsBefore = store().scalar("SELECT COUNT(*) FROM wechat_tokens").toInt();

    const QJsonObject first = openApi().tokenAnswer();
    const QString token = first["access_token"].toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(first["expires_in"].toInteger(), 7200);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(openApi().accessToken(), token);
    *now += 3600 * 1000;
    const QJsonObject later = openApi().tokenAnswer();
    QCOMPARE(later["access_token"].toString(), token);
    QCOMPARE(later["expires_in"].toInteger(), 3600);
    QCOMPARE(store().scalar("SELECT COUNT(*) FROM wechat_tokens").toInt(), rowsBefore + 1);

    *now += 3540 * 1000; // a minute of the first token's life left
    const QString renewed = openApi().accessToken();
    QVERIFY(!renewed.isEmpty());
    QVERIFY(renewed != token);
    QCOMPARE(openApi().accessToken(), renewed);
    QVERIFY(!openApi().prepay(QStringLiteral("%1-20261216100000").arg(order), *due, token).isEmpty());
    QVERIFY(!openApi().prepay(QStringLiteral("%1-20261216110000").arg(order), *due, renewed).isEmpty());
}

// A data folder of an earlier run keeps tokens that name no app id: each serves until its end,
// none is handed out again, and the first token asked for is a new one, then handed out again.
void TestDemoNotices::tokensOfAnEarlierRunServeButAreNotHandedOut()
{
    const QString earlier = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (const char* sql : {"DROP TABLE wechat_tokens",
                            "CREATE TABLE wechat_tokens (token TEXT PRIMARY KEY, expires_at INTEGER NOT NULL)"})
        QVERIFY(store().change(QLatin1String(sql)) >= 0);
    QCOMPARE(store().change("INSERT INTO wechat_tokens (token, expires_at) VALUES (?, ?)",
                            {earlier, demo::nowMs() + 3600 * 1000}), 1);
    QString error;
    QVERIFY2(m_demo->restart(&error), qPrintable(error));

    const QString token = openApi().accessToken();
    QVERIFY(!token.isEmpty());
    QVERIFY(token != earlier);
    QCOMPARE(openApi().accessToken(), token);
    const qint64 order = openOrder();
    const std::optional<qint64> due = payableCents(store(), order);
    QVERIFY(due);
    QVERIFY(!openApi().prepay(QStringLiteral("%1-20261216100000").arg(order), *due, earlier).isEmpty());
}

QTEST_MAIN(TestDemoNotices)
#include "tst_demonotices.moc"
