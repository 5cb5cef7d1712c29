// A reply of the demo back-end says success only for a write that happened. The test makes the
// running server's database refuse one kind of write (a trigger aborts it, as a full disk or a
// damaged file would): the sign-in, refresh, sign-out and text-code actions that need it then
// refuse with a clear message, a text code goes out only once it is stored, a wrong code guess
// that could not be counted is not answered as a plain wrong guess, and the payment service's
// notice of a recharge is answered "fail", so that its next notice books the money, once.
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"
#include "support/RsaKeyPair.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QString kWritesPassword = QStringLiteral("writes-pass-3");
const QString kNotWritten = QStringLiteral("操作失败,请稍后再试");

} // namespace

class TestDemoWrites : public QObject {
    Q_OBJECT

    DemoServerProcess m_server;
    std::unique_ptr<DemoClient> m_client;
    QString m_token;
    QString m_userId;
    QString m_db; // this test's connection to the server's database file

    // Until allowWrites(), the server's `operation` ("INSERT", "DELETE") on `table` fails.
    bool refuseWrites(const QString& operation, const QString& table)
    {
        QSqlQuery q(QSqlDatabase::database(m_db));
        return q.exec(QStringLiteral("CREATE TRIGGER refused_write BEFORE %1 ON %2 BEGIN"
                                     " SELECT RAISE(ABORT, 'refused by the test'); END")
                          .arg(operation, table));
    }
    // Until allowWrites(), a request that inserts into `table` has its commit refused: each of
    // its statements is taken, and the commit finds a constraint broken (as a full disk would
    // refuse it).
    bool refuseCommits(const QString& table)
    {
        QSqlQuery q(QSqlDatabase::database(m_db));
        return q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS refused_parent (id INTEGER PRIMARY KEY)")) &&
               q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS refused_child (parent INTEGER"
                                     " REFERENCES refused_parent (id) DEFERRABLE INITIALLY DEFERRED)")) &&
               q.exec(QStringLiteral("CREATE TRIGGER refused_write AFTER INSERT ON %1 BEGIN"
                                     " INSERT INTO refused_child VALUES (-1); END").arg(table));
    }
    void allowWrites() { QSqlQuery(QSqlDatabase::database(m_db)).exec("DROP TRIGGER IF EXISTS refused_write"); }

    qint64 balanceCents()
    {
        const QJsonObject pool = m_client->signedPost("accountpool", {}, m_token)["data"].toObject();
        return qRound64(pool["account_money"].toString().toDouble() * 100);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(kWritesPassword), qPrintable(m_server.error()));
        m_client = std::make_unique<DemoClient>(m_server.endpoint());
        const QJsonObject login = m_client->open("login", {{"username", m_server.seller()},
                                                           {"password", kWritesPassword}, {"device", "Desktop"}});
        m_token = login["data"][u"token"].toString();
        m_userId = login["data"][u"user_id"].toString();
        QVERIFY(!m_token.isEmpty() && !m_userId.isEmpty());
        m_db = QStringLiteral("demo-writes");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_db);
        db.setDatabaseName(QDir(m_server.dataDir()).filePath("demo.sqlite"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery(db).exec("PRAGMA busy_timeout = 10000");
    }
    void cleanup() { allowWrites(); }
    void cleanupTestCase()
    {
        QSqlDatabase::database(m_db).close();
        QSqlDatabase::removeDatabase(m_db);
        m_client.reset();
        QVERIFY(m_server.stop());
    }

    void aSessionWriteThatFailsIsRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("sign-in") << "INSERT" << "login" << false;
        QTest::newRow("refresh") << "INSERT" << "refreshtoken" << true;
        QTest::newRow("sign-out") << "DELETE" << "logout" << true;
    }
    void aSessionWriteThatFailsIsRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QString, action);
        QFETCH(bool, signedIn);
        QVERIFY(refuseWrites(operation, "sessions"));
        const QJsonObject reply =
            signedIn ? m_client->signedPost(action, {}, m_token)
                     : m_client->open(action, {{"username", m_server.seller()}, {"password", kWritesPassword},
                                               {"device", "Desktop"}});
        QCOMPARE(reply["code"].toInt(), 1);
        QCOMPARE(reply["msg"].toString(), kNotWritten);
        QVERIFY(!reply["data"][u"token"].isString());
        // As refused, nothing changed: the session in use goes on.
        allowWrites();
        QCOMPARE(m_client->signedPost("userinfo", {}, m_token)["code"].toInt(), 0);
    }

    void aTextCodeThatIsNotStoredIsNotSent()
    {
        QVERIFY(refuseWrites("INSERT", "sms_codes"));
        const QJsonObject reply = m_client->open("msg", {{"mobile", "13700001234"}, {"msg_type", "1"}});
        QCOMPARE(reply["code"].toInt(), 1);
        QCOMPARE(reply["msg"].toString(), kNotWritten);
        QFile log(QDir(m_server.dataDir()).filePath("sms_codes.log"));
        QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains("13700001234"));
        log.close();
        // Nothing went out, so nothing holds the number back: asked again, a code is sent.
        allowWrites();
        QCOMPARE(m_client->open("msg", {{"mobile", "13700001234"}, {"msg_type", "1"}})["code"].toInt(), 0);
        QVERIFY(log.open(QIODevice::ReadOnly) && log.readAll().contains("13700001234"));
    }

    // What a request's writes touch here, as text: equal before and after, nothing stood.
    QString accounts()
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(m_db));
        for (const char* table : {"users", "merchants", "sessions", "password_changes"}) {
            if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))))
                return q.lastError().text();
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out << q.value(i).toString();
            out << QStringLiteral("|");
        }
        return out.join(',');
    }

    // An action refused after it wrote part of what it does keeps none of it: a password
    // changed but the other devices not signed out, a WeChat account made but no session
    // opened for it, a token ended but none given in its place.
    void aRefusedRequestKeepsNothingItWrote_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("password change") << "DELETE" << "useredit" << kNotWritten;
        QTest::newRow("WeChat sign-up") << "INSERT" << "register" << QStringLiteral("注册失败");
        QTest::newRow("refresh") << "INSERT" << "refreshtoken" << kNotWritten;
    }
    void aRefusedRequestKeepsNothingItWrote()
    {
        QFETCH(QString, operation);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        // Another device of the seller's, for the password change to sign out.
        QVERIFY(!m_client->signIn(m_server.seller(), kWritesPassword).isEmpty());
        const QString before = accounts();
        QVERIFY(refuseWrites(operation, "sessions"));
        const QJsonObject reply =
            action == u"useredit" ? m_client->signedPost(action, {{"password", kWritesPassword},
                                                                  {"newpassword", "never-stored"}}, m_token)
            : action == u"register" ? m_client->open(action, {{"wxopenid", "wx-refused"}, {"wxname", QStringLiteral("小白")},
                                                              {"channels_id", "1"}, {"device", "Desktop"}})
                                    : m_client->signedPost(action, {}, m_token);
        QCOMPARE(reply["msg"].toString(), refusal);
        QCOMPARE(accounts(), before);
    }

    void aTextCodeWhoseCommitFailsIsNotSent()
    {
        const QString mobile = QStringLiteral("13700004321");
        QVERIFY(refuseCommits("sms_codes"));
        const QJsonObject reply = m_client->open("msg", {{"mobile", mobile}, {"msg_type", "1"}});
        QCOMPARE(reply["code"].toInt(), 1);
        QCOMPARE(reply["msg"].toString(), kNotWritten);
        QSqlQuery q(QSqlDatabase::database(m_db));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sms_codes WHERE mobile = '%1'").arg(mobile)) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QFile log(QDir(m_server.dataDir()).filePath("sms_codes.log"));
        QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains(mobile.toLatin1()));
        log.close();
        // Nothing went out, so nothing holds the number back: asked again, a code is sent.
        allowWrites();
        QCOMPARE(m_client->open("msg", {{"mobile", mobile}, {"msg_type", "1"}})["code"].toInt(), 0);
        QVERIFY(log.open(QIODevice::ReadOnly) && log.readAll().contains(mobile.toLatin1()));
    }

    void aWrongCodeGuessThatIsNotCountedIsNotAnsweredAsWrong()
    {
        const QString mobile = QStringLiteral("13700005678");
        QCOMPARE(m_client->open("msg", {{"mobile", mobile}, {"msg_type", "1"}})["code"].toInt(), 0);
        const auto guess = [&] {
            return m_client->open("register", {{"username", mobile}, {"password", "pw-5678"}, {"sms_code", "guess"},
                                               {"device", "Desktop"}});
        };
        QVERIFY(refuseWrites("UPDATE", "sms_codes"));
        // As many as would block the number's codes, had they counted.
        for (int i = 0; i < 10; ++i) {
            const QJsonObject uncounted = guess();
            QCOMPARE(uncounted["code"].toInt(), 1);
            QCOMPARE(uncounted["msg"].toString(), kNotWritten);
        }
        allowWrites();
        QCOMPARE(guess()["msg"].toString(), QStringLiteral("验证码错误或已过期"));
        QSqlQuery q(QSqlDatabase::database(m_db));
        QVERIFY(q.exec(QStringLiteral("SELECT attempts, code FROM sms_codes WHERE mobile = '%1'").arg(mobile)) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Only that one counted: the right code is still taken.
        const QJsonObject right = m_client->open("register", {{"username", mobile}, {"password", "pw-5678"},
                                                              {"sms_code", q.value(1).toString()}, {"device", "Desktop"}});
        QCOMPARE(right["msg"].toString(), QStringLiteral("注册成功"));
    }

    void aRechargeNoticeIsAnsweredFailUntilItIsBooked()
    {
        const RsaKeyPair standIn = RsaKeyPair::generate();
        QVERIFY(m_server.trustAlipayStandIn(standIn.publicKey));
        const DemoClient::Fields notice{{"out_trade_no", QStringLiteral("-%1-1700000000_7").arg(m_userId)},
                                        {"total_fee", "50.00"},
                                        {"trade_status", "TRADE_SUCCESS"}};
        const QString notify = m_server.endpoint().section("/wsapi.php", 0, 0) + "/alipay_app_recharge_notify.php";
        const auto tell = [&] { return m_client->postNotice(notify, notice, standIn); };
        const qint64 before = balanceCents();

        QVERIFY(refuseWrites("INSERT", "account_records"));
        QCOMPARE(tell(), 500);
        allowWrites();
        QCOMPARE(balanceCents(), before);
        // The service sends its notice again: now it is booked, and only once.
        QCOMPARE(tell(), 200);
        QCOMPARE(balanceCents(), before + 5000);
        QCOMPARE(tell(), 200);
        QCOMPARE(balanceCents(), before + 5000);
    }
};

QTEST_MAIN(TestDemoWrites)
#include "tst_demowrites.moc"
