// The browser engine started the way a user meets it: without the test suite's sandbox switch.
// Its own executable, because the engine reads that switch once per process.
#include "core/DravikWebViewController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/WebEngineSandbox.h"
#include "platform/uikit/WebView.h"
#include "support/FakeBackend.h"

#include <QApplication>
#include <QTest>
#include <memory>
#include <unistd.h>

using WebEngineSandbox::Without;
Q_DECLARE_METATYPE(WebEngineSandbox::Without)

class BrowserEngineStartTest : public QObject {
    Q_OBJECT
    FakeBackend m_backend;

public:
    // Before the application exists (QTEST_MAIN calls it first): the suite sets the switch for
    // every test, a user's start does not; and the engine needs shared contexts.
    static void initMain() {
        qunsetenv(WebEngineSandbox::kDisableVariable);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }

private slots:
    void sandboxIsKeptWhereTheEngineCanKeepIt_data() {
        QTest::addColumn<bool>("alreadyDisabled");
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("namespaces");
        QTest::addColumn<Without>("expected");
        QTest::newRow("user with namespaces") << false << false << true << Without::No;
        QTest::newRow("root") << false << true << true << Without::AsRoot;
        QTest::newRow("root without namespaces") << false << true << false << Without::AsRoot;
        QTest::newRow("user without namespaces") << false << false << false << Without::NoUserNamespaces;
        QTest::newRow("root, switch already set") << true << true << true << Without::No;
        QTest::newRow("user, switch already set") << true << false << false << Without::No;
    }
    void sandboxIsKeptWhereTheEngineCanKeepIt() {
        QFETCH(bool, alreadyDisabled);
        QFETCH(bool, root);
        QFETCH(bool, namespaces);
        QFETCH(Without, expected);
        QCOMPARE(WebEngineSandbox::reason(alreadyDisabled, root, namespaces), expected);
        QCOMPARE(WebEngineSandbox::notice(expected).isEmpty(), expected == Without::No);
    }

    // As root (CI, this machine) the engine would end the process; as a user it starts
    // sandboxed. Either way the page shows and this process is still here to check it.
    void aPageOpensWithoutTheSwitchAndTheAppKeepsRunning() {
        QVERIFY(!qEnvironmentVariableIsSet(WebEngineSandbox::kDisableVariable));
        m_backend.serve("/shop",
                        "<html><head><meta charset='utf-8'><title>店铺</title></head>"
                        "<body>店铺</body></html>",
                        "text/html; charset=utf-8");
        auto nav = std::make_unique<NavigationController>(new ViewController);
        nav->resize(375, 667);
        nav->show();
        auto* browser = new DravikWebViewController;
        browser->setURL(QUrl(m_backend.baseUrl() + "/shop"));
        nav->pushViewController(browser, false);
        QVERIFY(browser->webView()->isAvailable());
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("店铺"), 60000);
        // The switch is set only where the sandbox cannot be kept.
        QCOMPARE(qEnvironmentVariableIsSet(WebEngineSandbox::kDisableVariable),
                 getuid() == 0 || !WebEngineSandbox::userNamespacesUsable());
    }
};

QTEST_MAIN(BrowserEngineStartTest)
#include "tst_browserenginestart.moc"
