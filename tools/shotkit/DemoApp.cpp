/*
 * Prepares the demo app for the shot tools in a fixed order: the constructor can point HOME and
 * XDG_CONFIG_HOME at a temporary folder that the object keeps, then start() checks the output
 * folder, starts the demo back-end under the temporary data folder, points the app's endpoint,
 * attachments and defaults at it and may sign the seller in. launch() then builds the AppDelegate,
 * whose tabs showTab() selects, and stopServer() drops the back-end while the app stays.
 */
#include "DemoApp.h"

#include "DemoSession.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "demo-backend/DemoServer.h"
#include "finance/AppScenes.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QDir>
#include <QTest>
#include <cstdio>

namespace shots {

namespace {

// Set before the application starts, so that nothing reads the user's own folders first.
std::unique_ptr<QTemporaryDir> makeHome(DemoApp::Home home) {
    // Only OwnHome gets a folder; any other choice keeps the inherited environment.
    if (home != DemoApp::OwnHome)
        return nullptr;
    auto dir = std::make_unique<QTemporaryDir>();
    qputenv("HOME", dir->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir->filePath(".config").toLocal8Bit());
    return dir;
}

} // namespace

DemoApp::DemoApp(const char* tool, int& argc, char** argv, Home home)
    : m_tool(tool), m_home(makeHome(home)), m_qapp(argc, argv) {
    QCoreApplication::setApplicationName("merivo");
    QCoreApplication::setApplicationVersion("1.0.0");
}

DemoApp::~DemoApp() = default;

// Returns 2 when no output folder is given, 1 when the back-end or the sign-in fails, and 0
// otherwise.
int DemoApp::start(const Options& options) {
    m_out = shots::outDir(m_tool);
    if (m_out.isEmpty())
        return 2;
    Style::apply(m_qapp);
    registerAppScenes();
    sdk::setInteractive(false);
    PushService::shared().setAutoAnswer(0);

    m_server = std::make_unique<DemoServer>();
    QString error;
    if (!m_server->start({m_data.filePath("server"), 0, options.sellerPassword}, &error)) {
        say("the demo back-end did not start: ", error);
        return 1;
    }
    Paths::setDataDir(m_data.filePath("app"));
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));
    QJsonObject config = options.config;
    // The demo endpoint overrides any endpoint given in options.config.
    config.insert(AppConfig::kEndpoint, m_server->endpoint());
    if (options.attachments)
        config.insert(AppConfig::kAttachmentsBase, m_server->attachmentUrl(QString()));
    AppConfig::instance().setValues(config);
    if (options.signedIn && !signIn(*m_server)) {
        say("the demo seller could not sign in");
        return 1;
    }
    return 0;
}

AppDelegate& DemoApp::launch() {
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunchingWithOptions({});
    if (!QTest::qWaitForWindowExposed(m_app->window()))
        say("the window did not show");
    return *m_app;
}

NavigationController* DemoApp::showTab(int index) {
    // Before launch() there is no AppDelegate, so this returns nullptr.
    TabBarController* tabs = m_app ? m_app->tabBar() : nullptr;
    if (!tabs)
        return nullptr;
    tabs->setSelectedIndex(index);
    return qobject_cast<NavigationController*>(tabs->selectedViewController());
}

void DemoApp::stopServer() { m_server.reset(); }

void DemoApp::say(const char* what, const QString& detail) const {
    // The detail follows the message with no separator, so callers end the message with their own
    // ": ".
    std::fprintf(stderr, "%s: %s%s\n", m_tool, what, qPrintable(detail));
}

} // namespace shots
