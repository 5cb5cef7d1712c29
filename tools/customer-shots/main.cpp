// customer-shots OUTDIR: signs the demo seller in against an in-process demo back-end, opens
// the relations tab of the running app and saves partners.png, dropdown.png, suppliers.png,
// customers.png, search.png, ranking.png, partner-detail.png, supplier-detail.png,
// invitation.png and invite-code.png of its window; then the customer screens: list.png (a
// group open), form.png, groups.png, import.png, renamed.png (a group renamed, then 完成),
// member.png, orders-empty.png (that member's orders, none), orders.png, card.png, picker.png
// and picker-search.png (a number typed into the picker's search); groups-long.png, a group
// named with 20 characters, the most a group name may have; member-long-name.png and
// list-long-name.png, a member named with 50 characters, with a long remark and address.
#include "DemoApp.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "demo-backend/DemoServer.h"
#include "customers/AddKehuController.h"
#include "customers/AddWeiShangController.h"
#include "customers/AddressFormView.h"
#include "customers/ContactsViewController.h"
#include "customers/GroupMangerTableViewController.h"
#include "customers/KeHuDetailController.h"
#include "customers/KeHuTableViewController.h"
#include "customers/SelectContatcViewController.h"
#include "customers/SelectKehuViewController.h"
#include "customers/JiaRuViewController.h"
#include "customers/NewContactsViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace {
constexpr int kRelationsTab = 3;

// orders-empty.png: the orders of the member on screen, who has none, with the empty view's
// picture and text; back to the member after.
bool shootEmptyOrders(KeHuTableViewController* member, NavigationController* nav, Window* window,
                      const QString& out) {
    member->tableView()->tapRow({3, 0});
    auto* orders = qobject_cast<KeHuDetailController*>(nav->topViewController());
    if (!orders) {
        std::fprintf(stderr, "customer-shots: no member orders\n");
        return false;
    }
    bool ok = shots::waitFor([orders] { return orders->tianView()->isVisible(); }, "the empty orders");
    ok &= shots::save(window, out, "orders-empty.png", 600);
    nav->popToViewController(member, false);
    return ok;
}

// The first member of the list's first group, renamed on the back-end with 50 characters, a
// long remark and a long street: its detail, then its row in the opened group. The member gets its own name back
// after the shots.
bool shootLongMember(shots::DemoApp& demo, Window* window, NavigationController* nav, ContactsViewController* list,
                     const QString& out) {
    const auto openFirstGroup = [list] {
        bool ok = shots::waitFor([list] { return list->contents().value(0).size() > 1; }, "the customer list");
        list->tableview()->tapRow({0, 1});
        return shots::waitFor([list] { return list->contents().value(1).size() > 1; }, "the group's members") && ok;
    };
    bool ok = openFirstGroup();
    const ContactsPtr member = list->contents().value(1).value(1);
    if (!member) {
        std::fprintf(stderr, "customer-shots: no member in the first group\n");
        return false;
    }
    DemoStore& store = demo.server().store();
    const QString id = Contacts::shown(member->member_id);
    const QJsonObject old =
        store.row(QStringLiteral("SELECT member_name, nick_name, street FROM mem_members WHERE id = ?"), {id})
            .value_or(QJsonObject());
    store.change(QStringLiteral("UPDATE mem_members SET member_name = ?, nick_name = ?, street = ? WHERE id = ?"),
                 {QStringLiteral("欧阳诸葛上官司马东方西门南宫令狐长孙慕容宇文皇甫尉迟公孙轩辕端木独孤百里呼延万俟闻人夏侯赫连张三丰氏"),
                  QStringLiteral("这是一位非常重要的老客户"),
                  QStringLiteral("科技园南区高新南七道深圳湾科技生态园十栋B座二十三楼两千三百零八室靠近电梯口右手边第三间"), id});
    list->tableview()->tapRow({0, 2}); // the detail fetches the member anew
    if (auto* detail = qobject_cast<KeHuTableViewController*>(nav->topViewController()))
        ok &= shots::waitFor([detail] { return detail->hasFetched(); }, "the member");
    ok &= shots::save(window, out, "member-long-name.png", 600);
    nav->popToViewController(list, false); // shown again: the groups load anew
    ok &= openFirstGroup();
    ok &= shots::save(window, out, "list-long-name.png", 600);
    store.change(QStringLiteral("UPDATE mem_members SET member_name = ?, nick_name = ?, street = ? WHERE id = ?"),
                 {old.value("member_name").toVariant(), old.value("nick_name").toVariant(),
                  old.value("street").toVariant(), id});
    return ok;
}

// The invitation with the seller's first supplier and its first level renamed on the back-end
// with long names: both pick fields show their start and "…". The names go back after the shot.
bool shootLongInvitation(shots::DemoApp& demo, Window* window, NavigationController* nav, NewContactsViewController* hub,
                         const QString& out) {
    DemoStore& store = demo.server().store();
    const QVariant supplier = store.scalar(
        QStringLiteral("SELECT MIN(ss.supplier_id) FROM rel_seller_suppliers ss JOIN users u ON u.id = ss.user_id"
                       " WHERE u.login_name = ?"),
        {demo.server().sellerLogin()});
    const QVariant level = store.scalar(
        QStringLiteral("SELECT MIN(agent_level) FROM rel_agent_levels WHERE supplier_id = ?"), {supplier});
    const QVariant supplierName = store.scalar(QStringLiteral("SELECT name FROM rel_suppliers WHERE id = ?"), {supplier});
    const QVariant levelName = store.scalar(
        QStringLiteral("SELECT name FROM rel_agent_levels WHERE supplier_id = ? AND agent_level = ?"), {supplier, level});
    const auto rename = [&](const QVariant& supplierTo, const QVariant& levelTo) {
        store.change(QStringLiteral("UPDATE rel_suppliers SET name = ? WHERE id = ?"), {supplierTo, supplier});
        store.change(QStringLiteral("UPDATE rel_agent_levels SET name = ? WHERE supplier_id = ? AND agent_level = ?"),
                     {levelTo, supplier, level});
    };
    rename(QStringLiteral("Industrial and Commercial Bank of China Shenzhen Futian Branch Supply Chain Co Ltd"),
           QStringLiteral("至尊钻石级别高级合伙人至尊钻石级别高级合伙人"));
    hub->addButton()->trigger();
    bool ok = false;
    if (auto* form = qobject_cast<AddWeiShangController*>(nav->topViewController()))
        ok = shots::waitFor([form] { return !form->levelArray().isEmpty() && !form->isBusy(); },
                            "the invitation's long choices");
    ok &= shots::save(window, out, "invitation-long.png", 400);
    nav->popToRootViewController(false);
    rename(supplierName, levelName);
    return ok;
}
} // namespace

int main(int argc, char* argv[]) {
    shots::DemoApp demo("customer-shots", argc, argv, shots::DemoApp::OwnHome);
    // The area database of the source tree, for the form's pasted-address analysis.
    const QString areaDb = QDir(QCoreApplication::applicationDirPath()).filePath("../../../resources/area.db");
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-2"),
                             .config = {{AppConfig::kAreaDbPath, QFileInfo::exists(areaDb) ? areaDb : QString()}}}))
        return rc;
    const QString& out = demo.outDir();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(kRelationsTab);
    auto* hub = nav ? qobject_cast<NewContactsViewController*>(nav->rootViewController()) : nullptr;
    if (!hub) {
        std::fprintf(stderr, "customer-shots: no relations hub on tab 3\n");
        return 1;
    }
    bool ok = shots::waitFor([hub] { return hub->isLoaded(NewContactsViewController::Partners) && !hub->isFetchingPartners(); },
                      "the partner fetch");
    ok &= shots::save(window, out, "partners.png", 800);

    hub->rankingButton()->trigger();
    ok &= shots::save(window, out, "ranking.png", 600);
    hub->dismissViewController(false);

    hub->tableview()->tapRow({int(ContactGroup::sectionTitles().indexOf("L")), 1});
    ok &= shots::save(window, out, "partner-detail.png", 1200);
    nav->popToRootViewController(false);

    hub->searchBar()->becomeFirstResponder();
    hub->searchBar()->typeText(QStringLiteral("李娜"));
    ok &= shots::waitFor([hub] { return !hub->searchQueue().isSearching() && hub->searchResultCount() > 0; }, "the search");
    ok &= shots::save(window, out, "search.png", 400);
    hub->searchBar()->pressCancel();

    hub->mapTypeButtonTapped();
    ok &= shots::save(window, out, "dropdown.png", 300);
    hub->chooseType(NewContactsViewController::Suppliers);
    ok &= shots::waitFor([hub] { return hub->gongyingData().size() >= 20; }, "the supplier page");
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
    ok &= shots::waitFor([hub] { return !hub->kehuData().isEmpty(); }, "the customer page");
    ok &= shots::save(window, out, "customers.png", 600);

    hub->chooseType(NewContactsViewController::Partners);
    ok &= shots::waitFor([hub] { return hub->currentTypeIndex() == NewContactsViewController::Partners; }, "the partner tab");
    hub->addButton()->trigger();
    auto* form = qobject_cast<AddWeiShangController*>(nav->topViewController());
    if (form) {
        ok &= shots::waitFor([form] { return !form->levelArray().isEmpty() && !form->isBusy(); }, "the invitation's choices");
        form->num->setText(QStringLiteral("10"));
        form->numEdited();
        form->shengCheng();
        ok &= shots::waitFor([form] { return !form->form().link().isEmpty(); }, "the invite code");
    }
    ok &= shots::save(window, out, "invitation.png", 400);
    nav->popToRootViewController(false);
    ok &= shootLongInvitation(demo, window, nav, hub, out);

    // The customer list from the customer tab, the distributors' first group open.
    hub->chooseType(NewContactsViewController::Customers);
    hub->customerListButton()->trigger();
    auto* list = qobject_cast<ContactsViewController*>(nav->topViewController());
    if (!list) {
        std::fprintf(stderr, "customer-shots: no customer list\n");
        return 1;
    }
    ok &= shots::waitFor([list] { return list->contents().value(0).size() > 1; }, "the customer list");
    list->tableview()->tapRow({0, 1});
    ok &= shots::waitFor([list] { return list->contents().value(1).size() > 1; }, "the group's members");
    ok &= shots::save(window, out, "list.png", 600);

    list->tableview()->tapRow({0, 2});
    auto* member = qobject_cast<KeHuTableViewController*>(nav->topViewController());
    if (member)
        ok &= shots::waitFor([member] { return member->hasFetched(); }, "the member");
    ok &= shots::save(window, out, "member.png", 600);
    if (member)
        ok &= shootEmptyOrders(member, nav, window, out);
    nav->popToViewController(list, false);
    ok &= shootLongMember(demo, window, nav, list, out);

    // The first customer has 21 orders.
    list->xuanze(1);
    ok &= shots::waitFor([list] { return list->contype() == "2" && list->contents().value(0).size() > 1; }, "the customers");
    list->tableview()->tapRow({0, 0});
    list->tableview()->tapRow({0, 1});
    if (auto* first = qobject_cast<KeHuTableViewController*>(nav->topViewController())) {
        shots::waitFor([first] { return first->hasFetched(); }, "the customer");
        first->tableView()->tapRow({3, 0});
        if (auto* orders = qobject_cast<KeHuDetailController*>(nav->topViewController()))
            shots::waitFor([orders] { return orders->dataSource().size() >= 20; }, "the customer's orders");
        ok &= shots::save(window, out, "orders.png", 800);
    }
    nav->popToViewController(list, false);

    list->addButton()->trigger();
    if (ActionSheet* sheet = ActionSheet::lastShown())
        sheet->clickButton(1);
    if (auto* form = qobject_cast<AddKehuController*>(nav->topViewController())) {
        form->form()->income_text->setPlainText(QStringLiteral("赵小飞 13912340000 浙江省杭州市西湖区文三路 8 号"));
        form->form()->zhinengfenxi();
    }
    ok &= shots::save(window, out, "form.png", 400);
    nav->popToViewController(list, false);

    list->footviewClick();
    auto* groupsNav = qobject_cast<NavigationController*>(list->presentedViewController());
    auto* groups = groupsNav ? qobject_cast<GroupMangerTableViewController*>(groupsNav->topViewController()) : nullptr;
    if (groups) {
        ok &= shots::waitFor([groups] { return groups->groupTitle().size() > 1; }, "the groups");
        ok &= shots::save(window, out, "groups.png", 500);
        // A name far too long for its row ends in "…" before the detail button.
        const qsizetype before = groups->groupTitle().size();
        groups->addGroup(QStringLiteral("很长的分组名").repeated(4).left(20));
        ok &= shots::waitFor([groups, before] { return groups->groupTitle().size() > before; }, "the long group");
        // The success message comes a moment after the list; the row shows once it has gone.
        ok &= shots::waitFor([] { return Hud::lastShown().text == QStringLiteral("添加成功") && !Hud::isVisible(); },
                             "the success message to come and go");
        ok &= shots::save(window, out, "groups-long.png", 500);
        groups->tableView()->tapAccessory({0, 1});
        if (ActionSheet* sheet = ActionSheet::lastShown())
            sheet->clickButton(0);
        if (auto* import = qobject_cast<SelectContatcViewController*>(groupsNav->topViewController())) {
            ok &= shots::waitFor([import] { return !import->dataSource().isEmpty() && !import->isLoadingMore(); }, "the import");
            import->tableView()->tapRow({0, 1});
            import->tableView()->tapRow({0, 3});
        }
        ok &= shots::save(window, out, "import.png", 500);
        list->dismissViewController(false);
    }

    // A group renamed, then "完成" at once: the list shows the new name once the rename is through.
    list->footviewClick();
    groupsNav = qobject_cast<NavigationController*>(list->presentedViewController());
    groups = groupsNav ? qobject_cast<GroupMangerTableViewController*>(groupsNav->topViewController()) : nullptr;
    if (groups) {
        ok &= shots::waitFor([groups] { return groups->groupTitle().size() > 1; }, "the groups");
        const QString renamed = QStringLiteral("核心老客户");
        groups->renameGroup(groups->groupTitle().at(1), renamed);
        groups->rightBarButtonItem()->trigger();
        ok &= shots::waitFor([list, renamed] {
            return list->TagTitle().size() > 1 && Contacts::shown(list->TagTitle().at(1)->groupName) == renamed;
        }, "the renamed group");
        ok &= shots::save(window, out, "renamed.png", 500);
    }

    // The card, from a customer's conversation.
    nav->popToRootViewController(false);
    ok &= shots::waitFor([hub] { return !hub->kehuData().isEmpty(); }, "the customer page");
    hub->tableview()->tapRow({0, 0});
    if (ViewController* chat = nav->topViewController(); chat != hub) {
        chat->performSegue(QStringLiteral("kehudetail"));
        ok &= shots::save(window, out, "card.png", 500);
    }
    nav->popToRootViewController(false);

    if (ViewController* picker = Storyboard::storyboardWithName(QStringLiteral("Main"))
                                     ->instantiateViewControllerWithIdentifier(QStringLiteral("selectcontact"))) {
        nav->pushViewController(picker, false);
        auto* p = qobject_cast<SelectKehuViewController*>(picker);
        ok &= shots::waitFor([p] { return p && !p->dataSouce().isEmpty(); }, "the picker");
        ok &= shots::save(window, out, "picker.png", 500);
        // Typed as a person types, into a list scrolled a little: a click in the search field,
        // then keys.
        if (p) {
            p->tableView()->setContentOffset(30);
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window);
            QLineEdit* field = p->searchBar()->findChild<QLineEdit*>();
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(60, field->height() - 3));
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : field, QStringLiteral("138"));
            ok &= shots::save(window, out, "picker-search.png", 1200);
        }
    }
    return ok ? 0 : 1;
}
