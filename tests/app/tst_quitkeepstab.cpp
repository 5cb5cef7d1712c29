// A seller signs in through the screens against the demo back-end, turns "保存退出状态" on in
// the settings, goes to tab 3 and the session ends the application with SIGTERM: the tab is
// in defaults.json on disk and the next start opens on it.
#include "account/MyTableViewController.h"
#include "account/PavolinController.h"
#include "account/UserSettingViewController.h"
#include "core/LaunchFixture.h"
#include "finance/AppScenes.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "TabTops.h"
#include "platform/uikit/Window.h"
#include "support/DemoServerProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {
const QString kSellerPassword = QStringLiteral("quit-keeps-9");
constexpr int kTab = 3;

} // namespace

class TestQuitKeepsTab : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kSellerPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }

    void sigtermKeepsTheTabForTheNextStart() {
        LaunchFixture fx;
        fx.env.setConfig(AppConfig::kEndpoint, m_demo.endpoint());
        registerAppScenes();
        Application& application = Application::sharedApplication();
        application.followApplicationState(qApp);
        QVERIFY(application.quitOnTerminationSignals());
        AppDelegate& app = fx.launch();

        auto* signIn = qobject_cast<PavolinController*>(app.viewCont()->rootViewController());
        QVERIFY(signIn);
        signIn->didClickOnButton2();
        signIn->finishAnimations();
        signIn->userTextField()->setText(m_demo.seller());
        signIn->keytextField()->setText(kSellerPassword);
        signIn->submitButtonClick();
        TabBarController* tabs = app.tabBar();
        QTRY_VERIFY_WITH_TIMEOUT(app.window()->rootViewController() == tabs, 15000);
        QCOMPARE(fx.stored("user_baocun").toString(), QStringLiteral("0")); // sign-in resets it

        // My page → settings → the switch.
        tabs->setSelectedIndex(int(tabs->viewControllers().size()) - 1);
        auto* mine = topOf<MyTableViewController>(tabs);
        QVERIFY(mine);
        mine->performSegue(QStringLiteral("setting"));
        UserSettingViewController* settings = nullptr;
        QTRY_VERIFY((settings = topOf<UserSettingViewController>(tabs)));
        QCheckBox* keepState = nullptr;
        QTRY_VERIFY([&] {
            for (auto* cell : settings->findChildren<SettingCell*>())
                if (cell->label()->text() == QStringLiteral("保存退出状态"))
                    keepState = cell->toggle();
            return keepState && keepState->isVisible();
        }());
        if (!keepState->isChecked())
            keepState->click();
        QCOMPARE(fx.stored("user_baocun").toString(), QStringLiteral("1"));

        tabs->setSelectedIndex(kTab);
        QCOMPARE(tabs->selectedIndex(), kTab);

        // The loop that the signal ends; a signal that never comes ends it with 1.
        QTimer never;
        never.setSingleShot(true);
        connect(&never, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        never.start(30000);
        QVERIFY(::kill(::getpid(), SIGTERM) == 0);
        QCOMPARE(QCoreApplication::exec(), 0);
        never.stop();
        QCOMPARE(application.applicationState(), Application::State::Background);
        const QJsonObject onDisk = fx.storedOnDisk();
        QCOMPARE(onDisk.value("user_tabbarnum").toInt(-1), kTab);
        QCOMPARE(onDisk.value("user_baocun").toString(), QStringLiteral("1"));

        // The next start reads the folder afresh and opens on that tab.
        AppDelegate& again = fx.relaunch();
        QCOMPARE(again.window()->rootViewController(), again.tabBar());
        QCOMPARE(again.tabBar()->selectedIndex(), kTab);
    }
};

QTEST_MAIN(TestQuitKeepsTab)
#include "tst_quitkeepstab.moc"
