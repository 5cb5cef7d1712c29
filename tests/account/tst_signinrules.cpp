// The sign-in screen's rules that need no screen: the SMS-code gate, the reply check that
// decides whether a session starts, the resend countdown and the WeChat state check.
#include "account/SignInSession.h"
#include "account/SmsCodeGate.h"
#include "account/SmsCountdown.h"
#include "account/WeChatAuthState.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// Registers the verdict enum as a metatype so that QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(SmsCodeGate::Verdict)

class TestSignInRules : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function: it points the shared UserDefaults at a file in m_dir and
    // empties it, so no test sees keys left by an earlier one. m_dir lives as long as the test
    // object, so every test function uses the same defaults.json file.
    void init() {
        QVERIFY(m_dir.isValid());
        UserDefaults::standardUserDefaults().load(m_dir.filePath("defaults.json"));
        UserDefaults::standardUserDefaults().clear();
    }

    // Each row describes an optional earlier codeSent call and the check that follows it. The rows
    // cover no request, right and wrong codes, a different number, a different purpose, and
    // replies without a code.
    void smsGate_data() {
        QTest::addColumn<QString>("sentMobile"); // empty: no code was requested
        QTest::addColumn<QString>("sentType");
        QTest::addColumn<QString>("sentCode"); // "-": the reply carried no code
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<SmsCodeGate::Verdict>("verdict");
        using V = SmsCodeGate::Verdict;
        QTest::newRow("nothing requested, zeros") << "" << "" << "" << "13800138000" << "1" << "000000" << V::NoCodeRequested;
        QTest::newRow("nothing requested, any") << "" << "" << "" << "13800138000" << "2" << "123456" << V::NoCodeRequested;
        QTest::newRow("right code") << "13800138000" << "1" << "123456" << "13800138000" << "1" << "123456" << V::Accepted;
        QTest::newRow("wrong code") << "13800138000" << "1" << "123456" << "13800138000" << "1" << "123457" << V::WrongCode;
        QTest::newRow("zeros against a code") << "13800138000" << "1" << "123456" << "13800138000" << "1" << "000000" << V::WrongCode;
        // A sent "12345" must accept a typed "012345", so the gate compares codes as numbers
        // rather than as text.
        QTest::newRow("leading zero as number") << "13800138000" << "2" << "12345" << "13800138000" << "2" << "012345" << V::Accepted;
        // A matching code still fails when the mobile differs. The mismatch is reported as
        // OtherNumber rather than WrongCode.
        QTest::newRow("code of another number") << "13800138000" << "1" << "123456" << "13900139000" << "1" << "123456" << V::OtherNumber;
        QTest::newRow("code of another purpose") << "13800138000" << "1" << "123456" << "13800138000" << "2" << "123456" << V::OtherPurpose;
        // When the reply carried no code, any typed code passes the gate as long as the number and
        // purpose match. The next row shows that the number is still enforced.
        QTest::newRow("server keeps the code") << "13800138000" << "2" << "-" << "13800138000" << "2" << "654321" << V::Accepted;
        QTest::newRow("server keeps it, other number") << "13800138000" << "2" << "-" << "15000000000" << "2" << "654321" << V::OtherNumber;
    }
    void smsGate() {
        QFETCH(QString, sentMobile);
        QFETCH(QString, sentType);
        QFETCH(QString, sentCode);
        QFETCH(QString, mobile);
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(SmsCodeGate::Verdict, verdict);
        SmsCodeGate gate;
        // An empty sentMobile leaves the gate as it was constructed. A "-" becomes an undefined
        // QJsonValue, which models a reply with no code field.
        if (!sentMobile.isEmpty())
            gate.codeSent(sentMobile, sentType,
                          sentCode == "-" ? QJsonValue(QJsonValue::Undefined) : QJsonValue(sentCode));
        QCOMPARE(gate.check(mobile, type, typed), verdict);
    }

    // A numeric JSON code (4321) must accept the typed "004321". A second codeSent overwrites the
    // first rather than adding to it, and reset brings the gate back to NoCodeRequested.
    void smsGateNumericCodeAndReset() {
        SmsCodeGate gate;
        gate.codeSent("13800138000", "1", QJsonValue(4321));
        QCOMPARE(gate.check("13800138000", "1", "004321"), SmsCodeGate::Verdict::Accepted);
        // The latest request replaces the earlier one.
        gate.codeSent("13900139000", "2", QJsonValue("111111"));
        QCOMPARE(gate.check("13800138000", "1", "004321"), SmsCodeGate::Verdict::OtherNumber);
        gate.reset();
        QCOMPARE(gate.check("13900139000", "2", "111111"), SmsCodeGate::Verdict::NoCodeRequested);
    }

    // Rows for fromPasswordReply. user_id, merchant_id and token are required and non-null; the
    // ids may be strings or numbers, and the token must be a non-empty string. Optional names may
    // be missing or null but not an array, and the data must be an object.
    void passwordReply_data() {
        QTest::addColumn<QByteArray>("data"); // the "data" value as JSON
        QTest::addColumn<bool>("valid");
        QTest::newRow("full") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":\"T\",\"mobile\":\"13800138000\",\"username\":\"ann\",\"real_name\":\"Ann\"}") << true;
        QTest::newRow("numbers for ids") << QByteArray("{\"user_id\":7,\"merchant_id\":3,\"token\":\"T\"}") << true;
        QTest::newRow("optional names missing") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":\"T\"}") << true;
        QTest::newRow("optional name null") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":\"T\",\"username\":null}") << true;
        QTest::newRow("missing user_id") << QByteArray("{\"merchant_id\":\"3\",\"token\":\"T\"}") << false;
        QTest::newRow("missing token") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\"}") << false;
        QTest::newRow("missing merchant_id") << QByteArray("{\"user_id\":\"7\",\"token\":\"T\"}") << false;
        QTest::newRow("null user_id") << QByteArray("{\"user_id\":null,\"merchant_id\":\"3\",\"token\":\"T\"}") << false;
        QTest::newRow("null token") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":null}") << false;
        QTest::newRow("empty token") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":\"\"}") << false;
        QTest::newRow("object user_id") << QByteArray("{\"user_id\":{},\"merchant_id\":\"3\",\"token\":\"T\"}") << false;
        QTest::newRow("array name") << QByteArray("{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":\"T\",\"username\":[]}") << false;
        QTest::newRow("data a string") << QByteArray("\"ok\"") << false;
        QTest::newRow("data an array") << QByteArray("[1,2]") << false;
        QTest::newRow("data null") << QByteArray("null") << false;
        // The token rides on every request and everything lands in the settings file.
        const QByteArray ids = "\"user_id\":\"7\",\"merchant_id\":\"3\"";
        // The token limit is 4096 characters: 4096 is accepted and 4097 is rejected. The 10 KB row
        // checks a value far past the limit.
        QTest::newRow("token of 4096") << "{" + ids + ",\"token\":\"" + QByteArray(4096, 'a') + QByteArray("\"}") << true;
        QTest::newRow("token of 4097") << "{" + ids + ",\"token\":\"" + QByteArray(4097, 'a') + QByteArray("\"}") << false;
        QTest::newRow("token of 10 KB") << "{" + ids + ",\"token\":\"" + QByteArray(10240, 'a') + QByteArray("\"}") << false;
        QTest::newRow("token a number") << "{" + ids + ",\"token\":12345}" << false;
        // The token's alphabet is the back-end's.
        QTest::newRow("dotted token") << "{" + ids + ",\"token\":\"ab12.cd34\"}" << true;
        QTest::newRow("Base64 token") << "{" + ids + ",\"token\":\"q+Z/9w==\"}" << true;
        QTest::newRow("token with _ and -") << "{" + ids + ",\"token\":\"a_B-9\"}" << true;
        // Names have a 2048-character limit: 2048 passes and 2049 fails.
        QTest::newRow("name of 2048") << "{" + ids + ",\"token\":\"T\",\"username\":\"" + QByteArray(2048, 'n') + QByteArray("\"}") << true;
        QTest::newRow("name of 2049") << "{" + ids + ",\"token\":\"T\",\"username\":\"" + QByteArray(2049, 'n') + QByteArray("\"}") << false;
    }
    void passwordReply() {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        // Wrapping the fragment in brackets makes every row, scalar ones like "ok" and null
        // included, parse as the single element of an array. at(0) then yields the raw data value.
        const QJsonValue value = QJsonDocument::fromJson("[" + data + "]").array().at(0);
        const auto values = SignInSession::fromPasswordReply(value);
        QCOMPARE(values.has_value(), valid);
        if (!valid)
            return;
        // On success, user_id is stored as user_sid and merchant_id as user_shopid. Numeric ids
        // come out as the strings "7" and "3". The token is kept verbatim, user_login and user_NOT
        // are set to "1", and user_baocun and new_message to "0".
        QCOMPARE(values->value("user_sid").toString(), QStringLiteral("7"));
        QCOMPARE(values->value("user_shopid").toString(), QStringLiteral("3"));
        QCOMPARE(values->value("token").toString(),
                 QJsonValue(value.toObject().value("token")).toString());
        QCOMPARE(values->value("user_login").toString(), QStringLiteral("1"));
        QCOMPARE(values->value("user_NOT").toString(), QStringLiteral("1"));
        QCOMPARE(values->value("user_baocun").toString(), QStringLiteral("0"));
        QCOMPARE(values->value("new_message").toString(), QStringLiteral("0"));
    }

    // store overwrites keys the reply supplies and removes those it leaves out. Here user_shopid
    // is replaced and the earlier username disappears. The reply's mobile lands under user_mob.
    void storeWritesAndRemoves() {
        UserDefaults& d = UserDefaults::standardUserDefaults();
        d.setObject("old name", "username");
        d.setObject("old shop", "user_shopid");
        const auto values = SignInSession::fromPasswordReply(QJsonDocument::fromJson(
            "{\"user_id\":\"7\",\"merchant_id\":\"3\",\"token\":\"T\",\"mobile\":\"138\"}").object());
        QVERIFY(values);
        SignInSession::store(*values);
        QCOMPARE(d.stringForKey("user_sid"), QStringLiteral("7"));
        QCOMPARE(d.stringForKey("user_shopid"), QStringLiteral("3"));
        QCOMPARE(d.stringForKey("user_mob"), QStringLiteral("138"));
        QVERIFY(d.objectForKey("username").isUndefined()); // a missing reply value removes the key
        // Stored for the next launch too.
        UserDefaults::standardUserDefaults().load(m_dir.filePath("defaults.json"));
        QCOMPARE(d.stringForKey("token"), QStringLiteral("T"));
    }

    void weChatAndCompanyReplies_data() {
        QTest::addColumn<int>("kind"); // 0 WeChat sign-in, 1 company (WeChat), 2 company (mobile)
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        QTest::newRow("wx full") << 0 << QByteArray("{\"agent_member_id\":\"9\",\"token\":\"W\",\"photo\":\"p.jpg\"}") << true;
        QTest::newRow("wx no token") << 0 << QByteArray("{\"agent_member_id\":\"9\",\"photo\":\"p.jpg\"}") << false;
        QTest::newRow("wx no id") << 0 << QByteArray("{\"token\":\"W\"}") << false;
        QTest::newRow("wx data number") << 0 << QByteArray("1") << false;
        QTest::newRow("company wx full") << 1 << QByteArray("{\"agent_member_id\":\"9\",\"token\":\"W\"}") << true;
        QTest::newRow("company wx no token") << 1 << QByteArray("{\"agent_member_id\":\"9\",\"photo\":\"p\"}") << false;
        QTest::newRow("company mobile") << 2 << QByteArray("{\"agent_member_id\":9,\"token\":\"W\"}") << true;
        QTest::newRow("company mobile no id") << 2 << QByteArray("{\"token\":\"W\"}") << false;
    }
    void weChatAndCompanyReplies() {
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        const QJsonValue value = QJsonDocument::fromJson("[" + data + "]").array().at(0);
        std::optional<SignInSession::Values> values;
        if (kind == 0)
            values = SignInSession::fromWeChatReply(value, "OPENID");
        else
            values = SignInSession::fromCompanyReply(value, kind == 1, "13800138000");
        QCOMPARE(values.has_value(), valid);
        if (!valid)
            return;
        // In every kind, agent_member_id becomes user_sid, numeric or not, and no user_shopid is
        // written. user_openid comes only from a WeChat sign-in and user_mob only from the mobile
        // company reply.
        QCOMPARE(values->value("user_sid").toString(), QStringLiteral("9"));
        QCOMPARE(values->value("token").toString(), QStringLiteral("W"));
        QVERIFY(!values->contains("user_shopid"));
        QCOMPARE(values->value("user_openid").toString(), kind == 0 ? QStringLiteral("OPENID") : QString());
        QCOMPARE(values->value("user_mob").toString(), kind == 2 ? QStringLiteral("13800138000") : QString());
        QCOMPARE(values->contains("user_baocun"), kind == 0); // the company screens leave it alone
    }

    // The button stays disabled with 60 minus elapsed seconds shown (1 s shows 59) until 60 s have
    // passed, then it re-enables with the request title. A clock set back 10 s shows 50 s, the
    // same as 10 s forward, and keeps the button disabled.
    void countdown_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("title");
        QTest::newRow("0 s") << qint64(0) << false << "60秒后可重发";
        QTest::newRow("1 s") << qint64(1) << false << "59秒后可重发";
        QTest::newRow("30 s") << qint64(30) << false << "30秒后可重发";
        QTest::newRow("59 s") << qint64(59) << false << "1秒后可重发";
        QTest::newRow("60 s") << qint64(60) << true << "获取验证码";
        QTest::newRow("a day") << qint64(86400) << true << "获取验证码";
        QTest::newRow("clock set back 10 s") << qint64(-10) << false << "50秒后可重发";
    }
    void countdown() {
        QFETCH(qint64, elapsed);
        QFETCH(bool, enabled);
        QFETCH(QString, title);
        // Past 2038 so that a 32-bit second count would break.
        const qint64 sent = 4102444800LL;
        // The extra parentheses keep the comma inside the braced State from splitting the QCOMPARE
        // macro arguments.
        QCOMPARE(SmsCountdown::stateAt(sent + elapsed, sent), (SmsCountdown::State{enabled, title}));
    }

    // lastSend reads 0 before any send, which enables the button at once. The test expects clear
    // followed by load to bring the value back, so setLastSend must already have written it to the
    // file. Twenty seconds after the reloaded send time, 40 seconds remain.
    void countdownSurvivesRelaunch() {
        QCOMPARE(SmsCountdown::lastSend(), qint64(0)); // never sent: usable at once
        QVERIFY(SmsCountdown::stateAt(4102444800LL, SmsCountdown::lastSend()).enabled);
        SmsCountdown::setLastSend(4102444800LL);
        UserDefaults::standardUserDefaults().clear();
        UserDefaults::standardUserDefaults().load(m_dir.filePath("defaults.json"));
        QCOMPARE(SmsCountdown::lastSend(), qint64(4102444800LL));
        QCOMPARE(SmsCountdown::stateAt(4102444800LL + 20, SmsCountdown::lastSend()).title,
                 QStringLiteral("40秒后可重发"));
    }

    // begin returns a fresh string of at least 16 characters, and each call replaces the one
    // before. accept succeeds only for the latest string and only once. Wrong or stale answers
    // leave the request pending, and nothing is accepted when none is pending.
    void weChatState() {
        WeChatAuthState state;
        QVERIFY(!state.accept("")); // no request pending
        QVERIFY(!state.accept("anything"));
        const QString first = state.begin();
        QVERIFY(first.size() >= 16);
        const QString second = state.begin();
        QVERIFY(first != second);
        QVERIFY(!state.accept(first)); // an older request's answer
        QVERIFY(!state.accept(""));
        QVERIFY(state.isPending());
        QVERIFY(state.accept(second));
        QVERIFY(!state.accept(second)); // only once
        QVERIFY(!state.isPending());
    }

private:
    // Holds defaults.json for every test function. QTemporaryDir removes the directory when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

// Creates the application object and runs each private slot, calling init before each one.
QTEST_MAIN(TestSignInRules)
#include "tst_signinrules.moc"
