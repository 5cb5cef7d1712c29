// The demo back-end's HTTP layer in-process: a flood of connections at its limit.
#include "demo-backend/DemoServer.h"
#include "demo-backend/HttpService.h"
#include "support/DemoClient.h"

#include <QElapsedTimer>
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
    void aFloodAtTheConnectionLimitIsTurnedAwayAndPasses();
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

QTEST_MAIN(TestDemoHttp)
#include "tst_demohttp.moc"
