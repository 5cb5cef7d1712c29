// The demo back-end as a child process, tried as a careless or hostile client would: paging
// arithmetic, left-out filters, sessions after sign-out, bytes that are not text, oversize and
// slow requests, and what is not HTTP at all.
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"

#include <QtTest>

class TestDemoHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void paging_data();
    void paging();
    void leftOutFiltersSelectEverything_data();
    void leftOutFiltersSelectEverything();
    void signOutEndsEveryTokenOfTheSession_data();
    void signOutEndsEveryTokenOfTheSession();
    void textMustBeUtf8AsSent_data();
    void textMustBeUtf8AsSent();

private:
    DemoServerProcess m_server;
    std::unique_ptr<DemoClient> m_client;
    QString m_token;
};

void TestDemoHostile::initTestCase()
{
    QVERIFY2(m_server.start(QStringLiteral("h0stile-pw")), qPrintable(m_server.error()));
    m_client = std::make_unique<DemoClient>(m_server.endpoint());
    m_token = m_client->signIn(m_server.seller(), QStringLiteral("h0stile-pw"));
    QVERIFY(!m_token.isEmpty());
}

void TestDemoHostile::cleanupTestCase()
{
    m_client.reset();
    QVERIFY(m_server.stop());
}

void TestDemoHostile::paging_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("rows"); // -1: refused
    // The seller has 45 notices, and 25 orders of the first customer.
    QTest::newRow("page 0") << "contents" << "0" << "20" << -1;
    QTest::newRow("negative page") << "contents" << "-1" << "20" << -1;
    QTest::newRow("page not a number") << "contents" << "x" << "20" << -1;
    QTest::newRow("size 0") << "contents" << "1" << "0" << -1;
    QTest::newRow("size 101") << "contents" << "1" << "101" << -1;
    QTest::newRow("page 1") << "contents" << "1" << "20" << 20;
    QTest::newRow("size 100") << "contents" << "1" << "100" << 45;
    QTest::newRow("last page") << "contents" << "3" << "20" << 5;
    QTest::newRow("past the end") << "contents" << "4" << "20" << 0;
    QTest::newRow("offset past 32 bits") << "contents" << "21474838" << "100" << 0;
    QTest::newRow("offset past 64 bits") << "contents" << "9223372036854775807" << "100" << 0;
    QTest::newRow("orders page 0") << "orders" << "0" << "10" << -1;
    QTest::newRow("orders size 101") << "orders" << "1" << "101" << -1;
    QTest::newRow("orders page 1") << "orders" << "1" << "10" << 10;
    QTest::newRow("orders last page") << "orders" << "3" << "10" << 5;
    QTest::newRow("orders past the end") << "orders" << "4" << "10" << 0;
    QTest::newRow("orders offset past 32 bits") << "orders" << "21474838" << "100" << 0;
}

void TestDemoHostile::paging()
{
    QFETCH(QString, action);
    QFETCH(QString, page);
    QFETCH(QString, size);
    QFETCH(int, rows);
    const bool notices = action == "contents";
    const DemoClient::Fields fields = notices
        ? DemoClient::Fields{{"page_num", page}, {"page_size", size}}
        : DemoClient::Fields{{"page", page}, {"per_num", size}, {"status", "0"}, {"address_id", "1"}};
    const QJsonObject reply = m_client->signedPost(action, fields, m_token);
    if (rows < 0) {
        QCOMPARE(reply.value("code").toInt(), 1);
        QVERIFY(!reply.value("msg").toString().isEmpty());
        QVERIFY(!reply.contains("data"));
        return;
    }
    QCOMPARE(reply.value("code").toInt(), 0);
    const QJsonObject data = reply.value("data").toObject();
    QCOMPARE(data.value(notices ? "num" : "total").toString(), notices ? QStringLiteral("45") : QStringLiteral("25"));
    QCOMPARE(data.value(notices ? "data" : "orders").toArray().size(), rows);
}

void TestDemoHostile::leftOutFiltersSelectEverything_data()
{
    QTest::addColumn<DemoClient::Fields>("filters");
    QTest::addColumn<int>("total");
    // 35 orders over six customers, five states in turn.
    QTest::newRow("no filter fields") << DemoClient::Fields{} << 35;
    QTest::newRow("status only") << DemoClient::Fields{{"status", "0"}} << 35;
    QTest::newRow("empty customer") << DemoClient::Fields{{"status", "0"}, {"address_id", ""}} << 35;
    QTest::newRow("one state, any customer") << DemoClient::Fields{{"status", "2"}} << 7;
    QTest::newRow("one customer") << DemoClient::Fields{{"address_id", "2"}} << 4;
    QTest::newRow("unknown customer") << DemoClient::Fields{{"address_id", "999"}} << 0;
}

void TestDemoHostile::leftOutFiltersSelectEverything()
{
    QFETCH(DemoClient::Fields, filters);
    QFETCH(int, total);
    DemoClient::Fields fields = filters;
    fields.insert("page", "1");
    fields.insert("per_num", "100");
    const QJsonObject reply = m_client->signedPost("orders", fields, m_token);
    QCOMPARE(reply.value("code").toInt(), 0);
    QCOMPARE(reply["data"][u"total"].toString(), QString::number(total));
    QCOMPARE(reply["data"][u"orders"].toArray().size(), total);
}

void TestDemoHostile::signOutEndsEveryTokenOfTheSession_data()
{
    QTest::addColumn<bool>("withOldToken");
    QTest::newRow("sign-out with the new token") << false;
    QTest::newRow("sign-out with the old token in its grace period") << true;
}

void TestDemoHostile::signOutEndsEveryTokenOfTheSession()
{
    QFETCH(bool, withOldToken);
    const QString other = m_client->signIn(m_server.seller(), QStringLiteral("h0stile-pw"));
    const QString t1 = m_client->signIn(m_server.seller(), QStringLiteral("h0stile-pw"));
    const QString t2 = m_client->signedPost("refreshtoken", {}, t1)["data"][u"token"].toString();
    QVERIFY(!t2.isEmpty());
    QCOMPARE(m_client->signedPost("userinfo", {}, t1).value("code").toInt(), 0); // in its grace period
    QCOMPARE(m_client->signedPost("logout", {}, withOldToken ? t1 : t2).value("code").toInt(), 0);
    for (const QString& token : {t1, t2})
        QCOMPARE(m_client->signedPost("userinfo", {}, token).value("code").toInt(), 403);
    // Another sign-in of the same seller is another session.
    QCOMPARE(m_client->signedPost("userinfo", {}, other).value("code").toInt(), 0);
}

void TestDemoHostile::textMustBeUtf8AsSent_data()
{
    QTest::addColumn<QByteArray>("rawValue"); // the value as it travels, escaped
    QTest::addColumn<bool>("inQuery");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("%FF in the body") << QByteArray("%FF") << false << false;
    QTest::newRow("%FE in the body") << QByteArray("%FE") << false << false;
    QTest::newRow("cut-off sequence") << QByteArray("ok%E7%8E") << false << false;
    QTest::newRow("overlong slash") << QByteArray("%C0%AF") << false << false;
    QTest::newRow("surrogate half") << QByteArray("%ED%A0%80") << false << false;
    QTest::newRow("%FF in the address") << QByteArray("%FF") << true << false;
    QTest::newRow("valid multi-byte text") << QByteArray("%E7%8E%8B+ok") << false << true;
}

void TestDemoHostile::textMustBeUtf8AsSent()
{
    QFETCH(QByteArray, rawValue);
    QFETCH(bool, inQuery);
    QFETCH(bool, accepted);
    // Signed over the value's bytes exactly as the server would unescape them.
    QByteArray value = QByteArray::fromPercentEncoding(QByteArray(rawValue).replace('+', ' '));
    const QByteArray t = m_token.toUtf8();
    const QString sign = DemoClient::md5Upper(t + "cfeedbackcontent" + value + "feedback_type1token" + t + t);
    QString url = m_server.endpoint() + "?c=feedback&sign=" + sign;
    QByteArray body = "feedback_type=1&token=" + t;
    if (inQuery)
        url += "&content=" + QString::fromLatin1(rawValue);
    else
        body += "&content=" + rawValue;
    const QJsonObject reply = m_client->post(url, body);
    QCOMPARE(reply.value("code").toInt() == 0, accepted);
    if (!accepted)
        QVERIFY(!reply.value("msg").toString().isEmpty());
}

QTEST_MAIN(TestDemoHostile)
#include "tst_demohostile.moc"
