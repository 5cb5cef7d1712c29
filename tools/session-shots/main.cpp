// session-shots OUTDIR: starts the app on the sign-in screen against an in-process demo
// back-end and signs the demo seller in through it (signed-in.png: the home tab right after the
// sign-in), opens 销售统计 from the home tab (statistics.png), signs out in 设置
// (signed-out.png), signs in again through the sign-in screen (signed-in-again.png: the home
// tab at its root) and opens an
// on-sale goods row in the in-app browser (browser.png). The browser engine starts the way the
// app starts it: run as root, it goes without its sandbox and says so.
#include "DemoApp.h"
#include "ShotFile.h"
#include "account/PavolinController.h"
#include "account/UserSettingViewController.h"
#include "core/AppDelegate.h"
#include "core/DravikWebViewController.h"
#include "demo-backend/DemoServer.h"
#include "goods/GoodsManageViewController.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kHomeTab = 0;
constexpr int kGoodsTab = 2;
constexpr int kMineTab = 4;

// Waits for what the next step needs; false, said on stderr, when it does not come.
template <class Pred> bool waitFor(Pred pred, const char* what, int ms = 15000) {
    if (QTest::qWaitFor(pred, ms))
        return true;
    std::fprintf(stderr, "session-shots: %s did not arrive\n", what);
    return false;
}

bool signedOut(AppDelegate& app) {
    return app.window()->rootViewController() == app.viewCont() && !app.window()->isTransitioning();
}

bool signedIn(AppDelegate& app) {
    return app.window()->rootViewController() == app.tabBar() && !app.window()->isTransitioning();
}

// Signs the demo seller in through the sign-in screen; false, said on stderr, when the tabs
// do not come.
bool signInThroughPanel(AppDelegate& app, DemoServer& server) {
    auto* login = qobject_cast<PavolinController*>(app.viewCont()->rootViewController());
    if (!login)
        return false;
    login->didClickOnButton2();
    login->finishAnimations();
    login->userTextField()->setText(server.sellerLogin());
    login->keytextField()->setText(server.sellerPassword());
    login->submitButtonClick();
    return waitFor([&] { return signedIn(app); }, "the tabs after the sign-in");
}

} // namespace

int main(int argc, char* argv[]) {
    // The browser engine shares the GUI's GL contexts, as in the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    shots::DemoApp demo("session-shots", argc, argv);
    if (int rc = demo.start(
            {.sellerPassword = QStringLiteral("shots-pass-1"), .attachments = true, .signedIn = false}))
        return rc;
    const QString& out = demo.outDir();
    AppDelegate& app = demo.launch();
    Window* window = app.window();
    if (!signInThroughPanel(app, demo.server()))
        return 1;
    bool ok = shots::save(window, out, "signed-in.png", 1500);

    NavigationController* home = demo.showTab(kHomeTab);
    if (!home || !home->rootViewController()->performSegue(QStringLiteral("baobiao")))
        return 1;
    ok &= shots::save(window, out, "statistics.png", 1500);

    NavigationController* mine = demo.showTab(kMineTab);
    auto* settings = mine ? qobject_cast<UserSettingViewController*>(
                                mine->rootViewController()->performSegue(QStringLiteral("setting")))
                          : nullptr;
    if (!settings)
        return 1;
    settings->checkOut();
    if (!waitFor([&] { return signedOut(app); }, "the sign-in screen"))
        return 1;
    ok &= shots::save(window, out, "signed-out.png", 600);

    if (!signInThroughPanel(app, demo.server()))
        return 1;
    ok &= shots::save(window, out, "signed-in-again.png", 1500);
    if (home->topViewController() != home->rootViewController()) {
        std::fprintf(stderr, "session-shots: the home tab kept the previous session's screen\n");
        ok = false;
    }

    NavigationController* goods = demo.showTab(kGoodsTab);
    auto* tab = goods ? qobject_cast<GoodsManageViewController*>(goods->rootViewController()) : nullptr;
    if (!tab || !waitFor([tab] { return !tab->dataSource().isEmpty(); }, "the goods on sale"))
        return 1;
    int row = 0;
    while (row < tab->dataSource().size() && ns::intValue(tab->dataSource().at(row).stock) == 0)
        ++row;
    tab->didSelectRow(tab->tableView(), {0, row});
    auto* browser = qobject_cast<DravikWebViewController*>(goods->topViewController());
    if (!browser) {
        std::fprintf(stderr, "session-shots: no browser\n");
        return 1;
    }
    waitFor([browser] { return !browser->title().isEmpty() && !browser->webView()->isLoading(); },
            "the goods page", 60000);
    ok &= shots::save(window, out, "browser.png", 1500);
    std::fprintf(stderr, "session-shots: still running with the browser open\n");
    return ok ? 0 : 1;
}
