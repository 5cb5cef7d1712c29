// figures-shots OUTDIR: walks the running app against an in-process demo back-end where its
// figures meet: home.png beside goods.png (goods on sale on the home tab and "在售" on the goods
// tab); home-recharged.png and overview-recharged.png after a recharge (累计收益 as before, the
// balance up); cards.png (bank cards as the demo sends them); partner.png and
// partner-sales.png (a micro-merchant's "销售量" opens its statistics); customer-added.png,
// picker.png and quick-order.png (a customer added in the customer list picked for a quick
// order). Each figure it compares is printed on stdout.
#include "DemoApp.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "customers/AddKehuController.h"
#include "customers/AddressFormView.h"
#include "customers/Contacts.h"
#include "customers/ContactsViewController.h"
#include "customers/KeHuTableViewController.h"
#include "customers/NewContactsViewController.h"
#include "customers/SelectKehuViewController.h"
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"
#include "account/MyTableViewController.h"
#include "finance/AccountViewController.h"
#include "finance/CollectionController.h"
#include "finance/MyInComeViewController.h"
#include "finance/HmoeViewController.h"
#include "goods/GoodsManageViewController.h"
#include "orders/KuaiSuXiaDanController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace {
// Tab indices as showTab takes them; the cart tab's index comes from AppDelegate::kCartTab.
constexpr int kHomeTab = 0;
constexpr int kGoodsTab = 2;
constexpr int kRelationsTab = 3;
constexpr int kMyTab = 4;
// Milliseconds each waitFor gives its condition before it reports a failure.
constexpr int kWait = 30000;
// The name typed into the add form and looked for again among the picker's rows; the quick-order
// shots need both to match.
const QString kCustomer = QStringLiteral("欧阳小雨");

// QTest::qWaitFor keeps the event loop running, so replies and timers move on while it polls. On
// timeout this names what did not happen on stderr and returns false. Callers fold that into ok,
// so the run goes on and only its exit code shows the failure.
bool waitFor(const std::function<bool()>& done, const char* what) {
    if (QTest::qWaitFor(done, kWait))
        return true;
    std::fprintf(stderr, "figures-shots: %s did not happen\n", what);
    return false;
}

// One "what: value" line on stdout for each figure the run compares.
void say(const char* what, const QString& value) { std::printf("%s: %s\n", what, qPrintable(value)); }
} // namespace

int main(int argc, char* argv[]) {
    shots::DemoApp demo("figures-shots", argc, argv, shots::DemoApp::OwnHome);
    // The area database is looked for relative to the executable's folder. When it is absent, an
    // empty path goes into the config.
    const QString areaDb = QDir(QCoreApplication::applicationDirPath()).filePath("../../../resources/area.db");
    // A nonzero code from start ends the run with that code.
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-9"),
                             .config = {{AppConfig::kAreaDbPath, QFileInfo::exists(areaDb) ? areaDb : QString()}}}))
        return rc;
    const QString& out = demo.outDir();
    AppDelegate& app = demo.launch();
    Window* window = app.window();

    // Goods on sale: the home tab's figure and the goods tab's "在售".
    auto* homeNav = demo.showTab(kHomeTab);
    auto* home = homeNav ? qobject_cast<HmoeViewController*>(homeNav->rootViewController()) : nullptr;
    // Every later step goes through the home screen, so without it the run stops here.
    if (!home) {
        std::fprintf(stderr, "figures-shots: no home tab\n");
        return 1;
    }
    // Both labels stay empty until the home figures arrive, so the shot waits for both.
    bool ok = waitFor([home] { return !home->zaishouNum()->text().isEmpty() && !home->shouyiLabel()->text().isEmpty(); },
                      "the home figures");
    ok &= shots::save(window, out, "home.png", 800);
    say("home: goods on sale", home->zaishouNum()->text());
    // This value is kept so it can be compared after the recharge.
    const QString incomeBefore = home->shouyiLabel()->text();
    say("home: 累计收益", incomeBefore);
    auto* goodsNav = demo.showTab(kGoodsTab);
    auto* goods = goodsNav ? qobject_cast<GoodsManageViewController*>(goodsNav->rootViewController()) : nullptr;
    if (goods) {
        // The first segment's title only gets its count in parentheses once the counts arrive, so
        // a '(' tells that they loaded.
        ok &= waitFor([goods] { return goods->seg()->titleForSegmentAtIndex(0).contains('('); }, "the goods counts");
        ok &= shots::save(window, out, "goods.png", 800);
        say("goods tab", goods->seg()->titleForSegmentAtIndex(0));
    }

    // A ¥100 recharge, as the payment service's notice books it.
    DemoServer& server = demo.server();
    // The demo seller's merchant id, found through its login name. An invalid result turns into 0
    // through toLongLong.
    const qint64 shop = server.store().scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id ="
                                                             " (SELECT id FROM users WHERE login_name = ?)"),
                                              {server.sellerLogin()}).toLongLong();
    // The recharge is booked straight into the store, not through the app. 10000 is the ¥100 of
    // the comment above, so the amount counts hundredths. The step only counts as passed when the
    // outcome is Booked.
    ok &= bookRecharge(server.store(), shop, QStringLiteral("figures-shots-1"), 10000, QStringLiteral("支付宝充值")) ==
          NoticeOutcome::Booked;
    demo.showTab(kHomeTab);
    // viewWillAppear is called by hand so the home screen loads its figures again. A fixed wait
    // follows: the expected 累计收益 is the old text, so there is no change to wait for.
    home->viewWillAppear(false);
    QTest::qWait(1500);
    ok &= shots::save(window, out, "home-recharged.png", 300);
    say("home after a ¥100 recharge: 累计收益", home->shouyiLabel()->text());
    // A recharge raises the balance, not the income, so the label must read as it did before.
    ok &= home->shouyiLabel()->text() == incomeBefore;
    home->incomeTapped();
    // The cast gives null when no overview was pushed, and the block is skipped.
    if (auto* overview = qobject_cast<MyInComeViewController*>(homeNav->topViewController())) {
        ok &= waitFor([overview] { return !overview->account_money().isEmpty(); }, "the account overview");
        ok &= shots::save(window, out, "overview-recharged.png", 800);
        say("overview after the recharge: all_money", overview->all_money());
        say("overview after the recharge: account_money", overview->account_money());
    }
    // The home stack is left at its root before other tabs are used.
    homeNav->popToRootViewController(false);

    // The bank cards as the demo sends them.
    auto* myNav = demo.showTab(kMyTab);
    if (auto* my = myNav ? qobject_cast<MyTableViewController*>(myNav->rootViewController()) : nullptr) {
        // This tap is expected to push the card and pay-password status screen; the cast below
        // checks that it did.
        my->tableView()->tapRow({2, 1});
        if (auto* status = qobject_cast<AccountViewController*>(myNav->topViewController())) {
            status->bindCardAction();
            ok &= shots::save(window, out, "cards.png", 1200);
        }
        myNav->popToRootViewController(false);
    }

    // The first micro-merchant's detail and its "销售量".
    QJsonObject partners;
    bool answered = false;
    // The micro-merchant list is asked for directly, with the signed-in user's sid from the user
    // defaults. The callback only fills partners and sets answered, which the wait below polls.
    NetApi::defaultNetApi().getData({{"c", "memberinfodist"},
                                     {"agent_member_id", UserDefaults::standardUserDefaults().stringForKey("user_sid")}},
                                    [&](bool, const QJsonObject& reply) {
                                        partners = reply;
                                        answered = true;
                                    });
    ok &= waitFor([&] { return answered; }, "the micro-merchant list");
    // The reply is parsed by the app's own model, and the first entry becomes the detail screen's
    // item.
    const QList<ContactsPtr> list = Contacts::setData(partners);
    auto* people = demo.showTab(kRelationsTab);
    // The detail screen is made from the storyboard with that item and type "1", then pushed onto
    // the relations tab. It is null when the list is empty.
    auto* member = list.isEmpty() ? nullptr
        : qobject_cast<KeHuTableViewController*>(Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier(
              "kehuinfo", {{"kehuItem", QVariant::fromValue(list.first())}, {"type", "1"}}));
    if (people && member) {
        people->pushViewController(member, false);
        ok &= waitFor([member] { return member->hasFetched(); }, "the micro-merchant");
        ok &= shots::save(window, out, "partner.png", 500);
        // This row is expected to push the statistics screen. Its data source fills once the reply
        // comes.
        member->tableView()->tapRow({3, 1});
        auto* stats = qobject_cast<CollectionController*>(people->topViewController());
        // With no statistics screen, && skips the wait and ok becomes false.
        ok &= stats && waitFor([stats] { return !stats->dataSource().isEmpty(); }, "the micro-merchant's statistics");
        ok &= shots::save(window, out, "partner-sales.png", 500);
        if (stats)
            say("micro-merchant's brands today", QString::number(stats->dataSource().size()));
        people->popToRootViewController(false);
    }

    // A customer added in the customer list, then picked for a quick order.
    auto* hub = people ? qobject_cast<NewContactsViewController*>(people->rootViewController()) : nullptr;
    if (hub) {
        hub->chooseType(NewContactsViewController::Customers);
        hub->customerListButton()->trigger();
    }
    if (auto* contacts = people ? qobject_cast<ContactsViewController*>(people->topViewController()) : nullptr) {
        contacts->xuanze(1);
        contacts->addButton()->trigger();
        // The add button shows an action sheet, and its button 1 is clicked. The cast below checks
        // that the add form is now on top.
        if (ActionSheet* sheet = ActionSheet::lastShown())
            sheet->clickButton(1);
        if (auto* form = qobject_cast<AddKehuController*>(people->topViewController())) {
            form->form()->income_text->setPlainText(kCustomer + QStringLiteral(" 13766667777 江苏省苏州市姑苏区平江路 5 号"));
            form->form()->zhinengfenxi();
            ok &= shots::save(window, out, "customer-added.png", 300);
            form->shenqingws();
            // Saving ends in an alert. Its message is printed, and the alert is closed with button
            // 0.
            ok &= waitFor([] { return Alert::lastShown() != nullptr; }, "the saved customer");
            if (Alert* alert = Alert::lastShown()) {
                say("adding the customer", alert->message());
                alert->clickButton(0);
            }
        }
        people->popToRootViewController(false);
    }
    auto* cartNav = demo.showTab(AppDelegate::kCartTab);
    auto* order = cartNav ? qobject_cast<KuaiSuXiaDanController*>(cartNav->rootViewController()) : nullptr;
    if (order) {
        order->addressButton()->click();
        auto* picker = qobject_cast<SelectKehuViewController*>(cartNav->topViewController());
        // Gives the added customer's row in the picker, or -1. It reads the rows again on each
        // call, because loadMore adds rows.
        const auto row = [picker] {
            for (int i = 0; picker && i < picker->dataSouce().size(); ++i)
                if (ns::labelText(picker->dataSouce().at(i).name) == kCustomer)
                    return i;
            return -1;
        };
        // At most 5 pages are tried. Each round waits for loading to end, and loads one more page
        // only while the customer is still missing.
        for (int page = 0; picker && page < 5 && row() < 0; ++page) {
            waitFor([picker] { return !picker->pager().isLoading(); }, "a picker page");
            if (row() < 0)
                picker->loadMore();
        }
        // One last wait, in case the page holding the customer was still arriving.
        ok &= picker && waitFor([&] { return row() >= 0; }, "the added customer in the picker");
        if (picker && row() >= 0) {
            picker->tableView()->setContentOffset(picker->tableView()->maximumOffset());
            ok &= shots::save(window, out, "picker.png", 500);
            // Selecting the row should bring the quick order back to the top, which the wait
            // checks. The consignee printed after shows whose name it took.
            picker->didSelectRow(picker->tableView(), {0, row()});
            ok &= waitFor([&] { return cartNav->topViewController() == order; }, "the quick order");
            ok &= shots::save(window, out, "quick-order.png", 500);
            say("quick order's consignee", order->nameText()->text());
        }
    }
    // Exits 1 if any wait or save failed, even though every step still ran.
    return ok ? 0 : 1;
}
