// The demo back-end's HTTP layer in-process: a flood of connections at its limit, and a request
// whose handling outlasts the idle timeout.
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

QTEST_MAIN(TestDemoHttp)
#include "tst_demohttp.moc"
