// The demo back-end as a child process, tried as a careless or hostile client would: paging
// arithmetic, left-out filters, sessions after sign-out, bytes that are not text, oversize and
// slow requests, and what is not HTTP at all.
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

// Tests share one demo server process, started by initTestCase and stopped by cleanupTestCase.
// They also share the one client and seller token made there, so a test that must end a session
// signs in afresh rather than touching m_token.
class TestDemoHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void paging_data();
    void paging();
    void everyListPagesAlike_data();
    void everyListPagesAlike();
    void leftOutFiltersSelectEverything_data();
    void leftOutFiltersSelectEverything();
    void signOutEndsEveryTokenOfTheSession_data();
    void signOutEndsEveryTokenOfTheSession();
    void textMustBeUtf8AsSent_data();
    void textMustBeUtf8AsSent();
    void sizeLimits_data();
    void sizeLimits();
    void slowAndLargeRequestsHoldUpNoOne();
    void malformedHttpGetsAnAnswer_data();
    void malformedHttpGetsAnAnswer();
    void concurrentWritesAllLand();

private:
    // The port is read from the endpoint URL. The raw-socket tests connect to it directly and
    // write hand-built requests instead of going through DemoClient.
    quint16 port() const { return quint16(QUrl(m_server.endpoint()).port()); }
    // A signed "userinfo" request whose form body or headers are padded to exactly `bytes`.
    QByteArray paddedRequest(const QString& what, qsizetype bytes) const;

    DemoServerProcess m_server;
    // A pointer so the client can be made only once the server has an endpoint, and dropped before
    // the server is stopped.
    std::unique_ptr<DemoClient> m_client;
    // The seller's token from initTestCase. Every signed call uses it, and no test logs it out.
    QString m_token;
};

// The password given to start is the one the seller then signs in with; an empty token fails the
// whole test case.
void TestDemoHostile::initTestCase()
{
    QVERIFY2(m_server.start(QStringLiteral("h0stile-pw")), qPrintable(m_server.error()));
    m_client = std::make_unique<DemoClient>(m_server.endpoint());
    m_token = m_client->signIn(m_server.seller(), QStringLiteral("h0stile-pw"));
    QVERIFY(!m_token.isEmpty());
}

void TestDemoHostile::cleanupTestCase()
{
    // The client goes first, so nothing of it is left talking to a server that is stopping.
    m_client.reset();
    QVERIFY(m_server.stop());
}

void TestDemoHostile::paging_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("size");
    // These are strings, so that non-numbers and values past 64 bits reach the server as sent.
    QTest::addColumn<int>("rows"); // -1: refused
    // The seller has 45 notices, and 21 orders of the first customer.
    QTest::newRow("page 0") << "contents" << "0" << "20" << -1;
    QTest::newRow("negative page") << "contents" << "-1" << "20" << -1;
    QTest::newRow("page not a number") << "contents" << "x" << "20" << -1;
    QTest::newRow("size 0") << "contents" << "1" << "0" << -1;
    QTest::newRow("size 101") << "contents" << "1" << "101" << -1;
    QTest::newRow("page 1") << "contents" << "1" << "20" << 20;
    // One page of 100 holds all 45 notices; at 20 a page, pages 1 and 2 are full and page 3 has 45
    // - 40 = 5.
    QTest::newRow("size 100") << "contents" << "1" << "100" << 45;
    QTest::newRow("last page") << "contents" << "3" << "20" << 5;
    QTest::newRow("past the end") << "contents" << "4" << "20" << 0;
    // Offset (21474838 - 1) * 100 = 2147483700, just past 2147483647, so an offset kept in 32 bits
    // would wrap instead of giving an empty page.
    QTest::newRow("offset past 32 bits") << "contents" << "21474838" << "100" << 0;
    // Multiplying this page number by 100 overflows even a signed 64-bit offset.
    QTest::newRow("offset past 64 bits") << "contents" << "9223372036854775807" << "100" << 0;
    QTest::newRow("orders page 0") << "orders" << "0" << "10" << -1;
    QTest::newRow("orders size 101") << "orders" << "1" << "101" << -1;
    QTest::newRow("orders page 1") << "orders" << "1" << "10" << 10;
    // 21 orders at 10 a page: pages 1 and 2 are full, page 3 has the 1 left over.
    QTest::newRow("orders last page") << "orders" << "3" << "10" << 1;
    QTest::newRow("orders past the end") << "orders" << "4" << "10" << 0;
    QTest::newRow("orders offset past 32 bits") << "orders" << "21474838" << "100" << 0;
}

// The two lists name their paging fields differently: notices use page_num/page_size, orders use
// page/per_num. Orders are narrowed to status 0 and the first customer (address_id 1). A refusal
// must be code 1 with a message and no "data". Otherwise the total must be the full count whatever
// the page, and the row count must match.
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
    // Totals come back as JSON strings, so they are compared as text.
    QCOMPARE(data.value(notices ? "num" : "total").toString(), notices ? QStringLiteral("45") : QStringLiteral("21"));
    QCOMPARE(data.value(notices ? "data" : "orders").toArray().size(), rows);
}

void TestDemoHostile::everyListPagesAlike_data()
{
    // The other paged lists, each with its own field names: a page below 1 or a size outside
    // 1-100 is refused, the first page has rows, and a page whose offset passes 32 bits is
    // empty rather than an earlier page again.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<DemoClient::Fields>("fields");
    QTest::addColumn<QString>("list"); // where the rows are in "data"; "" when "data" is the list
    QTest::addColumn<int>("rows");     // -1 refused, 1 some rows, 0 none
    using F = DemoClient::Fields;
    // Base is taken by value, so each row merges its own fields into a copy and the shared sets
    // stay as they are.
    const auto with = [](F base, const F& more) {
        base.insert(more);
        return base;
    };
    const F ledger{{"outin", "0"}, {"per_num", "20"}};
    QTest::newRow("ledger page 0") << "accountinfo" << "" << with(ledger, F{{"page", "0"}}) << "" << -1;
    QTest::newRow("ledger size 101") << "accountinfo" << "" << F{{"outin", "0"}, {"per_num", "101"}, {"page", "1"}} << "" << -1;
    QTest::newRow("ledger page 1") << "accountinfo" << "" << with(ledger, F{{"page", "1"}}) << "" << 1;
    // At 20 a page, page 2147483647 puts the offset far past 32 bits.
    QTest::newRow("ledger far page") << "accountinfo" << "" << with(ledger, F{{"page", "2147483647"}}) << "" << 0;
    const F details{{"type", "3"}};
    QTest::newRow("details page 0") << "rebatedetail" << "" << with(details, F{{"page_num", "0"}}) << "data" << -1;
    QTest::newRow("details page 1") << "rebatedetail" << "" << with(details, F{{"page_num", "1"}}) << "data" << 1;
    QTest::newRow("details far page") << "rebatedetail" << "" << with(details, F{{"page_num", "2147483647"}}) << "data" << 0;
    QTest::newRow("returns page 0") << "orderreturn" << "index" << F{{"mode", "1"}, {"page_num", "0"}} << "data" << -1;
    QTest::newRow("returns page not a number") << "orderreturn" << "index" << F{{"mode", "1"}, {"page_num", "x"}} << "data" << -1;
    QTest::newRow("returns page 1") << "orderreturn" << "index" << F{{"mode", "1"}, {"page_num", "1"}} << "data" << 1;
    QTest::newRow("returns far page") << "orderreturn" << "index" << F{{"mode", "1"}, {"page_num", "2147483647"}} << "data" << 0;
    const F goods{{"type", "1"}};
    QTest::newRow("goods size 101") << "productlist" << "" << with(goods, F{{"page_num", "1"}, {"per_num", "101"}}) << "products" << -1;
    QTest::newRow("goods page 0") << "productlist" << "" << with(goods, F{{"page_num", "0"}, {"per_num", "20"}}) << "products" << -1;
    QTest::newRow("goods page 1") << "productlist" << "" << with(goods, F{{"page_num", "1"}, {"per_num", "20"}}) << "products" << 1;
    // The same offset as in paging: 21474837 * 100 = 2147483700.
    QTest::newRow("goods far page") << "productlist" << "" << with(goods, F{{"page_num", "21474838"}, {"per_num", "100"}}) << "products" << 0;
}

// Sub is passed on to signedPost; only the return list uses it ("index"). Rows are checked just
// for empty or not, since 1 stands for any number of rows.
void TestDemoHostile::everyListPagesAlike()
{
    QFETCH(QString, action);
    QFETCH(QString, sub);
    QFETCH(DemoClient::Fields, fields);
    QFETCH(QString, list);
    QFETCH(int, rows);
    const QJsonObject reply = m_client->signedPost(action, fields, m_token, sub);
    if (rows < 0) {
        QCOMPARE(reply.value("code").toInt(), 1);
        QVERIFY(!reply.value("msg").toString().isEmpty());
        return;
    }
    QCOMPARE(reply.value("code").toInt(), 0);
    // An empty list name means "data" itself is the array; otherwise the array sits under that key
    // inside "data".
    const QJsonArray found = list.isEmpty() ? reply.value("data").toArray()
                                            : reply.value("data").toObject().value(list).toArray();
    QCOMPARE(found.isEmpty(), rows == 0);
}

void TestDemoHostile::leftOutFiltersSelectEverything_data()
{
    QTest::addColumn<DemoClient::Fields>("filters");
    QTest::addColumn<int>("total"); // -1: every order of the seller, as "stat" counts them
    QTest::newRow("no filter fields") << DemoClient::Fields{} << -1;
    QTest::newRow("status only") << DemoClient::Fields{{"status", "0"}} << -1;
    // An empty customer value must count as left out, not as a customer with no orders.
    QTest::newRow("empty customer") << DemoClient::Fields{{"status", "0"}, {"address_id", ""}} << -1;
    QTest::newRow("one customer") << DemoClient::Fields{{"address_id", "1"}} << 21;
    QTest::newRow("unknown customer") << DemoClient::Fields{{"address_id", "999"}} << 0;
}

void TestDemoHostile::leftOutFiltersSelectEverything()
{
    QFETCH(DemoClient::Fields, filters);
    QFETCH(int, total);
    // The seller's total of orders, sent as a string, is the yardstick for rows whose total is -1.
    const int all = m_client->signedPost("stat", {}, m_token)["data"][u"order"].toString().toInt();
    QVERIFY(all >= 35);
    // The lambda asks for one page of 100 and returns the total only if the call succeeded and the
    // rows returned equal min(total, 100). For example, a total of 21 must bring 21 rows, while
    // 150 must bring exactly 100. Any refusal or short page gives -1, which fails the compare.
    auto count = [&](DemoClient::Fields fields) {
        fields.insert("page", "1");
        fields.insert("per_num", "100");
        const QJsonObject reply = m_client->signedPost("orders", fields, m_token);
        const int n = reply["data"][u"total"].toString().toInt();
        return reply.value("code").toInt() == 0 && reply["data"][u"orders"].toArray().size() == std::min(n, 100) ? n : -1;
    };
    QCOMPARE(count(filters), total < 0 ? all : total);
    // Any customer, one state at a time: the states share out every order.
    int byState = 0;
    // Status is overwritten with each state from 1 to 5 on top of the row's filters.
    for (int state = 1; state <= 5; ++state) {
        DemoClient::Fields oneState = filters;
        oneState.insert("status", QString::number(state));
        const int n = count(oneState);
        // A state below the whole catches a status filter that is ignored and so returns every
        // order.
        QVERIFY(n >= 0 && n < all);
        byState += n;
    }
    // The five states together must add up to the same total, so no order is counted twice or
    // missed.
    QCOMPARE(byState, total < 0 ? all : total);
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
    // This sign-in comes before t1, and it must survive t1's sign-out.
    const QString other = m_client->signIn(m_server.seller(), QStringLiteral("h0stile-pw"));
    const QString t1 = m_client->signIn(m_server.seller(), QStringLiteral("h0stile-pw"));
    // Refreshing t1 gives t2 in the same session; t1 stays usable for a grace period.
    const QString t2 = m_client->signedPost("refreshtoken", {}, t1)["data"][u"token"].toString();
    QVERIFY(!t2.isEmpty());
    QCOMPARE(m_client->signedPost("userinfo", {}, t1).value("code").toInt(), 0); // in its grace period
    // The data row decides which of the two tokens signs out; either one must end both.
    QCOMPARE(m_client->signedPost("logout", {}, withOldToken ? t1 : t2).value("code").toInt(), 0);
    for (const QString& token : {t1, t2})
        QCOMPARE(m_client->signedPost("userinfo", {}, token).value("code").toInt(), 403);
    // Another sign-in of the same seller is another session.
    QCOMPARE(m_client->signedPost("userinfo", {}, other).value("code").toInt(), 0);
}

void TestDemoHostile::textMustBeUtf8AsSent_data()
{
    // Percent escapes stand for raw bytes and '+' for a space, as in a form body.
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
    // The string signed is the token, then each key followed by its value in key order (c,
    // content, feedback_type, token), then the token twice. It is hashed as bytes because the
    // value may not be valid UTF-8, so it cannot pass through a QString unchanged.
    const QString sign = DemoClient::md5OfBytes(t + "cfeedbackcontent" + value + "feedback_type1token" + t + t);
    QString url = m_server.endpoint() + "?c=feedback&sign=" + sign;
    QByteArray body = "feedback_type=1&token=" + t;
    // In the query the escapes are appended as Latin-1 text, so they travel exactly as written and
    // are not escaped again.
    if (inQuery)
        url += "&content=" + QString::fromLatin1(rawValue);
    else
        body += "&content=" + rawValue;
    const QJsonObject reply = m_client->post(url, body);
    // Only valid UTF-8 may succeed; every refusal must carry a message.
    QCOMPARE(reply.value("code").toInt() == 0, accepted);
    if (!accepted)
        QVERIFY(!reply.value("msg").toString().isEmpty());
}

namespace {

constexpr qsizetype kKiB = 1024;
constexpr qsizetype kMiB = 1024 * 1024;

// The whole request is built by hand so that sizes are exact. Content-Length is the real body
// size, each extra header line must end in CRLF, and "Connection: close" makes the server close
// once it has answered.
QByteArray httpPost(const QString& target, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extraHeaders = {})
{
    return "POST " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders
        + "Connection: close\r\n\r\n" + body;
}

} // namespace

// There are three shapes. "header" makes the head (request line through the blank line) about
// `bytes` long. "field" adds one form field of `bytes` characters. Any other value makes the whole
// form body exactly `bytes`.
QByteArray TestDemoHostile::paddedRequest(const QString& what, qsizetype bytes) const
{
    // Padding fields of at most 60,000 bytes each, so only the limit under test is reached.
    DemoClient::Fields fields{{"token", m_token}};
    // The sign covers every form field plus c=userinfo. It is worked out only when the request is
    // built, after the padding fields are in, so that they are signed too.
    const auto target = [&] {
        DemoClient::Fields signedSet = fields;
        signedSet.insert("c", "userinfo");
        return "/wsapi.php?c=userinfo&sign=" + DemoClient::md5Upper(m_token + DemoClient::joinSorted(signedSet) + m_token);
    };
    const QByteArray type = "application/x-www-form-urlencoded";
    if (what == "header") {
        // A first build with an empty X-Pad measures the head. Padding it with (bytes - head)
        // characters then makes it the target size, so `bytes` must be larger than the bare head.
        const QByteArray bare = httpPost(target(), type, DemoClient::formBody(fields), "X-Pad: \r\n");
        const qsizetype head = bare.indexOf("\r\n\r\n") + 4;
        return httpPost(target(), type, DemoClient::formBody(fields), "X-Pad: " + QByteArray(bytes - head, 'p') + "\r\n");
    }
    if (what == "field") {
        fields.insert("pad", QString(bytes, 'p'));
        return httpPost(target(), type, DemoClient::formBody(fields));
    }
    // A form body of exactly `bytes`: "token=…" then "&pNN=ppp…" pieces.
    qsizetype size = DemoClient::formBody(fields).size();
    // Each piece adds "&", its name, "=" and its value, which is name.size() + 2 bytes plus the
    // value. For example, if the token body is 40 bytes and `bytes` is 100, then p00 gets 100 - 40
    // - 5 = 55 characters and the size lands on exactly 100. Larger targets take pieces of 60,000
    // until the last one fills the remainder.
    for (int i = 0; size < bytes; ++i) {
        const QString name = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        const qsizetype room = bytes - size - (name.size() + 2);
        fields.insert(name, QString(std::min<qsizetype>(60000, std::max<qsizetype>(0, room)), 'p'));
        size += name.size() + 2 + fields.value(name).size();
    }
    return httpPost(target(), type, DemoClient::formBody(fields));
}

void TestDemoHostile::sizeLimits_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<int>("status");
    // The head limit is 16 KiB; going 64 bytes over it must be answered with 431.
    QTest::newRow("header just under 16 KiB") << "header" << 16 * kKiB - 64 << 200;
    QTest::newRow("header just over 16 KiB") << "header" << 16 * kKiB + 64 << 431;
    QTest::newRow("form body of 1 MiB") << "body" << kMiB << 200;
    // One byte past 1 MiB of form body is 413, as is one byte past 64 KiB in a single text field.
    QTest::newRow("form body one byte over") << "body" << kMiB + 1 << 413;
    QTest::newRow("text field of 64 KiB") << "field" << 64 * kKiB << 200;
    QTest::newRow("text field one byte over") << "field" << 64 * kKiB + 1 << 413;
}

void TestDemoHostile::sizeLimits()
{
    QFETCH(QString, what);
    QFETCH(qsizetype, bytes);
    QFETCH(int, status);
    const QByteArray request = paddedRequest(what, bytes);
    // The body must be exact to the byte; the head is allowed to be off by one.
    if (what == "body")
        QCOMPARE(request.size() - (request.indexOf("\r\n\r\n") + 4), bytes);
    if (what == "header")
        QVERIFY(qAbs(request.indexOf("\r\n\r\n") + 4 - bytes) <= 1);
    const RawReply reply = rawExchange(port(), request);
    QCOMPARE(reply.status(), status);
    // Even a refusal's body must be the JSON envelope, with code 1 and a message.
    const QJsonObject envelope = QJsonDocument::fromJson(reply.bytes.mid(reply.bytes.indexOf("\r\n\r\n") + 4)).object();
    QCOMPARE(envelope.value("code").toInt(), status == 200 ? 0 : 1);
    if (status != 200)
        QVERIFY(!envelope.value("msg").toString().isEmpty());
}

void TestDemoHostile::slowAndLargeRequestsHoldUpNoOne()
{
    // Refused on its declared length alone: the body is never sent.
    for (const auto& [type, limit] : {std::pair<QByteArray, qsizetype>{"application/x-www-form-urlencoded", kMiB},
                                      {"multipart/form-data; boundary=b", 10 * kMiB}}) {
        // Only the head is sent, declaring one byte past the limit for its content type: 1 MiB for
        // forms, 10 MiB for multipart.
        const QByteArray head = "POST /wsapi.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(limit + 1) + "\r\n\r\n";
        QCOMPARE(rawExchange(port(), head).status(), 413);
    }

    // A client that sends half a header and waits, one that sends a large upload slowly, and one
    // that has sent a whole large upload: none of them holds up a plain request.
    QTcpSocket trickler;
    trickler.connectToHost(QHostAddress::LocalHost, port());
    QVERIFY(trickler.waitForConnected(5000));
    // No header ends and no blank line follows, so this connection stays mid-head.
    trickler.write("POST /wsapi.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    QVERIFY(trickler.waitForBytesWritten(5000));

    const QByteArray boundary = "hostileboundary";
    const QByteArray t = m_token.toUtf8();
    QByteArray multipart = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + t + "\r\n--"
        + boundary + "\r\nContent-Disposition: form-data; name=\"portrait\"; filename=\"a.jpg\"\r\n"
        "Content-Type: image/jpeg\r\n\r\n";
    // Fills the upload so the trailer of "\r\n--", the boundary and "--\r\n" (4 + boundary + 4
    // bytes) brings the multipart body to exactly 10 MiB, the largest that is allowed.
    multipart += QByteArray(10 * kMiB - multipart.size() - boundary.size() - 8, 'j') + "\r\n--" + boundary + "--\r\n";
    QCOMPARE(multipart.size(), 10 * kMiB);
    // Only c and the token are signed; the file part is not.
    const QString sign = DemoClient::md5OfBytes(t + "cuseredittoken" + t + t);
    const QByteArray upload = httpPost("/wsapi.php?c=useredit&sign=" + sign, "multipart/form-data; boundary=" + boundary,
                                       multipart);
    QTcpSocket slowUpload;
    slowUpload.connectToHost(QHostAddress::LocalHost, port());
    QVERIFY(slowUpload.waitForConnected(5000));
    // Half the upload is sent and the rest never follows, so this connection holds a body part
    // way.
    slowUpload.write(upload.left(upload.size() / 2));
    QTcpSocket wholeUpload;
    wholeUpload.connectToHost(QHostAddress::LocalHost, port());
    QVERIFY(wholeUpload.waitForConnected(5000));
    wholeUpload.write(upload);
    // Each wait allows 10 seconds for the next chunk, until all 10 MiB have left the socket.
    while (wholeUpload.bytesToWrite() > 0)
        QVERIFY(wholeUpload.waitForBytesWritten(10000));

    // The best of three, so a busy test machine does not decide it.
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(m_client->signedPost("userinfo", {}, m_token).value("code").toInt(), 0);
        fastest = std::min(fastest, timer.elapsed());
    }
    // A plain request must come back within 200 ms at least once, with all three other connections
    // open.
    QVERIFY2(fastest < 200, qPrintable(QString::number(fastest)));

    // The whole upload of exactly the limit is read and answered (not a picture).
    // Its answer may be in already, read while the sign-ins above waited, and the connection closed
    // after it: what is there is read before waiting for more.
    QByteArray answer = wholeUpload.readAll();
    // Reads until the JSON's closing brace arrives or no more comes; the last read picks up
    // anything left once the wait ends.
    while (!answer.contains("}") && wholeUpload.waitForReadyRead(10000))
        answer += wholeUpload.readAll();
    answer += wholeUpload.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(40).constData());
    QCOMPARE(QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object().value("error").toInt(), 1);
    // The half-written head has not been dropped during all of this.
    QCOMPARE(trickler.state(), QAbstractSocket::ConnectedState);
}

void TestDemoHostile::malformedHttpGetsAnAnswer_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("a word") << QByteArray("hello\r\n\r\n") << 400;
    QTest::newRow("no version") << QByteArray("GET /wsapi.php\r\n\r\n") << 400;
    // The length is given because the bytes contain NULs, which would otherwise end the array at
    // the first one; it counts 8 bytes plus the 4 of the blank line.
    QTest::newRow("binary") << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\r\n\r\n", 12) << 400;
    QTest::newRow("header line without a colon") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nnocolon\r\n\r\n") << 400;
    // 100 KiB of one header is well past the 16 KiB head limit, hence 431 and not 400.
    QTest::newRow("oversize header") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nX-Big: " + QByteArray(100 * kKiB, 'x') + "\r\n\r\n")
                                     << 431;
}

void TestDemoHostile::malformedHttpGetsAnAnswer()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const RawReply reply = rawExchange(port(), request);
    QCOMPARE(reply.status(), status);
    // Every malformed request must be answered and then closed, not left open.
    QVERIFY(reply.closed);
    // The server is still there.
    QCOMPARE(m_client->signedPost("userinfo", {}, m_token).value("code").toInt(), 0);
}

void TestDemoHostile::concurrentWritesAllLand()
{
    // Many writers at once on several connections (so several server threads): none is lost
    // to a locked database.
    QList<QNetworkReply*> replies;
    // All 40 posts are started before any is awaited, so the writes reach the server at once.
    for (int i = 0; i < 40; ++i) {
        DemoClient::Fields fields{{"token", m_token}, {"feedback_type", "1"}, {"content", QString("note %1").arg(i)}};
        DemoClient::Fields signedSet = fields;
        signedSet.insert("c", "feedback");
        QNetworkRequest request(QUrl(m_client->actionUrl(
            "feedback", {}, DemoClient::md5Upper(m_token + DemoClient::joinSorted(signedSet) + m_token))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        replies << m_client->nam().post(request, DemoClient::formBody(fields));
    }
    // Every reply must be a success; a write lost to a busy database shows up as a non-zero code.
    for (QNetworkReply* reply : std::as_const(replies))
        QCOMPARE(m_client->finish(reply).value("code").toInt(), 0);
}

// Builds the test runner's main, which runs the slots in order: initTestCase first,
// cleanupTestCase last.
QTEST_MAIN(TestDemoHostile)
#include "tst_demohostile.moc"
