#include "customers/CustomerScenes.h"

#include "customers/AddKehuController.h"
#include "customers/AddWeiShangController.h"
#include "customers/ContactsViewController.h"
#include "customers/CustomerStandIns.h"
#include "customers/GongyingxqTableViewController.h"
#include "customers/GroupMangerTableViewController.h"
#include "customers/JiaRuViewController.h"
#include "customers/KeHuDetailController.h"
#include "customers/KeHuDetailTableViewController.h"
#include "customers/KeHuTableViewController.h"
#include "customers/NewContactsViewController.h"
#include "customers/ParterDetailTableViewController.h"
#include "customers/RankingTableViewController.h"
#include "customers/SelectContatcViewController.h"
#include "customers/SelectKehuViewController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"

namespace CustomerScenes {

void registerScenes() {
    // Each identifier is kept in a named constant because it is used twice: once to register a
    // scene and again as a source or destination of the segues below.
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    const QString hub = QStringLiteral("tab_contacts");
    const QString ranking = QStringLiteral("paihangVC");
    const QString partner = QStringLiteral("parterdetail");
    const QString supplier = QStringLiteral("gongyingxq");
    const QString invitation = QStringLiteral("weishangYaoqing");
    sb->registerScene(hub, [] { return new NewContactsViewController; });
    sb->registerScene(ranking, [] { return new RankingTableViewController; });
    sb->registerScene(partner, [] { return new ParterDetailTableViewController; });
    sb->registerScene(supplier, [] { return new GongyingxqTableViewController; });
    sb->registerScene(invitation, [] { return new AddWeiShangController; });
    // Replaces the goods tab's stand-in behind its "yaoqingma".
    sb->registerScene(QStringLiteral("jiaruGongying"), [] { return new JiaRuViewController; });

    // The customer screens.
    const QString list = QStringLiteral("contactsVC");
    const QString form = QStringLiteral("addkehuabc");
    const QString groups = QStringLiteral("groupMangerVC");
    const QString import = QStringLiteral("selectContatc");
    const QString member = QStringLiteral("kehuinfo");
    const QString orders = QStringLiteral("sporder");
    sb->registerScene(list, [] { return new ContactsViewController; });
    sb->registerScene(form, [] { return new AddKehuController; });
    sb->registerScene(groups, [] { return new GroupMangerTableViewController; });
    // Group management comes in a navigation controller of its own.
    sb->registerScene(QStringLiteral("groupmanger"), [sb, groups] {
        // The lambda captures sb and the groups identifier by value and asks the storyboard for a
        // fresh group-management controller each time. The modal "groupmanger" segue therefore
        // shows that screen inside a navigation stack of its own. The bare "groupMangerVC" scene
        // stays the source of the import push.
        return new NavigationController(sb->instantiateViewControllerWithIdentifier(groups));
    });
    sb->registerScene(import, [] { return new SelectContatcViewController; });
    sb->registerScene(member, [] { return new KeHuTableViewController; });
    sb->registerScene(orders, [] { return new KeHuDetailController; });
    // The card replaces the conversation's stand-in behind its "kehudetail".
    sb->registerScene(QStringLiteral("kehudetail"), [] { return new KeHuDetailTableViewController; });
    sb->registerScene(QStringLiteral("selectcontact"), [] { return new SelectKehuViewController; });
    registerCustomerStandIns(sb);

    using Kind = StoryboardSegue::Kind;
    // The partner detail is reachable from two places: from the hub and from the ranking.
    sb->registerSegue(hub, QStringLiteral("hehuoren"), Kind::Push, partner);
    sb->registerSegue(hub, QStringLiteral("gongyingVC"), Kind::Push, supplier);
    sb->registerSegue(ranking, QStringLiteral("paihang_hehuo"), Kind::Push, partner);
    sb->registerSegue(list, QStringLiteral("addweishang"), Kind::Push, invitation);
    sb->registerSegue(list, QStringLiteral("addkehu"), Kind::Push, form);
    // This is the only modal segue here. Its identifier and its destination share the name
    // "groupmanger", and the destination is the navigation-wrapped scene, not "groupMangerVC".
    sb->registerSegue(list, QStringLiteral("groupmanger"), Kind::Modal, QStringLiteral("groupmanger"));
    sb->registerSegue(list, QStringLiteral("kehudetail"), Kind::Push, member);
    sb->registerSegue(groups, QStringLiteral("selectContatc"), Kind::Push, import);
    // "forHim" resolves to StandInForHim unless some other scene with that name existed before
    // registerCustomerStandIns ran.
    sb->registerSegue(member, QStringLiteral("xiadanhim"), Kind::Push, QStringLiteral("forHim"));
    sb->registerSegue(member, QStringLiteral("sporder"), Kind::Push, orders);
    sb->registerSegue(member, QStringLiteral("yaoqing"), Kind::Push, invitation);
    // The two order segues lead to destination identifiers that have no factory in this function.
    sb->registerSegue(orders, QStringLiteral("sporderdetail"), Kind::Push, QStringLiteral("sporderdetail"));
    sb->registerSegue(orders, QStringLiteral("zhifu"), Kind::Push, QStringLiteral("订单确认"));
}

} // namespace CustomerScenes
