// payment-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app, goes from the My page to the unpaid purchase orders, taps the pay button of the
// three-line sample and saves unpaid-folded.png, unpaid-expanded.png, pay-password.png and
// paid-panel.png of the running app's window.
#include "DemoApp.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "demo-backend/DemoServer.h"
#include "orders/MySporderViewController.h"
#include "orders/OrderSegmentBar.h"
#include "orders/ProductListView.h"
#include "orders/XiaDanScuessController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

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
    shots::DemoApp demo("payment-shots", argc, argv);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-3"),
                             .config = {{AppConfig::kInstalledApps, QStringLiteral("wechat,alipay")}}}))
        return rc;
    const QString& out = demo.outDir();
    DemoServer& server = demo.server();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(kMyTab);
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
