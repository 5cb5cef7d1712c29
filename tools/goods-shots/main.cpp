// goods-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches the
// app on the goods tab and saves goods-tab.png, warehouse.png, popover.png, search.png and
// spec-sheet.png of the running app's window.
#include "DemoSession.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "demo-backend/DemoServer.h"
#include "finance/AppScenes.h"
#include "goods/GoodsManageViewController.h"
#include "goods/SearchViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Popover.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kGoodsTab = 2;

// Waits for what the shot should show; a shot is still taken when it does not come.
template <class Pred> void waitFor(Pred pred, const char* what) {
    if (!QTest::qWaitFor(pred, 10000))
        std::fprintf(stderr, "goods-shots: %s did not arrive\n", what);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName("merivo");
    if (argc < 2) {
        std::fprintf(stderr, "usage: goods-shots OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    Style::apply(qapp);
    registerAppScenes();
    sdk::setInteractive(false);
    PushService::shared().setAutoAnswer(0);

    QTemporaryDir data;
    DemoServer server;
    QString error;
    if (!server.start({data.filePath("server"), 0, QStringLiteral("shots-pass-1")}, &error)) {
        std::fprintf(stderr, "goods-shots: the demo back-end did not start: %s\n", qPrintable(error));
        return 1;
    }
    Paths::setDataDir(data.filePath("app"));
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));
    AppConfig::instance().setValues({{AppConfig::kEndpoint, server.endpoint()}});
    if (!shots::signIn(server)) {
        std::fprintf(stderr, "goods-shots: the demo seller could not sign in\n");
        return 1;
    }

    AppDelegate app;
    app.applicationDidFinishLaunchingWithOptions({});
    Window* window = app.window();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "goods-shots: the window did not show\n");
    app.tabBar()->setSelectedIndex(kGoodsTab);
    auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
    auto* tab = nav ? qobject_cast<GoodsManageViewController*>(nav->rootViewController()) : nullptr;
    if (!tab) {
        std::fprintf(stderr, "goods-shots: no goods tab\n");
        return 1;
    }
    waitFor([tab] { return tab->dataSource().size() >= 20; }, "the goods on sale");
    bool ok = shots::save(window, out, "goods-tab.png", 1200);

    tab->upData();
    ok &= shots::save(window, out, "popover.png", 400);
    if (Popover* popover = Popover::lastShown())
        popover->dismiss();

    tab->goodManagerAction(3, tab->dataSource().first());
    ok &= shots::save(window, out, "spec-sheet.png", 1500);
    if (SemiModalSheet* sheet = SemiModalSheet::lastShown())
        sheet->dismiss();

    tab->seg()->selectSegment(2);
    waitFor([tab] { return !tab->allSource().isEmpty(); }, "the warehouse");
    ok &= shots::save(window, out, "warehouse.png", 1200);

    tab->seg()->selectSegment(0);
    tab->searchtoDo();
    if (auto* search = qobject_cast<SearchViewController*>(nav->topViewController())) {
        search->searchbar()->typeText(QStringLiteral("面膜"));
        waitFor([search] { return !search->dataSource().isEmpty(); }, "the search results");
    }
    ok &= shots::save(window, out, "search.png", 1200);
    return ok ? 0 : 1;
}
