// payment-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app, goes from the My page to the unpaid purchase orders, taps the pay button of the
// three-line sample and saves unpaid-folded.png, unpaid-expanded.png, pay-password.png and
// paid-panel.png of the running app's window.
#include "DemoSession.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "demo-backend/DemoServer.h"
#include "finance/AppScenes.h"
#include "orders/MySporderViewController.h"
#include "orders/OrderSegmentBar.h"
#include "orders/ProductListView.h"
#include "orders/XiaDanScuessController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kMyTab = 4;
constexpr int kUnpaidSegment = 1;
const QString kSample = QStringLiteral("MP202600001"); // three lines, no consignee yet

int fail(const char* what) {
    std::fprintf(stderr, "payment-shots: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName("merivo");
    QCoreApplication::setApplicationVersion("1.0.0");
    if (argc < 2) {
        std::fprintf(stderr, "usage: payment-shots OUTDIR\n");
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
    if (!server.start({data.filePath("server"), 0, QStringLiteral("shots-pass-3")}, &error)) {
        std::fprintf(stderr, "payment-shots: the demo back-end did not start: %s\n", qPrintable(error));
        return 1;
    }
    Paths::setDataDir(data.filePath("app"));
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));
    AppConfig::instance().setValues({{AppConfig::kEndpoint, server.endpoint()},
                                     {AppConfig::kInstalledApps, QStringLiteral("wechat,alipay")}});
    if (!shots::signIn(server))
        return fail("the demo seller could not sign in");

    AppDelegate app;
    app.applicationDidFinishLaunchingWithOptions({});
    Window* window = app.window();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "payment-shots: the window did not show\n");
    app.tabBar()->setSelectedIndex(kMyTab);
    auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
    if (!nav)
        return fail("no My tab");
    QTest::qWait(400);
    auto* list = qobject_cast<MySporderViewController*>(nav->rootViewController()->performSegue("dingdan"));
    if (!list)
        return fail("no order list");
    list->segmentBar()->selectSegment(kUnpaidSegment);
    if (!QTest::qWaitFor([list] { return !list->pager().isLoading() && !list->dataSource().isEmpty(); }, 10000))
        return fail("no unpaid orders listed");
    int row = -1;
    for (int i = 0; i < list->dataSource().size() && row < 0; ++i)
        if (ns::labelText(list->dataSource().at(i).order_sn) == kSample)
            row = i;
    if (row < 0)
        return fail("the three-line sample is not listed as unpaid");
    list->rowButton(2, {0, row}, false); // its pay button
    auto* pay = qobject_cast<XiaDanScuessController*>(nav->topViewController());
    if (!pay || !QTest::qWaitFor([pay] { return pay->scrollview()->isVisible() && !pay->yue_label->text().isEmpty(); },
                                 10000))
        return fail("the placed-order screen did not load");
    bool ok = shots::save(window, out, "unpaid-folded.png", 800);

    if (!pay->productView()->expandButton())
        return fail("the sample is not folded");
    pay->productView()->expandButton()->click();
    ok &= shots::save(window, out, "unpaid-expanded.png", 500);

    pay->yePay();
    if (!QTest::qWaitFor([] { return Alert::lastShown() && Alert::lastShown()->tag() == 111; }, 10000))
        return fail("no pay-password question");
    Alert::lastShown()->setTextFieldText(server.sellerPayPassword());
    ok &= shots::save(window, out, "pay-password.png", 400);

    Alert::lastShown()->clickButton(1);
    if (!QTest::qWaitFor([pay] { return pay->zhiFuView()->isVisible(); }, 15000))
        return fail("the payment did not go through");
    ok &= shots::save(window, out, "paid-panel.png", 600);
    return ok ? 0 : 1;
}
