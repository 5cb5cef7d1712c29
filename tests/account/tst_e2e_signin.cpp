// The app as a person meets it, against the real demo back-end: signed out at launch, signing
// in through the sign-in screen with the printed seller account reaches the tab bar, and the My
// page shows the sample shop's logo and figures.
#include "account/AccountScenes.h"
#include "account/MyTableViewController.h"
#include "account/PavolinController.h"
#include "core/LaunchFixture.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "support/DemoServerProcess.h"

#include <QLineEdit>
#include <QTest>

namespace {
// The demo back-end's seller password; wrongPasswordStaysSignedOut types a different one to be
// refused.
const QString kSignInPassword = QStringLiteral("screens-pass-7");
}

class TestE2eSignIn : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    // A fresh launch fixture per test function, so each test launches the app anew.
    std::unique_ptr<LaunchFixture> m_fx;

    // Registers the account scenes, launches, and takes the window's first screen as the sign-in
    // screen; if the root is of another type it returns null so the caller's QVERIFY fails,
    // otherwise it presses that screen's second button first.
    PavolinController* launchSignedOut() {
        registerAccountScenes();
        m_fx->launch();
        auto* screen = qobject_cast<PavolinController*>(m_fx->app->viewCont()->rootViewController());
        if (screen)
            screen->didClickOnButton2();
        return screen;
    }

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kSignInPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    void init() {
        m_fx = std::make_unique<LaunchFixture>();
        // The endpoint is set before launch, which happens only inside each test.
        m_fx->env.setConfig(AppConfig::kEndpoint, m_demo.endpoint());
    }
    void cleanup() { m_fx.reset(); }

    void signInReachesTheShop() {
        PavolinController* screen = launchSignedOut();
        QVERIFY(screen);
        // Still signed out: the window's root is the launch view controller, not the tab bar.
        QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->viewCont());
        // Animations are finished so the fields are in place before text is typed.
        screen->finishAnimations();
        screen->userTextField()->setText(m_demo.seller());
        screen->keytextField()->setText(kSignInPassword);
        screen->submitButtonClick();

        TabBarController* tabs = m_fx->app->tabBar();
        // Success is the tab bar becoming the window's root within 15 s, with a token and a
        // user_login of "1" stored.
        QTRY_VERIFY_WITH_TIMEOUT(tabs && m_fx->app->window()->rootViewController() == tabs, 15000);
        QVERIFY(!UserDefaults::standardUserDefaults().stringForKey("token").isEmpty());
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey("user_login"), QStringLiteral("1"));

        // The last tab's navigation stack must have MyTableViewController on top.
        tabs->setSelectedIndex(tabs->viewControllers().size() - 1);
        auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
        QVERIFY(nav);
        auto* page = qobject_cast<MyTableViewController*>(nav->topViewController());
        QVERIFY(page);
        // The logo must come from the local demo server, and the account figures must load with at
        // least one order.
        QTRY_VERIFY_WITH_TIMEOUT(page->picUrl().startsWith(QStringLiteral("http://127.0.0.1:")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->accoutDic().value("total_money").toString().isEmpty(), 15000);
        QVERIFY(ns::intValue(page->accoutDic().value("total_order")) > 0);
        // No HUD may be left blocking touches.
        QVERIFY(!(Hud::isVisible() && Hud::blocksTouches()));
    }

    void wrongPasswordStaysSignedOut() {
        PavolinController* screen = launchSignedOut();
        QVERIFY(screen);
        screen->finishAnimations();
        screen->userTextField()->setText(m_demo.seller());
        screen->keytextField()->setText(QStringLiteral("not-the-password"));
        screen->submitButtonClick();
        // A refused sign-in shows an error HUD with text, leaves the sign-in screen as root and
        // stores no token.
        QTRY_VERIFY_WITH_TIMEOUT(Hud::lastShown().kind == Hud::Kind::Error, 15000);
        QVERIFY(!Hud::lastShown().text.isEmpty());
        QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->viewCont());
        QVERIFY(UserDefaults::standardUserDefaults().stringForKey("token").isEmpty());
    }
};

QTEST_MAIN(TestE2eSignIn)
#include "tst_e2e_signin.moc"
