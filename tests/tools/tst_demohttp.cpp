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
#include <memory>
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

QTEST_MAIN(TestDemoHttp)
#include "tst_demohttp.moc"
