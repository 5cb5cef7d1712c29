// Sign-in through WeChat: the authorisation and its state, the open-API calls, the back-end
// check, and the company screens a WeChat user without an account registers through.
#include "support/ReadText.h"
#include "account/CompanyListViewController.h"
#include "account/CompanyRegistration.h"
#include "account/PavolinController.h"
#include "account/SelectCompanyController.h"
#include "account/SignInScenes.h"
#include "core/LaunchFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "support/FakeClock.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Reads one key straight from the standard user defaults, so assertions see what the sign-in code
// persisted; the tests treat an undefined value as a key that was never written.
QJsonValue storedSetting(const QString& key) { return UserDefaults::standardUserDefaults().objectForKey(key); }

// The userinfo answer of the open API. Its openid matches the one in the default token reply, and
// its nickname and headimgurl are checked later in the company list's wxDict and in the register
// request's parameters.
const QJsonObject kUserInfo{{"openid", "OPEN1"}, {"nickname", "小王"},
                            {"headimgurl", "http://127.0.0.1:1/head.png"}};

} // namespace

// Each test gets a fresh fake clock and launch fixture from init(), so no app state, backend reply
// or HUD carries over between tests; launch() must be called before any screen is touched.
class TestWeChatSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClockScope> m_clock;
    std::unique_ptr<LaunchFixture> m_fx;
    // A QPointer, so the pointer becomes null instead of dangling if the root screen is destroyed
    // during a test.
    QPointer<PavolinController> m_screen;

    // Reaches through the fixture, so it can only be used between init() and cleanup().
    FakeBackend& backend() { return m_fx->env.backend(); }

    // Scenes are registered and the app secret set before the fixture launches, so the token call
    // made later carries that secret, which authRequestAndState checks as the "secret" query
    // value.
    void launch() {
        registerSignInScenes();
        m_fx->env.setConfig(AppConfig::kWeChatAppSecret, "0123456789abcdef0123456789abcdef");
        m_fx->launch();
        // qobject_cast gives null when the root is some other controller, so the QVERIFY below
        // fails if the app starts on a different screen.
        m_screen = qobject_cast<PavolinController*>(m_fx->app->viewCont()->rootViewController());
        QVERIFY(m_screen);
    }

    // WeChat's open API on the fake back-end.
    void serveOpenApi(const FakeReply& token, const FakeReply& info) {
        // The two open-API calls are matched by full path here, while the app's own calls
        // (weixincheck, login, channels, register) get their replies through setReply by short
        // name.
        backend().serve("/wxapi/sns/oauth2/access_token", token);
        backend().serve("/wxapi/sns/userinfo", info);
    }
    // The success path: the token reply carries access_token "AT" and openid "OPEN1", and userinfo
    // answers with kUserInfo.
    void serveOpenApi() {
        serveOpenApi(FakeReply::json(QJsonObject{{"access_token", "AT"}, {"openid", "OPEN1"}}),
                     FakeReply::json(kUserInfo));
    }

    // Presses the button and lets WeChat answer with an authorisation code.
    void authorise() {
        // The press has to come first: answerAuth is verified to succeed, and it then answers that
        // request with the code "CODE1".
        m_screen->didClickOnButton3();
        QVERIFY(WXApi::answerAuth(0, "CODE1"));
    }

    // Counts as settled unless a Working-kind HUD is visible, so an error or notice HUD left
    // showing still passes here.
    static bool settled() { return !(Hud::isVisible() && Hud::kind() == Hud::Kind::Working); }
    // Waits out the working indicator, advances the fake clock by ten seconds so timed HUDs can
    // dismiss, and only then fails if a HUD still blocks touches, naming its text in the failure
    // message.
    void verifyNothingBlocks() {
        QTRY_VERIFY(settled());
        m_clock->clock().advance(10000);
        QVERIFY2(!(Hud::isVisible() && Hud::blocksTouches()), qPrintable(Hud::text()));
    }

private slots:
    // The clock scope is created before the fixture, so the launched app runs on the fake clock
    // from the start.
    void init() {
        m_clock = std::make_unique<FakeClockScope>();
        m_fx = std::make_unique<LaunchFixture>();
    }
    // Torn down in the reverse order of init(), so nothing in the fixture outlives the clock
    // scope.
    void cleanup() {
        m_fx.reset();
        m_clock.reset();
    }

    void authRequestAndState() {
        launch();
        m_screen->didClickOnButton2();
        m_screen->didClickOnButton3();
        m_screen->didClickOnButton3(); // a second press: one observer, a fresh state
        // The two presses on button 3 still leave exactly one observer of WXLOGIN_SUCCESS.
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("WXLOGIN_SUCCESS"), 1);
        // Both presses are recorded as requests; the last one asks for the snsapi_userinfo scope,
        // and its state has to differ from the first one's.
        const QList<SendAuthReq> asked = WXApi::record().authRequests;
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().scope, QStringLiteral("snsapi_userinfo"));
        QVERIFY(asked.first().state != asked.last().state);
        // Animations are finished before checking, so the panel's blur view reports its final
        // hidden state.
        m_screen->finishAnimations();
        QVERIFY(m_screen->blurView()->isHidden()); // the panel closed

        serveOpenApi();
        // No code, an old request's state, a stranger's state: all ignored.
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.postNotificationName("WXLOGIN_SUCCESS", QVariant(), {{"state", asked.last().state}});
        center.postNotificationName("WXLOGIN_SUCCESS", "C", {{"state", asked.first().state}});
        center.postNotificationName("WXLOGIN_SUCCESS", "C", {{"state", "forged"}});
        // Posted with neither a code nor a state.
        center.postNotificationName("WXLOGIN_SUCCESS", "C");
        // Gives any queued handling of the four posts 50 ms of real time to send requests.
        QTest::qWait(50);
        // Only refreshtoken requests are tolerated; any other request would mean one of the bogus
        // posts started the sign-in.
        QCOMPARE(backend().requests().size() - backend().requestsFor("refreshtoken").size(), 0);
        // The observer is still registered after the ignored posts, so the real answer below can
        // still arrive.
        QCOMPARE(center.observerCount("WXLOGIN_SUCCESS"), 1);

        // The real answer goes through and ends the observation.
        backend().setReply("weixincheck", FakeReply::raw(R"({"data":1})", "application/json"));
        // The login reply carries code 1 and a message; the HUD below is expected to show that
        // message text.
        backend().setReply("login", FakeReply::codeEnvelope(1, {}, "账号已冻结"));
        QVERIFY(WXApi::answerAuth(0, "CODE1"));
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("账号已冻结"));
        // Handling a valid answer removes the observer even though login was refused.
        QCOMPARE(center.observerCount("WXLOGIN_SUCCESS"), 0);
        // Keeps the last recorded access_token request; if there is none, tokenCall stays
        // default-constructed and the comparisons below fail.
        const auto tokenCalls = backend().requests();
        RecordedRequest tokenCall;
        for (const RecordedRequest& r : tokenCalls)
            if (r.path == "/wxapi/sns/oauth2/access_token")
                tokenCall = r;
        QCOMPARE(tokenCall.queryValue("code"), QStringLiteral("CODE1"));
        // The appid comes from the app config, and the secret is the one set in launch().
        QCOMPARE(tokenCall.queryValue("appid"), AppConfig::instance().string(AppConfig::kWeChatAppId));
        QCOMPARE(tokenCall.queryValue("secret"), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(tokenCall.queryValue("grant_type"), QStringLiteral("authorization_code"));
        // The openid from the token reply is passed as wxopenid to both the weixincheck call and
        // the login call.
        QCOMPARE(backend().lastRequest("weixincheck").param("wxopenid"), QStringLiteral("OPEN1"));
        QCOMPARE(backend().lastRequest("login").param("wxopenid"), QStringLiteral("OPEN1"));
        verifyNothingBlocks();
    }

    // step selects the failing call: 0 for the token call, 1 for userinfo, 2 for weixincheck.
    // "drop" is a dropped reply, and "empty" is a JSON object that holds only an errcode.
    void openApiFailures_data() {
        QTest::addColumn<int>("step"); // which call fails
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("token: network") << 0 << QByteArray("drop") << "请求失败";
        QTest::newRow("token: no access_token") << 0 << QByteArray("empty") << "请求失败";
        // A dropped userinfo call shows a different text from a dropped token call, while either
        // call answering with only an errcode shows the same text as a dropped token call.
        QTest::newRow("info: network") << 1 << QByteArray("drop") << "请检查网络";
        QTest::newRow("info: no openid") << 1 << QByteArray("empty") << "请求失败";
        // weixincheck has only a dropped row, because launch-time setup drops it in every row.
        QTest::newRow("check: network") << 2 << QByteArray("drop") << "网络错误";
    }
    void openApiFailures() {
        QFETCH(int, step);
        QFETCH(QByteArray, how);
        QFETCH(QString, shown);
        launch();
        // The same bad reply is used for whichever call the row names.
        const FakeReply bad = how == "drop" ? FakeReply::dropped()
                                            : FakeReply::json(QJsonObject{{"errcode", 40029}});
        // Only the named call gets the bad reply. For example, step 1 gives a good token reply and
        // an errcode-only userinfo reply, so the flow stops after the token call succeeds.
        serveOpenApi(step == 0 ? bad : FakeReply::json(QJsonObject{{"access_token", "AT"}, {"openid", "OPEN1"}}),
                     step == 1 ? bad : FakeReply::json(kUserInfo));
        // Dropped in every row: for steps 0 and 1 the flow has to stop before reaching it, and for
        // step 2 it is the failure.
        backend().setReply("weixincheck", FakeReply::dropped());
        authorise();
        QTRY_COMPARE(Hud::lastShown().text, shown);
        // Each failure has to leave an Error-kind HUD and the user signed out.
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QVERIFY(!NetApi::defaultNetApi().isLogined());
        verifyNothingBlocks();
    }

    void signInReply_data() {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("valid");
        // Only this row has both agent_member_id and token; a photo alone, or a token without an
        // id, counts as an invalid sign-in.
        QTest::newRow("with token") << QJsonValue(QJsonObject{{"agent_member_id", "9"}, {"token", "WT"}, {"photo", "p.png"}}) << true;
        QTest::newRow("no token") << QJsonValue(QJsonObject{{"agent_member_id", "9"}, {"photo", "p.png"}}) << false;
        QTest::newRow("no id") << QJsonValue(QJsonObject{{"token", "WT"}}) << false;
    }
    void signInReply() {
        QFETCH(QJsonValue, data);
        QFETCH(bool, valid);
        launch();
        serveOpenApi();
        // The string "1" is accepted as registered just like the number 1.
        backend().setReply("weixincheck", FakeReply::raw(R"({"data":"1"})", "application/json"));
        // Code 0 with the row's data; the message is shown only when that data is rejected.
        backend().setReply("login", FakeReply::codeEnvelope(0, data, "请先绑定手机"));
        authorise();
        // Exactly one login request is sent per authorisation.
        QTRY_VERIFY(backend().requestsFor("login").size() == 1);
        QTRY_VERIFY(settled());
        // Completes the window's root swap, so the root comparison below sees its final
        // controller.
        m_fx->app->window()->finishTransition();
        QCOMPARE(NetApi::defaultNetApi().isLogined(), valid);
        // The tab bar replaces the root only for a valid reply.
        QCOMPARE(m_fx->app->window()->rootViewController() == m_fx->app->tabBar(), valid);
        if (valid) {
            // agent_member_id is stored as user_sid and photo as user_head, the openid comes from
            // the open API, and user_shopid is not written.
            QCOMPARE(storedSetting("user_sid").toString(), QStringLiteral("9"));
            QCOMPARE(storedSetting("token").toString(), QStringLiteral("WT"));
            QCOMPARE(storedSetting("user_openid").toString(), QStringLiteral("OPEN1"));
            QCOMPARE(storedSetting("user_head").toString(), QStringLiteral("p.png"));
            QVERIFY(storedSetting("user_shopid").isUndefined());
        } else {
            // On rejection the server's message is shown and the openid is not persisted.
            QCOMPARE(Hud::lastShown().text, QStringLiteral("请先绑定手机"));
            QVERIFY(storedSetting("user_openid").isUndefined());
        }
        verifyNothingBlocks();
    }

    // All four replies count as not registered: the number 0, the string "0", a missing data
    // field, and a non-numeric string.
    void unregisteredGoesToCompanies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("data 0") << QByteArray(R"({"data":0})");
        QTest::newRow("data \"0\"") << QByteArray(R"({"data":"0"})");
        QTest::newRow("no data") << QByteArray(R"({"code":0})");
        QTest::newRow("data not a number") << QByteArray(R"({"data":"no"})");
    }
    void unregisteredGoesToCompanies() {
        QFETCH(QByteArray, reply);
        launch();
        serveOpenApi();
        backend().setReply("weixincheck", FakeReply::raw(reply, "application/json"));
        // The company list's channels call answers in an "error" envelope; the list is empty here.
        backend().setReply("channels", FakeReply::errorEnvelope(0, QJsonArray{}));
        authorise();
        NavigationController* nav = m_fx->app->viewCont();
        // The stack grows from the sign-in screen to two controllers, with the company list on
        // top.
        QTRY_COMPARE(nav->viewControllers().size(), 2);
        auto* list = qobject_cast<CompanyListViewController*>(nav->topViewController());
        QVERIFY(list);
        // The list is flagged as a WeChat registration and carries the userinfo fields as its
        // wxDict.
        QVERIFY(list->isWxresgister());
        QCOMPARE(list->wxDict().value("openid").toString(), QStringLiteral("OPEN1"));
        QCOMPARE(list->wxDict().value("nickname").toString(), QStringLiteral("小王"));
        // No login request is made for an unregistered user.
        QCOMPARE(backend().requestsFor("login").size(), 0);
        verifyNothingBlocks();
    }

    // ---- company screens -----------------------------------------------------------------------

    void companyList() {
        launch();
        // Two channels with ids "1" and "2", answered in an "error" envelope.
        backend().setReply("channels", FakeReply::errorEnvelope(0, QJsonArray{
            QJsonObject{{"channels_name", "甲"}, {"channels_id", "1"}, {"ad_pic", "a.png"}},
            QJsonObject{{"channels_name", "乙"}, {"channels_id", "2"}, {"ad_pic", "b.png"}}}));
        // Built from the Main storyboard's "selectCompany" scene, with wxDict and isWxresgister
        // passed as properties, just as the unregistered sign-in flow does.
        auto* list = qobject_cast<CompanyListViewController*>(
            Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier(
                "selectCompany", {{"wxDict", kUserInfo.toVariantMap()}, {"isWxresgister", true}}));
        QVERIFY(list);
        NavigationController* nav = m_fx->app->viewCont();
        // Pushed without animation, so the title and navigation bar can be checked at once.
        nav->pushViewController(list, false);
        QCOMPARE(list->title(), QStringLiteral("选择品牌"));
        QVERIFY(!nav->isNavigationBarHidden());
        // Retried because the channels load asynchronously after the push; the request has to be a
        // GET.
        QTRY_COMPARE(list->sourceArray().size(), 2);
        QCOMPARE(backend().lastRequest("channels").method, QByteArray("GET"));

        // Submitting before choosing asks to choose, and sends nothing.
        list->tijiao();
        // A single-button alert, dismissed so the next submit can show its own.
        QCOMPARE(Alert::lastShown()->message(), QStringLiteral("请选择渠道"));
        QCOMPARE(Alert::lastShown()->numberOfButtons(), 1);
        Alert::lastShown()->clickButton(0);

        // A second choice replaces the first.
        list->tableView()->tapRow({0, 0});
        list->tableView()->tapRow({0, 1});
        QCOMPARE(list->title(), QStringLiteral("乙"));
        QCOMPARE(list->comPanyId(), QStringLiteral("2"));
        QCOMPARE(Hud::lastShown().text, QStringLiteral("乙"));

        // "取消" keeps the screen; "确定" registers.
        list->tijiao();
        QCOMPARE(ReadText::of(Alert::lastShown()->message()), QStringLiteral("已选择渠道:乙是否确定"));
        // Button 0 cancels; after 20 ms no register request has been sent.
        Alert::lastShown()->clickButton(0);
        QTest::qWait(20);
        QCOMPARE(backend().requestsFor("register").size(), 0);

        // Set only now; the successful reply carries id "31", token "CT" and photo "h.png".
        backend().setReply("register", FakeReply::errorEnvelope(0, QJsonObject{{"agent_member_id", "31"}, {"token", "CT"}, {"photo", "h.png"}}));
        list->tijiao();
        // Button 1 confirms and sends the register request.
        Alert::lastShown()->clickButton(1);
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("注册成功"));
        const RecordedRequest req = backend().lastRequest("register");
        // wxopenid, wxname and wxheadimage come from wxDict, and channels_id from the chosen row.
        QCOMPARE(req.param("wxopenid"), QStringLiteral("OPEN1"));
        QCOMPARE(req.param("wxname"), QStringLiteral("小王"));
        QCOMPARE(req.param("wxheadimage"), kUserInfo.value("headimgurl").toString());
        QCOMPARE(req.param("channels_id"), QStringLiteral("2"));
        // The registered id, token and photo are stored under the same keys as a login;
        // user_baocun is not written.
        QCOMPARE(storedSetting("user_sid").toString(), QStringLiteral("31"));
        QCOMPARE(storedSetting("token").toString(), QStringLiteral("CT"));
        QCOMPARE(storedSetting("user_head").toString(), QStringLiteral("h.png"));
        QVERIFY(storedSetting("user_baocun").isUndefined());
        // After the transition the tab bar is the window's root, the navigation stack is back to
        // one controller, and NetApi keeps the WeChat head URL.
        m_fx->app->window()->finishTransition();
        QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->tabBar());
        QCOMPARE(nav->viewControllers().size(), 1);
        QCOMPARE(NetApi::defaultNetApi().wxHeadUrl, kUserInfo.value("headimgurl").toString());
    }

    void companyRegistrationReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("leaves");
        // error 0 with no token shows a parse-failure text and stays on the screen.
        QTest::newRow("no token") << QByteArray(R"({"error":0,"data":{"agent_member_id":"31"}})") << "注册成功,数据解析失败" << false;
        // For error 5 the text shown differs from the server's error_info, and it is the only row
        // that leaves the screen.
        QTest::newRow("waiting for review") << QByteArray(R"({"error":5,"error_info":"注册成功，请等待审核"})") << "注册成功,请等待审核!" << true;
        // For error 2 the server's error_info is shown as it stands.
        QTest::newRow("wrong password") << QByteArray(R"({"error":2,"error_info":"渠道密码错误"})") << "渠道密码错误" << false;
        // An empty reply stands for a dropped request in the test body below.
        QTest::newRow("network") << QByteArray() << "网络错误" << false;
    }
    void companyRegistrationReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(bool, leaves);
        launch();
        // Empty rows become a dropped request; the others answer with the raw JSON.
        backend().setReply("register", reply.isEmpty() ? FakeReply::dropped() : FakeReply::raw(reply, "application/json"));
        // Built directly instead of from the storyboard, given the userinfo and the WeChat flag,
        // and pushed onto the sign-in navigation stack to make two controllers.
        auto* entry = new SelectCompanyController;
        entry->setWxDict(kUserInfo.toVariantMap());
        entry->setIsWxresgister(true);
        NavigationController* nav = m_fx->app->viewCont();
        nav->pushViewController(entry, false);
        // The typed name and password are sent as channels_name and channels_password.
        entry->companyname()->setText("丙渠道");
        entry->companycode()->setText("pw8");
        entry->tijiao();
        // Button 1 of the confirmation alert sends the request.
        Alert::lastShown()->clickButton(1);
        QTRY_COMPARE(Hud::lastShown().text, shown);
        const RecordedRequest req = backend().lastRequest("register");
        QCOMPARE(req.param("channels_name"), QStringLiteral("丙渠道"));
        QCOMPARE(req.param("channels_password"), QStringLiteral("pw8"));
        QCOMPARE(req.param("wxopenid"), QStringLiteral("OPEN1"));
        // No row signs the user in, not even error 0, and each row is still on the entry screen at
        // this point.
        QVERIFY(!NetApi::defaultNetApi().isLogined());
        QCOMPARE(nav->viewControllers().size(), 2);
        // A pending review leaves the screen two seconds later.
        m_clock->clock().advance(2000);
        // Only the review row pops back to one controller; in every row the sign-in navigation
        // stays the window's root.
        QCOMPARE(nav->viewControllers().size(), leaves ? 1 : 2);
        QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->viewCont());
        verifyNothingBlocks();
    }

    void backAlert() {
        launch();
        auto* entry = new SelectCompanyController;
        NavigationController* nav = m_fx->app->viewCont();
        nav->pushViewController(entry, false);
        // Back asks for confirmation. Button 0 keeps the screen; button 1 pops it, hides the
        // navigation bar again, and sends no register request.
        entry->clickBack();
        QCOMPARE(Alert::lastShown()->message(), QStringLiteral("确定放弃注册？"));
        Alert::lastShown()->clickButton(0);
        QCOMPARE(nav->viewControllers().size(), 2);
        entry->clickBack();
        Alert::lastShown()->clickButton(1);
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(nav->isNavigationBarHidden());
        QCOMPARE(backend().requestsFor("register").size(), 0);
    }
};

QTEST_MAIN(TestWeChatSignIn)
#include "tst_wechatsignin.moc"
