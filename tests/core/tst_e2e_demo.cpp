// The app's core against the real demo back-end, started as its own process on a free
// loopback port: sign-in, registration with a texted code, uploads, the token refresh at
// launch, a session the server forgot, sign-out, and a clean stop.
#include "LaunchFixture.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/Window.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace {

// The demo server is started with this password in initTestCase, and signIn sends the same text,
// so the two stay in step without the test reading it back from the server.
const QString kSellerPassword = QStringLiteral("e2e-pass-1");

} // namespace

// QtTest runs initTestCase once, then init, each test slot and cleanup in turn, then
// cleanupTestCase. One demo server process therefore serves every test, while each test gets a
// fresh LaunchFixture pointed at that server's endpoint.
class TestE2eDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void signInAndReadTheShop();
    void registerWithTextedCode();
    void uploadsAndPages();
    void launchRefreshesTheToken();
    void forgottenSessionSignsOut();
    void signOutEndsTheSession();

private:
    // Runs one request of the client and waits for its completion (or the time limit).
    void signIn();
    // Reads the token from the standard user defaults, the store that signIn seeds and that the
    // local sign-out empties.
    static QString token() { return UserDefaults::standardUserDefaults().stringForKey("token"); }

    // Started once in initTestCase and stopped once in cleanupTestCase, so whatever the server
    // holds, such as sessions and uploaded pictures, carries over from one test to the next.
    DemoServerProcess m_demo;
    // Rebuilt by init before every test and dropped by cleanup after it, so no test sees the
    // previous test's fixture.
    std::unique_ptr<LaunchFixture> m_fixture;
    QString m_endpoint;
    QString m_seller;
};

void TestE2eDemo::initTestCase()
{
    // If the server fails to start, QVERIFY2 prints its error text, and a failed initTestCase
    // stops the test slots from running at all.
    QVERIFY2(m_demo.start(kSellerPassword), qPrintable(m_demo.error()));
    m_seller = m_demo.seller();
    // The seller account the server reports must be the one the sign-in and profile checks expect.
    QCOMPARE(m_seller, QStringLiteral("merivo_demo"));
    m_endpoint = m_demo.endpoint();
}

void TestE2eDemo::cleanupTestCase()
{
    // Drops any fixture before the server stops; cleanup has normally done this already, and
    // resetting an empty unique_ptr does nothing.
    m_fixture.reset();
    // SIGTERM stops the server cleanly.
    QVERIFY(m_demo.stop());
    // The server's standard output must contain "stopping", which is the test's proof that the
    // stop went through the server's own shutdown.
    QVERIFY(m_demo.process().readAllStandardOutput().contains("stopping"));
}

void TestE2eDemo::init()
{
    m_fixture = std::make_unique<LaunchFixture>();
    // Every test's client is configured with the endpoint that initTestCase recorded for the
    // running demo server.
    m_fixture->env.setConfig(AppConfig::kEndpoint, m_endpoint);
}

void TestE2eDemo::cleanup() { m_fixture.reset(); }

void TestE2eDemo::signIn()
{
    // completed hands the lambda a completion callback and returns the Outcome it records: ok
    // tells whether a reply arrived, and reply holds the JSON object.
    const Outcome r = completed([this](NetApi::Complete done) {
        NetApi::defaultNetApi().postLoginparams({{"username", m_seller}, {"password", kSellerPassword}}, false,
                                                std::move(done));
    });
    QVERIFY(r.ok);
    QCOMPARE(r.reply.value("code").toInt(), 0);
    // The keys the sign-in screen writes from the reply.
    const QJsonObject data = r.reply.value("data").toObject();
    // Keys are renamed on the way in, for example user_id becomes user_sid and merchant_id becomes
    // user_shopid. The last four entries are fixed values and are not taken from the reply.
    m_fixture->seed({{"user_sid", data.value("user_id")}, {"user_shopid", data.value("merchant_id")},
                     {"token", data.value("token")}, {"user_mob", data.value("mobile")},
                     {"username", data.value("username")}, {"real_name", data.value("real_name")},
                     {"user_NOT", "1"}, {"user_login", "1"}, {"user_baocun", "0"}, {"new_message", "0"}});
    // The other tests call signIn first and depend on both conditions: a stored token and a client
    // that counts as signed in.
    QVERIFY(!token().isEmpty());
    QVERIFY(NetApi::defaultNetApi().isLogined());
}

void TestE2eDemo::signInAndReadTheShop()
{
    // A wrong password still gets a reply, so ok is true, but it carries a nonzero code and a
    // message, and nothing is seeded.
    const Outcome wrong = completed([this](NetApi::Complete done) {
        NetApi::defaultNetApi().postLoginparams({{"username", m_seller}, {"password", "nope"}}, false, std::move(done));
    });
    QVERIFY(wrong.ok);
    QVERIFY(wrong.reply.value("code").toInt() != 0);
    QVERIFY(!wrong.reply.value("msg").toString().isEmpty());

    signIn();
    const Outcome info = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postUserinfo({}, std::move(done)); });
    QCOMPARE(info.reply.value("code").toInt(), 0);
    // QJsonValue's operator[] gives an undefined value when a key or a level is missing, so a
    // missing field fails the compare instead of crashing.
    QCOMPARE(info.reply[u"data"][u"user_name"].toString(), m_seller);

    const Outcome shop = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postMerchantinfo({}, std::move(done)); });
    QCOMPARE(shop.reply.value("code").toInt(), 0);
    // The logo address must point at the loopback host, which means the demo server itself serves
    // the picture.
    QVERIFY(shop.reply[u"data"][u"shop_logo"].toString().startsWith("http://127.0.0.1:"));
    const Outcome stat = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postStat({}, std::move(done)); });
    // The order count arrives as text; toInt gives 0 for missing or non-numeric text, so this
    // check needs at least one real order.
    QVERIFY(stat.reply[u"data"][u"order"].toString().toInt() > 0);
    const Outcome pool = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postAccountpool({}, std::move(done)); });
    QVERIFY(!pool.reply[u"data"][u"all_money"].toString().isEmpty());
}

void TestE2eDemo::registerWithTextedCode()
{
    const QString mobile = QStringLiteral("13712345678");
    const Outcome check = completed([&](NetApi::Complete done) {
        NetApi::defaultNetApi().postMobile({{"mobile", mobile}}, std::move(done));
    });
    // checkmobile must answer code 0 for this number before any code is sent to it.
    QCOMPARE(check.reply.value("code").toInt(), 0);
    const Outcome sent = completed([&](NetApi::Complete done) {
        NetApi::defaultNetApi().postMsgindex({{"mobile", mobile}, {"msg_type", "1"}}, false, std::move(done));
    });
    QCOMPARE(sent.reply.value("code").toInt(), 0);
    // The texted code only shows up in the server's output, and the six-digit capture of this
    // pattern is what the test takes as the code.
    const QString code = m_demo.waitForLine(QRegularExpression("SMS code for " + mobile + " \\(type 1\\): (\\d{6})"));
    QCOMPARE(code.size(), 6);
    // The reply to the send must not contain the code anywhere, so the only way to the code is the
    // texted one.
    QVERIFY(!QJsonDocument(sent.reply).toJson().contains(code.toUtf8()));

    const Outcome reg = completed([&](NetApi::Complete done) {
        NetApi::defaultNetApi().postRegisterparams(
            {{"username", mobile}, {"password", "pw-777"}, {"code", ""}, {"sms_code", code}}, false, std::move(done));
    });
    QCOMPARE(reg.reply.value("code").toInt(), 0);
    QVERIFY(!reg.reply[u"data"][u"token"].toString().isEmpty());
}

void TestE2eDemo::uploadsAndPages()
{
    signIn();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0, 122, 255));
    const Outcome head = completed([&](NetApi::Complete done) { NetApi::defaultNetApi().postSpresetPic(picture, 1, std::move(done)); });
    QVERIFY(head.ok);
    // The head-picture upload answers with an error envelope, where "error" 0 means success, not
    // with the code envelope most actions use.
    QCOMPARE(head.reply.value("error").toInt(), 0);
    // The upload reads the profile again, which now names the new head picture.
    QTRY_VERIFY_WITH_TIMEOUT(ns::text(NetApi::defaultNetApi().user_head()).contains("/scm/attached/portrait_"), 15000);

    const Outcome logo = completed([&](NetApi::Complete done) {
        const QVariantMap file{{"file", picture}, {"name", "shop_logo.jpg"}, {"key", "shop_logo"}};
        // The picture goes as a single file part under the key shop_logo, with no other fields.
        NetApi::defaultNetApi().postMerchantedit({}, {file}, nullptr, std::move(done));
    });
    QCOMPARE(logo.reply.value("code").toInt(), 0);

    const Outcome page2 = completed([](NetApi::Complete done) {
        NetApi::defaultNetApi().postContents_action({{"page_num", "2"}, {"page_size", "20"}}, std::move(done));
    });
    // Page 2 of size 20 coming back full shows the server holds at least 40 entries.
    QCOMPARE(page2.reply[u"data"][u"data"].toArray().size(), 20);
    const Outcome channels = completed([](NetApi::Complete done) {
        NetApi::defaultNetApi().getChannelsListparams({{"c", "channels"}}, std::move(done));
    });
    QCOMPARE(channels.reply.value("error").toInt(), 0);
    QVERIFY(!channels.reply.value("data").toArray().isEmpty());
    const Outcome wx = completed([](NetApi::Complete done) {
        NetApi::defaultNetApi().checkWxIstRegister({{"wxopenid", "o-unknown"}}, std::move(done));
    });
    // An open id the server does not know reads as not registered, with data 0.
    QCOMPARE(wx.reply.value("data").toInt(), 0);

    // The order-history address opens a page of the signed-in seller's orders.
    QNetworkAccessManager nam;
    // The page is fetched with a separate access manager, outside the client, using only the
    // address that loadUrl builds. The unique_ptr deletes the reply at the end of the scope.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(NetApi::defaultNetApi().loadUrl()))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(reply->readAll().contains("历史订单"));
}

void TestE2eDemo::launchRefreshesTheToken()
{
    signIn();
    // The token as it was before the launch, kept so the refreshed token can be told apart from
    // it.
    const QString old = token();
    AppDelegate& app = m_fixture->launch();
    // With a seeded session, the launch shows the tab bar as the root rather than the sign-in
    // controller.
    QCOMPARE(app.window()->rootViewController(), static_cast<ViewController*>(app.tabBar()));
    // The launch refreshes the token, stores it, and the profile follows.
    QTRY_VERIFY_WITH_TIMEOUT(!token().isEmpty() && token() != old, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(NetApi::defaultNetApi().user_name(), QJsonValue(m_seller), 15000);
    const Outcome info = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postUserinfo({}, std::move(done)); });
    QCOMPARE(info.reply.value("code").toInt(), 0);
    QVERIFY(NetApi::defaultNetApi().isLogined());
}

void TestE2eDemo::forgottenSessionSignsOut()
{
    signIn();
    ::kill(pid_t(m_demo.process().processId()), SIGUSR1);
    QVERIFY(!m_demo.waitForLine(QRegularExpression("sessions forgotten: (\\d+)")).isEmpty());

    // Any action but the two that end sessions hands the 403 to its caller.
    const Outcome info = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postUserinfo({}, std::move(done)); });
    QVERIFY(info.ok);
    QCOMPARE(info.reply.value("code").toInt(), 403);
    // A 403 from an ordinary action leaves the local sign-in in place; only the launch's token
    // refresh below ends it.
    QVERIFY(NetApi::defaultNetApi().isLogined());

    // The launch's token refresh meets the forgotten session: the expiry message and the
    // sign-in screen.
    AppDelegate& app = m_fixture->launch();
    QTRY_VERIFY_WITH_TIMEOUT(!NetApi::defaultNetApi().isLogined(), 15000);
    QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
    QCOMPARE(Hud::lastShown().text, QStringLiteral("登陆信息已过期,请重新登陆!"));
    QVERIFY(token().isEmpty());
    // The root switches from the tab bar to the sign-in controller.
    QCOMPARE(app.window()->rootViewController(), static_cast<ViewController*>(app.viewCont()));
}

void TestE2eDemo::signOutEndsTheSession()
{
    signIn();
    // Kept to show that the server-side logout leaves the stored token untouched.
    const QString used = token();
    const Outcome out = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postLogout({}, std::move(done)); });
    QVERIFY(out.ok);
    QCOMPARE(out.reply.value("code").toInt(), 0);
    // The server no longer knows the token, even if a copy was kept.
    const Outcome after = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postUserinfo({}, std::move(done)); });
    QCOMPARE(after.reply.value("code").toInt(), 403);
    // The stored token is still the one sent before logout; only tuiChu clears it below.
    QCOMPARE(token(), used);
    // The local sign-out then forgets it here too.
    NetApi::defaultNetApi().tuiChu();
    QVERIFY(!NetApi::defaultNetApi().isLogined());
    QVERIFY(token().isEmpty());
}

QTEST_MAIN(TestE2eDemo)
#include "tst_e2e_demo.moc"
