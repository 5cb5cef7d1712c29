// Starts the built executable with a data folder that holds a session and watches, from the
// fake back-end and defaults.json, what the launch does with the token.
#include "BuiltApp.h"
#include "support/FakeBackend.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>

namespace {

// Builds the expected sign as the upper-case hex MD5 of the token, "c", the action, "token" and
// the token twice; for action "refreshtoken" and token "T1" the hashed text is
// "T1crefreshtokentokenT1T1", so any change in order makes the comparisons with the app's sign
// query value fail.
QString checkSign(const QString& action, const QString& token) {
    const QString text = token + QStringLiteral("c") + action + QStringLiteral("token") + token + token;
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

class TestSignedInStart : public QObject {
    Q_OBJECT
    QString m_exe;

    // Gives an empty object when the file cannot be opened or does not hold a JSON object, so
    // callers that look for a key see it as absent.
    QJsonObject readJson(const QString& path) const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // True only when the file opened and a non-empty, indented JSON text was written to it.
    bool writeJson(const QString& path, const QJsonObject& o) const {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson()) > 0;
    }

private slots:
    // An empty path skips every slot of this class, since each one starts the built executable.
    void initTestCase() {
        m_exe = builtAppPath();
        if (m_exe.isEmpty())
            QSKIP("MERIVO_BINARY_DIR is not set (run through CTest)");
        QVERIFY2(QFileInfo(m_exe).isExecutable(), qPrintable(m_exe));
    }

    void tokenRefreshAtLaunch_data() {
        // The refresh reply's code: 0 renews the session, 403 ends it.
        QTest::addColumn<int>("code");
        QTest::newRow("renewed") << 0;
        QTest::newRow("expired") << 403;
    }
    void tokenRefreshAtLaunch() {
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeBackend backend;
        // The 403 reply still carries token "T2", so the expired case also checks that the app
        // drops it rather than storing it.
        backend.setReply("refreshtoken", FakeReply::codeEnvelope(code, QJsonObject{{"token", "T2"}}));
        backend.setReply("userinfo", FakeReply::codeEnvelope(0, QJsonObject{{"user_name", "s"}}));

        const QString config = dir.filePath("config.json");
        const QString data = dir.filePath("data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(writeJson(config, {{"endpoint", backend.endpoint()},
                                   {"wechat_app_id", "wx0123456789abcdef"}}));
        // Eleven keys: the first seven the expired branch expects gone, and the four switches plus
        // the head that it expects unchanged.
        const QJsonObject session{{"user_sid", "1001"}, {"user_shopid", "77"}, {"token", "T1"},
                                  {"user_mob", "13800000000"}, {"username", "seller"},
                                  {"real_name", "王五"}, {"user_openid", "oid"},
                                  {"user_head", "http://h/p.png"}, {"user_login", "1"},
                                  {"user_NOT", "1"}, {"user_baocun", "1"}};
        QVERIFY(writeJson(data + "/defaults.json", session));

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        // The child's error output goes straight to the test's own, so this test reads none of it
        // back.
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel); // its messages explain a failure
        app.start(m_exe, {"--config", config, "--data-dir", data});
        QVERIFY(app.waitForStarted(30000));

        QTRY_COMPARE_WITH_TIMEOUT(backend.requestsFor("refreshtoken").size(), 1, 30000);
        const RecordedRequest refresh = backend.lastRequest("refreshtoken");
        // The refresh must be signed with the stored token "T1", not the one it is about to
        // receive.
        QCOMPARE(refresh.queryValue("sign"), checkSign("refreshtoken", "T1"));
        QCOMPARE(refresh.param("token"), QStringLiteral("T1"));

        if (code == 0) {
            // The new token is kept and the profile is asked for with it.
            QTRY_COMPARE_WITH_TIMEOUT(backend.requestsFor("userinfo").size(), 1, 30000);
            const RecordedRequest info = backend.lastRequest("userinfo");
            QCOMPARE(info.queryValue("sign"), checkSign("userinfo", "T2"));
            QCOMPARE(info.param("token"), QStringLiteral("T2"));
            // Polled because the app writes the renewed token some time after the profile request
            // goes out.
            QTRY_COMPARE_WITH_TIMEOUT(readJson(data + "/defaults.json").value("token").toString(),
                                      QStringLiteral("T2"), 30000);
        } else {
            // The session ends: its seven keys leave the file, the switches stay.
            QTRY_VERIFY_WITH_TIMEOUT(!readJson(data + "/defaults.json").contains("user_sid"), 30000);
            const QJsonObject left = readJson(data + "/defaults.json");
            for (const char* key : {"user_sid", "user_shopid", "user_mob", "token", "user_openid",
                                    "username", "real_name"})
                QVERIFY2(!left.contains(QLatin1String(key)), key);
            for (const char* key : {"user_login", "user_NOT", "user_baocun", "user_head"})
                QCOMPARE(left.value(QLatin1String(key)), session.value(QLatin1String(key)));
            QVERIFY(backend.requestsFor("userinfo").isEmpty());
        }
        // Neither outcome may end the process; SIGKILL then stops it without running any exit
        // path.
        QCOMPARE(app.state(), QProcess::Running);
        app.kill();
        QVERIFY(app.waitForFinished(30000));
    }

    // The session ending the app is leaving it: the tab is kept as on the phone.
    void endedBySignalPassesThroughTheBackground_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void endedBySignalPassesThroughTheBackground() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeBackend backend;
        backend.setReply("refreshtoken", FakeReply::codeEnvelope(0, QJsonObject{{"token", "T1"}}));
        const QString config = dir.filePath("config.json");
        const QString data = dir.filePath("data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(writeJson(config, {{"endpoint", backend.endpoint()}}));
        // The tab is stored as text: a number in its place is the app's own write.
        QVERIFY(writeJson(data + "/defaults.json",
                          {{"user_sid", "1001"}, {"token", "T1"}, {"user_login", "1"},
                           {"user_baocun", "1"}, {"user_tabbarnum", "3"}}));

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        app.start(m_exe, {"--config", config, "--data-dir", data});
        QVERIFY(app.waitForStarted(30000));
        QByteArray err;
        // Each read drains the pipe, so output is gathered in err until the app's ready line
        // appears; signalling before that could hit it mid-launch.
        QTRY_VERIFY_WITH_TIMEOUT((err += app.readAllStandardError()).contains("merivo: running"),
                                 30000);
        QVERIFY(::kill(pid_t(app.processId()), signal) == 0);
        QVERIFY(app.waitForFinished(30000));
        // A normal exit with code 0 shows the app caught the signal and quit through its own loop
        // instead of being killed by it.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        const QJsonValue tab = readJson(data + "/defaults.json").value("user_tabbarnum");
        // A string here means the file was never rewritten on the way out.
        QVERIFY2(tab.isDouble(), "the tab was not written on the way out");
        QCOMPARE(tab.toInt(), 3); // it started on the stored tab
    }

    // As on a full disk: the renewed token cannot be saved, and the settings file keeps the
    // session it had instead of being left empty (which would sign the seller out next time).
    void writesFailingKeepTheSettingsWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeBackend backend;
        backend.setReply("refreshtoken", FakeReply::codeEnvelope(0, QJsonObject{{"token", "T2"}}));
        backend.setReply("userinfo", FakeReply::codeEnvelope(0, QJsonObject{{"user_name", "s"}}));
        const QString config = dir.filePath("config.json");
        const QString data = dir.filePath("data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(writeJson(config, {{"endpoint", backend.endpoint()}}));
        const QJsonObject session{{"user_sid", "1001"}, {"user_shopid", "77"}, {"token", "T1"},
                                  {"user_login", "1"}, {"user_NOT", "1"}, {"user_baocun", "1"},
                                  {"user_tabbarnum", 2}};
        QVERIFY(writeJson(data + "/defaults.json", session));

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        // Runs in the child before exec: ignoring SIGXFSZ turns writes past the 16-byte file size
        // limit into failed writes instead of a killed process. The hard limit is left as it was,
        // and the parent's earlier writes are unaffected.
        app.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        app.start(m_exe, {"--config", config, "--data-dir", data});
        QVERIFY(app.waitForStarted(30000));

        // The refresh is answered and the profile asked for with the new token: the app has
        // tried to save it by then.
        QTRY_COMPARE_WITH_TIMEOUT(backend.requestsFor("userinfo").size(), 1, 30000);
        // The renewed token reached the app, so it has already tried to save it.
        QCOMPARE(backend.lastRequest("userinfo").param("token"), QStringLiteral("T2"));
        QCOMPARE(app.state(), QProcess::Running);
        app.kill();
        QVERIFY(app.waitForFinished(30000));
        // The failed save left the settings file byte-for-byte equivalent to the session the test
        // wrote.
        QCOMPARE(readJson(data + "/defaults.json"), session);
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        // Error output is not forwarded here, so it can be read; exactly one failure message is
        // expected.
        QCOMPARE(errors.count("cannot be written"), 1);
        // No other file whose name starts with defaults.json, hidden ones included, is left in the
        // folder.
        QCOMPARE(QDir(data).entryList({"defaults.json*"}, QDir::Files | QDir::Hidden),
                 QStringList{"defaults.json"});
    }
};

// No GUI application in the test process; the app under test runs as its own offscreen process.
QTEST_GUILESS_MAIN(TestSignedInStart)
#include "tst_signedinstart.moc"
