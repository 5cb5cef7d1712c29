// ordering-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app and goes the seller's way through ordering: the cart's tab (quick-empty.png), the
// strip's add button to the goods picker (picker.png; picker-search.png, a name typed after one
// click in its search), a goods row to the spec sheet (spec-sheet.png; these goods have a long
// name and long spec values), five goods into the cart
// and back, the pasted consignee analysed and the delivery picker up (quick-order.png,
// quick-order-form.png; before it paste-lines.png and paste-address-first.png, a paste on three
// lines and one with the address first), a customer's order (for-customer.png) and the placed
// order (placed.png). The placed order then goes on: paid from the balance (walk-paid.png),
// purchased, shipped and received (walk-received.png, its lines offering after-sales), a refund
// asked for one line (walk-refund-request.png) and the return list showing it
// (walk-return-list.png).
#include "DemoApp.h"
#include "LongTexts.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "customers/Contacts.h"
#include "demo-backend/DemoServer.h"
#include "orders/DingDanView.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/FaHuoTableViewController.h"
#include "orders/ForHimXiaDanController.h"
#include "orders/KuaiSuXiaDanController.h"
#include "orders/ProductView.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/ReturnListViewController.h"
#include "orders/SelectViewController.h"
#include "orders/TuiHuoViewController.h"
#include "orders/XiaDanScuessController.h"
#include "orders/XianShiController.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kWait = 10000;

bool fail(const char* what) {
    std::fprintf(stderr, "ordering-shots: %s\n", what);
    return false;
}

// Opens the sheet of the picker's row, adds its first spec row and answers the question.
bool addThroughSheet(SelectViewController* picker, int row, int answer, const QString& out, bool shoot) {
    picker->didSelectRow(picker->tableView(), {0, row});
    SemiModalSheet* sheet = SemiModalSheet::lastShown();
    auto* spec = sheet ? qobject_cast<XianShiController*>(sheet->sheetController()) : nullptr;
    if (!spec || !QTest::qWaitFor([spec] { return spec->addStock().has_value(); }, kWait))
        return false;
    if (shoot && !shots::save(picker->window(), out, "spec-sheet.png", 700))
        return false;
    spec->goshop();
    if (!QTest::qWaitFor([] { return Alert::lastShown() != nullptr; }, kWait))
        return false;
    Alert::lastShown()->clickButton(answer);
    return true;
}

// The picker's second goods, the first to go into the cart, take the long name and spec values;
// the picker loads again to show them.
bool lengthenFirstAdded(shots::DemoApp& demo, SelectViewController* picker) {
    if (picker->dataSource().size() < 2)
        return fail("no second goods in the picker");
    if (!shots::lengthenGoods(demo.server().store(), ns::labelText(picker->dataSource().at(1).product_id)))
        return false;
    picker->HandleData();
    return QTest::qWaitFor([picker] {
        return !picker->pager().isLoading() && picker->dataSource().size() > 1 &&
               ns::labelText(picker->dataSource().at(1).name) == shots::kLongGoodsName;
    }, kWait) || fail("the picker did not show the long name");
}

// The placed order, on the placed-order screen, paid from the balance, purchased, shipped and
// received through its detail; then a refund asked for its first line and the return list.
bool walkAfterSales(shots::DemoApp& demo, AppDelegate& app, NavigationController* nav, const QString& out) {
    Window* window = app.window();
    auto* pay = qobject_cast<XiaDanScuessController*>(nav->topViewController());
    if (!pay || !QTest::qWaitFor([pay] { return pay->scrollview()->isVisible() && !pay->yue_label->text().isEmpty(); }, kWait))
        return fail("the placed order's payment did not load");
    pay->yePay();
    if (!QTest::qWaitFor([] { return Alert::lastShown() && Alert::lastShown()->tag() == 111; }, kWait))
        return fail("no pay-password question");
    Alert::lastShown()->setTextFieldText(demo.server().sellerPayPassword());
    Alert::lastShown()->clickButton(1);
    if (!QTest::qWaitFor([pay] { return pay->zhiFuView()->isVisible(); }, 15000))
        return fail("the payment from the balance did not go through");
    bool ok = shots::save(window, out, "walk-paid.png", 600);

    const QString sn = demo.server().store().scalar(QStringLiteral(
        "SELECT o.order_sn FROM orders o JOIN merchants m ON m.id = o.merchant_id JOIN users u ON u.id = m.user_id"
        " WHERE u.login_name = ? ORDER BY o.id DESC LIMIT 1"), {demo.server().sellerLogin()}).toString();
    auto* detail = qobject_cast<DingdanDetailViewController*>(
        Storyboard::storyboardWithName(QStringLiteral("Main"))
            ->instantiateViewControllerWithIdentifier(QLatin1String(PurchaseOrderScenes::kDetail), {{"order_id", sn}}));
    if (!detail)
        return fail("no order detail");
    nav->pushViewController(detail, false);
    const auto inState = [detail](const char* state) {
        return QTest::qWaitFor([detail, state] { return ns::labelText(detail->detail().order_type) == QString::fromUtf8(state); },
                               kWait);
    };
    if (!inState("待采购"))
        return fail("the paid order is not to purchase");
    detail->rightClicked(); // purchased
    if (!inState("待发货"))
        return fail("the order was not purchased");
    detail->rightClicked(); // to shipping
    auto* ship = qobject_cast<FaHuoTableViewController*>(nav->topViewController());
    if (!ship || !QTest::qWaitFor([ship] { return !ns::labelText(ship->company().exchange_reason_id).isEmpty(); }, kWait))
        return fail("no shipping with its express companies");
    auto* number = static_cast<FaHuoTwoTableViewCell*>(ship->tableView()->cellForRow({1, 1}));
    number->textField->setFocus();
    number->textField->setText(QStringLiteral("SF7788990011"));
    ship->tijiao();
    if (!QTest::qWaitFor([nav, detail] { return nav->topViewController() == detail; }, kWait))
        return fail("the shipping did not come back");
    detail->refresh();
    if (!inState("已发货"))
        return fail("the order was not shipped");
    detail->rightClicked(); // received
    if (!QTest::qWaitFor([] { return Alert::lastShown() && Alert::lastShown()->title() == QStringLiteral("确认收货"); }, kWait))
        return fail("no receipt question");
    Alert::lastShown()->clickButton(1);
    if (!inState("交易成功"))
        return fail("the order was not received");
    detail->productView()->zhankai();
    QPushButton* afterSales = detail->productView()->afterSalesButton(0);
    if (!afterSales || afterSales->isHidden())
        return fail("the received order's line offers no after-sales");
    ok &= shots::save(window, out, "walk-received.png", 1500);

    afterSales->click();
    auto* request = qobject_cast<TuiHuoViewController*>(nav->topViewController());
    if (!request || !QTest::qWaitFor([request] { return request->returncauseid() != QLatin1String("0"); }, kWait))
        return fail("no return request with its reasons");
    request->beizhu()->setPlainText(QStringLiteral("包装破损，申请退款"));
    ok &= shots::save(window, out, "walk-refund-request.png", 400);
    request->tijiao();
    if (!QTest::qWaitFor([nav, detail] { return nav->topViewController() == detail; }, kWait))
        return fail("the refund was not asked for");

    auto* my = demo.showTab(4);
    auto* list = my ? qobject_cast<ReturnListViewController*>(my->rootViewController()->performSegue("returnlist")) : nullptr;
    if (!list || !QTest::qWaitFor([list] { return !list->pager().isLoading() && !list->dataSource().isEmpty(); }, kWait))
        return fail("no return list");
    if (ns::labelText(list->dataSource().first().order_sn) != sn)
        ok = fail("the return list does not show the refund first");
    ok &= shots::save(window, out, "walk-return-list.png", 800);
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    shots::DemoApp demo("ordering-shots", argc, argv);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-5"),
                             .config = {{AppConfig::kAreaDbPath, QStringLiteral(MERIVO_AREA_DB)}}}))
        return rc;
    const QString& out = demo.outDir();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(AppDelegate::kCartTab);
    auto* order = nav ? qobject_cast<KuaiSuXiaDanController*>(nav->rootViewController()) : nullptr;
    if (!order) {
        fail("no quick order on the cart's tab");
        return 1;
    }
    bool ok = shots::save(window, out, "quick-empty.png", 500);

    order->headview()->addButton()->click();
    auto* picker = qobject_cast<SelectViewController*>(nav->topViewController());
    if (!picker || !QTest::qWaitFor([picker] { return !picker->pager().isLoading() && !picker->dataSource().isEmpty(); }, kWait)) {
        fail("no goods picker");
        return 1;
    }
    ok &= lengthenFirstAdded(demo, picker);
    ok &= shots::save(window, out, "picker.png", 800);
    // One click in the search field, then keys, as a person types.
    {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        QLineEdit* field = picker->searchBar()->findChild<QLineEdit*>();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        // Chinese arrives from the input method as a committed string.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("面膜"));
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : field, &typed);
        ok &= shots::save(window, out, "picker-search.png", 1200);
        // Ended as a person ends it, and laid out again before the next shot grabs the screen.
        picker->searchBar()->pressCancel();
        QTest::qWait(300);
    }
    // Five goods (the first row's spec rows start without stock in the samples).
    for (int row = 1; row <= 5; ++row) {
        if (!addThroughSheet(picker, row, row == 5 ? 0 : 1, out, row == 1)) {
            fail("a goods item did not go into the cart");
            return 1;
        }
    }
    if (!QTest::qWaitFor([nav, order] { return nav->topViewController() == order && order->delivery().hasType(); }, kWait)) {
        fail("the quick order did not come back with its delivery types");
        return 1;
    }
    // The pastes sellers make most: name, number and address on three lines, and the address
    // first; scrolled so the paste and all six fields it fills show.
    const int pasteTop = order->inComeText()->mapTo(order->scrollview()->widget(), QPoint(0, 0)).y();
    for (const auto& [text, name] : {std::pair{"张三\n13812345678\n广东省深圳市南山区科技园1号", "paste-lines.png"},
                                     std::pair{"广东省深圳市南山区科技园1号，张三，13812345678", "paste-address-first.png"}}) {
        order->inComeText()->setText(QString::fromUtf8(text));
        order->zhinengfenxi();
        order->scrollview()->verticalScrollBar()->setValue(pasteTop - 10);
        ok &= shots::save(window, out, name, 1800);
    }
    order->scrollview()->verticalScrollBar()->setValue(0);
    order->inComeText()->setText(QStringLiteral("王芳 13912345678 浙江省杭州市西湖区文三路 90 号东部软件园"));
    order->zhinengfenxi();
    QTest::qWait(200);
    ok &= shots::save(window, out, "quick-order-form.png", 1800);
    order->kuaidi_label()->setFocus();
    ok &= shots::save(window, out, "quick-order.png", 600);
    order->endEditing();

    // The order for a customer, reached from the customers' side.
    QJsonObject members;
    bool answered = false;
    NetApi::defaultNetApi().getData({{"c", "memberinfo"},
                                     {"agent_member_id", UserDefaults::standardUserDefaults().stringForKey("user_sid")}},
                                    [&](bool, const QJsonObject& reply) {
                                        members = reply;
                                        answered = true;
                                    });
    ok &= shots::waitFor([&] { return answered; }, "the customer list", kWait);
    const QList<ContactsPtr> customers = Contacts::setData(members);
    if (customers.isEmpty()) {
        fail("no customer");
        return 1;
    }
    auto* people = demo.showTab(3);
    auto* forHim = qobject_cast<ForHimXiaDanController*>(
        Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier(
            "forHim", {{"kehu", QVariant::fromValue(customers.first())}}));
    if (!people || !forHim) {
        fail("no order for a customer");
        return 1;
    }
    forHim->setHidesBottomBarWhenPushed(true);
    people->pushViewController(forHim, false);
    ok &= shots::waitFor([forHim] { return forHim->delivery().hasType(); }, "the customer order's delivery types", kWait);
    ok &= shots::save(window, out, "for-customer.png", 800);
    people->popViewController(false);

    app.tabBar()->setSelectedIndex(AppDelegate::kCartTab);
    ok &= shots::waitFor([order] { return order->delivery().hasType(); }, "the quick order's delivery types", kWait);
    order->kuaisuxiadan();
    if (!QTest::qWaitFor([nav, order] { return nav->topViewController() != order; }, kWait)) {
        fail("the order was not placed");
        return 1;
    }
    ok &= shots::save(window, out, "placed.png", 800);
    ok &= walkAfterSales(demo, app, nav, out);
    return ok ? 0 : 1;
}
