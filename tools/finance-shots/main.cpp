// finance-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app and saves home.png, statistics.png, statistics-month.png, kind-picker.png,
// statistics-agents.png, custom-backwards.png, custom-period.png, custom-result.png,
// overview.png, records.png, records-expense.png, details-pending.png and details-rebates.png
// of the running app's window; the money screens money-status.png, card-list.png,
// card-list-alipay.png, bind-form.png, set-password.png, money-status-set.png,
// change-password.png, withdrawal-empty.png, card-pick.png, withdrawal-zero.png,
// withdrawal-amount.png, withdrawal.png, withdrawal-done.png, withdrawal-after.png,
// withdrawal-again.png (the same code sent again after 继续), recharge.png
// and recharge-amount.png; card-list-long.png, an Alipay account of 56 characters held by a
// name of 46; then stops the back-end and saves
// home-offline.png, overview-offline.png, records-offline.png and details-offline.png.
#include "DemoApp.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "account/MyTableViewController.h"
#include "finance/AccountViewController.h"
#include "finance/BindCardViewController.h"
#include "finance/ChongZhiViewController.h"
#include "finance/MycardViewController.h"
#include "finance/ReviseCodeViewController.h"
#include "finance/SettingCodeViewController.h"
#include "finance/SpapplyCashController.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/InputViewHost.h"
#include "demo-backend/DemoServer.h"
#include "finance/CollectionController.h"
#include "finance/CustomFindController.h"
#include "finance/HmoeViewController.h"
#include "finance/MyInComeViewController.h"
#include "finance/SpAccountController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QTest>
#include <cstdio>

namespace {

// The Alipay list with an account whose holder and account are too long for the card: both end
// in "…". The account goes again after the shot, so the withdrawal's shots are as before.
bool shootLongAccount(shots::DemoApp& demo, Window* window, MycardViewController* list, const QString& out) {
    // The account is inserted straight into the store for the demo seller's merchant, found
    // through its login name. All values are bound as parameters. The new row's id is kept so
    // exactly that row can be deleted.
    DemoStore& store = demo.server().store();
    const qint64 id = store.insert(
        QStringLiteral("INSERT INTO payout_accounts (merchant_id, bank_type, bank_id, card_name, card_no, update_time)"
                       " SELECT m.id, 2, 0, ?, ?, '2026-01-01 00:00:00' FROM merchants m"
                       " JOIN users u ON u.id = m.user_id WHERE u.login_name = ?"),
        {QStringLiteral("欧阳诸葛上官司马东方西门南宫令狐长孙慕容宇文皇甫尉迟公孙轩辕端木独孤百里呼延万俟闻人夏侯赫连"),
         QStringLiteral("lisi.very.long.alipay.account.name.for.testing@example.com"), demo.server().sellerLogin()});
    // The list's size before the insert: the wait tells the reload is done when the size grows
    // past it.
    const qsizetype before = list->dataSource().size();
    // changeState(1) makes the list load again. Both waits here poll its data source.
    list->changeState(1);
    bool ok = shots::waitFor([list, before] { return list->dataSource().size() > before; }, "the long account");
    ok &= shots::save(window, out, "card-list-long.png", 500);
    // The row is deleted and the list reloaded until it is back to its first size, so later shots
    // see the list as it was.
    store.change(QStringLiteral("DELETE FROM payout_accounts WHERE id = ?"), {id});
    list->changeState(1);
    ok &= shots::waitFor([list, before] { return list->dataSource().size() == before; }, "the list without it");
    return ok;
}

// The binding form for a new account, which starts on the first bank, with that bank renamed on
// the back-end with a long name: the bank field shows its start and "…". The name goes back
// after the shot.
bool shootLongBank(shots::DemoApp& demo, Window* window, NavigationController* nav, MycardViewController* list,
                   const QString& out) {
    DemoStore& store = demo.server().store();
    // The lowest bank id, which the form starts on. Its old name is kept so it can be put back
    // after the shot.
    const QVariant bank = store.scalar(QStringLiteral("SELECT MIN(id) FROM banks"));
    const QVariant name = store.scalar(QStringLiteral("SELECT bank_name FROM banks WHERE id = ?"), {bank});
    store.change(QStringLiteral("UPDATE banks SET bank_name = ? WHERE id = ?"),
                 {QStringLiteral("Industrial and Commercial Bank of China Shenzhen Futian Branch"), bank});
    list->addButton()->click();
    bool ok = false;
    if (auto* bind = qobject_cast<BindCardViewController*>(nav->topViewController())) {
        // Waits until the form has its bank picker and the bank field is filled from the back-end.
        ok = shots::waitFor([bind] { return bind->bankPicker() && !bind->card_from()->text().isEmpty(); },
                            "the long bank");
        // A holder's name is typed, so the shot shows a filled field beside the long bank.
        bind->card_host()->setText(QStringLiteral("王小明"));
    }
    // The shot is taken even if the form did not open; ok then stays false.
    ok &= shots::save(window, out, "bind-form-long.png", 300);
    // Back to the list first, then the bank's name is put back, so later screens and runs read it
    // unchanged.
    nav->popToViewController(list, false);
    store.change(QStringLiteral("UPDATE banks SET bank_name = ? WHERE id = ?"), {name, bank});
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set by the server's smsSent signal to each code it sends, and typed back into the code
    // fields. It is cleared before a new code is awaited, so an old one is not taken.
    QString lastCode; // what the demo "texts"
    shots::DemoApp demo("finance-shots", argc, argv, shots::DemoApp::OwnHome);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-1"),
                             .config = {{AppConfig::kInstalledApps, "wechat,alipay"}}}))
        return rc;
    const QString& out = demo.outDir();
    // The lambda holds lastCode by reference; main's local lives as long as the connection can
    // fire.
    QObject::connect(&demo.server(), &DemoServer::smsSent,
                     [&lastCode](const QString&, const QString&, const QString& code) { lastCode = code; });

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(0);
    auto* homeTab = nav ? qobject_cast<HmoeViewController*>(nav->rootViewController()) : nullptr;
    if (!homeTab) {
        std::fprintf(stderr, "finance-shots: the home tab is not the dashboard\n");
        return 1;
    }
    // Each result is folded into ok, so a failed save does not stop the run; only the exit code
    // shows it.
    bool ok = shots::save(window, out, "home.png", 800);

    // BtnAction(103) is expected to push the statistics screen; the cast checks that it did.
    homeTab->BtnAction(103);
    auto* stats = qobject_cast<CollectionController*>(nav->topViewController());
    if (!stats) {
        std::fprintf(stderr, "finance-shots: no statistics screen\n");
        return 1;
    }
    ok &= shots::save(window, out, "statistics.png", 800);
    stats->segment()->selectSegment(2);
    ok &= shots::save(window, out, "statistics-month.png", 800);
    // The kind picker is presented modally. Its row is therefore tapped through the presented
    // navigation controller, not through nav.
    stats->clickTitle();
    ok &= shots::save(window, out, "kind-picker.png", 500);
    if (auto* pickerNav = qobject_cast<NavigationController*>(stats->presentedViewController()))
        if (auto* picker = qobject_cast<TableViewController*>(pickerNav->topViewController()))
            picker->tableView()->tapRow({0, 1});
    ok &= shots::save(window, out, "statistics-agents.png", 800);

    stats->custom();
    auto* custom = qobject_cast<CustomFindController*>(nav->topViewController());
    if (!custom) {
        std::fprintf(stderr, "finance-shots: no custom-period screen\n");
        return 1;
    }
    // "Today" is the stop picker's first date, so all dates follow the app's clock.
    const QDate today = custom->stopPicker()->date();
    // The start is set 40 days back and the stop 41, one day before the start. It is sent as
    // chosen.
    custom->startPicker()->userSelectDate(today.addDays(-40));
    custom->stopPicker()->userSelectDate(today.addDays(-41));
    custom->bar1()->trigger(); // ends before it starts: sent as chosen, answered by the back-end
    ok &= shots::save(window, out, "custom-backwards.png", 800);
    // custom() runs again, and the stop is set to today, giving a period from 40 days back to
    // today.
    custom->custom();
    custom->stopPicker()->userSelectDate(today);
    ok &= shots::save(window, out, "custom-period.png", 1800);
    custom->bar1()->trigger();
    ok &= shots::save(window, out, "custom-result.png", 800);
    nav->popToRootViewController(false);

    homeTab->incomeTapped();
    auto* income = qobject_cast<MyInComeViewController*>(nav->topViewController());
    if (!income) {
        std::fprintf(stderr, "finance-shots: no account overview\n");
        return 1;
    }
    ok &= shots::save(window, out, "overview.png", 1500);
    // Row (0,0) is expected to open the records; the cast below checks it.
    income->tableView()->tapRow({0, 0});
    ok &= shots::save(window, out, "records.png", 800);
    if (auto* records = qobject_cast<SpAccountController*>(nav->topViewController())) {
        records->segment()->selectSegment(2);
        ok &= shots::save(window, out, "records-expense.png", 800);
    }
    // Each detail is popped after its shot, so the next tap lands on the overview again.
    nav->popViewController(false);
    income->tableView()->tapRow({1, 0});
    ok &= shots::save(window, out, "details-pending.png", 800);
    nav->popViewController(false);
    income->tableView()->tapRow({1, 1});
    ok &= shots::save(window, out, "details-rebates.png", 800);
    nav->popToRootViewController(false);

    // The money screens: from the My page's "银行卡/支付密码".
    auto* myNav = demo.showTab(4);
    auto* my = myNav ? qobject_cast<MyTableViewController*>(myNav->rootViewController()) : nullptr;
    if (!my) {
        std::fprintf(stderr, "finance-shots: no My page\n");
        return 1;
    }
    my->tableView()->tapRow({2, 1});
    auto* status = qobject_cast<AccountViewController*>(myNav->topViewController());
    if (!status) {
        std::fprintf(stderr, "finance-shots: no card and pay-password status\n");
        return 1;
    }
    ok &= shots::save(window, out, "money-status.png", 800);
    // bindCardAction should push the card list. Both long-text shots run from it, and each leaves
    // the list on top and the store as before.
    status->bindCardAction();
    if (auto* list = qobject_cast<MycardViewController*>(myNav->topViewController())) {
        ok &= shots::save(window, out, "card-list.png", 800);
        list->segment()->selectSegment(1);
        ok &= shots::save(window, out, "card-list-alipay.png", 800);
        ok &= shootLongAccount(demo, window, list, out);
        list->addButton()->click();
        if (auto* bind = qobject_cast<BindCardViewController*>(myNav->topViewController())) {
            QTest::qWait(800);
            bind->card_host()->setText(QStringLiteral("王小明"));
            bind->card_from()->setFocus();
            InputViewHost::instance().showFor(bind->card_from()); // the window may not hold the focus
            ok &= shots::save(window, out, "bind-form.png", 500);
            InputViewHost::instance().hide();
        }
        // Back to the list, which shootLongBank expects on top before it opens its own form.
        myNav->popToViewController(list, false);
        ok &= shootLongBank(demo, window, myNav, list, out);
    }
    myNav->popToViewController(status, false);
    // With no pay password set, this opens the set form; after it is set, the same call opens the
    // change form. That is why the cast at each call decides the block.
    status->tixiaCodeAction();
    if (auto* set = qobject_cast<SettingCodeViewController*>(myNav->topViewController())) {
        // Asks the back-end for a text code; the wait then takes it from lastCode.
        set->check_button()->click();
        ok &= shots::waitFor([&] { return !lastCode.isEmpty(); }, "the pay password's text code", 5000);
        set->check_f()->setText(lastCode);
        set->theNew_pass()->setText(QStringLiteral("pay-123456"));
        set->queren_pass()->setText(QStringLiteral("pay-123456"));
        ok &= shots::save(window, out, "set-password.png", 1500);
        // Submitting should return to the status screen once the back-end accepts it; the wait
        // checks that.
        set->submit();
        ok &= shots::waitFor([&] { return myNav->topViewController() == status; }, "the pay password's return", 5000);
    }
    ok &= shots::save(window, out, "money-status-set.png", 1500);
    status->tixiaCodeAction();
    if (auto* change = qobject_cast<ReviseCodeViewController*>(myNav->topViewController())) {
        change->theOld_passWord()->setText(QStringLiteral("pay-123456"));
        change->theNew_passWord()->setText(QStringLiteral("pay-654321"));
        // The form is only filled in and shot, never submitted, so the pay password stays
        // pay-123456.
        ok &= shots::save(window, out, "change-password.png", 500);
    }
    myNav->popToRootViewController(false);

    app.tabBar()->setSelectedIndex(0);
    homeTab->incomeTapped();
    if (auto* overview = qobject_cast<MyInComeViewController*>(nav->topViewController())) {
        QTest::qWait(800);
        // Row (0,2) is expected to open the withdrawal form; the cast below checks it.
        overview->tableView()->tapRow({0, 2});
        if (auto* cash = qobject_cast<SpapplyCashController*>(nav->topViewController())) {
            cash->doneToDo(); // nothing typed, no account: a text code is asked for first
            ok &= shots::save(window, out, "withdrawal-empty.png", 300);
            Hud::reset(); // its message would still fade over the next shot
            cash->chooseAccount();
            if (auto* pick = qobject_cast<MycardViewController*>(nav->topViewController())) {
                QTest::qWait(800);
                // Tapping the first account shows an alert, which goes into the shot. Button 1 is
                // then clicked on it.
                pick->tableView()->tapRow({0, 0});
                ok &= shots::save(window, out, "card-pick.png", 300);
                if (Alert* alert = Alert::lastShown())
                    alert->clickButton(1);
            }
            cash->passWord()->setText(demo.server().sellerPayPassword());
            // Cleared so the wait below only passes on a newly sent code.
            lastCode.clear();
            cash->check_B()->click();
            ok &= shots::waitFor([&] { return !lastCode.isEmpty(); }, "the withdrawal's text code", 5000);
            // This also waits for the reply's message, so the code request has finished before the
            // fields are filled.
            ok &= shots::waitFor([] { return Hud::isVisible() && Hud::text() == QStringLiteral("验证码已成功发送"); },
                                 "the code's reply", 5000);
            cash->checkF()->setText(lastCode);
            // Unlike "12abc" below, this shot follows right away, with no wait for a reply.
            cash->moneyField()->setText(QStringLiteral("abc"));
            cash->doneToDo();
            ok &= shots::save(window, out, "withdrawal-zero.png", 300);
            cash->moneyField()->setText(QStringLiteral("12abc")); // sent as typed: the back-end answers
            cash->doneToDo();
            // Waits until the working HUD is gone or has turned into the answer.
            ok &= shots::waitFor([&] { return !Hud::isVisible() || Hud::kind() != Hud::Kind::Working; },
                                 "the answer to 12abc", 5000);
            ok &= shots::save(window, out, "withdrawal-amount.png", 300);
            cash->moneyField()->setText(QStringLiteral("100"));
            ok &= shots::save(window, out, "withdrawal.png", 3500);
            // The alert shown before is kept, so only a new alert counts as the withdrawal's
            // success.
            Alert* before = Alert::lastShown();
            cash->doneToDo();
            ok &= shots::waitFor([&] { return Alert::lastShown() && Alert::lastShown() != before; },
                                 "the withdrawal's success", 5000);
            ok &= shots::save(window, out, "withdrawal-done.png", 500);
            if (Alert* alert = Alert::lastShown())
                alert->clickButton(0); // 继续: every field stays filled
            ok &= shots::save(window, out, "withdrawal-after.png", 500);
            cash->doneToDo(); // again with the same code: the back-end answers
            ok &= shots::waitFor([&] { return Hud::isVisible() && Hud::kind() == Hud::Kind::Error; },
                                 "the answer to the spent code", 5000);
            ok &= shots::save(window, out, "withdrawal-again.png", 300);
            Hud::reset();
        }
        nav->popToViewController(overview, false);
        // Row (0,1) is expected to open the recharge form.
        overview->tableView()->tapRow({0, 1});
        if (auto* recharge = qobject_cast<ChongZhiViewController*>(nav->topViewController())) {
            recharge->money()->setText(QStringLiteral("50"));
            ok &= shots::save(window, out, "recharge.png", 500);
            recharge->money()->setText(QStringLiteral("0.001")); // a payment of nothing
            recharge->weixinZhiFu();
            ok &= shots::save(window, out, "recharge-amount.png", 300);
        }
    }
    nav->popToRootViewController(false);

    // The same screens with the back-end gone.
    demo.stopServer();
    ok &= shots::save(window, out, "home-offline.png", 1500);
    // The overview is pushed from the home root with no reply to fill it.
    homeTab->incomeTapped();
    ok &= shots::save(window, out, "overview-offline.png", 1500);
    if (auto* overview = qobject_cast<MyInComeViewController*>(nav->topViewController())) {
        overview->tableView()->tapRow({0, 0});
        ok &= shots::save(window, out, "records-offline.png", 1500);
        nav->popViewController(false);
        // The same overview rows are used as online, so the offline shots pair with the earlier
        // ones.
        overview->tableView()->tapRow({1, 1});
        ok &= shots::save(window, out, "details-offline.png", 1500);
    }
    // Exits 1 if any shot or wait failed.
    return ok ? 0 : 1;
}
