// The demo back-end as a child process under many clients at once, each on its own keep-alive
// connection (so each on its own server thread and database connection): every request is
// answered, and answered right, while some of them write; every write lands, and a write is
// seen by the reads that follow it.
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>

namespace {

constexpr int kClients = 50;
constexpr int kRounds = 24; // requests per client
constexpr int kTimeoutMs = 120 * 1000;

// One signed request and what a right answer to it holds; the check returns what is wrong,
// empty when nothing is.
struct Exchange {
    QByteArray bytes;
    std::function<QString(const QJsonObject&)> check;
};

// A client on one keep-alive connection: sends its requests one after another, each once the
// answer to the one before is read in full.
class Lane : public QObject {
    Q_OBJECT
public:
    Lane(quint16 port, QList<Exchange> exchanges) : m_exchanges(std::move(exchanges))
    {
        connect(&m_socket, &QTcpSocket::connected, this, &Lane::sendNext);
        connect(&m_socket, &QTcpSocket::readyRead, this, &Lane::read);
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            if (m_next < m_exchanges.size() || m_waiting)
                finish(QStringLiteral("connection closed after %1 answers").arg(m_answered));
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    QStringList problems;
    int answered() const { return m_answered; }

signals:
    void done();

private:
    void sendNext()
    {
        if (m_next == m_exchanges.size())
            return finish({});
        m_waiting = m_exchanges.at(m_next++).check;
        m_socket.write(m_exchanges.at(m_next - 1).bytes);
    }

    void read()
    {
        m_buffer += m_socket.readAll();
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = m_buffer.left(headerEnd).toLower();
        const qsizetype at = head.indexOf("\r\ncontent-length:");
        if (at < 0)
            return finish(QStringLiteral("an answer without a length"));
        const qsizetype lineEnd = head.indexOf("\r\n", at + 2);
        const qsizetype length = head.mid(at + 17, (lineEnd < 0 ? head.size() : lineEnd) - at - 17).trimmed().toLongLong();
        if (m_buffer.size() < headerEnd + 4 + length)
            return;
        const QByteArray body = m_buffer.mid(headerEnd + 4, length);
        m_buffer.remove(0, headerEnd + 4 + length);
        ++m_answered;
        const auto check = std::exchange(m_waiting, {});
        if (!head.startsWith("http/1.1 200"))
            problems << QStringLiteral("HTTP %1").arg(QString::fromLatin1(head.left(head.indexOf("\r\n"))));
        else if (const QString wrong = check(QJsonDocument::fromJson(body).object()); !wrong.isEmpty())
            problems << wrong + QStringLiteral(": ") + QString::fromUtf8(body.left(200));
        sendNext();
    }

    void finish(const QString& problem)
    {
        if (m_finished)
            return;
        m_finished = true;
        if (!problem.isEmpty())
            problems << problem;
        m_socket.disconnectFromHost();
        emit done();
    }

    QTcpSocket m_socket;
    QList<Exchange> m_exchanges;
    std::function<QString(const QJsonObject&)> m_waiting;
    QByteArray m_buffer;
    qsizetype m_next = 0;
    int m_answered = 0;
    bool m_finished = false;
};

QString codeZero(const QJsonObject& reply)
{
    return reply.value("code").toInt(-1) == 0 ? QString() : QStringLiteral("not answered with code 0");
}

} // namespace

class TestDemoConcurrency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manyClientsAllAnsweredRight();

private:
    quint16 port() const { return quint16(QUrl(m_server.endpoint()).port()); }
    Exchange request(const QString& c, DemoClient::Fields params, std::function<QString(const QJsonObject&)> check) const;

    DemoServerProcess m_server;
    QString m_token;
};

void TestDemoConcurrency::initTestCase()
{
    QVERIFY2(m_server.start(QStringLiteral("c0ncurrent-pw")), qPrintable(m_server.error()));
    DemoClient client(m_server.endpoint());
    m_token = client.signIn(m_server.seller(), QStringLiteral("c0ncurrent-pw"));
    QVERIFY(!m_token.isEmpty());
}

void TestDemoConcurrency::cleanupTestCase() { QVERIFY(m_server.stop()); }

Exchange TestDemoConcurrency::request(const QString& c, DemoClient::Fields params,
                                      std::function<QString(const QJsonObject&)> check) const
{
    params.insert("token", m_token);
    DemoClient::Fields signedSet = params;
    signedSet.insert("c", c);
    const QByteArray body = DemoClient::formBody(params);
    const QByteArray target = "/wsapi.php?c=" + c.toLatin1() + "&sign="
        + DemoClient::md5Upper(m_token + DemoClient::joinSorted(signedSet) + m_token).toLatin1();
    return {"POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body,
            std::move(check)};
}

void TestDemoConcurrency::manyClientsAllAnsweredRight()
{
    // Reads with known answers (the seller has 45 notices) and, every fourth round of each
    // client, writes: a feedback note stored, and a shop name set and read back on the same
    // connection.
    std::vector<std::unique_ptr<Lane>> lanes;
    int notes = 0;
    for (int i = 0; i < kClients; ++i) {
        QList<Exchange> exchanges;
        for (int k = 0; k < kRounds; ++k) {
            if (k % 4 == i % 4) {
                const QString name = QStringLiteral("店 %1-%2").arg(i).arg(k);
                exchanges << request("feedback", {{"feedback_type", "1"}, {"content", name}}, codeZero);
                ++notes;
                exchanges << request("merchantedit", {{"merchant_name", name}}, codeZero);
                // Another writer may have renamed the shop since, but never back to a name
                // this client wrote before.
                exchanges << request("merchantinfo", {}, [name, i](const QJsonObject& reply) {
                    const QString now = reply["data"][u"merchant_name"].toString();
                    if (reply.value("code").toInt(-1) != 0 || now.isEmpty())
                        return QStringLiteral("no shop name");
                    if (now.startsWith(QStringLiteral("店 %1-").arg(i)) && now != name)
                        return QStringLiteral("own earlier write read back");
                    return QString();
                });
                continue;
            }
            switch ((i + k) % 4) {
            case 0:
                exchanges << request("userinfo", {}, [this](const QJsonObject& reply) {
                    return reply["data"][u"user_name"].toString() == m_server.seller() ? QString()
                                                                                        : QStringLiteral("wrong profile");
                });
                break;
            case 1:
                exchanges << request("contents", {{"page_num", "2"}, {"page_size", "20"}}, [](const QJsonObject& reply) {
                    return reply["data"][u"num"].toString() == "45" && reply["data"][u"data"].toArray().size() == 20
                        ? QString() : QStringLiteral("wrong page of notices");
                });
                break;
            case 2:
                exchanges << request("orders", {{"page", "1"}, {"per_num", "10"}, {"status", "0"}},
                                     [](const QJsonObject& reply) {
                                         return reply.value("code").toInt(-1) == 0
                                                 && reply["data"][u"orders"].toArray().size() == 10
                                             ? QString() : QStringLiteral("wrong page of orders");
                                     });
                break;
            default:
                exchanges << request("stat", {}, codeZero);
            }
        }
        lanes.push_back(std::make_unique<Lane>(port(), exchanges));
    }

    int finished = 0;
    for (const auto& lane : lanes)
        connect(lane.get(), &Lane::done, this, [&finished] { ++finished; });
    QTRY_COMPARE_WITH_TIMEOUT(finished, kClients, kTimeoutMs);
    QStringList problems;
    for (size_t i = 0; i < lanes.size(); ++i)
        for (const QString& p : std::as_const(lanes[i]->problems))
            problems << QStringLiteral("client %1: %2").arg(i).arg(p);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join('\n')));

    // Every note is in the file.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_server.dataDir() + QStringLiteral("/demo.sqlite"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM feedback WHERE content LIKE '店 %'")) && q.next());
        QCOMPARE(q.value(0).toInt(), notes);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

QTEST_MAIN(TestDemoConcurrency)
#include "tst_democoncurrency.moc"
