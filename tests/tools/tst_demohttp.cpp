// The demo back-end's HTTP layer in-process: a flood of connections at its limit, a request whose
// handling outlasts the idle timeout, and the room that bodies on their way hold.
#include "demo-backend/HttpService.h"
#include "support/DemoInProcess.h"
#include "support/DemoWriteGate.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QByteArray kPlainRequest = "GET /scm/attached/none.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

// A connection whose upload of `length` declared bytes has begun: its head read by the server
// (which asked for the body) and a first byte of the body sent.
std::unique_ptr<QTcpSocket> beginUpload(quint16 port, qsizetype length)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        return nullptr;
    socket->write("POST /wsapi.php?c=useredit HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                  "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n");
    if (!socket->waitForReadyRead(5000) || !socket->readAll().startsWith("HTTP/1.1 100"))
        return nullptr;
    socket->write("-");
    return socket->waitForBytesWritten(5000) ? std::move(socket) : nullptr;
}

// Uploads begun whose declared bodies together fill the server's room for bodies in flight: six
// of the upload limit and one of the rest. None when one could not be begun.
std::vector<std::unique_ptr<QTcpSocket>> uploadsFillingTheRoom(quint16 port)
{
    const HttpService::Limits limits;
    QList<qsizetype> lengths(limits.bodyBytesInFlight / limits.multipartBodyBytes, limits.multipartBodyBytes);
    lengths << limits.bodyBytesInFlight % limits.multipartBodyBytes;
    std::vector<std::unique_ptr<QTcpSocket>> uploads;
    for (const qsizetype length : lengths)
        if (!uploads.emplace_back(beginUpload(port, length)))
            return {};
    return uploads;
}

// A head picture of about `bytes`, padded past its end.
QList<DemoClient::FilePart> headPictureOf(qsizetype bytes)
{
    const QByteArray jpeg = DemoClient::smallJpeg();
    return {{"portrait", "p.jpg", jpeg + QByteArray(std::max<qsizetype>(0, bytes - jpeg.size()), 'x')}};
}

} // namespace

class TestDemoHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WriteGate::install(); }
    void cleanupTestCase() { WriteGate::uninstall(); }
    void cleanup() { WriteGate::release(); } // a failed check must not leave a request held

    void aFloodAtTheConnectionLimitIsTurnedAwayAndPasses();
    void aRequestHandledPastTheIdleTimeoutGetsItsReply();
    void aBodyOnItsWayIsNotRefusedForOneThatCameAfter();
    void smallRequestsAreAnsweredWhileBigBodiesHoldTheRoom();
    void aBodyWhoseBytesStopIsDroppedAndGivesItsRoomBack();
    void aBodyThatKeepsComingSlowlyIsNotDropped();
};

void TestDemoHttp::aFloodAtTheConnectionLimitIsTurnedAwayAndPasses()
{
    QTemporaryDir dir;
    DemoServer server;
    QString error;
    QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw")}, &error), qPrintable(error));

    // One after the other, as fast as they go: twice the limit's worth of requests whose body
    // never comes to its end.
    const int limit = int(HttpService::Limits().maxConnections);
    const int flood = limit * 2;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < flood; ++i) {
        auto& socket = sockets.emplace_back(std::make_unique<QTcpSocket>());
        socket->connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket->waitForConnected(5000));
        socket->write("POST /wsapi.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nc=user");
        socket->waitForBytesWritten(5000); // fails on a connection turned away meanwhile
    }
    const auto count = [&sockets](QAbstractSocket::SocketState state) {
        return int(std::count_if(sockets.cbegin(), sockets.cend(), [state](const auto& s) { return s->state() == state; }));
    };
    // The limit's worth are held; every other one is closed, not left waiting.
    QTRY_COMPARE_WITH_TIMEOUT(count(QAbstractSocket::UnconnectedState), flood - limit, 10000);
    QCOMPARE(count(QAbstractSocket::ConnectedState), limit);
    for (const auto& socket : sockets)
        QCOMPARE(socket->bytesAvailable(), 0);

    // Requests meanwhile are turned away, not kept waiting.
    for (int i = 0; i < 5; ++i) {
        const RawReply turnedAway = rawExchange(server.port(), kPlainRequest, 2000);
        QVERIFY(turnedAway.closed);
        QCOMPARE(turnedAway.status(), 0);
    }

    // Once the flood is gone, the server answers again.
    sockets.clear();
    QElapsedTimer timer;
    timer.start();
    RawReply answered;
    while (answered.status() == 0 && timer.elapsed() < 1000)
        answered = rawExchange(server.port(), kPlainRequest, int(1000 - timer.elapsed()));
    QCOMPARE(answered.status(), 404);
}

void TestDemoHttp::aRequestHandledPastTheIdleTimeoutGetsItsReply()
{
    DemoInProcess demo(QStringLiteral("pw"));
    demo.idleTimeoutMs = 300;
    QString error;
    QVERIFY2(demo.start(&error), qPrintable(error));

    // A write that waits for the write lock, held here, longer than the idle timeout; on a
    // connection of its own, so that nothing sends it again.
    WriteGate::arm();
    QTcpSocket adding;
    adding.connectToHost(QHostAddress::LocalHost, demo.server->port());
    QVERIFY(adding.waitForConnected(5000));
    const QUrlQuery query = demo.query("membergroupadd", {{"group_name", "等锁的组"}, {"type", "2"}});
    adding.write("GET /wsapi.php?" + query.toString(QUrl::FullyEncoded).toLatin1()
                 + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QTRY_VERIFY(WriteGate::holding() || adding.bytesAvailable() > 0);
    QVERIFY2(WriteGate::holding(), "the group's add did not come to its write");
    // A connection opened after it and idle in the middle of its request is closed by the idle
    // clock: the held request has been in the server at least as long.
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, demo.server->port());
    idle.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 5000);

    WriteGate::release();
    QByteArray reply;
    while (adding.state() == QAbstractSocket::ConnectedState && adding.waitForReadyRead(5000))
        reply += adding.readAll();
    reply += adding.readAll();
    QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.left(40).constData());
    QCOMPARE(QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object().value("error").toInt(-1), 0);
    QCOMPARE(demo.store().scalar(QStringLiteral("SELECT COUNT(*) FROM mem_groups WHERE group_name = ?"),
                                 {QStringLiteral("等锁的组")}).toInt(), 1);
}

// The bodies held at once are bounded by refusing the request that would pass the bound when it
// comes: one whose declared body is on its way keeps its room, and a request after it that
// would not fit beside that is refused at once, not let in to crowd the first one out.
void TestDemoHttp::aBodyOnItsWayIsNotRefusedForOneThatCameAfter()
{
    std::mutex mutex;
    std::condition_variable changed;
    bool handling = false; // the request that came after is with the handler
    bool released = false;
    bool answered = false; // the request that came after has its answer
    HttpService::Limits limits;
    limits.bodyBytesInFlight = 100;
    limits.ownBodyBytes = 0; // these small bodies count too
    HttpService http(
        limits,
        [&](const HttpRequest& request) {
            if (request.path == "/after") { // held while the first one sends the rest
                std::unique_lock lock(mutex);
                handling = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            }
            return DemoReply(QJsonObject{{"bytes", request.body.size()}});
        },
        [](int status) {
            DemoReply reply;
            reply.status = status;
            return reply;
        });
    QString error;
    QVERIFY2(http.listen(0, &error), qPrintable(error));
    const auto release = [&] {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };

    // The first request's head is read (the server asks for its body) and part of its body sent.
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, http.port());
    QVERIFY(first.waitForConnected(5000));
    first.write("POST /first HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nExpect: 100-continue\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 80\r\n\r\n");
    QVERIFY(first.waitForReadyRead(5000));
    QVERIFY(first.readAll().startsWith("HTTP/1.1 100"));
    first.write(QByteArray(60, 'a'));
    QVERIFY(first.waitForBytesWritten(5000));

    // A request after it, whose body fits beside the part sent but not beside the whole.
    RawReply after;
    std::thread sending([&] {
        const RawReply reply = rawExchange(http.port(),
                                           "POST /after HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 30\r\n\r\n" +
                                               QByteArray(30, 'b'));
        const std::lock_guard lock(mutex);
        after = reply;
        answered = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return handling || answered; });
    }

    // The first one's rest comes while the other is answered or held.
    first.write(QByteArray(20, 'a'));
    QByteArray reply;
    while (first.state() == QAbstractSocket::ConnectedState && first.waitForReadyRead(5000))
        reply += first.readAll();
    reply += first.readAll();
    release();
    sending.join();
    QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.left(40).constData());
    QCOMPARE(QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object().value("bytes").toInt(), 80);
    QCOMPARE(after.status(), 503);
}


// Bodies declared to fill the room for bodies in flight, and coming a byte at a time: a sign-in,
// a form action and a small upload are answered all the same; only a big upload is refused.
void TestDemoHttp::smallRequestsAreAnsweredWhileBigBodiesHoldTheRoom()
{
    DemoInProcess demo(QStringLiteral("room-pw"));
    demo.stallTimeoutMs = 60 * 1000; // the uploads stay however long the test takes
    QString error;
    QVERIFY2(demo.start(&error), qPrintable(error));
    const auto uploads = uploadsFillingTheRoom(demo.server->port());
    QVERIFY(!uploads.empty());

    for (int i = 0; i < 3; ++i) {
        const QJsonObject signIn = demo.client->open(
            "login", {{"username", demo.server->sellerLogin()}, {"password", "room-pw"}, {"device", "Desktop"}});
        QCOMPARE(signIn.value("code").toInt(-1), 0);
    }
    QCOMPARE(demo.call("feedback", {{"feedback_type", "1"}, {"content", "满了也能提交"}}).value("code").toInt(-1), 0);
    int status = 0;
    QCOMPARE(demo.client->finish(demo.client->startSignedUpload("useredit", {}, demo.token, headPictureOf(8 * 1024)),
                                 &status).value("error").toInt(-1), 0);
    QCOMPARE(status, 200);

    demo.client->finish(demo.client->startSignedUpload("useredit", {}, demo.token, headPictureOf(1024 * 1024)), &status);
    QCOMPARE(status, 503);
    for (const auto& upload : uploads)
        QCOMPARE(upload->state(), QAbstractSocket::ConnectedState);
}

// Uploads whose bytes stop coming hold their room only until the stall timeout: their
// connections are closed then, and a big upload refused meanwhile is taken.
void TestDemoHttp::aBodyWhoseBytesStopIsDroppedAndGivesItsRoomBack()
{
    DemoInProcess demo(QStringLiteral("stall-pw"));
    demo.stallTimeoutMs = 1000;
    QString error;
    QVERIFY2(demo.start(&error), qPrintable(error));
    const auto uploads = uploadsFillingTheRoom(demo.server->port());
    QVERIFY(!uploads.empty());
    QElapsedTimer stalled;
    stalled.start();
    int status = 0;
    demo.client->finish(demo.client->startSignedUpload("useredit", {}, demo.token, headPictureOf(1024 * 1024)), &status);
    QCOMPARE(status, 503);

    for (const auto& upload : uploads)
        QTRY_COMPARE_WITH_TIMEOUT(upload->state(), QAbstractSocket::UnconnectedState, 5000);
    QVERIFY2(stalled.elapsed() >= 900, qPrintable(QString::number(stalled.elapsed())));
    QCOMPARE(demo.client->finish(demo.client->startSignedUpload("useredit", {}, demo.token, headPictureOf(1024 * 1024)),
                                 &status).value("error").toInt(-1), 0);
    QCOMPARE(status, 200);
}

// The stall timeout is for bytes that stop: a body whose pieces come apart by less than it is
// read to its end and answered, however long it takes in all.
void TestDemoHttp::aBodyThatKeepsComingSlowlyIsNotDropped()
{
    DemoInProcess demo(QStringLiteral("slow-pw"));
    demo.stallTimeoutMs = 1000;
    QString error;
    QVERIFY2(demo.start(&error), qPrintable(error));
    const DemoClient::Fields fields{{"token", demo.token}, {"feedback_type", "1"}, {"content", "慢慢来"}};
    DemoClient::Fields signedSet = fields;
    signedSet.insert("c", "feedback");
    const QByteArray body = DemoClient::formBody(fields);
    const QString sign = DemoClient::md5Upper(demo.token + DemoClient::joinSorted(signedSet) + demo.token);
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, demo.server->port());
    QVERIFY(slow.waitForConnected(5000));
    slow.write("POST /wsapi.php?c=feedback&sign=" + sign.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n\r\n");
    // Five pieces, 400 ms apart: two seconds in all, twice the stall timeout.
    const qsizetype piece = body.size() / 5 + 1;
    for (qsizetype sent = 0; sent < body.size(); sent += piece) {
        if (sent > 0) {
            // Nothing comes back meanwhile: the connection is neither answered nor closed.
            QVERIFY(!slow.waitForReadyRead(400));
            QCOMPARE(slow.state(), QAbstractSocket::ConnectedState);
        }
        slow.write(body.mid(sent, piece));
        QVERIFY(slow.waitForBytesWritten(5000));
    }
    QByteArray reply;
    while (slow.state() == QAbstractSocket::ConnectedState && slow.waitForReadyRead(5000))
        reply += slow.readAll();
    reply += slow.readAll();
    QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.left(40).constData());
    QCOMPARE(QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object().value("code").toInt(-1), 0);
}

QTEST_MAIN(TestDemoHttp)
#include "tst_demohttp.moc"
