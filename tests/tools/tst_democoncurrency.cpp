// The demo back-end as a child process under many clients at once, each on its own keep-alive
// connection (so each on its own server thread and database connection): every request is
// answered, and answered right, while some of them write; every write lands, and a write is
// seen by the reads that follow it. Withdrawals and sign-ups that check text codes at once are
// each answered in turn, and every wrong guess is counted on its code.
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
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

// A POST of the form to the action, with its signature.
Exchange post(const QString& c, const DemoClient::Fields& params, const QString& sign,
              std::function<QString(const QJsonObject&)> check)
{
    const QByteArray body = DemoClient::formBody(params);
    const QByteArray target = "/wsapi.php?c=" + c.toLatin1() + "&sign=" + sign.toLatin1();
    return {"POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body,
            std::move(check)};
}

QString codeZero(const QJsonObject& reply)
{
    return reply.value("code").toInt(-1) == 0 ? QString() : QStringLiteral("not answered with code 0");
}

QString wrongCode(const QJsonObject& reply)
{
    return reply.value("code").toInt(-1) == 1 && reply.value("msg").toString() == QStringLiteral("验证码错误或已过期")
        ? QString() : QStringLiteral("not answered as a wrong code");
}

// A six-digit code that is not `code`.
QString otherThan(const QString& code) { return QString::asprintf("%06d", (code.toInt() + 1) % 1000000); }

// The server's database file, opened read-only beside it.
class ServerFile {
public:
    explicit ServerFile(const QString& dataDir)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(dataDir + QStringLiteral("/demo.sqlite"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~ServerFile() { QSqlDatabase::removeDatabase(name()); }
    bool isOpen() const { return m_open; }
    // The first column of the first row, invalid when there is none.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }

private:
    static QString name() { return QStringLiteral("check"); }
    bool m_open = false;
};

} // namespace

class TestDemoConcurrency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manyClientsAllAnsweredRight();
    void withdrawalsAndSignUpsGuessingCodesAreEachAnswered();

private:
    using Check = std::function<QString(const QJsonObject&)>;
    quint16 port() const { return quint16(QUrl(m_server.endpoint()).port()); }
    // Signed with the session's token.
    Exchange request(const QString& c, DemoClient::Fields params, Check check) const;
    // Signed without a session.
    Exchange openRequest(const QString& c, const DemoClient::Fields& params, Check check) const;
    // Has a code sent to `mobile` for `type` and reads it from the server's output; empty when
    // none was sent.
    QString codeSent(const QString& mobile, const QString& type);
    // Runs the lanes to their end; what they found wrong, each line naming its lane.
    QStringList run(const QList<QList<Exchange>>& lanes);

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

Exchange TestDemoConcurrency::request(const QString& c, DemoClient::Fields params, Check check) const
{
    params.insert("token", m_token);
    DemoClient::Fields signedSet = params;
    signedSet.insert("c", c);
    return post(c, params, DemoClient::md5Upper(m_token + DemoClient::joinSorted(signedSet) + m_token),
                std::move(check));
}

Exchange TestDemoConcurrency::openRequest(const QString& c, const DemoClient::Fields& params, Check check) const
{
    DemoClient::Fields signedSet = params;
    signedSet.insert("c", c);
    return post(c, params, DemoClient::md5Upper(DemoClient::joinSorted(signedSet)), std::move(check));
}

QString TestDemoConcurrency::codeSent(const QString& mobile, const QString& type)
{
    // A withdrawal's code goes only to a signed-in seller; the others are asked for signed out.
    DemoClient client(m_server.endpoint());
    const DemoClient::Fields fields{{"mobile", mobile}, {"msg_type", type}};
    const QJsonObject reply = type == u"11" ? client.signedPost("msg", fields, m_token) : client.open("msg", fields);
    if (reply.value("code").toInt(-1) != 0)
        return {};
    return m_server.waitForLine(
        QRegularExpression(QStringLiteral("SMS code for %1 \\(type %2\\): (\\d{6})").arg(mobile, type)));
}

QStringList TestDemoConcurrency::run(const QList<QList<Exchange>>& exchanges)
{
    std::vector<std::unique_ptr<Lane>> lanes;
    for (const QList<Exchange>& e : exchanges)
        lanes.push_back(std::make_unique<Lane>(port(), e));
    int finished = 0;
    for (const auto& lane : lanes)
        connect(lane.get(), &Lane::done, this, [&finished] { ++finished; });
    [&] { QTRY_COMPARE_WITH_TIMEOUT(finished, int(lanes.size()), kTimeoutMs); }();
    QStringList problems;
    for (size_t i = 0; i < lanes.size(); ++i)
        for (const QString& p : std::as_const(lanes[i]->problems))
            problems << QStringLiteral("client %1: %2").arg(i).arg(p);
    if (finished < int(lanes.size()))
        problems << QStringLiteral("%1 of %2 clients answered in full").arg(finished).arg(lanes.size());
    return problems;
}

void TestDemoConcurrency::manyClientsAllAnsweredRight()
{
    // Reads with known answers (the seller has 45 notices) and, every fourth round of each
    // client, writes: a feedback note stored, and a shop name set and read back on the same
    // connection.
    QList<QList<Exchange>> lanes;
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
        lanes << exchanges;
    }
    const QStringList problems = run(lanes);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join('\n')));

    // Every note is in the file.
    const ServerFile file(m_server.dataDir());
    QVERIFY(file.isOpen());
    QCOMPARE(file.scalar(QStringLiteral("SELECT COUNT(*) FROM feedback WHERE content LIKE '店 %'")).toInt(), notes);
}

void TestDemoConcurrency::withdrawalsAndSignUpsGuessingCodesAreEachAnswered()
{
    // A withdrawal checks its code inside the write that books it; beside it, sign-ups and the
    // login and pay password resets check theirs. Four withdrawal clients, four sign-up clients
    // and one resetting the passwords guess wrong codes at once: each guess is answered as
    // wrong (none as busy), and each is counted on its code, which goes at the fifth.
    constexpr int kGuesses = 5;
    DemoClient client(m_server.endpoint());
    const QString mobile = client.signedPost("userinfo", {}, m_token)["data"][u"mobile"].toString();
    const QString account =
        client.signedPost("accountlist", {{"bank_type", "1"}}, m_token)["data"][0][u"id"].toVariant().toString();
    QVERIFY(!mobile.isEmpty() && !account.isEmpty());
    const QString withdrawalCode = codeSent(mobile, "11");
    const QString resetCode = codeSent(mobile, "2");
    QVERIFY(!withdrawalCode.isEmpty() && !resetCode.isEmpty());
    const QString withdrawal = otherThan(withdrawalCode);
    const QString reset = otherThan(resetCode);

    QList<QList<Exchange>> lanes;
    for (int i = 0; i < 4; ++i) {
        QList<Exchange> exchanges;
        for (int k = 0; k < 2; ++k)
            exchanges << request("cashapply", {{"money", "0.01"}, {"id", account}, {"pay_pwd", m_server.payPassword()},
                                               {"sms_code", withdrawal}}, wrongCode);
        lanes << exchanges;
    }
    for (int i = 0; i < 4; ++i) {
        QList<Exchange> exchanges;
        for (int n = 0; n < 10; ++n) {
            const QString newcomer = QStringLiteral("1760000%1%2").arg(i).arg(n, 3, 10, QLatin1Char('0'));
            const QString code = codeSent(newcomer, "1");
            QVERIFY2(!code.isEmpty(), qPrintable(newcomer));
            for (int k = 0; k < kGuesses; ++k)
                exchanges << openRequest("register", {{"username", newcomer}, {"password", "new-pw-1"},
                                                      {"sms_code", otherThan(code)}, {"device", "Desktop"}}, wrongCode);
        }
        lanes << exchanges;
    }
    QList<Exchange> resets;
    for (int k = 0; k < kGuesses; ++k)
        resets << (k % 2 ? request("repass", {{"login_name", mobile}, {"new_pay_password", "864213"},
                                              {"sms_code", reset}}, wrongCode)
                         : openRequest("repass", {{"login_name", mobile}, {"new_password", "new-pw-2"},
                                                  {"sms_code", reset}}, wrongCode));
    lanes << resets;
    // Other writes go on meanwhile.
    for (int i = 0; i < 4; ++i) {
        QList<Exchange> exchanges;
        for (int k = 0; k < 40; ++k)
            exchanges << request("feedback",
                                 {{"feedback_type", "1"}, {"content", QStringLiteral("码 %1-%2").arg(i).arg(k)}}, codeZero);
        lanes << exchanges;
    }

    const QStringList problems = run(lanes);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join('\n')));
    // Every code was guessed wrong five times or more: none is left.
    const ServerFile file(m_server.dataDir());
    QVERIFY(file.isOpen());
    QCOMPARE(file.scalar(QStringLiteral("SELECT COUNT(*) FROM sms_codes")).toInt(), 0);
}

QTEST_MAIN(TestDemoConcurrency)
#include "tst_democoncurrency.moc"
