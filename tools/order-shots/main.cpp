// order-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app, goes from the My page to the purchase orders and saves list-all.png (its first order
// given a long goods name), list-to-ship.png, kind-chooser.png, list-consigned.png (the kind
// "代销订单" in the title), search.png, detail-four-lines.png, detail-shipped.png and
// address-picker.png of the running app's window.
#include "DemoApp.h"
#include "LongTexts.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "demo-backend/DemoServer.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/FixAddressController.h"
#include "orders/MySporderViewController.h"
#include "orders/OrderSegmentBar.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QTest>
#include <cstdio>

namespace {

constexpr int kMyTab = 4;

bool waitLoaded(MySporderViewController* list) {
    return QTest::qWaitFor([list] { return !list->pager().isLoading(); }, 10000);
}

// Opens the detail of the first listed order that `pick` accepts and whose opened detail
// `keep` accepts; the others are closed again (the list reloads each time it shows again).
DingdanDetailViewController* openDetail(
    MySporderViewController* list, NavigationController* nav, const std::function<bool(const SporderList&)>& pick,
    const std::function<bool(DingdanDetailViewController*)>& keep = [](DingdanDetailViewController*) { return true; }) {
    QStringList candidates;
    for (const SporderList& o : list->dataSource())
        if (pick(o))
            candidates << ns::labelText(o.order_sn);
    for (const QString& sn : candidates) {
        waitLoaded(list);
        int row = -1;
        for (int i = 0; i < list->dataSource().size() && row < 0; ++i)
            if (ns::labelText(list->dataSource().at(i).order_sn) == sn)
                row = i;
        if (row < 0)
            continue;
        list->didSelectRow(list->tableView(), {0, row});
        auto* detail = qobject_cast<DingdanDetailViewController*>(nav->topViewController());
        if (!detail)
            return nullptr;
        if (!shots::waitFor([detail] { return !detail->detail().order_sn.isUndefined(); }, "the order detail", 10000))
            return nullptr;
        if (keep(detail))
            return detail;
        nav->popToViewController(list, false);
    }
    return nullptr;
}

// The first order of the list takes the long goods name and spec values on its first line; the
// list loads again to show it.
bool lengthenFirstOrder(shots::DemoApp& demo, MySporderViewController* list) {
    if (list->dataSource().isEmpty() ||
        !shots::lengthenOrderLine(demo.server().store(), ns::labelText(list->dataSource().first().order_sn)))
        return false;
    list->reload();
    return shots::waitFor([list] {
        return !list->pager().isLoading() && !list->dataSource().isEmpty() &&
               ns::labelText(list->dataSource().first().product_name) == shots::kLongGoodsName;
    }, "the long name in the order list", 10000);
}

// The list of consigned orders, the kind's title whole on its button; then all orders again.
bool shootConsignedKind(Window* window, MySporderViewController* list, const QString& out) {
    list->selectnum(2);
    list->reload();
    bool ok = waitLoaded(list);
    ok &= shots::save(window, out, "list-consigned.png", 600);
    list->selectnum(0);
    list->reload();
    return waitLoaded(list) && ok;
}

} // namespace

int main(int argc, char* argv[]) {
    shots::DemoApp demo("order-shots", argc, argv);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-2")}))
        return rc;
    const QString& out = demo.outDir();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(kMyTab);
    if (!nav) {
        std::fprintf(stderr, "order-shots: no My tab\n");
        return 1;
    }
    QTest::qWait(400);
    auto* list = qobject_cast<MySporderViewController*>(nav->rootViewController()->performSegue("dingdan"));
    if (!list || !waitLoaded(list)) {
        std::fprintf(stderr, "order-shots: no order list\n");
        return 1;
    }
    bool ok = lengthenFirstOrder(demo, list);
    ok &= shots::save(window, out, "list-all.png", 600);

    list->segmentBar()->selectSegment(2);
    waitLoaded(list);
    ok &= shots::save(window, out, "list-to-ship.png", 600);

    list->showKindChooser();
    ok &= shots::save(window, out, "kind-chooser.png", 400);
    list->dismissViewController(false);
    waitLoaded(list);
    ok &= shootConsignedKind(window, list, out);

    list->searchClicked();
    list->searchBar()->typeText(QStringLiteral("李"));
    ok &= shots::waitFor([list] { return !list->resultData().isEmpty(); }, "the search results", 10000);
    ok &= shots::save(window, out, "search.png", 600);
    list->endSearch();

    // Orders dated today come first; the four-line sample is an older one.
    auto* four = openDetail(
        list, nav,
        [](const SporderList& o) {
            return ns::labelText(o.order_type) == QStringLiteral("待发货");
        },
        [](DingdanDetailViewController* d) { return d->dataSource().size() == 4; });
    if (four && four->dataSource().size() == 4) {
        ok &= shots::save(window, out, "detail-four-lines.png", 600);
        four->editAddressClicked();
        if (auto* fix = qobject_cast<FixAddressController*>(nav->topViewController())) {
            QTest::qWait(300);
            fix->shi_label->setFocus();
            ok &= shots::save(window, out, "address-picker.png", 600);
            fix->shi_label->clearFocus();
        }
    } else {
        std::fprintf(stderr, "order-shots: no four-line order\n");
        ok = false;
    }
    nav->popToViewController(list, false);
    waitLoaded(list);

    list->segmentBar()->selectSegment(3);
    waitLoaded(list);
    if (openDetail(list, nav, [](const SporderList&) { return true; }))
        ok &= shots::save(window, out, "detail-shipped.png", 600);
    else
        ok = false;
    return ok ? 0 : 1;
}
