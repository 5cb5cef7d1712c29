// The mobile-binding and password-change screens: countdown, login name, number check and
// password change against the fake back-end.
#include "ScreenHost.h"
#include "account/FixPassWordViewController.h"
#include "account/MobileBindViewController.h"
#include "account/MyScenes.h"
#include "account/SmsCountdown.h"
#include "core/NetApi.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/BarButtonItem.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QPointer>
#include <QTest>
#include <memory>

// Tests for the mobile-binding and password screens, run against a fake back-end with the token
// "tok" and a cleared profile cache.
class TestMobileBind : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // The "mobile_bind" and "fixmi" scenes come from MyScenes::registerScenes in initTestCase.
    MobileBindViewController* openBind() {
        return host->push<MobileBindViewController>(QStringLiteral("mobile_bind"));
    }
    FixPassWordViewController* openPassword() {
        return host->push<FixPassWordViewController>(QStringLiteral("fixmi"));
    }

private slots:
    // The main scene registry is cleared once and refilled, so every test opens the same
    // registered screens.
    void initTestCase() {
        ScreenHost::main()->clear();
        MyScenes::registerScenes();
    }
    // The profile cache is cleared so mobile and user_name set by one test do not reach the next.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        NetApi::defaultNetApi().clearProfileCache();
        host = std::make_unique<ScreenHost>();
    }
    // The host goes first so its screens are destroyed while the env and cache they use still
    // exist.
    void cleanup() {
        host.reset();
        NetApi::defaultNetApi().clearProfileCache();
        env.reset();
    }

    // --- countdown -------------------------------------------------------------------------------

    void codeButtonCountsDownFromTheLastSend_data() {
        // An invalid QVariant means no last-send time is stored at all.
        QTest::addColumn<QVariant>("secondsAgo"); // invalid: nothing stored
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("title");
        QTest::newRow("never sent") << QVariant() << true << "获取验证码";
        // The button waits 60 s from the last send, so 30 s ago shows 30 and 59 s ago shows 1. A
        // send 30 s in the future also shows 30, not 90.
        QTest::newRow("just sent") << QVariant(0) << false << " 60秒后可重发";
        QTest::newRow("30 s ago") << QVariant(30) << false << " 30秒后可重发";
        QTest::newRow("59 s ago") << QVariant(59) << false << " 1秒后可重发";
        QTest::newRow("60 s ago") << QVariant(60) << true << "获取验证码";
        QTest::newRow("30 s ahead") << QVariant(-30) << false << " 30秒后可重发";
    }
    void codeButtonCountsDownFromTheLastSend() {
        QFETCH(QVariant, secondsAgo);
        QFETCH(bool, enabled);
        QFETCH(QString, title);
        // The fake clock fixes "now" in whole seconds, so setLastSend values are exact offsets
        // from it.
        FakeClockScope clock;
        const qint64 now = clock->msecsSinceEpoch() / 1000;
        if (secondsAgo.isValid())
            SmsCountdown::setLastSend(now - secondsAgo.toLongLong());
        auto* s = openBind();
        QCOMPARE(s->checkBtn()->isEnabled(), enabled);
        QCOMPARE(s->checkBtn()->text(), title);
    }

    // Last send 30 s ago leaves 30 s: after 29 s the button shows 1, and one more second enables
    // it. The timer must also stop once the screen is destroyed.
    void countdownRunsOutAndTheTimerEndsWithTheScreen() {
        FakeClockScope clock;
        SmsCountdown::setLastSend(clock->msecsSinceEpoch() / 1000 - 30);
        // A QPointer becomes null when the screen is deleted, which shows the pop really freed it.
        QPointer<MobileBindViewController> s = openBind();
        QVERIFY(s->isTimerActive());
        clock->advance(29000);
        QCOMPARE(s->checkBtn()->text(), QStringLiteral(" 1秒后可重发"));
        QVERIFY(!s->checkBtn()->isEnabled());
        clock->advance(1000);
        QCOMPARE(s->checkBtn()->text(), QStringLiteral("获取验证码"));
        QVERIFY(s->checkBtn()->isEnabled());

        host->nav->popViewController(false);
        // Deferred deletes are flushed so the popped screen is gone before the checks.
        ScreenHost::flushDeletes();
        QVERIFY(!s);
        // No pending fake-clock timers means the countdown timer did not outlive its screen.
        QCOMPARE(clock->pendingCount(), 0);
    }

    // --- bound state -----------------------------------------------------------------------------

    void boundNumberShowsTheLoginNameForm_data() {
        QTest::addColumn<QJsonValue>("userName");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("with login name") << QJsonValue("lixiao") << "lixiao";
        // A null or blank login name both show an empty field.
        QTest::newRow("no login name") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("blank login name") << QJsonValue("  ") << "";
    }
    void boundNumberShowsTheLoginNameForm() {
        QFETCH(QJsonValue, userName);
        QFETCH(QString, shownName);
        // A stored mobile number puts the screen in its bound look: the number is locked, the
        // login-name form is open and the code-entry views are hidden.
        NetApi::defaultNetApi().setMobile(QJsonValue("13800000000"));
        NetApi::defaultNetApi().setUser_name(userName);
        auto* s = openBind();
        QCOMPARE(s->mobile()->text(), QStringLiteral("手机号: 13800000000"));
        QVERIFY(!s->mobile()->isEnabled());
        QVERIFY(s->lognName()->isEnabled());
        QCOMPARE(s->lognName()->text(), shownName);
        QVERIFY(s->lognNameAlert()->text().startsWith("注：设置登陆名后"));
        QVERIFY(!s->alert2()->isHidden());
        QVERIFY(s->codeBackView()->isHidden());
        QVERIFY(s->checkCodeBack()->isHidden());
        QVERIFY(s->alertLable()->isHidden());
    }

    void unboundStaysAsDrawnUntilTheProfileArrives() {
        // A blank-only number counts as unbound, so the number field stays editable and the code
        // entry shows.
        NetApi::defaultNetApi().setMobile(QJsonValue("   "));
        auto* s = openBind();
        QVERIFY(s->mobile()->isEnabled());
        QVERIFY(!s->lognName()->isEnabled());
        QVERIFY(!s->codeBackView()->isHidden());
        QVERIFY(s->alert2()->isHidden());
        // The profile reply posts "image_resh": the screen turns to the bound look.
        NetApi::defaultNetApi().setMobile(QJsonValue("13800000000"));
        // After the cached number changes, this notification makes the screen re-read it and
        // switch to the bound look.
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("image_resh"));
        QVERIFY(!s->mobile()->isEnabled());
        QVERIFY(s->codeBackView()->isHidden());
    }

    // --- login name ------------------------------------------------------------------------------

    void loginNameNeedsTwoCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one letter") << "a" << false;
        QTest::newRow("one Chinese character") << "李" << false;
        // An emoji is two UTF-16 units but one character, and it is still refused. Length is
        // counted in characters here.
        QTest::newRow("one emoji (two UTF-16 units)") << QString::fromUtf8("😀") << false;
        QTest::newRow("two letters") << "ab" << true;
        QTest::newRow("two Chinese characters") << "李晓" << true;
    }
    void loginNameNeedsTwoCharacters() {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        NetApi::defaultNetApi().setMobile(QJsonValue("13800000000"));
        // The reply is held so the Working HUD can be checked before it completes.
        env->backend().setReply("useredit", FakeReply::codeEnvelope(0).held());
        auto* s = openBind();
        const int queued = HttpManager::defaultManager().queuedOperationCount();
        s->lognName()->setText(name);
        s->tijiaoBtn()->click();
        if (!sent) {
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
            QCOMPARE(Hud::lastShown().text, QStringLiteral("登陆名没填或设置过短"));
            // A refused name queues no request.
            QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), queued);
            return;
        }
        QCOMPARE(Hud::kind(), Hud::Kind::Working);
        QCOMPARE(Hud::text(), QStringLiteral("正在提交..."));
        QVERIFY(Hud::blocksTouches());
        QTRY_COMPARE(env->backend().heldCount("useredit"), 1);
        // The name goes in the login_name form field, and the request carries a sign query item.
        QCOMPARE(env->backend().lastRequest("useredit").form.value("login_name"), name);
        QVERIFY(env->backend().lastRequest("useredit").hasQueryItem("sign"));
        env->backend().releaseAll();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "设置成功"));
    }

    // profileAsks counts "user_info_cd" posts; only a successful change asks for the profile
    // again.
    void loginNameReplies_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("profileAsks");
        QTest::newRow("success") << FakeReply::codeEnvelope(0) << int(Hud::Kind::Success)
                                 << "设置成功" << 1;
        QTest::newRow("taken") << FakeReply::codeEnvelope(1, {}, "登陆名已存在")
                               << int(Hud::Kind::Error) << "登陆名已存在" << 0;
        QTest::newRow("transport")
            << FakeReply::dropped() << int(Hud::Kind::Error) << "网络错误" << 0;
    }
    void loginNameReplies() {
        QFETCH(FakeReply, reply);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, profileAsks);
        NetApi::defaultNetApi().setMobile(QJsonValue("13800000000"));
        env->backend().setReply("useredit", reply);
        QObject observer;
        int posts = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("user_info_cd"),
                                                        [&posts](const Notification&) { ++posts; });
        auto* s = openBind();
        s->lognName()->setText("lixiao");
        s->tijiaoAction();
        // The second press comes while the first request is in flight and must be ignored, so only
        // one useredit is recorded.
        s->tijiaoAction(); // pressed twice while the request runs: sent once
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind(kind), text));
        QCOMPARE(posts, profileAsks);
        QCOMPARE(env->backend().requestsFor("useredit").size(), 1);
        // The observer's lambda captures the local posts, so it is removed before the test
        // returns.
        NotificationCenter::defaultCenter().removeObserver(&observer);
    }

    // --- number check ----------------------------------------------------------------------------

    void typedNumberIsCheckedAndARefusedOneCleared_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("error");
        // "12345" sends no checkmobile request; only the 11-digit entry is checked.
        QTest::newRow("not a number")
            << "12345" << FakeReply::codeEnvelope(1) << false << "12345" << false;
        QTest::newRow("free number")
            << "13800000000" << FakeReply::codeEnvelope(0) << true << "13800000000" << false;
        // A refused number (code 1) clears the field and shows the error HUD. A dropped check
        // keeps the text and shows no such error.
        QTest::newRow("taken number")
            << "13800000000" << FakeReply::codeEnvelope(1) << true << "" << true;
        QTest::newRow("check failed")
            << "13800000000" << FakeReply::dropped() << true << "13800000000" << false;
    }
    void typedNumberIsCheckedAndARefusedOneCleared() {
        QFETCH(QString, typed);
        QFETCH(FakeReply, reply);
        QFETCH(bool, checked);
        QFETCH(QString, left);
        QFETCH(bool, error);
        env->backend().setReply("checkmobile", reply);
        auto* s = openBind();
        const int queued = HttpManager::defaultManager().queuedOperationCount();
        s->mobile()->setText(typed);
        // Called directly, as if editing of the number field had ended.
        s->textFieldDidEndEditing(s->mobile());
        if (!checked) {
            QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), queued);
            return;
        }
        QTRY_COMPARE(env->backend().requestsFor("checkmobile").size(), 1);
        QCOMPARE(env->backend().lastRequest("checkmobile").form.value("mobile"), typed);
        // Waits until the check request has finished before reading the field.
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), queued);
        QCOMPARE(s->mobile()->text(), left);
        QCOMPARE(ScreenHost::hudShowed(Hud::Kind::Error, "该手机号已注册或绑定其他账号"), error);
    }

    // --- password change -------------------------------------------------------------------------

    void passwordChecksComeInOrder_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("problem");
        // Emptiness is checked before sameness. A blank-only password is not treated as empty, and
        // an empty string means no problem.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "密码不能为空!";
        QTest::newRow("old empty") << ""
                                   << "abc"
                                   << "密码不能为空!";
        QTest::newRow("new empty") << "abc"
                                   << ""
                                   << "密码不能为空!";
        QTest::newRow("same") << "abc123"
                              << "abc123"
                              << "新旧密码不能一样!";
        QTest::newRow("blanks pass") << "   "
                                     << "abc"
                                     << "";
        QTest::newRow("different") << "abc123"
                                   << "xyz789"
                                   << "";
    }
    void passwordChecksComeInOrder() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, problem);
        QCOMPARE(FixPassWordViewController::passwordProblem(oldPassword, newPassword), problem);
    }

    void passwordChangeIsSentAsTypedAndLeavesOnSuccess_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("leaves");
        // Only a successful change pops the screen; errors keep it on top.
        QTest::newRow("changed") << FakeReply::codeEnvelope(0) << int(Hud::Kind::Success)
                                 << "密码修改成功" << true;
        QTest::newRow("wrong old password") << FakeReply::codeEnvelope(1, {}, "原密码错误")
                                            << int(Hud::Kind::Error) << "原密码错误" << false;
        QTest::newRow("transport")
            << FakeReply::dropped() << int(Hud::Kind::Error) << "网络错误!" << false;
    }
    void passwordChangeIsSentAsTypedAndLeavesOnSuccess() {
        QFETCH(FakeReply, reply);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, leaves);
        env->backend().setReply("useredit", reply);
        auto* s = openPassword();
        QCOMPARE(s->title(), QStringLiteral("修改密码"));
        QVERIFY(s->rightBarButtonItem());
        QCOMPARE(s->rightBarButtonItem()->title(), QStringLiteral("提交"));
        // The spaces must survive: both passwords are sent exactly as typed.
        s->oldPassWord()->setText(" old pass ");
        s->TheNewPassWord()->setText("new-pass");
        // Submits through the bar button, as a tap would.
        s->rightBarButtonItem()->trigger();
        QCOMPARE(Hud::kind(), Hud::Kind::Working);
        QCOMPARE(Hud::text(), QStringLiteral("提交中"));
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind(kind), text));
        const RecordedRequest r = env->backend().lastRequest("useredit");
        QCOMPARE(r.form.value("password"), QStringLiteral(" old pass "));
        QCOMPARE(r.form.value("newpassword"), QStringLiteral("new-pass"));
        QCOMPARE(host->nav->topViewController() == s, !leaves);
    }

    void refusedPasswordIsNotSent() {
        auto* s = openPassword();
        const int queued = HttpManager::defaultManager().queuedOperationCount();
        s->oldPassWord()->setText("same");
        s->TheNewPassWord()->setText("same");
        // Calls the submit action directly. Identical passwords show their message, queue nothing
        // and keep the screen.
        s->tijiao();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("新旧密码不能一样!"));
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), queued);
        QCOMPARE(host->nav->topViewController(), s);
    }
};

QTEST_MAIN(TestMobileBind)
#include "tst_mobilebind.moc"
