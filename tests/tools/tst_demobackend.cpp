// The demo back-end in-process: the request forms it accepts, what it refuses, and the
// account flows the sign-in screens run against it.
#include "demo-backend/DemoOrderSamples.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/PasswordHash.h"
#include "demo-backend/RequestSigning.h"
#include "demo-backend/SmsLog.h"
#include "support/DemoClient.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

using Params = QList<QPair<QString, QString>>;

// Renders an 8×8 solid red RGB32 image to PNG bytes in memory, through a QBuffer writing into the
// returned array. The uploads and logo checks get a real picture the server can decode, and
// pictureUploads sets it against plain text to see the two told apart.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test slot gets a fresh server from init() and loses it in cleanup(), so no counts, locks,
// codes or sessions carry from one slot to the next. Each _data slot feeds its namesake one row at
// a time.
class TestDemoBackend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signatureKnownAnswers_data();
    void signatureKnownAnswers();
    void signInAndReadProfile();
    void refusals_data();
    void refusals();
    void registerChecksSmsCode();
    void theSmsLogKeepsItsBound();
    void smsCodeDiesAfterWrongGuesses();
    void anUnknownNameTakesAsLongAsAKnownOne();
    void passwordAttemptsLockTheAccount_data();
    void passwordAttemptsLockTheAccount();
    void theReplacedPasswordIsToldChangedNotCounted_data();
    void theReplacedPasswordIsToldChangedNotCounted();
    void codesAreSentAtMostOncePerMinuteAndTenPerHour();
    void wrongCodesCountAcrossCodes();
    void guessesWhereNoCodeIsLiveCountNothing_data();
    void guessesWhereNoCodeIsLiveCountNothing();
    void aWrongCodeCostsNoHash_data();
    void aWrongCodeCostsNoHash();
    void passwordResetEndsOldSessions();
    void aResetByTextCodeLiftsTheSignInLock();
    void aFloodOfMadeUpNamesLiftsNoLock_data();
    void aFloodOfMadeUpNamesLiftsNoLock();
    void aNumbersWaitOutlastsAFloodOfSends();
    void pastTheCapNewNamesAndNumbersAreTurnedAway();
    void aCodeDiesAfterWrongGuessesWhereItsNumberCannotBeCounted();
    void codesAreSentOnlyForWhatTheAppAsks_data();
    void codesAreSentOnlyForWhatTheAppAsks();
    void codesAndSessionsWhoseTimeIsUpAreRemoved();
    void theStepBeforeTheTransactionOnlyReads();
    void refreshForgetAndLogout();
    void pagingOfMessagesAndOrders();
    void pictureUploads();
    void orderHistoryPage();
    void theDemosPagesFitThePhone_data();
    void theDemosPagesFitThePhone();
    void dataSurvivesRestart();
    void aRestartAfterTheLoginNameChangedGivesWorkingCredentials();
    void aLoginNameThatIsANumberIsTheSellersOwn_data();
    void aLoginNameThatIsANumberIsTheSellersOwn();
    void idleAndTricklingConnectionsAreClosed_data();
    void idleAndTricklingConnectionsAreClosed();

private:
    // Both forward unchanged to the shared DemoClient. signedPost needs the session token of an
    // earlier signIn; open takes none.
    QJsonObject open(const QString& c, const DemoClient::Fields& params, const QString& a = QString())
    {
        return m_client->open(c, params, a);
    }
    QJsonObject signedPost(const QString& c, const DemoClient::Fields& params, const QString& token,
                           const QString& a = QString())
    {
        return m_client->signedPost(c, params, token, a);
    }

    // What a sign-in as `name` was told.
    QString signInTold(const QString& name, const QString& password)
    {
        // Only the "msg" text is kept, because the tests tell the wrong-password, lock and busy
        // replies apart by that text. Device "D" is the same fixed device that every sign-in here
        // sends.
        return open("login", {{"username", name}, {"password", password}, {"device", "D"}}).value("msg").toString();
    }

    // The data folder the server keeps its files in. It is reset last in cleanup, so the folder
    // outlives the server that uses it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DemoServer> m_server;
    std::unique_ptr<DemoClient> m_client;
    // The server's clock, in milliseconds since the epoch. init starts it at the real time and
    // hands the server a lambda that reads it, so tests move time forward by adding to it instead
    // of sleeping. It is atomic, so the lambda's read and the tests' additions each happen whole.
    std::atomic<qint64> m_now{0};
};

void TestDemoBackend::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<DemoServer>();
    m_now = QDateTime::currentMSecsSinceEpoch();
    // The clock is set before start, as in every restart below, so the server reads m_now from the
    // start on.
    m_server->setClock([this] { return qint64(m_now); });
    QString error;
    // The third option is the seller password that every sign-in below uses. On failure start
    // fills error, and the slot stops with that text.
    QVERIFY2(m_server->start({m_dir->path(), 0, QStringLiteral("s3cret-pw")}, &error), qPrintable(error));
    m_client = std::make_unique<DemoClient>(m_server->endpoint());
}

void TestDemoBackend::cleanup()
{
    // Torn down in reverse: the client goes before the server it talks to, and the temporary
    // folder goes last, once nothing holds its files.
    m_client.reset();
    m_server.reset();
    m_dir.reset();
}

void TestDemoBackend::signatureKnownAnswers_data()
{
    // Each row pairs a parameter list and an optional session token with the exact text whose
    // upper-case MD5 must be the signature. The pairs are sorted by key in byte order and joined
    // as key then value, with the token at both ends when there is one.
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("hashedText");
    const Params list{{"page_num", "1"}, {"per_num", "20"}, {"c", "productlist"}};
    // "c" (0x63) sorts before "page_num" and "per_num", giving cproductlist, page_num1, per_num20
    // with nothing around them.
    QTest::newRow("open action") << list << QString() << "cproductlistpage_num1per_num20";
    // The token is also a parameter, so it appears once among the sorted pairs ("tokenTK" after
    // "per_num20") and once more at each end.
    QTest::newRow("with session") << (list + Params{{"token", "TK"}}) << "TK"
                                  << "TKcproductlistpage_num1per_num20tokenTKTK";
    // Capital letters, then '_', then small letters; an empty value still counts its key.
    QTest::newRow("byte order and empty value") << Params{{"a", "1"}, {"_x", ""}, {"B", "2"}} << QString()
                                                << "B2_xa1";
    // A value outside ASCII goes into the text unchanged; both sides must turn it into the same
    // bytes for the row to pass.
    QTest::newRow("utf8 value") << Params{{"name", "王"}} << QString() << "name王";
}

void TestDemoBackend::signatureKnownAnswers()
{
    QFETCH(Params, params);
    QFETCH(QString, token);
    QFETCH(QString, hashedText);
    // Without a token the open-action signer is used, and with one the session signer. Either
    // result is compared with the client's own md5Upper of the expected text, so the server and
    // the client helper are held to the same text.
    const QString got = token.isEmpty() ? signing::signString(params) : signing::checkSignString(params, token);
    QCOMPARE(got, DemoClient::md5Upper(hashedText));
}

// Walks the seeded seller account end to end. Both sign-in names work, the sign-in reply carries
// each field listed, and the profile, shop, logo, totals and customer reads answer code 0 with the
// seeded data.
void TestDemoBackend::signInAndReadProfile()
{
    // By login name and by mobile number.
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!token.isEmpty());
    QVERIFY(!m_client->signIn(m_server->sellerMobile(), "s3cret-pw").isEmpty());

    // A plain login is repeated here to read the whole reply, not just the token that signIn
    // returns.
    const QJsonObject login = open("login", {{"username", m_server->sellerLogin()}, {"password", "s3cret-pw"}, {"device", "D"}});
    const QJsonObject data = login.value("data").toObject();
    for (const char* key : {"user_id", "merchant_id", "token", "mobile", "username", "real_name"})
        QVERIFY2(!data.value(key).toString().isEmpty(), key);

    const QJsonObject info = signedPost("userinfo", {}, token);
    QCOMPARE(info.value("code").toInt(), 0);
    QCOMPARE(info["data"][u"mobile"].toString(), m_server->sellerMobile());
    QCOMPARE(info["data"][u"user_name"].toString(), m_server->sellerLogin());

    const QJsonObject shop = signedPost("merchantinfo", {}, token);
    QCOMPARE(shop.value("code").toInt(), 0);
    QVERIFY(!shop["data"][u"merchant_name"].toString().isEmpty());
    int status = 0;
    QByteArray type;
    // The logo URL from merchantinfo is fetched as served, so its status, content type and
    // decodable bytes are checked, not just its text.
    const QByteArray logo = m_client->fetch(shop["data"][u"shop_logo"].toString(), &status, &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, QByteArray("image/png"));
    QVERIFY(!QImage::fromData(logo).isNull());

    const QJsonObject stat = signedPost("stat", {}, token);
    // The 35 sample orders, the four unpaid ones to pay, and the finance seeder's three on each
    // of today, yesterday and, when it comes earlier, the 1st of the month.
    const int seededDays = QDate::currentDate().day() > 2 ? 3 : 2;
    QCOMPARE(stat["data"][u"order"].toString(), QString::number(35 + 4 + 3 * seededDays));
    QVERIFY(stat["data"][u"distributor"].toString().toInt() > 0);
    // The pool total is compared as the string the app shows, two decimals included.
    QCOMPARE(signedPost("accountpool", {}, token)[u"data"][u"all_money"].toString(), QStringLiteral("12886.50"));
    const QJsonArray numbers = signedPost("customer", {}, token).value("data").toArray();
    QVERIFY(!numbers.isEmpty());
    QVERIFY(numbers.first().toObject().contains("mobile"));
    // Feedback made only of blanks is still accepted with code 0.
    QCOMPARE(signedPost("feedback", {{"feedback_type", "1"}, {"content", "  "}}, token).value("code").toInt(), 0);
}

void TestDemoBackend::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expectedCode");
    // Rows whose signature fails expect 4001, rows whose token is unknown or missing expect 403,
    // and the rest expect 1.
    QTest::newRow("wrong signature") << "badsign" << 4001;
    QTest::newRow("body changed after signing") << "tampered" << 4001;
    QTest::newRow("unknown token") << "unknowntoken" << 403;
    QTest::newRow("signed action without a token") << "notoken" << 403;
    QTest::newRow("signed action sent unsigned") << "unsigned" << 4001;
    QTest::newRow("signed action as a cached query") << "query" << 1;
    QTest::newRow("wrong password") << "badpassword" << 1;
    QTest::newRow("quote in login name") << "injection" << 1;
    QTest::newRow("unknown action") << "unknown" << 1;
}

void TestDemoBackend::refusals()
{
    QFETCH(QString, kind);
    QFETCH(int, expectedCode);
    // Every row signs in first, so a refusal cannot be put down to the lack of a session.
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!token.isEmpty());
    QJsonObject reply;
    if (kind == "badsign") {
        // The sign is a well-formed 32-hex-digit value that is not this request's, sent in the
        // query string with the token in the body.
        reply = m_client->post(m_server->endpoint() + "?c=userinfo&sign=0123456789ABCDEF0123456789ABCDEF", "token=" + token.toUtf8());
    } else if (kind == "tampered") {
        // The signature covers real_name=A and is built like the "with session" signature row:
        // token, then sorted c, real_name and token pairs, then token. The body says B, so only
        // the changed body can make it fail.
        const QString sign = DemoClient::md5Upper(token + "cuseredit" "real_name" "A" "token" + token + token);
        reply = m_client->post(m_server->endpoint() + "?c=useredit&sign=" + sign, "real_name=B&token=" + token.toUtf8());
    } else if (kind == "unknowntoken") {
        reply = signedPost("userinfo", {}, "feedfacefeedfacefeedfacefeedface");
    } else if (kind == "notoken") {
        // Signed with "(null)" where the token would stand and sent with an empty body, so the
        // request carries no token at all.
        reply = m_client->post(m_server->endpoint() + "?c=userinfo&sign=" + DemoClient::md5Upper("(null)cuserinfo(null)"), QByteArray());
    } else if (kind == "unsigned") {
        // Action and token travel in the body with no sign parameter.
        reply = m_client->post(m_server->endpoint(), "c=userinfo&token=" + token.toUtf8());
    } else if (kind == "query") {
        // A GET with only the action in the query.
        reply = m_client->get(QUrlQuery{{"c", "userinfo"}});
    } else if (kind == "badpassword") {
        reply = open("login", {{"username", m_server->sellerLogin()}, {"password", "wrong"}, {"device", "D"}});
    } else if (kind == "injection") {
        // A login name holding a quote and SQL-like text is refused like any wrong password: code
        // 1 and no token.
        reply = open("login", {{"username", "' OR 1=1 --"}, {"password", "x"}, {"device", "D"}});
    } else {
        reply = signedPost("nosuchaction", {}, token);
    }
    // Whichever envelope a screen reads, it sees the refusal.
    const QString key = reply.contains("code") ? "code" : "error";
    QCOMPARE(reply.value(key).toInt(), expectedCode);
    // Whatever the refusal, no data object hands out a token.
    QVERIFY(!reply.contains("data") || reply.value("data").toObject().value("token").isUndefined());
    // Signature and session refusals, and the unknown action, fill both envelopes: "error" carries
    // the same number and "msg" carries a text.
    if (expectedCode != 1 || kind == "unknown") {
        QCOMPARE(reply.value("error").toInt(), expectedCode);
        QVERIFY(!reply.value("msg").toString().isEmpty());
    }
}

void TestDemoBackend::registerChecksSmsCode()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = "13912340000";
    // A free number checks out as 0; the seller's, already registered, as 1.
    QCOMPARE(open("checkmobile", {{"mobile", mobile}}).value("code").toInt(), 0);
    QCOMPARE(open("checkmobile", {{"mobile", m_server->sellerMobile()}}).value("code").toInt(), 1);
    // A registered number gets no registration code.
    QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "1"}}, "index").value("code").toInt(), 1);

    const QJsonObject sent = open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index");
    QCOMPARE(sent.value("code").toInt(), 0);
    // The reply must hold no string-valued "code" field and not the digits themselves. The test
    // learns the code only from smsSent's third argument and from the log file.
    QVERIFY(!QJsonDocument(sent).toJson().contains("\"code\":\"")); // no code travels in the reply
    QCOMPARE(sms.count(), 1);
    // Argument 2 of smsSent is the code; it has six characters.
    const QString code = sms.first().at(2).toString();
    QCOMPARE(code.size(), 6);
    QVERIFY(!QJsonDocument(sent).toJson().contains(code.toUtf8()));
    QFile log(m_server->smsLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log file holds the code's digits.
    QVERIFY(log.readAll().contains(code.toUtf8()));

    // Any value other than the real code will do; "111111" covers the one case where "000000" is
    // the code.
    const QString wrong = code == "000000" ? "111111" : "000000";
    QMap<QString, QString> form{{"username", mobile}, {"password", "pw1"}, {"code", ""}, {"device", "D"}};
    form.insert("sms_code", wrong);
    // A wrong code, then no sms_code at all, are both refused with code 1, and the right code
    // still registers afterwards.
    QCOMPARE(open("register", form).value("code").toInt(), 1);
    form.remove("sms_code");
    QCOMPARE(open("register", form).value("code").toInt(), 1);
    form.insert("sms_code", code);
    const QJsonObject reg = open("register", form);
    QCOMPARE(reg.value("code").toInt(), 0);
    QCOMPARE(reg.value("error").toInt(), 0); // the company screens read the error envelope
    QVERIFY(!reg["data"][u"token"].toString().isEmpty());
    QVERIFY(!reg["data"][u"user_id"].toString().isEmpty());
    // agent_member_id repeats user_id.
    QCOMPARE(reg["data"][u"agent_member_id"], reg["data"][u"user_id"]);
    // The code is used up, and the number is taken now.
    QCOMPARE(open("register", form).value("code").toInt(), 1);
    // The new account signs in with its mobile number as name and the password it registered with.
    QVERIFY(!m_client->signIn(mobile, "pw1").isEmpty());
}

// The codes' log stays readable and bounded: a code that would take it past its bound moves it
// to the one previous file, replacing the one before, and starts it anew in the same format.
void TestDemoBackend::theSmsLogKeepsItsBound()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString path = m_server->smsLogPath();
    // Fills the live log with 16-byte lines (15 marks and a newline) up to the largest multiple of
    // 16 not above kSmsLogBytes, so any further code line takes it past the bound. With a bound of
    // 1000 it would write 62 lines, 992 bytes. An empty result means the write failed.
    const auto fill = [&](char mark) {
        QFile log(path);
        QByteArray lines;
        while (lines.size() + 16 <= kSmsLogBytes)
            lines += QByteArray(15, mark) + '\n';
        return log.open(QIODevice::WriteOnly) && log.write(lines) == lines.size() ? lines : QByteArray();
    };
    // A missing file reads as "(none)", which no fill or send writes, so a rotation that did not
    // happen fails the comparisons.
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const auto send = [&](const QString& mobile) {
        return open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index").value("code").toInt();
    };
    // Matches one code line: date and time to the second, "SMS code for", the number, "(type 1)"
    // and a six-digit code. It is anchored, so nothing else may share the line.
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d SMS code for (\\d+) \\(type 1\\): (\\d{6})$"));

    const QByteArray first = fill('a');
    QVERIFY(!first.isEmpty());
    QCOMPARE(send("13912340101"), 0);
    // The full log moved whole to ".1".
    QCOMPARE(read(path + ".1"), first);
    QList<QByteArray> lines = read(path).split('\n');
    // The new log has one line; its trailing newline splits it into that line and an empty tail.
    QCOMPARE(lines.size(), 2);
    const auto m = line.match(QString::fromUtf8(lines.first()));
    QVERIFY2(m.hasMatch(), lines.first().constData());
    QCOMPARE(m.captured(1), QStringLiteral("13912340101"));
    // The logged code is the one smsSent reported.
    QCOMPARE(m.captured(2), sms.last().at(2).toString());
    QCOMPARE(send("13912340102"), 0);
    // A second send fits under the bound, so it appends without rotating.
    QCOMPARE(read(path).count('\n'), 2);
    QCOMPARE(read(path + ".1"), first);

    const QByteArray second = fill('b');
    QCOMPARE(send("13912340103"), 0);
    // A second overflow replaces ".1" with the newer full log, keeping only one previous file.
    QCOMPARE(read(path + ".1"), second);
    QVERIFY(read(path).contains("13912340103"));
    QVERIFY(QFileInfo(path).size() <= kSmsLogBytes);
    // Only the live file and the one previous file are on disk.
    QCOMPARE(QDir(m_dir->path()).entryList({"sms_codes.log*"}, QDir::Files),
             QStringList({"sms_codes.log", "sms_codes.log.1"}));
}

void TestDemoBackend::smsCodeDiesAfterWrongGuesses()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = "13912340001";
    QCOMPARE(open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index").value("code").toInt(), 0);
    const QString code = sms.first().at(2).toString();
    QMap<QString, QString> form{{"username", mobile}, {"password", "pw"}, {"device", "D"}};
    // Five wrong guesses, each the code plus 1 to 5 modulo a million, zero-padded to six digits,
    // so none can equal it. A code of 999998 gives 999999, 000000, 000001, 000002 and 000003.
    for (int i = 0; i < 5; ++i) {
        form.insert("sms_code", QString::asprintf("%06d", (code.toInt() + 1 + i) % 1000000));
        QCOMPARE(open("register", form).value("code").toInt(), 1);
    }
    form.insert("sms_code", code);
    // After five wrong guesses, even the right code is refused.
    QCOMPARE(open("register", form).value("code").toInt(), 1);
}

// A wrong password costs as much to answer for a name no one has as for the seller's, so the
// time does not tell which names exist: the same number of slow derivations, counted, each try
// the first of its account's window so none meets a lock.
void TestDemoBackend::anUnknownNameTakesAsLongAsAKnownOne()
{
    const QString wrong = QStringLiteral("用户名或密码错误");
    // Each try first moves the clock on by a whole lock period, so the attempt opens its account's
    // window. The count is kept only when the reply was the wrong-password message; any other
    // reply gives 0, which fails known > 0 or the comparison.
    const auto derivationsFor = [&](const QString& name) {
        m_now += AttemptLimits::kPasswordLockMs;
        const quint64 before = passwordhash::derivations();
        const QString told = signInTold(name, "wrong-pw");
        const quint64 made = passwordhash::derivations() - before;
        return told == wrong ? made : 0;
    };
    const quint64 known = derivationsFor(m_server->sellerLogin());
    const quint64 unknown = derivationsFor(QStringLiteral("nobody_here"));
    // Some derivation must happen, so the two counts cannot match by both being zero.
    QVERIFY(known > 0);
    QCOMPARE(unknown, known);
}

void TestDemoBackend::passwordAttemptsLockTheAccount_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("wrongName"); // the name the wrong passwords were tried under
    QTest::addColumn<qint64>("waitMs");
    QTest::addColumn<bool>("signsIn");
    // Each wrong try is followed by one second on the clock, so five tries end 5 s after the
    // first. Adding 14 minutes then still falls inside the lock, and adding 15 minutes falls past
    // it.
    const qint64 minute = 60 * 1000;
    QTest::newRow("4 wrong") << 4 << "login" << qint64(0) << true;
    QTest::newRow("5 wrong") << 5 << "login" << qint64(0) << false;
    QTest::newRow("5 wrong, 14 minutes later") << 5 << "login" << 14 * minute << false;
    QTest::newRow("5 wrong, 15 minutes later") << 5 << "login" << 15 * minute << true;
    // Wrong passwords under the mobile number lock the same account that the login name signs in
    // to.
    QTest::newRow("5 wrong by mobile number") << 5 << "mobile" << qint64(0) << false;
    QTest::newRow("30 wrong") << 30 << "login" << qint64(0) << false;
    // Failures of an unknown name leave the seller's count untouched.
    QTest::newRow("5 wrong for an unknown name") << 5 << "unknown" << qint64(0) << true;
    // The old password of a password change is a sign-in attempt of its account too.
    QTest::newRow("4 wrong as the old password") << 4 << "change" << qint64(0) << true;
    QTest::newRow("5 wrong as the old password") << 5 << "change" << qint64(0) << false;
}

void TestDemoBackend::passwordAttemptsLockTheAccount()
{
    QFETCH(int, wrong);
    QFETCH(QString, wrongName);
    QFETCH(qint64, waitMs);
    QFETCH(bool, signsIn);
    // The "change" rows fall through to the made-up name here, but their tries go through useredit
    // with the token, so that name goes unused.
    const QString name = wrongName == "login"  ? m_server->sellerLogin()
                       : wrongName == "mobile" ? m_server->sellerMobile()
                                               : QStringLiteral("nobody_here");
    // Only the change rows need a session, and it must be taken before the wrong tries, while the
    // account is still open.
    const QString token = wrongName == "change" ? m_client->signIn(m_server->sellerLogin(), "s3cret-pw") : QString();
    const auto change = [&](const QString& old) {
        return signedPost("useredit", {{"password", old}, {"newpassword", "n3w-pw"}}, token);
    };
    for (int i = 0; i < wrong; ++i) {
        const QJsonObject r = wrongName == "change" ? change("wrong")
                                                    : open("login", {{"username", name}, {"password", "wrong"}, {"device", "D"}});
        // Every wrong try is refused with code 1, whether or not the account is already locked.
        QCOMPARE(r.value("code").toInt(), 1);
        m_now += 1000;
    }
    m_now += waitMs;
    // The final check always signs in by login name with the right password.
    const QJsonObject r = open("login", {{"username", m_server->sellerLogin()}, {"password", "s3cret-pw"}, {"device", "D"}});
    QCOMPARE(r.value("code").toInt() == 0, signsIn);
    if (!signsIn)
        QVERIFY2(r.value("msg").toString().contains("分钟后再试"), qPrintable(r.value("msg").toString()));
    if (wrongName == "change" && !signsIn)
        QCOMPARE(change("s3cret-pw").value("msg").toString(), r.value("msg").toString());
}

// The password a change replaced, brought well after the change (a retry after a timeout, a
// second device), is known rather than guessed: told so however often, never counted, while a
// password that never was the seller's counts as before.
void TestDemoBackend::theReplacedPasswordIsToldChangedNotCounted_data()
{
    QTest::addColumn<QString>("replacedBy"); // "change" (useredit) or "reset" (repass by text code)
    QTest::addColumn<QString>("broughtTo");  // "login" or "change"
    QTest::newRow("changed, signing in") << "change" << "login";
    QTest::newRow("changed, changing again") << "change" << "change";
    QTest::newRow("reset, signing in") << "reset" << "login";
}

void TestDemoBackend::theReplacedPasswordIsToldChangedNotCounted()
{
    QFETCH(QString, replacedBy);
    QFETCH(QString, broughtTo);
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!token.isEmpty());
    // The password is replaced either by useredit under the session, or by a type-2 code followed
    // by repass with the code that smsSent reported.
    if (replacedBy == u"change") {
        QCOMPARE(signedPost("useredit", {{"password", "s3cret-pw"}, {"newpassword", "n3w-pw"}}, token).value("code").toInt(), 0);
    } else {
        QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "2"}}).value("code").toInt(), 0);
        QCOMPARE(open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w-pw"},
                                 {"sms_code", sms.last().at(2).toString()}}).value("code").toInt(), 0);
    }
    // Signing in after a reset is how a change is made then: the reset ended every session.
    const QString changer = m_client->signIn(m_server->sellerLogin(), "n3w-pw");
    QVERIFY(!changer.isEmpty());
    // Brings a password either as a sign-in or as the old password of another change under the
    // fresh session.
    const auto bring = [&](const QString& password) {
        return broughtTo == u"login"
            ? open("login", {{"username", m_server->sellerLogin()}, {"password", password}, {"device", "D"}})
            : signedPost("useredit", {{"password", password}, {"newpassword", "other-pw"}}, changer);
    };
    // An hour on, so the old password comes well after it was replaced.
    m_now += 60 * 60 * 1000;
    // One try more than kPasswordFailures, each told the password was changed. Had they been
    // counted, the last one would have met the lock.
    for (int i = 0; i <= AttemptLimits::kPasswordFailures; ++i)
        QCOMPARE(bring("s3cret-pw").value("msg").toString(), QStringLiteral("密码已修改，请使用新密码"));
    // The new password still signs in after all those tries.
    QVERIFY(!m_client->signIn(m_server->sellerLogin(), "n3w-pw").isEmpty());
    // Passwords that were never the seller's still count. kPasswordFailures of them lock the
    // account, so the right new password then meets the lock message.
    for (int i = 0; i < AttemptLimits::kPasswordFailures; ++i)
        QCOMPARE(bring("never-mine").value("code").toInt(), 1);
    QVERIFY(bring("n3w-pw").value("msg").toString().contains("分钟后再试"));
}

// Timeline: sends succeed at 0 s and 60 s and are refused at 59 s. The loop then sends at 120 s
// through 540 s, ten sends in all. The eleventh, at 600 s, is refused; at 4200 s, more than an
// hour after the first, sending works again.
void TestDemoBackend::codesAreSentAtMostOncePerMinuteAndTenPerHour()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = "13912340002";
    auto ask = [&](const QString& type = "1") {
        return open("msg", {{"mobile", mobile}, {"msg_type", type}}, "index").value("code").toInt();
    };
    QCOMPARE(ask(), 0);
    m_now += 59 * 1000;
    QCOMPARE(ask(), 1);
    QCOMPARE(ask("2"), 1); // another purpose has its own count (and this number has no account)
    m_now += 1000;
    QCOMPARE(ask(), 0);
    for (int i = 2; i < 10; ++i) {
        m_now += 60 * 1000;
        QCOMPARE(ask(), 0);
    }
    QCOMPARE(sms.count(), 10);
    m_now += 60 * 1000;
    QCOMPARE(ask(), 1); // the eleventh within the hour
    m_now += 60 * 60 * 1000;
    QCOMPARE(ask(), 0);
    QCOMPARE(sms.count(), 11);
}

void TestDemoBackend::wrongCodesCountAcrossCodes()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = "13912340003";
    QMap<QString, QString> form{{"username", mobile}, {"password", "pw"}, {"device", "D"}};
    // Each wrong guess is built from the latest sent code with offsets 1 to times, so it cannot
    // match that code.
    auto guessWrong = [&](int times) {
        const QString code = sms.last().at(2).toString();
        for (int i = 0; i < times; ++i) {
            form.insert("sms_code", QString::asprintf("%06d", (code.toInt() + 1 + i) % 1000000));
            QCOMPARE(open("register", form).value("code").toInt(), 1);
        }
    };
    // Five wrong guesses use up a code; a fresh code does not buy fresh guesses for long.
    QCOMPARE(open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index").value("code").toInt(), 0);
    guessWrong(5);
    // The minute's wait satisfies the once-a-minute send rule before the second code.
    m_now += 60 * 1000;
    QCOMPARE(open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index").value("code").toInt(), 0);
    guessWrong(4);
    // Nine wrong so far: the right code still works.
    form.insert("sms_code", sms.last().at(2).toString());
    // Nine wrong guesses over two codes stay below the hourly limit, so the live code registers.
    const QJsonObject right = open("register", form);
    QCOMPARE(right.value("code").toInt(), 0);

    // Four, four and two wrong over three codes: the tenth within the hour blocks the number's
    // codes, the right one of the live third code included, and new ones.
    const QString other = "13912340004";
    form.insert("username", other);
    // A minute between sends keeps the once-a-minute rule out of the way; the guesses total ten
    // across three codes.
    for (int wrong : {4, 4, 2}) {
        m_now += 60 * 1000;
        QCOMPARE(open("msg", {{"mobile", other}, {"msg_type", "1"}}, "index").value("code").toInt(), 0);
        guessWrong(wrong);
    }
    form.insert("sms_code", sms.last().at(2).toString());
    QJsonObject blocked = open("register", form);
    QCOMPARE(blocked.value("code").toInt(), 1);
    // The block's message speaks of an hour ("一小时").
    QVERIFY(blocked.value("msg").toString().contains("一小时"));
    m_now += 60 * 1000;
    blocked = open("msg", {{"mobile", other}, {"msg_type", "1"}}, "index");
    QCOMPARE(blocked.value("code").toInt(), 1);
    QVERIFY(blocked.value("msg").toString().contains("一小时"));
    // An hour later the block and its count have passed: a new code is sent and registers the
    // number.
    m_now += 60 * 60 * 1000;
    QCOMPARE(open("msg", {{"mobile", other}, {"msg_type", "1"}}, "index").value("code").toInt(), 0);
    form.insert("sms_code", sms.last().at(2).toString());
    QCOMPARE(open("register", form).value("code").toInt(), 0);
}

void TestDemoBackend::guessesWhereNoCodeIsLiveCountNothing_data()
{
    QTest::addColumn<QString>("code"); // what became of the seller's reset code before the guesses
    QTest::newRow("none sent") << "none";
    QTest::newRow("spent") << "spent";
    QTest::newRow("its time up") << "expired";
}

// Wrong reset codes for the seller's number where it has no live code are no guesses: however
// many, each is told the code is wrong and none counts, so the seller's next code comes and works.
void TestDemoBackend::guessesWhereNoCodeIsLiveCountNothing()
{
    QFETCH(QString, code);
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const auto askCode = [&] {
        return open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "2"}}).value("msg").toString();
    };
    const auto reset = [&](const QString& typed) {
        return open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w-pw"}, {"sms_code", typed}})
            .value("msg").toString();
    };
    // Set-up per row: "none" sends nothing, "spent" sends a code and uses it in a successful
    // reset, and "expired" sends one and lets 10 minutes pass.
    if (code != u"none")
        QCOMPARE(askCode(), QStringLiteral("验证码已发送"));
    if (code == u"spent")
        QCOMPARE(reset(sms.last().at(2).toString()), QStringLiteral("重置成功"));
    if (code == u"expired")
        m_now += 10 * 60 * 1000;
    // Twice the hourly wrong-code limit, a second apart, with six-digit guesses from 100000
    // upward. Had they counted, the limit would have been passed twice over.
    for (int i = 0; i < 2 * AttemptLimits::kCodeFailuresPerHour; ++i) {
        m_now += 1000;
        QCOMPARE(reset(QString::asprintf("%06d", 100000 + i)), QStringLiteral("验证码错误或已过期"));
    }
    // Waiting kCodeIntervalMs clears the once-a-minute rule, which "spent" and "expired" would
    // otherwise meet after their earlier send.
    m_now += AttemptLimits::kCodeIntervalMs;
    QCOMPARE(askCode(), QStringLiteral("验证码已发送"));
    QCOMPARE(reset(sms.last().at(2).toString()), QStringLiteral("重置成功"));
}

void TestDemoBackend::aWrongCodeCostsNoHash_data()
{
    QTest::addColumn<QString>("action"); // what a text code lets one set
    QTest::newRow("registration") << "register";
    QTest::newRow("password reset") << "repass";
    QTest::newRow("pay password") << "pay";
}

// The new password is hashed only once the code is seen to be right: wrong codes, and no code,
// cost no hash; the right one costs one.
void TestDemoBackend::aWrongCodeCostsNoHash()
{
    QFETCH(QString, action);
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    // Registration needs a number with no account. Reset and pay act on the seller's number, and
    // pay goes as a signed request, hence the token.
    const QString mobile = action == u"register" ? QStringLiteral("13912340040") : m_server->sellerMobile();
    const QString token = action == u"pay" ? m_client->signIn(m_server->sellerLogin(), "s3cret-pw") : QString();
    // Type 1 asks for a registration code; type 2 asks for the code that repass takes in both
    // other rows.
    QCOMPARE(open("msg", {{"mobile", mobile}, {"msg_type", action == u"register" ? "1" : "2"}}).value("code").toInt(), 0);
    const QString code = sms.last().at(2).toString();
    const auto send = [&](const QString& typed) {
        if (action == u"register")
            return open("register", {{"username", mobile}, {"password", "pw"}, {"sms_code", typed}, {"device", "D"}});
        if (action == u"repass")
            return open("repass", {{"login_name", mobile}, {"new_password", "n3w-pw"}, {"sms_code", typed}});
        return signedPost("repass", {{"login_name", mobile}, {"new_pay_password", "246810"}, {"sms_code", typed}}, token);
    };
    const quint64 before = passwordhash::derivations();
    // Three wrong forms: none, a non-numeric one, and the real code with its last digit changed,
    // '0' becoming '1' and any other digit becoming '0'. So 123456 gives 123450 and 123450 gives
    // 123451.
    for (const QString& wrong : {QString(), QStringLiteral("x"), QString(code).replace(5, 1, code.at(5) == u'0' ? u'1' : u'0')})
        QCOMPARE(send(wrong).value("msg").toString(), QStringLiteral("验证码错误或已过期"));
    // The derivation counter has not moved across all three.
    QCOMPARE(passwordhash::derivations(), before);
    QCOMPARE(send(code).value("code").toInt(), 0);
    // The right code costs exactly one derivation, for the new password.
    QCOMPARE(passwordhash::derivations(), before + 1);
}

void TestDemoBackend::passwordResetEndsOldSessions()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString oldToken = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!oldToken.isEmpty());
    // A number with no account is refused a reset code.
    QCOMPARE(open("msg", {{"mobile", "13900000009"}, {"msg_type", "2"}}, "index").value("code").toInt(), 1);
    QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "2"}}, "index").value("code").toInt(), 0);
    const QString code = sms.last().at(2).toString();
    // A wrong code is refused and leaves the reset possible with the right one.
    QCOMPARE(open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w"}, {"sms_code", "x"}})
                 .value("code").toInt(), 1);
    QCOMPARE(open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w"}, {"sms_code", code}})
                 .value("code").toInt(), 0);
    QVERIFY(m_client->signIn(m_server->sellerLogin(), "s3cret-pw").isEmpty());
    QVERIFY(!m_client->signIn(m_server->sellerLogin(), "n3w").isEmpty());
    // The session taken before the reset is refused with 403.
    QCOMPARE(signedPost("userinfo", {}, oldToken).value("code").toInt(), 403);
}

// The code proves the phone, and the new password has never been guessed: a reset by text code
// lifts the account's sign-in lock; one refused for its code does not.
void TestDemoBackend::aResetByTextCodeLiftsTheSignInLock()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const auto signIn = [&](const QString& password) {
        return open("login", {{"username", m_server->sellerLogin()}, {"password", password}, {"device", "D"}});
    };
    const auto reset = [&](const QString& code) {
        return open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w-pw"}, {"sms_code", code}});
    };
    // kPasswordFailures wrong passwords lock the seller before any code is asked.
    for (int i = 0; i < AttemptLimits::kPasswordFailures; ++i)
        QCOMPARE(signIn("wrong").value("code").toInt(), 1);
    QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "2"}}).value("code").toInt(), 0);
    const QString code = sms.last().at(2).toString();
    // A reset refused for its code leaves the lock on.
    QCOMPARE(reset(code == "000000" ? "111111" : "000000").value("code").toInt(), 1);
    QVERIFY(signIn("s3cret-pw").value("msg").toString().contains("分钟后再试"));
    QCOMPARE(reset(code).value("msg").toString(), QStringLiteral("重置成功"));
    const QJsonObject signedIn = signIn("n3w-pw");
    QCOMPARE(signedIn.value("msg").toString(), QStringLiteral("登录成功"));
}

namespace {
constexpr qsizetype kSmallCapacity = 30; // made-up names, or numbers, counted at once in the tests
// The reply to a request turned away because the table that would count it is full; it is compared
// as exact text.
const QString kBusy = QStringLiteral("请求过于频繁，请稍后再试");
} // namespace

void TestDemoBackend::aFloodOfMadeUpNamesLiftsNoLock_data()
{
    QTest::addColumn<int>("before"); // wrong passwords of the seller before the flood
    QTest::addColumn<int>("after");  // and after it
    // "a count" leaves the seller one short of the lock before the flood and adds the last try
    // after it; "a lock" locks before and adds none. Either way, the final lock exists only if the
    // earlier count survived the flood.
    QTest::newRow("a count") << AttemptLimits::kPasswordFailures - 1 << 1;
    QTest::newRow("a lock") << AttemptLimits::kPasswordFailures << 0;
}

// Sign-ins as names no one has, each until it is locked, fill the table of made-up names: the
// seller's wrong passwords counted before them, and the lock they make, stand through it for
// their 15 minutes.
void TestDemoBackend::aFloodOfMadeUpNamesLiftsNoLock()
{
    QFETCH(int, before);
    QFETCH(int, after);
    // Shrinking the tables to kSmallCapacity lets twice that many names overflow them quickly.
    m_server->limits().setCapacity(kSmallCapacity);
    const QString wrong = QStringLiteral("用户名或密码错误");
    for (int i = 0; i < before; ++i)
        QCOMPARE(signInTold(m_server->sellerLogin(), "wrong"), wrong);
    // Each name locked in turn, so that no entry in the table is less than a lock.
    for (int i = 0; i < 2 * kSmallCapacity; ++i) {
        // kPasswordFailures + 1 tries per name, 10 ms apart, so each made-up name reaches its
        // lock. A reply may be the wrong-password one, busy once the table is full, or the lock
        // message.
        for (int j = 0; j < AttemptLimits::kPasswordFailures + 1; ++j) {
            m_now += 10;
            const QString reply = signInTold(QStringLiteral("made-up-%1").arg(i), "pw");
            QVERIFY2(reply == wrong || reply == kBusy || reply.contains("分钟后再试"), qPrintable(reply));
        }
    }
    for (int i = 0; i < after; ++i)
        QCOMPARE(signInTold(m_server->sellerLogin(), "wrong"), wrong);
    // The lock's message names its 15 minutes.
    QCOMPARE(signInTold(m_server->sellerLogin(), "s3cret-pw"), QStringLiteral("密码错误次数过多，请15分钟后再试"));
    m_now += AttemptLimits::kPasswordLockMs;
    // After the lock period the right password signs in again.
    QCOMPARE(signInTold(m_server->sellerLogin(), "s3cret-pw"), QStringLiteral("登录成功"));
}

// A reset code asked for the seller's number holds its next one back a minute, however many
// numbers are sent codes meanwhile.
void TestDemoBackend::aNumbersWaitOutlastsAFloodOfSends()
{
    m_server->limits().setCapacity(kSmallCapacity);
    const auto ask = [&](const QString& mobile, const QString& type) {
        return open("msg", {{"mobile", mobile}, {"msg_type", type}}).value("msg").toString();
    };
    QCOMPARE(ask(m_server->sellerMobile(), "2"), QStringLiteral("验证码已发送"));
    for (int i = 0; i < 2 * kSmallCapacity; ++i) {
        m_now += 10;
        // Numbers are "197" plus i zero-padded to eight digits, so i = 7 gives 19700000007. Each
        // is new, so the table overflows and the later ones may be told busy.
        const QString reply = ask(QStringLiteral("197%1").arg(i, 8, 10, QChar('0')), "1");
        QVERIFY2(reply == u"验证码已发送" || reply == kBusy, qPrintable(reply));
    }
    // The seller's number still waits out its minute.
    QCOMPARE(ask(m_server->sellerMobile(), "2"), QStringLiteral("验证码已发送，请60秒后再获取"));
    m_now += AttemptLimits::kCodeIntervalMs;
    QCOMPARE(ask(m_server->sellerMobile(), "2"), QStringLiteral("验证码已发送"));
}

// Once the made-up names (or numbers without an account) fill their table, a new one is turned
// away until some of them have had their time; those already counted, and the seller, are
// answered as ever.
void TestDemoBackend::pastTheCapNewNamesAndNumbersAreTurnedAway()
{
    m_server->limits().setCapacity(kSmallCapacity);
    const auto ask = [&](int number) {
        return open("msg", {{"mobile", QStringLiteral("197%1").arg(number, 8, 10, QChar('0'))}, {"msg_type", "1"}})
            .value("msg").toString();
    };
    const QString wrong = QStringLiteral("用户名或密码错误");
    const QString sent = QStringLiteral("验证码已发送");
    // Fills both tables exactly, one made-up name and one new number per step.
    for (int i = 0; i < kSmallCapacity; ++i) {
        QCOMPARE(signInTold(QStringLiteral("made-up-%1").arg(i), "pw"), wrong);
        QCOMPARE(ask(i), sent);
    }
    // The next new name and the next new number are each told busy.
    QCOMPARE(signInTold("one-too-many", "pw"), kBusy);
    QCOMPARE(ask(kSmallCapacity), kBusy);
    // Nor is a new number's code counted, but one never sent is no guess: it needs no room.
    QCOMPARE(open("register", {{"username", "13900009999"}, {"password", "pw"}, {"sms_code", "123456"},
                               {"device", "D"}}).value("msg").toString(), QStringLiteral("验证码错误或已过期"));
    // Entries already counted, and the seller by name and by number, are answered as usual while
    // the tables are full.
    QCOMPARE(signInTold("made-up-0", "pw"), wrong);
    QCOMPARE(signInTold(m_server->sellerLogin(), "wrong"), wrong);
    QCOMPARE(signInTold(m_server->sellerMobile(), "s3cret-pw"), QStringLiteral("登录成功"));
    QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "2"}}).value("msg").toString(), sent);
    m_now += AttemptLimits::kPasswordLockMs; // the names' failures have passed, the sends' hour not
    QCOMPARE(signInTold("one-too-many", "pw"), wrong);
    // The numbers' entries still hold after the lock period, so a new number is still busy.
    QCOMPARE(ask(kSmallCapacity), kBusy);
    m_now += AttemptLimits::kHourMs;
    // A further hour frees them, and the new number is sent its code.
    QCOMPARE(ask(kSmallCapacity), sent);
}

// A code sent before a restart has its number's count forgotten; with no room to count the
// number again, each wrong guess is still counted on the code, which dies after five.
void TestDemoBackend::aCodeDiesAfterWrongGuessesWhereItsNumberCannotBeCounted()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = QStringLiteral("19799999999");
    QCOMPARE(open("msg", {{"mobile", mobile}, {"msg_type", "1"}}).value("code").toInt(), 0);
    const QString code = sms.last().at(2).toString();
    // The server is rebuilt on the same data folder with the same clock. The code stays in the
    // store while its number's count is forgotten.
    m_client.reset();
    m_server = std::make_unique<DemoServer>();
    m_server->setClock([this] { return qint64(m_now); });
    QString error;
    QVERIFY2(m_server->start({m_dir->path(), 0, QStringLiteral("s3cret-pw")}, &error), qPrintable(error));
    m_client = std::make_unique<DemoClient>(m_server->endpoint());
    m_server->limits().setCapacity(kSmallCapacity);
    // Fills the number table with kSmallCapacity new numbers, each sent a code.
    for (int i = 0; i < kSmallCapacity; ++i)
        QCOMPARE(open("msg", {{"mobile", QStringLiteral("197%1").arg(i, 8, 10, QChar('0'))}, {"msg_type", "1"}})
                     .value("code").toInt(), 0);
    QMap<QString, QString> form{{"username", mobile}, {"password", "pw"}, {"device", "D"}};
    // Five wrong guesses, each told busy because the number cannot be counted again, still wear
    // out the code: the right one is refused after them.
    for (int i = 0; i < 5; ++i) {
        form.insert("sms_code", QString::asprintf("%06d", (code.toInt() + 1 + i) % 1000000));
        QCOMPARE(open("register", form).value("msg").toString(), kBusy);
    }
    form.insert("sms_code", code);
    QCOMPARE(open("register", form).value("code").toInt(), 1);
}

void TestDemoBackend::codesAreSentOnlyForWhatTheAppAsks_data()
{
    QTest::addColumn<QString>("type");
    // Types the app does not ask for: another digit, a zero-padded form, a word, and a
    // 20000-character string.
    QTest::newRow("another number") << "3";
    QTest::newRow("a withdrawal's, in other digits") << "011";
    QTest::newRow("words") << "login";
    QTest::newRow("long") << QString(20000, u'7');
}

// Each purpose is a count and a stored code of its own: one the app never asks for is refused
// before anything is counted or stored.
void TestDemoBackend::codesAreSentOnlyForWhatTheAppAsks()
{
    QFETCH(QString, type);
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    // The remembered count is taken first, so the refusal must add no entry to the limits.
    const qsizetype remembered = m_server->limits().remembered();
    const QJsonObject reply = open("msg", {{"mobile", "13912340020"}, {"msg_type", type}});
    QCOMPARE(reply.value("code").toInt(), 1);
    QCOMPARE(reply.value("msg").toString(), QStringLiteral("验证码类型错误"));
    QCOMPARE(sms.count(), 0);
    // No code row is stored for the refused type.
    QCOMPARE(m_server->store().scalar(QStringLiteral("SELECT COUNT(*) FROM sms_codes")).toInt(), 0);
    QCOMPARE(m_server->limits().remembered(), remembered);
}

// Codes and sessions whose time is up are deleted as new ones are made, through indexes on
// their ends that a data folder of an earlier run gets at the start: a sweep never scans the
// live ones under the write lock.
void TestDemoBackend::codesAndSessionsWhoseTimeIsUpAreRemoved()
{
    DemoStore& store = m_server->store();
    const auto rows = [this](const QString& table) {
        return m_server->store().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    };
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    // Dropping both expiry indexes leaves a data folder like one from an earlier run; the restart
    // below must make them again.
    store.exec(QStringLiteral("DROP INDEX IF EXISTS sessions_expiry"));
    store.exec(QStringLiteral("DROP INDEX IF EXISTS sms_codes_expiry"));
    const int sessions = rows("sessions");
    QVERIFY(sessions > 0);
    m_client.reset();
    m_server = std::make_unique<DemoServer>();
    m_server->setClock([this] { return qint64(m_now); });
    QString error;
    QVERIFY2(m_server->start({m_dir->path(), 0, QStringLiteral("s3cret-pw")}, &error), qPrintable(error));
    m_client = std::make_unique<DemoClient>(m_server->endpoint());
    // Sessions survive the restart, and the token taken before it still works.
    QCOMPARE(rows("sessions"), sessions);
    QCOMPARE(signedPost("userinfo", {}, token).value("code").toInt(), 0);
    // For each table, SQLite's EXPLAIN QUERY PLAN of a DELETE by expires_at must name that table's
    // expiry index.
    for (const QString table : {"sessions", "sms_codes"}) {
        QStringList plan;
        for (const QJsonValue& step : m_server->store().rows(
                 QStringLiteral("EXPLAIN QUERY PLAN DELETE FROM %1 WHERE expires_at <= ?").arg(table), {m_now.load()}))
            plan << step[u"detail"].toString();
        QVERIFY2(plan.join(' ').contains(QStringLiteral("INDEX %1_expiry").arg(table)), qPrintable(plan.join(' ')));
    }

    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    // One code is spent on a registration and another, for a second number, is left live: two
    // rows.
    const QString taken = QStringLiteral("13912340030");
    QCOMPARE(open("msg", {{"mobile", taken}, {"msg_type", "1"}}).value("code").toInt(), 0);
    QCOMPARE(open("register", {{"username", taken}, {"password", "pw"}, {"sms_code", sms.last().at(2).toString()},
                               {"device", "D"}}).value("code").toInt(), 0);
    QCOMPARE(open("msg", {{"mobile", "13912340031"}, {"msg_type", "1"}}).value("code").toInt(), 0);
    QCOMPARE(rows("sms_codes"), 2);
    m_now += 10 * 60 * 1000; // both codes' time is up, the spent one's too
    // The next send deletes both expired codes, the spent one included, and leaves only its own
    // row.
    QCOMPARE(open("msg", {{"mobile", "13912340032"}, {"msg_type", "1"}}).value("code").toInt(), 0);
    QCOMPARE(rows("sms_codes"), 1);

    m_now += 7LL * 24 * 3600 * 1000; // every session's time is up
    // Seven days on, a new sign-in sweeps every expired session, leaving only its own.
    QVERIFY(!m_client->signIn(m_server->sellerLogin(), "s3cret-pw").isEmpty());
    QCOMPARE(rows("sessions"), 1);
}

// The step an action takes before its write transaction runs as a read action does: a write there
// is refused. So it is no read action: registered as one, it is refused at once.
void TestDemoBackend::theStepBeforeTheTransactionOnlyReads()
{
    QTemporaryDir dir;
    DemoServer server;
    // The step writes a feedback row and answers with the count the store reports for that write.
    const auto step = [&server](DemoServer::ApiRequest& r) -> DemoServer::Prepared {
        const int written = server.store().change(
            QStringLiteral("INSERT INTO feedback (user_id, content, created_at) VALUES (0, 'from the step', 0)"));
        return DemoReply(DemoServer::ok(r, QString::number(written)));
    };
    // Declaring the action read-only is refused at registration with std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             server.addPreparedAction(QStringLiteral("probe"), DemoServer::Open | DemoServer::ReadOnly,
                                                      DemoServer::Envelope::Code, step));
    // Registered as a plain open action it is accepted, and added before start.
    server.addPreparedAction(QStringLiteral("probe"), DemoServer::Open, DemoServer::Envelope::Code, step);
    QString error;
    QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw")}, &error), qPrintable(error));
    DemoClient client(server.endpoint());
    // The step's insert reports -1 and the feedback table stays empty: the step could not write.
    QCOMPARE(client.open("probe", {}).value("data").toString(), QStringLiteral("-1"));
    QCOMPARE(server.store().scalar(QStringLiteral("SELECT COUNT(*) FROM feedback")).toInt(), 0);
}

void TestDemoBackend::refreshForgetAndLogout()
{
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    const QJsonObject refreshed = signedPost("refreshtoken", {}, token);
    QCOMPARE(refreshed.value("code").toInt(), 0);
    const QString newToken = refreshed["data"][u"token"].toString();
    QVERIFY(!newToken.isEmpty());
    // A refresh hands out a new token, different from the old one.
    QVERIFY(newToken != token);
    QCOMPARE(signedPost("userinfo", {}, newToken).value("code").toInt(), 0);
    // Requests already on their way with the old token still pass for a moment.
    QCOMPARE(signedPost("userinfo", {}, token).value("code").toInt(), 0);

    // At least the old and the new session are forgotten.
    QVERIFY(m_server->forgetSessions() >= 2);
    QCOMPARE(signedPost("userinfo", {}, newToken).value("code").toInt(), 403);
    QCOMPARE(signedPost("refreshtoken", {}, newToken).value("code").toInt(), 403);

    const QString again = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    // Logout answers 0, and the same token is refused afterwards.
    QCOMPARE(signedPost("logout", {}, again).value("code").toInt(), 0);
    QCOMPARE(signedPost("userinfo", {}, again).value("code").toInt(), 403);
}

void TestDemoBackend::pagingOfMessagesAndOrders()
{
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    QList<int> sizes;
    for (int page = 1; page <= 3; ++page) {
        // page_size 20 over 45 messages.
        const QJsonObject r = signedPost("contents", {{"page_num", QString::number(page)}, {"page_size", "20"}}, token);
        QCOMPARE(r["data"][u"num"].toString(), QStringLiteral("45"));
        sizes << int(r["data"][u"data"].toArray().size());
    }
    // 45 messages split as 20 + 20 + 5.
    QCOMPARE(sizes, (QList<int>{20, 20, 5}));
    const QJsonObject first = signedPost("contents", {{"page_num", "1"}, {"page_size", "20"}}, token)[u"data"][u"data"][0].toObject();
    for (const char* key : {"content", "type_id", "add_time", "type_name"})
        QVERIFY2(!first.value(key).toString().isEmpty(), key);

    sizes.clear();
    QSet<QString> seen;
    for (int page = 1; page <= 3; ++page) {
        // per_num 10 over 21 orders gives 10, 10 and 1; 21 distinct order numbers show the pages
        // do not overlap.
        const QJsonObject r = signedPost("orders", {{"page", QString::number(page)}, {"per_num", "10"},
                                                    {"status", "0"}, {"address_id", "1"}}, token);
        QCOMPARE(r["data"][u"total"].toString(), QStringLiteral("21"));
        const QJsonArray orders = r["data"][u"orders"].toArray();
        sizes << int(orders.size());
        for (const auto& o : orders) {
            seen.insert(o[u"order_sn"].toString());
            // The profit equals selling minus purchase, compared as doubles.
            QCOMPARE(o[u"profit_price"].toString().toDouble(),
                     o[u"selling_prices"].toString().toDouble() - o[u"purchase_price"].toString().toDouble());
            // Thumbnails are absolute URLs on the loopback server.
            QVERIFY(o[u"product_thumb"].toString().startsWith("http://127.0.0.1:"));
        }
    }
    QCOMPARE(sizes, (QList<int>{10, 10, 1}));
    QCOMPARE(seen.size(), 21);
    // An address_id with SQL-like text after the number matches no orders.
    const QJsonObject other = signedPost("orders", {{"page", "1"}, {"per_num", "10"}, {"status", "0"},
                                                    {"address_id", "1 OR 1=1"}}, token);
    QCOMPARE(other["data"][u"total"].toString(), QStringLiteral("0"));
}

void TestDemoBackend::pictureUploads()
{
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    // A client file name that points out of the attachments must decide nothing.
    auto upload = [&](const QString& c, const QString& fileField, const QByteArray& bytes) {
        return m_client->finish(m_client->startSignedUpload(c, {}, token, {{fileField, "../../evil.jpg", bytes}}));
    };
    // The head-picture upload signs {"c": "useredit"} with the session and sends only the token.
    QJsonObject r = upload("useredit", "portrait", pngBytes());
    // The head-picture upload answers in the error envelope, and the profile then points at a
    // portrait_ file under /scm/attached/.
    QCOMPARE(r.value("error").toInt(), 0);
    QVERIFY(signedPost("userinfo", {}, token)[u"data"][u"portrait"].toString().contains("/scm/attached/portrait_"));
    // Bytes that are not an image are refused with error 1.
    r = upload("useredit", "portrait", "not an image");
    QCOMPARE(r.value("error").toInt(), 1);
    // Nothing was written under the client's file name in the data folder.
    QVERIFY(!QFile::exists(QDir(m_dir->path()).filePath("evil.jpg")));

    // The shop logo goes as a signed upload.
    r = upload("merchantedit", "shop_logo", pngBytes());
    QCOMPARE(r.value("code").toInt(), 0);
    const QString logoUrl = signedPost("merchantinfo", {}, token)[u"data"][u"shop_logo"].toString();
    QVERIFY(logoUrl.contains("/scm/attached/logo_"));
    int status = 0;
    QVERIFY(!QImage::fromData(m_client->fetch(logoUrl, &status)).isNull());
    QCOMPARE(status, 200);

    // Contact type 2 is stored and shown as its label; type 9 is refused.
    QCOMPARE(signedPost("merchantedit", {{"contactinfo_type", "2"}, {"contactinfo", "021-62345678"}}, token).value("code").toInt(), 0);
    QCOMPARE(signedPost("merchantinfo", {}, token)[u"data"][u"contactinfo_type"].toString(), QStringLiteral("电话号码"));
    QCOMPARE(signedPost("merchantedit", {{"contactinfo_type", "9"}, {"contactinfo", "x"}}, token).value("code").toInt(), 1);

    // An encoded ".." in either form, and a file that does not exist, each answer 404, so the
    // database file beside the attachments is not served.
    for (const char* bad : {"/scm/attached/..%2Fdemo.sqlite", "/scm/attached/%2E%2E/demo.sqlite", "/scm/attached/nothere.png"}) {
        m_client->fetch(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()) + bad, &status);
        QCOMPARE(status, 404);
    }
}

void TestDemoBackend::orderHistoryPage()
{
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    // Signed like the refusal test's tampered row: token, then "c" with "orderhistory", then
    // "token" with the token, then the token again.
    const QString sign = DemoClient::md5Upper(token + "corderhistorytoken" + token + token);
    int status = 0;
    QByteArray type;
    // The sign and the token travel in the query string of a GET, and the reply is an HTML page.
    QByteArray page = m_client->fetch(m_server->endpoint() + "?c=orderhistory&sign=" + sign + "&token=" + token, &status, &type);
    QCOMPARE(status, 200);
    QVERIFY(type.startsWith("text/html"));
    QVERIFY(page.contains("<title>历史订单</title>"));
    QVERIFY(page.contains("MV2024"));

    // With another token the page answers 403 and shows none of the orders.
    page = m_client->fetch(m_server->endpoint() + "?c=orderhistory&sign=" + sign + "&token=ffff", &status);
    QCOMPARE(status, 403);
    QVERIFY(!page.contains("MV2024"));
}

void TestDemoBackend::theDemosPagesFitThePhone_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("longWord"); // the statement that puts the long word (the first bound value) in it
    // Each statement binds the long word first and the shop id second.
    QTest::newRow("历史订单") << "history" << "UPDATE orders SET product_name = ? WHERE merchant_id = ?";
    QTest::newRow("goods page") << "goods" << "UPDATE goods_products SET name = ? WHERE owner_id = ?";
    QTest::newRow("shop preview") << "shop" << "UPDATE merchants SET merchant_name = ? WHERE id = ?";
    QTest::newRow("pay page") << "pay" << "UPDATE merchants SET merchant_name = ? WHERE id = ?";
}

// The demo's own pages are laid out at the phone's width, and a long unbroken word (a goods
// name, an address) wraps at its edge instead of widening the page.
void TestDemoBackend::theDemosPagesFitThePhone()
{
    QFETCH(QString, page);
    QFETCH(QString, longWord);
    DemoStore& store = m_server->store();
    // The shop is the merchant row of the user with the lowest id.
    const QString shop = store.scalar("SELECT id FROM merchants WHERE user_id = (SELECT MIN(id) FROM users)").toString();
    const QString word = QString(300, u'W');
    // At least one row must take the word, or the page could pass without showing it.
    QVERIFY(store.change(longWord, {word, shop}) > 0);
    const QString base = m_server->endpoint().section("/wsapi.php", 0, 0);
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    // The order-history page is signed like orderHistoryPage, the goods page opens the shop's
    // first goods, and the shop and pay pages hang off the base URL.
    const QString url =
        page == u"history" ? m_server->endpoint() + "?c=orderhistory&sign=" +
                                 DemoClient::md5Upper(token + "corderhistorytoken" + token + token) + "&token=" + token
        : page == u"goods" ? m_server->endpoint() + "?c=goodspage&id=" +
                                 store.scalar("SELECT MIN(id) FROM goods_products WHERE owner_id = ?", {shop}).toString()
        : page == u"shop"  ? base + "/shop/" + shop
                           : base + "/pay_order.php?order_sn=" +
                                 store.scalar("SELECT MIN(order_sn) FROM orders WHERE merchant_id = ?", {shop}).toString();
    int status = 0;
    const QString html = QString::fromUtf8(m_client->fetch(url, &status));
    QCOMPARE(status, 200);
    QVERIFY2(html.contains(word), qPrintable(html.left(400)));
    QVERIFY2(html.contains(R"(<meta name="viewport" content="width=device-width, initial-scale=1">)"),
             qPrintable(html.left(400)));
    // The rule must sit inside the body's own block, with no '}' between "body{" and
    // overflow-wrap:anywhere.
    static const QRegularExpression wrapping(QStringLiteral("body\\{[^}]*overflow-wrap:anywhere"));
    QVERIFY2(wrapping.match(html).hasMatch(), qPrintable(html.left(600)));
}

void TestDemoBackend::dataSurvivesRestart()
{
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    QCOMPARE(signedPost("useredit", {{"real_name", "新名字"}}, token).value("code").toInt(), 0);
    m_client.reset();
    m_server = std::make_unique<DemoServer>();
    QString error;
    // An empty password option lets this start choose the seller password, read back through
    // sellerPassword().
    QVERIFY(m_server->start({m_dir->path(), 0, QString()}, &error));
    m_client = std::make_unique<DemoClient>(m_server->endpoint());
    // A restart sets a new seller password but keeps the data.
    QCOMPARE(m_server->sellerPassword().size(), 8);
    // The new password signs the seller in on the kept account.
    const QString again = m_client->signIn(m_server->sellerLogin(), m_server->sellerPassword());
    QVERIFY(!again.isEmpty());
    QCOMPARE(signedPost("userinfo", {}, again)[u"data"][u"real_name"].toString(), QStringLiteral("新名字"));
    // All 45 messages are still there.
    QCOMPARE(signedPost("contents", {{"page_num", "1"}, {"page_size", "20"}}, again)[u"data"][u"num"].toString(),
             QStringLiteral("45"));
}

// The seller renamed itself in the app: the next start names it by its new login name, and the
// passwords it sets are the seller's.
void TestDemoBackend::aRestartAfterTheLoginNameChangedGivesWorkingCredentials()
{
    const QString renamed = QStringLiteral("王小明的微商小店");
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    // The seller renames itself through useredit before the restart.
    QCOMPARE(signedPost("useredit", {{"login_name", renamed}}, token).value("code").toInt(), 0);
    m_client.reset();
    m_server = std::make_unique<DemoServer>();
    QString error;
    QVERIFY2(m_server->start({m_dir->path(), 0, QString()}, &error), qPrintable(error));
    m_client = std::make_unique<DemoClient>(m_server->endpoint());
    // The restarted server names the seller by the new login name.
    QCOMPARE(m_server->sellerLogin(), renamed);
    const QString again = m_client->signIn(renamed, m_server->sellerPassword());
    QVERIFY(!again.isEmpty());
    // The pay password this start set is the seller's: a change with it as the old one succeeds.
    const QJsonObject changed = signedPost("useredit", {{"old_pay_password", m_server->sellerPayPassword()},
                                                        {"new_pay_password", "246810"}}, again);
    QCOMPARE(changed.value("msg").toString(), QStringLiteral("修改成功"));
}

void TestDemoBackend::aLoginNameThatIsANumberIsTheSellersOwn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("told"); // empty: taken
    const QString othersNumber = QStringLiteral("不能用他人的手机号作登陆名");
    // A number that is no one's, or another seller's, is refused with the same message; another
    // seller's login name is refused as taken.
    QTest::newRow("a number no one has") << "13912345678" << othersNumber;
    QTest::newRow("another seller's number") << "13900139000" << othersNumber;
    QTest::newRow("another seller's login name") << QString::fromLatin1(demoorders::kSecondShopLogin)
                                                 << QStringLiteral("该登陆名已被使用");
    QTest::newRow("the seller's own number") << "13800138000" << QString();
    QTest::newRow("a name") << "shop_owner_2" << QString();
    // Ten digits, not shaped as a mobile number, are taken as a plain name.
    QTest::newRow("digits not shaped as a number") << "1391234567" << QString();
}

// A login name that is a mobile number would stand for that number's owner at sign-in and in
// the registration checks: only the seller's own number is taken as one.
void TestDemoBackend::aLoginNameThatIsANumberIsTheSellersOwn()
{
    QFETCH(QString, name);
    QFETCH(QString, told);
    const QString token = m_client->signIn(m_server->sellerLogin(), "s3cret-pw");
    const QJsonObject edited = signedPost("useredit", {{"login_name", name}}, token);
    QCOMPARE(edited.value("msg").toString(), told.isEmpty() ? QStringLiteral("修改成功") : told);
    // The profile's name changes only when the edit was accepted.
    QCOMPARE(signedPost("userinfo", {}, token)["data"][u"user_name"].toString(),
             told.isEmpty() ? name : m_server->sellerLogin());
    if (told.isEmpty()) {
        // An accepted name signs in with the unchanged password.
        QVERIFY(!m_client->signIn(name, "s3cret-pw").isEmpty());
    } else if (name == u"13912345678") {
        // The number stays free for the one it belongs to.
        QCOMPARE(open("checkmobile", {{"mobile", name}}).value("code").toInt(), 0);
        QCOMPARE(open("msg", {{"mobile", name}, {"msg_type", "1"}}).value("msg").toString(), QStringLiteral("验证码已发送"));
    }
}

void TestDemoBackend::idleAndTricklingConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("opening"); // sent at once
    QTest::addColumn<bool>("trickle");       // then one more byte every 50 ms
    QTest::newRow("idle") << QByteArray() << false;
    // A complete request for a missing file, then silence: a request once served does not keep the
    // connection open.
    QTest::newRow("idle after a request") << QByteArray("GET /scm/attached/none.png HTTP/1.1\r\nHost: a\r\n\r\n") << false;
    QTest::newRow("first line trickling") << QByteArray("GET /wsapi.php?c=") << true;
    QTest::newRow("headers trickling") << QByteArray("GET /wsapi.php HTTP/1.1\r\nX-Slow: ") << true;
    QTest::newRow("body trickling") << QByteArray("POST /wsapi.php HTTP/1.1\r\nContent-Length: 100000\r\n\r\n") << true;
}

void TestDemoBackend::idleAndTricklingConnectionsAreClosed()
{
    QFETCH(QByteArray, opening);
    QFETCH(bool, trickle);
    QTemporaryDir dir;
    DemoServer quick;
    DemoServer::Options options{dir.path(), 0, QStringLiteral("pw")};
    // A local server with a 400 ms idle limit, started on its own folder.
    options.idleTimeoutMs = 400;
    QString error;
    QVERIFY2(quick.start(options, &error), qPrintable(error));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quick.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(opening);
    QElapsedTimer timer;
    timer.start();
    // Runs for up to 10 s. Each pass writes one byte when trickling, then waits up to 50 ms for
    // the close.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 10000) {
        if (trickle)
            socket.write("a");
        socket.waitForDisconnected(50);
    }
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    // The connection must not close before about the limit. The 350 ms floor leaves 50 ms for the
    // time between the write and the timer's start.
    QVERIFY2(timer.elapsed() >= 350, qPrintable(QString::number(timer.elapsed())));
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestDemoBackend)
#include "tst_demobackend.moc"
