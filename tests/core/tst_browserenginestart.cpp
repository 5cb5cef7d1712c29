// The browser engine started the way a user meets it: without the test suite's sandbox switch.
// Its own executable, because the engine reads that switch once per process.
#include "core/DravikWebViewController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/WebEngine.h"
#include "platform/uikit/WebEngineSandbox.h"
#include "platform/uikit/WebView.h"
#include "support/FakeBackend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QTest>
#include <memory>
#include <unistd.h>

using WebEngineSandbox::Without;
Q_DECLARE_METATYPE(WebEngineSandbox::Without)

class BrowserEngineStartTest : public QObject {
    Q_OBJECT
    FakeBackend m_backend;

    // Where Qt looks for a person's qtlogging.ini; none there unless a test writes one.
    static QString configHome() {
        return QDir::temp().filePath(QStringLiteral("merivo-engine-config-%1").arg(getpid()));
    }

public:
    // Before the application exists (QTEST_MAIN calls it first): the suite sets the switch for
    // every test, a user's start does not; and the engine needs shared contexts. No logging
    // rules of the person's own either, so that the app's choice shows.
    static void initMain() {
        qunsetenv(WebEngineSandbox::kDisableVariable);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qunsetenv("QT_LOGGING_RULES");
        qunsetenv("QT_LOGGING_CONF");
        QDir(configHome()).removeRecursively();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configHome()));
    }

private slots:
    void cleanupTestCase() { QDir(configHome()).removeRecursively(); }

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
    // Its start-up report (GL type, surface, every switch) stays off the console too; its
    // warnings do not.
    void aPageOpensWithoutTheSwitchAndTheAppKeepsRunning() {
        QVERIFY(!qEnvironmentVariableIsSet(WebEngineSandbox::kDisableVariable));
        QVERIFY(!WebEngine::ownLoggingRules());
        static QMutex lock;
        static QStringList categories; // of what reaches the console
        static QtMessageHandler previous = nullptr;
        categories.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                QMutexLocker locked(&lock);
                categories.append(QString::fromLatin1(context.category));
                if (previous)
                    previous(type, context, text);
            });
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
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
        QMutexLocker locked(&lock);
        QVERIFY2(!categories.contains(QStringLiteral("qt.webenginecontext")),
                 qPrintable(categories.join(u' ')));
        const QLoggingCategory engine("qt.webenginecontext");
        QVERIFY(!engine.isInfoEnabled());
        QVERIFY(engine.isWarningEnabled() && engine.isCriticalEnabled());
    }

    void ownLoggingRulesAreFound_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("iniFile");
        QTest::addColumn<bool>("own");
        QTest::newRow("none") << QByteArray() << QByteArray() << false << false;
        // Rules from the environment win over the app's own: the report stays quiet beside them.
        QTest::newRow("unrelated rules in the environment")
            << QByteArray("QT_LOGGING_RULES") << QByteArray("qt.qpa.*=true") << false << false;
        QTest::newRow("the engine's rules in the environment")
            << QByteArray("QT_LOGGING_RULES") << QByteArray("qt.webenginecontext.info=true") << false << false;
        QTest::newRow("rules file named in the environment")
            << QByteArray("QT_LOGGING_CONF") << QByteArray("/etc/rules.ini") << false << false;
        QTest::newRow("qtlogging.ini in the config folder") << QByteArray() << QByteArray() << true << true;
    }
    void ownLoggingRulesAreFound() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, iniFile);
        QFETCH(bool, own);
        if (!variable.isNull())
            qputenv(variable.constData(), value);
        const QString ini = configHome() + QStringLiteral("/QtProject/qtlogging.ini");
        if (iniFile) {
            QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Rules]\nqt.webenginecontext.info=true\n");
        }
        const bool found = WebEngine::ownLoggingRules();
        if (!variable.isNull())
            qunsetenv(variable.constData());
        QFile::remove(ini);
        QCOMPARE(found, own);
    }
};

QTEST_MAIN(BrowserEngineStartTest)
#include "tst_browserenginestart.moc"
