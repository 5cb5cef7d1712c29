// The personal-info, login-name and password screens against the real demo back-end: every
// change they send is accepted and read back, and the new login name and password sign in.
#include "ScreenHost.h"
#include "account/FixPassWordViewController.h"
#include "account/MobileBindViewController.h"
#include "account/MyInfoViewController.h"
#include "account/MyScenes.h"
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

namespace {
// The demo back-end is started with this as the seller's password and init signs in with it; the
// test later changes it to "new-pass-9" on a server process that is started only once, in
// initTestCase.
const QString kMyInfoPassword = QStringLiteral("info-pass-4");
// Milliseconds; the one limit for every reply wait and every QTRY in this file.
constexpr int kMyInfoWait = 15000;
} // namespace

class TestE2eMyInfo : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    // Built in init and dropped in cleanup, so each test function gets fresh configuration and a
    // fresh token.
    std::unique_ptr<TestEnv> env;

    // Waits up to kMyInfoWait for the completion and demands exactly one call. QCOMPARE returns
    // from its enclosing function on failure, which a function returning QJsonObject cannot do, so
    // the check sits in an immediately called lambda; on failure the test is still marked failed
    // and the reply is returned anyway.
    QJsonObject ask(const std::function<void(NetApi::Complete)>& start) {
        const Outcome out = completed(start, kMyInfoWait);
        [&] { QCOMPARE(out.calls, 1); }();
        return out.reply;
    }
    // Returns the raw login reply without judging it; callers read "code", where 0 is what these
    // tests treat as a successful sign-in.
    QJsonObject signIn(const QString& user, const QString& password) {
        return ask([&](NetApi::Complete done) {
            NetApi::defaultNetApi().postLoginparams({{"username", user}, {"password", password}},
                                                    false, std::move(done));
        });
    }

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kMyInfoPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    // The endpoint is set before any request so NetApi talks to the demo server, and the sign-in
    // must succeed with code 0 before its data.token is stored on the environment.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setConfig(AppConfig::kEndpoint, m_demo.endpoint());
        ScreenHost::main()->clear();
        MyScenes::registerScenes();
        const QJsonObject reply = signIn(m_demo.seller(), kMyInfoPassword);
        QCOMPARE(reply.value("code").toInt(), 0);
        env->setToken(reply[u"data"][u"token"].toString());
    }
    // Recorded alerts and sheets are cleared so lastShown() cannot hand a later test a stale one,
    // and the profile cache is emptied before the environment goes.
    void cleanup() {
        Alert::clearShown();
        ActionSheet::clearShown();
        NetApi::defaultNetApi().clearProfileCache();
        env.reset();
    }

    // Reads the account first, changes it through four screens, reads it back from the server, and
    // finally proves which login name and password now sign in.
    void everyChangeReachesTheAccount() {
        auto userinfo = [&] {
            return ask([](NetApi::Complete done) {
                       NetApi::defaultNetApi().postUserinfo({}, std::move(done));
                   })
                .value("data")
                .toObject();
        };
        auto shopLogo = [&] {
            return ask([](NetApi::Complete done) {
                       NetApi::defaultNetApi().postMerchantinfo({}, std::move(done));
                   })[u"data"][u"shop_logo"]
                .toString();
        };
        const QJsonObject before = userinfo();
        const QString logoBefore = shopLogo();
        // The account's current mobile and user_name from the server are copied into NetApi before
        // any screen is pushed.
        NetApi::defaultNetApi().setMobile(before.value("mobile"));
        NetApi::defaultNetApi().setUser_name(before.value("user_name"));

        ScreenHost host;
        auto* info = host.push<MyInfoViewController>(QStringLiteral("myinfo"));
        // Seeing the server's logo on the screen shows its first load has finished before any edit
        // starts.
        QTRY_COMPARE_WITH_TIMEOUT(info->picUrl(), logoBefore, kMyInfoWait);

        // Taps a row of section 1, fills the alert's text field and presses its second button;
        // Hud::reset first keeps an earlier identical success text from satisfying the wait.
        const auto typeInto = [&](int row, const QString& text) {
            Hud::reset();
            info->tableView()->tapRow({1, row});
            Alert::lastShown()->setTextFieldText(text);
            Alert::lastShown()->clickButton(1);
            QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("设置成功"), kMyInfoWait);
        };
        // Row 0 sets real_name and row 1 sets email, as the read-back below checks.
        typeInto(0, QStringLiteral("王小明"));
        typeInto(1, QStringLiteral("xiaoming@example.com"));

        Hud::reset();
        // Row 0 of section 0 opens an action sheet whose second button leads to the image picker
        // and then the cropper; the upload is confirmed by its HUD text.
        info->tableView()->tapRow({0, 0});
        ActionSheet::lastShown()->clickButton(1);
        QImage picture(900, 700, QImage::Format_RGB32);
        picture.fill(QColor(90, 170, 250));
        ImagePickerController::lastShown()->pickImage(picture);
        ImageCropperViewController::lastShown()->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("成功上传图片"), kMyInfoWait);
        // The picker and cropper must be off the stack so the next push lands directly above the
        // info screen.
        QTRY_COMPARE_WITH_TIMEOUT(host.nav->topViewController(), host.nav->rootViewController(),
                                  kMyInfoWait);

        auto* bind = host.push<MobileBindViewController>(QStringLiteral("mobile_bind"));
        // The login-name field must be editable for this account before the new name is typed.
        QVERIFY(bind->lognName()->isEnabled());
        Hud::reset();
        bind->lognName()->setText(QStringLiteral("xiaoming2026"));
        bind->tijiaoBtn()->click();
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("设置成功"), kMyInfoWait);
        // Without animation, so the stack is back at the info screen at once for the next push.
        host.nav->popToRootViewController(false);

        auto* password = host.push<FixPassWordViewController>(QStringLiteral("fixmi"));
        Hud::reset();
        password->oldPassWord()->setText(kMyInfoPassword);
        password->TheNewPassWord()->setText(QStringLiteral("new-pass-9"));
        password->rightBarButtonItem()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("密码修改成功"), kMyInfoWait);

        const QJsonObject after = userinfo();
        QCOMPARE(after.value("real_name").toString(), QStringLiteral("王小明"));
        QCOMPARE(after.value("email").toString(), QStringLiteral("xiaoming@example.com"));
        QCOMPARE(after.value("user_name").toString(), QStringLiteral("xiaoming2026"));
        const QString logoAfter = shopLogo();
        QVERIFY(!logoAfter.isEmpty());
        // The new upload must give the shop a non-empty logo address different from before.
        QVERIFY(logoAfter != logoBefore);

        // With the new login name, the old password must now be refused and the new one accepted.
        QVERIFY(signIn(QStringLiteral("xiaoming2026"), kMyInfoPassword).value("code").toInt() != 0);
        QCOMPARE(signIn(QStringLiteral("xiaoming2026"), QStringLiteral("new-pass-9"))
                     .value("code")
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(TestE2eMyInfo)
#include "tst_e2e_myinfo.moc"
