// The demo back-end as a child process under a flood of big uploads sent at once: each a head
// picture that decodes big, padded to the upload limit. What their bodies hold while they wait
// for their decoding turn is bounded: the server's peak memory stays low, and every request gets
// an answer, the picture taken or a busy refusal.
#include "demo-backend/HttpService.h"
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The sanitizer's allocator holds freed blocks back for a while and pads every block: the
// server's memory is measured in the plain build only.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif

// What one raw request got back: its HTTP status and JSON body, 0 and empty when none came.
struct BodiesAnswer {
    int status = 0;
    QJsonObject body;
};

// Sends `request` on a connection of its own and reads until the server closes it. Plain
// blocking sockets, so the many threads share the one request buffer.
BodiesAnswer sendWhole(quint16 port, const QByteArray& request)
{
    BodiesAnswer out;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return out;
    timeval wait{120, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // A server that answers before the whole body is sent may close on the rest: what it
        // answered is still read.
        for (qsizetype sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        char buffer[16384];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            reply.append(buffer, n);
    }
    ::close(fd);
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    if (reply.startsWith("HTTP/1.") && headEnd > 0) {
        out.status = reply.mid(9, 3).toInt();
        out.body = QJsonDocument::fromJson(reply.mid(headEnd + 4)).object();
    }
    return out;
}

// The process's peak resident memory in bytes (VmHWM), 0 when unknown.
qint64 peakResident(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

} // namespace

class TestDemoBodies : public QObject {
    Q_OBJECT
private slots:
    void bigUploadsAtOnceHoldBoundedMemoryAndAreAllAnswered();
};

void TestDemoBodies::bigUploadsAtOnceHoldBoundedMemoryAndAreAllAnswered()
{
    DemoServerProcess server;
    QVERIFY2(server.start(QStringLiteral("b0dies-pw")), qPrintable(server.error()));
    DemoClient client(server.endpoint());
    const QString token = client.signIn(server.seller(), QStringLiteral("b0dies-pw"));
    QVERIFY(!token.isEmpty());

    // A one-coloured 5600² picture: small sent, 120 MB decoded; then bytes up to the limit.
    QByteArray picture;
    {
        QImage image(5600, 5600, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer jpeg(&picture);
        jpeg.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&jpeg, "JPG", 50));
    }
    const QByteArray boundary = "bodies-boundary-5600";
    const QByteArray head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token.toLatin1()
        + "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"portrait\"; filename=\"p.jpg\"\r\n"
        + "Content-Type: image/jpeg\r\n\r\n";
    const QByteArray tail = "\r\n--" + boundary + "--\r\n";
    const qsizetype padding = HttpService::Limits().multipartBodyBytes - 4096 - head.size() - picture.size() - tail.size();
    QVERIFY(padding > 9 * 1000 * 1000);
    const QByteArray body = head + picture + QByteArray(padding, '\x5a') + tail;
    const QString sign = DemoClient::md5Upper(token + DemoClient::joinSorted({{"c", "useredit"}, {"token", token}}) + token);
    const QByteArray request = "POST " + QUrl(client.actionUrl("useredit", QString(), sign)).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=" + boundary
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

    const int uploads = 128;
    const quint16 port = quint16(QUrl(server.endpoint()).port());
    std::vector<BodiesAnswer> answers(uploads);
    {
        std::vector<std::jthread> senders;
        for (int i = 0; i < uploads; ++i)
            senders.emplace_back([&answers, i, port, &request] { answers[size_t(i)] = sendWhole(port, request); });
    }
    const qint64 peak = peakResident(server.process().processId());

    int taken = 0;
    int busy = 0;
    for (const BodiesAnswer& answer : answers) {
        if (answer.status == 200 && answer.body.value("error").toInt(-1) == 0) {
            ++taken;
        } else {
            QCOMPARE(answer.status, 503);
            QCOMPARE(answer.body.value("msg").toString(), QStringLiteral("服务器繁忙,请稍后再试"));
            ++busy;
        }
    }
    qInfo("%d taken, %d refused as busy, peak resident %lld MB", taken, busy, peak / (1024 * 1024));
    QVERIFY(taken > 0);
    QVERIFY(peak > 0);
    if (kPlainAllocator)
        QVERIFY2(peak < 768LL * 1024 * 1024, qPrintable(QString::number(peak / (1024 * 1024))));
    QVERIFY(server.stop());
}

QTEST_MAIN(TestDemoBodies)
#include "tst_demobodies.moc"
