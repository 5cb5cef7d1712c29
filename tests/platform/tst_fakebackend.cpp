// The fake back-end that every network test stands on: what it records and how it answers.
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <QHttpMultiPart>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sends a request and waits until it ends; the reply is owned by the caller.
std::unique_ptr<QNetworkReply> wait(QNetworkReply* reply)
{
    // Ownership is taken first, so the reply is deleted when the caller's pointer goes, even if
    // the wait runs out. A timeout only warns, and the caller's own checks then fail on the
    // unfinished reply.
    std::unique_ptr<QNetworkReply> owned(reply);
    // A reply that has already finished will not emit finished again, so waiting on it would only
    // burn the full five seconds.
    if (!reply->isFinished()) {
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(5000))
            qWarning("request did not finish");
    }
    return owned;
}

QNetworkRequest formRequest(const QString& url)
{
    QNetworkRequest req{QUrl(url)};
    // With this content type the back-end decodes the body into form fields.
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return req;
}

int statusOf(const QNetworkReply& reply)
{
    // A reply with no HTTP status, such as one whose connection dropped, gives 0 here.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Reads from a raw socket until `count` complete responses with Content-Length arrived. Waits
// in the event loop, since the server runs on this thread.
QList<QByteArray> readResponses(QTcpSocket& socket, int count)
{
    // Bytes pile up in data. Once a header end is found, the Content-Length value is parsed, and
    // when the whole body is present that response is cut off the front and the loop runs again at
    // once. That lets two responses that arrived in one read both be split out. For example, a
    // header ending at index 100 with length 7 gives a response of the first 111 bytes (100 + 4 +
    // 7).
    QByteArray data;
    QList<QByteArray> out;
    QSignalSpy readable(&socket, &QTcpSocket::readyRead);
    // rounds counts only 100 ms waits that brought no data. After 50 of them (about five seconds)
    // the loop gives up and returns however many responses it has.
    for (int rounds = 0; out.size() < count && rounds < 50;) {
        data += socket.readAll();
        const qsizetype headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            // The search runs on a lowered copy so any header case matches. 15 is the length of
            // "content-length:", so the number starts right after it.
            const qsizetype at = data.toLower().indexOf("content-length:");
            const qsizetype eol = data.indexOf("\r\n", at);
            const int length = data.mid(at + 15, eol - at - 15).trimmed().toInt();
            if (data.size() >= headerEnd + 4 + length) {
                out.append(data.left(headerEnd + 4 + length));
                data.remove(0, headerEnd + 4 + length);
                continue;
            }
        }
        if (!readable.wait(100))
            ++rounds;
    }
    return out;
}

} // namespace

class TestFakeBackend : public QObject {
    Q_OBJECT
private slots:
    void endpointIsLoopback();
    void recordsFormPost();
    void recordsQueryOfGet();
    void actionFromBodyWhenNotInQuery();
    void recordsMultipart_data();
    void recordsMultipart();
    void rawSocketFraming_data();
    void rawSocketFraming();
    void scriptedReplies_data();
    void scriptedReplies();
    void queueServesInOrderThenFallsBack();
    void responderSeesRequest();
    void droppedConnectionFailsRequest();
    void heldReplyWaitsForRelease();
    void delayedReplyArrives();
    void servesOtherPaths();
    void recordingHelpersAndSignal();
    void testEnvPointsAppAtBackend();
    void formDecoding_data();
    void formDecoding();

    // A fresh client per test, so no kept-alive connection outlives its server.
    void init() { m_namOwner = std::make_unique<QNetworkAccessManager>(); }
    void cleanup() { m_namOwner.reset(); }

private:
    // Made in init and dropped in cleanup, so nam() is only valid while a test function runs.
    std::unique_ptr<QNetworkAccessManager> m_namOwner;
    QNetworkAccessManager& nam() { return *m_namOwner; }
};

void TestFakeBackend::endpointIsLoopback()
{
    FakeBackend backend;
    // The server listens on a port it was given at start, so the URLs are built from port() rather
    // than fixed.
    QVERIFY(backend.port() > 0);
    QCOMPARE(backend.endpoint(), QStringLiteral("http://127.0.0.1:%1/wsapi.php").arg(backend.port()));
    QCOMPARE(backend.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(backend.port()));
}

// One form POST is checked against every field of the record: method, path, raw and parsed query,
// action, body bytes, headers and the decoded form.
void TestFakeBackend::recordsFormPost()
{
    FakeBackend backend;
    // '+' inside a value must arrive escaped; a literal '+' is a space in form encoding.
    const QByteArray body = "login_name=%E5%BC%A0%E4%B8%89&pwd=a%2Bb+c&empty=&token=T1&dup=1&dup=2";
    auto reply = wait(nam().post(formRequest(backend.endpoint() + "?c=login&sign=ABCDEF"), body));
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    QCOMPARE(backend.requests().size(), 1);
    const RecordedRequest r = backend.requests().first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QStringLiteral("/wsapi.php"));
    QCOMPARE(r.rawQuery, QByteArray("c=login&sign=ABCDEF"));
    QCOMPARE(r.query.queryItemValue("sign"), QStringLiteral("ABCDEF"));
    QCOMPARE(r.action, QStringLiteral("login"));
    QVERIFY(r.subAction.isEmpty());
    QCOMPARE(r.body, body);
    QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // Percent-encoded UTF-8 is decoded to text.
    QCOMPARE(r.form.value("login_name"), QStringLiteral("张三"));
    QCOMPARE(r.form.value("pwd"), QStringLiteral("a+b c"));
    QVERIFY(r.hasFormField("empty"));
    QCOMPARE(r.form.value("empty"), QString());
    // For a repeated name, form keeps the last value. formItems keeps every pair in order, so six
    // here: login_name, pwd, empty, token and dup twice.
    QCOMPARE(r.form.value("dup"), QStringLiteral("2"));
    QCOMPARE(r.formItems.size(), 6);
    QVERIFY(!r.hasFormField("c")); // "c" went in the address only
    // param looks in both places: "c" is found in the query and "token" in the body.
    QCOMPARE(r.param("c"), QStringLiteral("login"));
    QCOMPARE(r.param("token"), QStringLiteral("T1"));
}

void TestFakeBackend::recordsQueryOfGet()
{
    FakeBackend backend;
    auto reply = wait(nam().get(QNetworkRequest(
        QUrl(backend.endpoint() + "?c=membergroup&a=list&token=t%2Bk&name=%E5%A5%BD"))));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    const RecordedRequest r = backend.lastRequest("membergroup");
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.subAction, QStringLiteral("list"));
    QCOMPARE(r.queryValue("token"), QStringLiteral("t+k"));
    QCOMPARE(r.queryValue("name"), QStringLiteral("好"));
    QVERIFY(r.body.isEmpty());
}

void TestFakeBackend::actionFromBodyWhenNotInQuery()
{
    FakeBackend backend;
    // errorEnvelope puts the given object under "data", which the client reads back below.
    backend.setReply("memberinfoadd", FakeReply::errorEnvelope(0, QJsonObject{{"id", 7}}));
    // The address has no query, so the action must come from the body's c field.
    auto reply = wait(nam().post(formRequest(backend.endpoint()), "name=x&c=memberinfoadd"));
    QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("data")["id"].toInt(), 7);
    const RecordedRequest r = backend.lastRequest("memberinfoadd");
    // index is the request's place in the record; this is the first one, so 0.
    QCOMPARE(r.index, 0);
    QVERIFY(r.rawQuery.isEmpty());
    QCOMPARE(r.form.value("c"), QStringLiteral("memberinfoadd"));
}

void TestFakeBackend::recordsMultipart_data()
{
    QTest::addColumn<bool>("handBuilt");
    QTest::newRow("QHttpMultiPart") << false;
    // The picture upload writes its body itself, with a fixed boundary and no blank after
    // the colon of its part header.
    QTest::newRow("hand-built, fixed boundary") << true;
}

void TestFakeBackend::recordsMultipart()
{
    QFETCH(bool, handBuilt);
    FakeBackend backend;
    // File bytes that contain CRLF and a dash run, to catch naive splitting.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0\r\n--not-a-boundary\r\n\x00\x01", 24) + QByteArray(3000, 'j');
    QNetworkRequest req{QUrl(backend.endpoint() + "?c=useredit&sign=S")};
    std::unique_ptr<QNetworkReply> reply;
    if (handBuilt) {
        const QByteArray boundary = "QobcwmZafwfmzh3MojOgE7hM4bGjWm";
        QByteArray body;
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nTOK\r\n";
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"portrait\"; filename=\"image.jpg\"\r\n";
        body += "Content-Type:image/jpeg\r\n\r\n" + jpeg + "\r\n";
        body += "--" + boundary + "--\r\n";
        req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        // Exercises the part header written with no space after the colon.
        reply = wait(nam().post(req, body));
    } else {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart text;
        text.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"token\"");
        text.setBody("TOK");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"portrait\"; filename=\"image.jpg\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        file.setBody(jpeg);
        multi->append(text);
        multi->append(file);
        reply = wait(nam().post(req, multi));
        // The multipart must stay alive while the reply sends it; parenting it to the reply ties
        // its deletion to the reply's.
        multi->setParent(reply.get());
    }
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    const RecordedRequest r = backend.lastRequest("useredit");
    QCOMPARE(r.parts.size(), 2);
    QCOMPARE(r.parts[0].name, QStringLiteral("token"));
    // isFile is false for the part with no filename.
    QVERIFY(!r.parts[0].isFile());
    QCOMPARE(r.parts[0].text(), QStringLiteral("TOK"));
    const RecordedPart* file = r.part("portrait");
    QVERIFY(file);
    QVERIFY(file->isFile());
    QCOMPARE(file->filename, QStringLiteral("image.jpg"));
    QCOMPARE(file->contentType, QByteArray("image/jpeg"));
    QCOMPARE(file->data, jpeg);
    QCOMPARE(r.param("token"), QStringLiteral("TOK"));
    // bodyFields lists the non-file parts only, so the portrait part is left out.
    QCOMPARE(r.bodyFields().keys(), QStringList{"token"});
}

// Framings a real client may use, sent on a raw socket so each is exact.
void TestFakeBackend::rawSocketFraming_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QStringList>("expectedPwd");

    // Two chunks, "pwd=" (4 bytes) and "abc" (3 bytes), one of them with an extension, then a
    // trailer after the final chunk. Together they decode to pwd=abc.
    QTest::newRow("chunked upload")
        << QList<QByteArray>{"POST /wsapi.php?c=login HTTP/1.1\r\nHost: x\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n"
                             "4\r\npwd=\r\n3;ext=1\r\nabc\r\n0\r\nX-Trailer: 1\r\n\r\n"}
        << QStringList{"abc"};
    // The split falls inside the Content-Length name and inside the body, so the server must wait
    // for more bytes in both places.
    QTest::newRow("headers and body split across writes")
        << QList<QByteArray>{"POST /wsapi.php?c=login HTTP/1.1\r\nHost: x\r\nContent-Le",
                             "ngth: 7\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\npwd",
                             "=xyz"}
        << QStringList{"xyz"};
    // Both requests go in one write, so the server must find the end of the first by its
    // Content-Length and answer each in turn.
    QTest::newRow("two requests pipelined on one keep-alive connection")
        << QList<QByteArray>{"POST /wsapi.php?c=login HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n\r\npwd=1"
                             "POST /wsapi.php?c=login HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n\r\npwd=2"}
        << QStringList{"1", "2"};
}

void TestFakeBackend::rawSocketFraming()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QStringList, expectedPwd);
    FakeBackend backend;
    int n = 0;
    // Each answer carries a running count, so response i must end with n = i + 1, which checks
    // that answers come in request order.
    backend.setResponder("login", [&n](const RecordedRequest&) {
        return FakeReply::json(QJsonObject{{"n", ++n}});
    });
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, backend.port());
    QVERIFY(socket.waitForConnected(5000));
    for (const QByteArray& w : writes) {
        socket.write(w);
        QVERIFY(socket.waitForBytesWritten(5000));
        QCoreApplication::processEvents(); // give the server a chance to read this piece alone
    }
    // Read from the raw socket, since these framings cannot be sent through QNetworkAccessManager.
    const QList<QByteArray> responses = readResponses(socket, int(expectedPwd.size()));
    QCOMPARE(responses.size(), expectedPwd.size());
    for (int i = 0; i < responses.size(); ++i) {
        QVERIFY(responses[i].startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(responses[i].contains("Connection: keep-alive"));
        QVERIFY(responses[i].endsWith(QStringLiteral("{\"n\":%1}").arg(i + 1).toUtf8()));
    }
    QCOMPARE(backend.requests().size(), expectedPwd.size());
    for (int i = 0; i < expectedPwd.size(); ++i)
        QCOMPARE(backend.requests()[i].form.value("pwd"), expectedPwd[i]);
    // Every response advertised keep-alive, and the connection is still open after all were
    // served.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

void TestFakeBackend::scriptedReplies_data()
{
    // Each row names the action and sub-action to call, plus the status, body and content type the
    // client must receive.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("json object") << "stat" << "" << 200 << QByteArray(R"({"code":0,"data":{"sales":"12.50"},"msg":""})")
                                 << QByteArray("application/json; charset=utf-8");
    QTest::newRow("json array") << "channels" << "" << 200 << QByteArray(R"([{"id":1},{"id":2}])")
                                << QByteArray("application/json; charset=utf-8");
    QTest::newRow("http error with body") << "userinfo" << "" << 500 << QByteArray("boom")
                                          << QByteArray("text/plain");
    QTest::newRow("non-json body") << "merchantinfo" << "" << 200 << QByteArray("<html>oops</html>")
                                   << QByteArray("text/html");
    QTest::newRow("sub-action wins over action") << "orderreturn" << "index" << 200
                                                 << QByteArray(R"({"code":0,"which":"index"})")
                                                 << QByteArray("application/json; charset=utf-8");
    QTest::newRow("other sub-action falls back to action") << "orderreturn" << "change_return" << 200
                                                           << QByteArray(R"({"code":0,"which":"any"})")
                                                           << QByteArray("application/json; charset=utf-8");
    QTest::newRow("unscripted action gets the default") << "count" << "" << 200
                                                        << QByteArray(R"({"code":0,"error":0,"msg":""})")
                                                        << QByteArray("application/json; charset=utf-8");
}

void TestFakeBackend::scriptedReplies()
{
    QFETCH(QString, action);
    QFETCH(QString, sub);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    FakeBackend backend;
    // withHeader adds an extra header; the row still checks the envelope body and JSON content
    // type.
    backend.setReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"sales", "12.50"}}).withHeader("X-A", "1"));
    backend.setReply("channels", FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}));
    backend.setReply("userinfo", FakeReply::httpStatus(500, "boom"));
    backend.setReply("merchantinfo", FakeReply::raw("<html>oops</html>", "text/html"));
    backend.setReply("orderreturn", FakeReply::json(QJsonObject{{"code", 0}, {"which", "any"}}));
    // orderreturn has a plain script and one for sub-action "index". The "index" row gets the
    // latter. The change_return row has no script of its own and gets the plain one.
    backend.setReply("orderreturn", "index", FakeReply::json(QJsonObject{{"code", 0}, {"which", "index"}}));

    // Without a sub-action, no "a" parameter is added, and the recorded subAction is expected to
    // be empty.
    QString url = backend.endpoint() + "?c=" + action + (sub.isEmpty() ? QString() : "&a=" + sub);
    auto reply = wait(nam().post(formRequest(url), "x=1"));
    QCOMPARE(statusOf(*reply), status);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), contentType);
    QCOMPARE(reply->readAll(), body);
    QCOMPARE(backend.lastRequest(action).subAction, sub);
}

// Queued replies are served first, in order. Once the queue is empty, the reply from setReply
// answers every later call. Four calls therefore give page1, page2, empty, empty.
void TestFakeBackend::queueServesInOrderThenFallsBack()
{
    FakeBackend backend;
    backend.setReply("productlist", FakeReply::codeEnvelope(0, QJsonArray{}, "empty"));
    backend.enqueueReply("productlist", FakeReply::codeEnvelope(0, QJsonArray{1, 2}, "page1"));
    backend.enqueueReply("productlist", FakeReply::codeEnvelope(0, QJsonArray{3}, "page2"));
    QStringList got;
    for (int i = 0; i < 4; ++i) {
        auto reply = wait(nam().post(formRequest(backend.endpoint() + "?c=productlist"), "page_num=1"));
        got << QJsonDocument::fromJson(reply->readAll()).object().value("msg").toString();
    }
    QCOMPARE(got, (QStringList{"page1", "page2", "empty", "empty"}));
    // All four calls are recorded, whichever script answered them.
    QCOMPARE(backend.requestsFor("productlist").size(), 4);
}

void TestFakeBackend::responderSeesRequest()
{
    FakeBackend backend;
    // A responder builds each reply from the recorded request, here from the posted mobile field.
    backend.setResponder("checkmobile", [](const RecordedRequest& r) {
        const bool taken = r.form.value("mobile") == "13800000000";
        return FakeReply::codeEnvelope(taken ? 1 : 0, QJsonValue(), taken ? "已注册" : "");
    });
    auto free = wait(nam().post(formRequest(backend.endpoint() + "?c=checkmobile"), "mobile=13900000000"));
    auto taken = wait(nam().post(formRequest(backend.endpoint() + "?c=checkmobile"), "mobile=13800000000"));
    QCOMPARE(QJsonDocument::fromJson(free->readAll()).object().value("code").toInt(), 0);
    QCOMPARE(QJsonDocument::fromJson(taken->readAll()).object().value("msg").toString(), QStringLiteral("已注册"));
}

void TestFakeBackend::droppedConnectionFailsRequest()
{
    FakeBackend backend;
    backend.setReply("login", FakeReply::dropped());
    // The request still reaches the record before the connection is dropped, so the client sees a
    // network error while the check below sees the request.
    auto reply = wait(nam().post(formRequest(backend.endpoint() + "?c=login"), "a=1"));
    QVERIFY(reply->isFinished());
    QVERIFY(reply->error() != QNetworkReply::NoError);
    QVERIFY(!backend.requestsFor("login").isEmpty());

    // The server keeps serving after a drop.
    auto next = wait(nam().post(formRequest(backend.endpoint() + "?c=stat"), "a=1"));
    QCOMPARE(next->error(), QNetworkReply::NoError);
}

void TestFakeBackend::heldReplyWaitsForRelease()
{
    FakeBackend backend;
    // A held reply is not sent until release is called. replyHeld fires once the request has been
    // recorded and held.
    backend.setReply("refreshtoken", FakeReply::codeEnvelope(0, QJsonObject{{"token", "new"}}).held());
    QSignalSpy heldSpy(&backend, &FakeBackend::replyHeld);
    std::unique_ptr<QNetworkReply> reply(
        nam().post(formRequest(backend.endpoint() + "?c=refreshtoken"), "token=old"));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(heldSpy.wait(5000));
    QCOMPARE(backend.heldCount(), 1);
    // heldCount with no argument counts all held replies; with an action, only those for it.
    QCOMPARE(backend.heldCount("refreshtoken"), 1);
    QCOMPARE(backend.lastRequest("refreshtoken").form.value("token"), QStringLiteral("old"));

    // Another request on another connection is not blocked by the held one.
    auto other = wait(nam().post(formRequest(backend.endpoint() + "?c=stat"), "x=1"));
    QCOMPARE(other->error(), QNetworkReply::NoError);
    // The unrelated request finished while the held one still had not.
    QCOMPARE(finished.count(), 0);

    backend.release("refreshtoken");
    QCOMPARE(backend.heldCount(), 0);
    // The finished signal may already have arrived during the call to release; if so, no wait is
    // needed.
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("data")["token"].toString(),
             QStringLiteral("new"));
}

void TestFakeBackend::delayedReplyArrives()
{
    FakeBackend backend;
    // delayed(30) sends the reply 30 ms late. replySent still fires once, with the status as its
    // second argument.
    backend.setReply("stat", FakeReply::codeEnvelope(0).delayed(30));
    QSignalSpy sent(&backend, &FakeBackend::replySent);
    auto reply = wait(nam().post(formRequest(backend.endpoint() + "?c=stat"), "x=1"));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().at(1).toInt(), 200);
}

// serve answers paths other than the endpoint, taking either raw bytes with a type or a FakeReply.
// The query string is not part of the match, so "x.png?v=2" finds "/scm/attached/x.png".
void TestFakeBackend::servesOtherPaths()
{
    FakeBackend backend;
    const QByteArray png("\x89PNG\r\n\x1a\nfake", 12);
    backend.serve("/scm/attached/x.png", png, "image/png");
    backend.serve("/page.html", FakeReply::raw("<html><title>T</title></html>", "text/html; charset=utf-8"));

    auto picture = wait(nam().get(QNetworkRequest(QUrl(backend.baseUrl() + "/scm/attached/x.png?v=2"))));
    QCOMPARE(picture->error(), QNetworkReply::NoError);
    QCOMPARE(picture->readAll(), png);
    QCOMPARE(picture->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));

    auto page = wait(nam().get(QNetworkRequest(QUrl(backend.baseUrl() + "/page.html"))));
    QVERIFY(page->readAll().contains("<title>T</title>"));

    auto missing = wait(nam().get(QNetworkRequest(QUrl(backend.baseUrl() + "/scm/attached/none.png"))));
    // A path with nothing served gets 404, yet is still recorded, which makes three requests in
    // all.
    QCOMPARE(statusOf(*missing), 404);
    QCOMPARE(backend.requests().size(), 3);
    QCOMPARE(backend.requests()[0].queryValue("v"), QStringLiteral("2"));
}

void TestFakeBackend::recordingHelpersAndSignal()
{
    FakeBackend backend;
    QSignalSpy received(&backend, &FakeBackend::requestReceived);
    // lastRequest with no match, for an action or overall, returns a record with index -1.
    QCOMPARE(backend.lastRequest("stat").index, -1);
    QCOMPARE(backend.lastRequest().index, -1);
    for (const char* c : {"stat", "accountpool", "stat"})
        wait(nam().post(formRequest(backend.endpoint() + "?c=" + c), QByteArray("n=") + c));
    QCOMPARE(received.count(), 3);
    QCOMPARE(received.at(1).first().value<RecordedRequest>().action, QStringLiteral("accountpool"));
    QCOMPARE(backend.requestsFor("stat").size(), 2);
    // Indices are positions in requests(), so the second "stat" is at 2.
    QCOMPARE(backend.lastRequest("stat").index, 2);
    QCOMPARE(backend.lastRequest().action, QStringLiteral("stat"));

    // clear empties the record only. resetScripts then drops the 503 script, so the next call gets
    // the default 200. Its index starts again at 0.
    backend.clear();
    QVERIFY(backend.requests().isEmpty());
    backend.setReply("stat", FakeReply::httpStatus(503));
    backend.resetScripts();
    auto reply = wait(nam().post(formRequest(backend.endpoint() + "?c=stat"), "x=1"));
    QCOMPARE(statusOf(*reply), 200);
    QCOMPARE(backend.lastRequest().index, 0);
}

void TestFakeBackend::testEnvPointsAppAtBackend()
{
    // This value is set outside the environment; it must survive inside it and be restored exactly
    // afterwards.
    AppConfig::instance().setValues(QJsonObject{{"wechat_app_id", "keep"}});
    QTemporaryDir outer;
    Paths::setDataDir(outer.path());
    QString dir;
    {
        TestEnv env;
        dir = env.dataDir();
        // Inside TestEnv, the data folder, endpoint and attachments base point at the
        // environment's own folder and back-end. Other config values are kept, and defaults start
        // empty.
        QCOMPARE(Paths::dataDir(), QDir(dir).absolutePath());
        QCOMPARE(AppConfig::instance().string(AppConfig::kEndpoint), env.backend().endpoint());
        QCOMPARE(AppConfig::instance().string(AppConfig::kAttachmentsBase),
                 env.backend().baseUrl() + "/scm/attached/");
        QCOMPARE(AppConfig::instance().string(AppConfig::kWeChatAppId), QStringLiteral("keep"));
        QVERIFY(UserDefaults::standardUserDefaults().dictionaryRepresentation().isEmpty());

        env.setToken("T-123");
        UserDefaults::standardUserDefaults().clear();
        // The token is read back after clearing the in-memory defaults, so it must come from
        // defaults.json on disk.
        env.reloadDefaults();
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey("token"), QStringLiteral("T-123"));
        QVERIFY(QFile::exists(env.filePath("defaults.json")));

        auto reply = wait(nam().get(QNetworkRequest(QUrl(AppConfig::instance().string(AppConfig::kEndpoint) + "?c=x"))));
        QCOMPARE(env.backend().requests().size(), 1);
    }
    // Leaving the scope removes the environment's folder. It also restores the config and the data
    // folder that were set before, and empties the token.
    QVERIFY(!QDir(dir).exists());
    QCOMPARE(AppConfig::instance().values(), (QJsonObject{{"wechat_app_id", "keep"}}));
    QVERIFY(UserDefaults::standardUserDefaults().stringForKey("token").isEmpty());
    // A change after the environment is gone must not bring its folder back.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("late"), QStringLiteral("k"));
    QCoreApplication::processEvents();
    QVERIFY(UserDefaults::standardUserDefaults().path().isEmpty());
    // The data folder is the one from before, and the gone one is not made again.
    QCOMPARE(Paths::dataDir(), QDir(outer.path()).absolutePath());
    QVERIFY(Paths::cacheDir().startsWith(QDir(outer.path()).absolutePath()));
    QVERIFY(!QDir(dir).exists());
    // Global state is reset so later tests start from defaults.
    Paths::resetDataDir({});
    UserDefaults::standardUserDefaults().clear();
    AppConfig::instance().setValues({});
}

void TestFakeBackend::formDecoding_data()
{
    QTest::addColumn<QByteArray>("encoded");
    // Decoded pairs are flattened to name, value, name, value so one list compares order and
    // content.
    QTest::addColumn<QStringList>("pairs"); // name, value, name, value ...
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("plus is space") << QByteArray("a=x+y") << QStringList{"a", "x y"};
    QTest::newRow("escaped plus") << QByteArray("a=x%2By") << QStringList{"a", "x+y"};
    QTest::newRow("utf8") << QByteArray("%E5%90%8D=%E5%80%BC") << QStringList{"名", "值"};
    // A piece with no '=' becomes a name with an empty value, and an empty piece between two '&'
    // gives no pair.
    QTest::newRow("no equals and empty pieces") << QByteArray("a&&b=") << QStringList{"a", "", "b", ""};
    // Only the first '=' splits a piece; the rest stays in the value.
    QTest::newRow("equals in value") << QByteArray("a=b=c") << QStringList{"a", "b=c"};
}

void TestFakeBackend::formDecoding()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QStringList, pairs);
    QStringList flat;
    // Uses the back-end's decoder directly, without a server.
    for (const auto& p : httpform::parseFormEncoded(encoded))
        flat << p.first << p.second;
    QCOMPARE(flat, pairs);
}

QTEST_MAIN(TestFakeBackend)
#include "tst_fakebackend.moc"
