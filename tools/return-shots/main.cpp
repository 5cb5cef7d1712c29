// return-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app and saves returns-mine.png, returns-mine-end.png, returns-customers.png,
// return-detail.png, return-request.png, return-request-reasons.png, return-request-amount.png,
// exchange-apply.png, exchange-picker-not-a-picture.png, exchange-waiting.png,
// exchange-waiting-pictures.png, exchange-record.png, exchange-handled.png, ship-order.png,
// ship-return.png and tracking.png of the running app's window, each screen reached the way the
// seller reaches it (the two records opened by their id alone).
#include "DemoApp.h"
#include "PickerChoice.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "demo-backend/DemoServer.h"
#include "orders/DingDanView.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/FaHuoTableViewController.h"
#include "orders/KuaiDiTableViewController.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/RejectedViewController.h"
#include "orders/ReturnListViewController.h"
#include "orders/TuiHuoViewController.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"

#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Index of the My tab in the app's tab bar, as passed to DemoApp::showTab.
constexpr int kMyTab = 4;
// Timeout in milliseconds for every wait in this tool; it goes to QTest::qWaitFor in loaded and to
// shots::waitFor elsewhere.
constexpr int kWait = 10000;

// Prints the reason and always returns false, so a caller can either return 1 after it or write ok
// = fail(...) to mark the run failed and carry on with the next screens.
bool fail(const char* what) {
    std::fprintf(stderr, "return-shots: %s\n", what);
    return false;
}

// A photo-like picture for the evidence row.
QImage photo(const QColor& a, const QColor& b) {
    // A 900 by 900 picture filled with a diagonal gradient from a to b, with a half-transparent
    // white disc of radius 220 at its centre, so each pair of colours gives a distinct evidence
    // picture.
    QImage image(900, 900, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 900, 900);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 255, 255, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(450, 450), 220, 220);
    return image;
}

// Instantiates a scene of the Main storyboard with the given values and pushes it only when it
// casts to T; a missing scene or one of another class gives nullptr and leaves the stack as it
// was.
template <class T>
T* pushScene(NavigationController* nav, const QString& scene, const QVariantMap& values) {
    auto* vc = qobject_cast<T*>(
        Storyboard::storyboardWithName(QStringLiteral("Main"))->instantiateViewControllerWithIdentifier(scene, values));
    if (vc)
        nav->pushViewController(vc, false);
    return vc;
}

// Opens an order's detail by its order_sn and waits until the detail's own order_sn is defined,
// which marks the back-end's answer as arrived; on timeout it returns nullptr, the same as when
// the scene is missing.
DingdanDetailViewController* openDetail(NavigationController* nav, const QString& sn) {
    auto* d = pushScene<DingdanDetailViewController>(nav, QLatin1String(PurchaseOrderScenes::kDetail), {{"order_id", sn}});
    if (d && !shots::waitFor([d] { return !d->detail().order_sn.isUndefined(); }, "the order detail", kWait))
        return nullptr;
    return d;
}

} // namespace

int main(int argc, char* argv[]) {
    // Pictures of the records (evidence, goods) come from the demo back-end's attachments.
    shots::DemoApp demo("return-shots", argc, argv);
    // start returns 2 when no output folder is given and 1 when the back-end or the sign-in fails,
    // and that code becomes the exit status.
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-5"), .attachments = true}))
        return rc;
    const QString& out = demo.outDir();
    DemoServer& server = demo.server();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    // showTab gives nullptr before launch or when the selected tab is not a navigation controller,
    // which ends the run with 1.
    auto* nav = demo.showTab(kMyTab);
    if (!nav)
        { fail("no My tab"); return 1; }
    QTest::qWait(400);
    ViewController* my = nav->rootViewController();

    // The return list from "退款/售后", both modes, and a return's detail.
    auto* list = qobject_cast<ReturnListViewController*>(my->performSegue("returnlist"));
    if (!list)
        { fail("no return list"); return 1; }
    // Waits until the list's pager has finished its request; it is called after opening and after
    // each segment switch, before rows are read or saved.
    const auto loaded = [list] { return QTest::qWaitFor([list] { return !list->pager().isLoading(); }, kWait); };
    loaded();
    bool ok = shots::save(window, out, "returns-mine.png", 600);
    // Scrolled to its end, the list stops at its last row.
    list->tableView()->setContentOffset(list->tableView()->maximumOffset());
    ok &= shots::save(window, out, "returns-mine-end.png", 400);
    // Back to the top, so the customers' mode and the row tap below start from the first row.
    list->tableView()->setContentOffset(list->tableView()->minimumOffset());
    list->seg()->selectSegment(1);
    loaded();
    ok &= shots::save(window, out, "returns-customers.png", 600);
    // return-detail.png shows whatever the tap on row 0 of section 0 of the customers' mode
    // pushes.
    list->didSelectRow(list->tableView(), {0, 0});
    ok &= shots::save(window, out, "return-detail.png", 400);
    // Pops to the list rather than the root, so the same list can switch back to segment 0 and be
    // searched below.
    nav->popToViewController(list, false);
    list->seg()->selectSegment(0);
    loaded();
    // "确认退货" of an agreed request: shipping in return mode.
    for (int i = 0; i < list->dataSource().size(); ++i) {
        if (ns::intValue(list->dataSource().at(i).return_status) != 5)
            continue;
        // Presses the row's button 2; the screen is saved only when the top controller then is a
        // FaHuoTableViewController.
        list->rowButton(2, i);
        if (auto* ship = qobject_cast<FaHuoTableViewController*>(nav->topViewController())) {
            // A non-empty label for company().exchange_reason_id is taken as the express companies
            // having loaded.
            ok &= shots::waitFor([ship] { return !ns::labelText(ship->company().exchange_reason_id).isEmpty(); },
                                 "the return's express companies", kWait);
            ok &= shots::save(window, out, "ship-return.png", 400);
        }
        break;
    }
    nav->popToRootViewController(false);

    // An order with a line that may still be returned: the return request and the exchange.
    const auto line = server.store().row(QStringLiteral(
        "SELECT o.order_sn, p.id FROM order_products p JOIN orders o ON o.id = p.order_id JOIN merchants m"
        " ON m.id = o.merchant_id JOIN users u ON u.id = m.user_id WHERE u.login_name = ? AND p.can_type = '1'"
        " AND p.is_return = '' ORDER BY o.id DESC LIMIT 1"), {server.sellerLogin()});
    if (!line)
        { fail("no returnable line"); return 1; }
    const QString sn = line->value("order_sn").toString();
    auto* detail = openDetail(nav, sn);
    int index = -1;
    // Takes the index of the detail row whose order_product_id label equals the queried line id; a
    // later equal row overrides an earlier one, and a null detail leaves -1.
    for (int i = 0; detail && i < detail->dataSource().size(); ++i)
        if (ns::labelText(detail->dataSource().at(i).order_product_id) == line->value("id").toString())
            index = i;
    if (index < 0)
        { fail("the order detail lacks the line"); return 1; }
    // Reached only with index >= 0, which needs a non-null detail, so detail is not checked again
    // here.
    detail->productView()->zhankai();
    detail->productView()->afterSalesButton(index)->click();
    if (auto* request = qobject_cast<TuiHuoViewController*>(nav->topViewController())) {
        // The wait holds until returncauseid leaves "0", which is taken as the return reasons
        // having arrived.
        ok &= shots::waitFor([request] { return request->returncauseid() != QLatin1String("0"); }, "the return reasons", kWait);
        request->addPictures();
        // Two pictures are handed to the last shown asset picker; an alert raised after that is
        // answered with its first button.
        if (AssetPickerController* picker = AssetPickerController::lastShown())
            picker->pickImages({photo(QColor(255, 170, 120), QColor(200, 60, 90)),
                                photo(QColor(120, 190, 255), QColor(40, 90, 170))});
        if (Alert* ask = Alert::lastShown())
            ask->clickButton(0);
        request->beizhu()->setPlainText(QStringLiteral("外盒压坏，瓶身有划痕"));
        ok &= shots::save(window, out, "return-request.png", 600);
        // Under Xvfb the window may not hold the keyboard focus, so the picker is docked
        // directly when focusing the field does not bring it up.
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        request->returnCause()->setFocus();
        if (!QTest::qWaitFor([] { return InputViewHost::instance().shownInputView() != nullptr; }, 500))
            InputViewHost::instance().showFor(request->returnCause());
        // Saved only when the host is editing the reason field and its input view is visible;
        // otherwise the run is marked failed and goes on.
        if (InputViewHost::instance().editingField() == request->returnCause() &&
            InputViewHost::instance().shownInputView()->isVisible())
            ok &= shots::save(window, out, "return-request-reasons.png", 400);
        else
            ok = fail("the reason picker did not show");
        // The picker is hidden and focus dropped so the submit below runs with no input view up.
        InputViewHost::instance().hide();
        request->returnCause()->clearFocus();
        // A refund of 0 goes as typed; the back-end's answer is shown as any refusal.
        const QString refund = request->returnPrice()->text();
        request->returnPrice()->setText(QStringLiteral("0"));
        request->tijiao();
        // Only an error HUD counts as the back-end's answer; Hud::reset afterwards clears it
        // before the screen is left.
        ok &= shots::waitFor([] { return Hud::isVisible() && Hud::kind() == Hud::Kind::Error; },
                             "the answer to a refund of 0", kWait);
        ok &= shots::save(window, out, "return-request-amount.png", 300);
        Hud::reset();
        request->returnPrice()->setText(refund);
    } else {
        ok = fail("no return request");
    }
    // Back to the same detail, where the same line index picks the exchange button.
    nav->popToViewController(detail, false);
    detail->productView()->exchangeButton(index)->click();
    if (auto* exchange = qobject_cast<RejectedViewController*>(nav->topViewController())) {
        ok &= shots::waitFor([exchange] { return !exchange->because->text().isEmpty(); }, "the exchange reasons", kWait);
        exchange->remark->setPlainText(QStringLiteral("瓶口漏液，想换一瓶新的"));
        // The evidence picture goes straight into imageArray, with no picker, and createImageS()
        // is called after it.
        exchange->imageArray().append(photo(QColor(180, 230, 170), QColor(60, 140, 90)));
        exchange->createImageS();
        ok &= shots::save(window, out, "exchange-apply.png", 600);
        // The one-picture picker after a file that is not a picture: its error, and the album
        // still up for another choice.
        exchange->addPicture();
        if (ActionSheet* sources = ActionSheet::lastShown())
            sources->clickButton(1); // "从相册中选取"
        if (ImagePickerController* picker = ImagePickerController::lastShown()) {
            // The temporary folder lives until the closing brace, so it outlasts the picker's
            // cancel.
            QTemporaryDir files;
            // Saved only when the helper managed to choose the non-picture file; when it did not,
            // ok is left unchanged.
            if (shots::chooseFileNotAPicture(picker, files.path()))
                ok &= shots::save(window, out, "exchange-picker-not-a-picture.png", 400);
            picker->cancel();
            QTest::qWait(400);
        } else {
            ok = fail("no picture picker");
        }
        // Submits the exchange; the record counts as shown once returnArray holds at least one
        // entry.
        exchange->clickButton();
        ok &= shots::waitFor([exchange] { return !exchange->returnArray().isEmpty(); }, "the exchange record", kWait);
        ok &= shots::save(window, out, "exchange-waiting.png", 600);
        // Scrolled down to the evidence pictures, as the server sends them back.
        if (auto* scroll = exchange->findChild<QScrollArea*>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        ok &= shots::save(window, out, "exchange-waiting-pictures.png", 600);
    } else {
        ok = fail("no exchange screen");
    }
    nav->popToRootViewController(false);
    // The waiting request just made, opened by its id alone.
    const QString waiting = server.store()
                                .scalar(QStringLiteral("SELECT MAX(id) FROM exchanges WHERE return_status = '申请'"))
                                .toString();
    // Only type "0" and the exchange id are passed, so the screen has nothing from the earlier
    // navigation.
    if (auto* record = pushScene<RejectedViewController>(nav, QStringLiteral("rejected"),
                                                         {{"type", "0"}, {"exchange_id", waiting}})) {
        ok &= shots::waitFor([record] { return !record->returnArray().isEmpty(); }, "the exchange record", kWait);
        ok &= shots::save(window, out, "exchange-record.png", 600);
    }
    nav->popToRootViewController(false);
    // The handled sample.
    const QString handled = server.store()
                                .scalar(QStringLiteral("SELECT MIN(id) FROM exchanges WHERE return_status <> '申请'"))
                                .toString();
    if (auto* done = pushScene<RejectedViewController>(nav, QStringLiteral("rejected"),
                                                       {{"type", "0"}, {"exchange_id", handled}})) {
        // The screen is saved only after its step has become Handled.
        ok &= shots::waitFor([done] { return done->step() == RejectedViewController::Step::Handled; }, "the handled step", kWait);
        ok &= shots::save(window, out, "exchange-handled.png", 600);
    }
    nav->popToRootViewController(false);

    // Shipping an own order to ship, and tracking a shipped one.
    const QString toShip = server.store()
                               .scalar(QStringLiteral("SELECT o.order_sn FROM orders o JOIN merchants m ON m.id = o.merchant_id"
                                                      " JOIN users u ON u.id = m.user_id WHERE u.login_name = ?"
                                                      " AND o.state_text = '待发货' AND o.kind = 1 LIMIT 1"),
                                       {server.sellerLogin()})
                               .toString();
    // The shipping screen gets only the order_sn; as in the return mode above, a non-empty company
    // label marks the companies as loaded.
    if (auto* ship = pushScene<FaHuoTableViewController>(nav, QStringLiteral("FaHuo"), {{"order_sn", toShip}})) {
        ok &= shots::waitFor([ship] { return !ns::labelText(ship->company().exchange_reason_id).isEmpty(); },
                             "the order's express companies", kWait);
        ok &= shots::save(window, out, "ship-order.png", 400);
    }
    nav->popToRootViewController(false);
    const QString shipped = server.store()
                                .scalar(QStringLiteral("SELECT o.order_sn FROM orders o JOIN merchants m ON m.id = o.merchant_id"
                                                       " JOIN users u ON u.id = m.user_id WHERE u.login_name = ?"
                                                       " AND o.state_text = '已发货' LIMIT 1"),
                                        {server.sellerLogin()})
                                .toString();
    // A null detail skips tracking.png without marking the run failed; leftClicked() must leave a
    // KuaiDiTableViewController on top for the shot.
    if (auto* d = openDetail(nav, shipped)) {
        d->leftClicked();
        if (auto* track = qobject_cast<KuaiDiTableViewController*>(nav->topViewController())) {
            ok &= shots::waitFor([track] { return !track->dataSource().isEmpty(); }, "the tracking events", kWait);
            ok &= shots::save(window, out, "tracking.png", 400);
        } else {
            ok = fail("no tracking");
        }
    }
    // Exits 0 only when every save and wait above succeeded and no step called fail.
    return ok ? 0 : 1;
}
