// customer-shots OUTDIR: signs the demo seller in against an in-process demo back-end, opens
// the relations tab of the running app and saves partners.png, dropdown.png, suppliers.png,
// customers.png, search.png, ranking.png, partner-detail.png, supplier-detail.png,
// invitation.png and invite-code.png of its window.
#include "DemoSession.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "customers/AddWeiShangController.h"
#include "customers/JiaRuViewController.h"
#include "customers/NewContactsViewController.h"
#include "demo-backend/DemoServer.h"
#include "finance/AppScenes.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
constexpr int kRelationsTab = 3;
constexpr int kWait = 30000;

bool waitFor(const std::function<bool()>& done, const char* what) {
    if (QTest::qWaitFor(done, kWait))
        return true;
    std::fprintf(stderr, "customer-shots: %s did not happen\n", what);
    return false;
}
} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName("merivo");
    if (argc < 2) {
        std::fprintf(stderr, "usage: customer-shots OUTDIR\n");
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
    if (!server.start({data.filePath("server"), 0, QStringLiteral("shots-pass-2")}, &error)) {
        std::fprintf(stderr, "customer-shots: the demo back-end did not start: %s\n", qPrintable(error));
        return 1;
    }
    Paths::setDataDir(data.filePath("app"));
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));
    AppConfig::instance().setValues({{AppConfig::kEndpoint, server.endpoint()}});
    if (!shots::signIn(server)) {
        std::fprintf(stderr, "customer-shots: the demo seller could not sign in\n");
        return 1;
    }

    AppDelegate app;
    app.applicationDidFinishLaunchingWithOptions({});
    Window* window = app.window();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "customer-shots: the window did not show\n");
    app.tabBar()->setSelectedIndex(kRelationsTab);
    auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
    auto* hub = nav ? qobject_cast<NewContactsViewController*>(nav->rootViewController()) : nullptr;
    if (!hub) {
        std::fprintf(stderr, "customer-shots: no relations hub on tab 3\n");
        return 1;
    }
    bool ok = waitFor([hub] { return hub->isLoaded(NewContactsViewController::Partners) && !hub->isFetchingPartners(); },
                      "the partner fetch");
    ok &= shots::save(window, out, "partners.png", 800);

    hub->rankingButton()->trigger();
    ok &= shots::save(window, out, "ranking.png", 600);
    hub->dismissViewController(false);

    hub->tableview()->tapRow({ContactGroup::sectionTitles().indexOf("L"), 1});
    ok &= shots::save(window, out, "partner-detail.png", 1200);
    nav->popToRootViewController(false);

    hub->searchBar()->becomeFirstResponder();
    hub->searchBar()->typeText(QStringLiteral("李娜"));
    ok &= waitFor([hub] { return !hub->searchQueue().isSearching() && hub->searchResultCount() > 0; }, "the search");
    ok &= shots::save(window, out, "search.png", 400);
    hub->searchBar()->pressCancel();

    hub->mapTypeButtonTapped();
    ok &= shots::save(window, out, "dropdown.png", 300);
    hub->chooseType(NewContactsViewController::Suppliers);
    ok &= waitFor([hub] { return hub->gongyingData().size() >= 20; }, "the supplier page");
    ok &= shots::save(window, out, "suppliers.png", 800);

    hub->tableview()->tapRow({0, 2});
    ok &= shots::save(window, out, "supplier-detail.png", 1200);
    nav->popToRootViewController(false);

    hub->addButton()->trigger();
    if (auto* join = qobject_cast<JiaRuViewController*>(nav->topViewController()))
        join->textfield->setText(QStringLiteral("JOIN2024"));
    ok &= shots::save(window, out, "invite-code.png", 300);
    nav->popToRootViewController(false);

    hub->chooseType(NewContactsViewController::Customers);
    ok &= waitFor([hub] { return !hub->kehuData().isEmpty(); }, "the customer page");
    ok &= shots::save(window, out, "customers.png", 600);

    hub->chooseType(NewContactsViewController::Partners);
    ok &= waitFor([hub] { return hub->currentTypeIndex() == NewContactsViewController::Partners; }, "the partner tab");
    hub->addButton()->trigger();
    auto* form = qobject_cast<AddWeiShangController*>(nav->topViewController());
    if (form) {
        ok &= waitFor([form] { return !form->levelArray().isEmpty() && !form->isBusy(); }, "the invitation's choices");
        form->num->setText(QStringLiteral("10"));
        form->numEdited();
        form->shengCheng();
        ok &= waitFor([form] { return !form->form().link().isEmpty(); }, "the invite code");
    }
    ok &= shots::save(window, out, "invitation.png", 400);
    return ok ? 0 : 1;
}
