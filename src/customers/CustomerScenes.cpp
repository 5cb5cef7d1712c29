#include "customers/CustomerScenes.h"

#include "customers/AddWeiShangController.h"
#include "customers/GongyingxqTableViewController.h"
#include "customers/JiaRuViewController.h"
#include "customers/NewContactsViewController.h"
#include "customers/ParterDetailTableViewController.h"
#include "customers/RankingTableViewController.h"
#include "platform/uikit/Storyboard.h"

namespace CustomerScenes {

void registerScenes() {
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    const QString hub = QStringLiteral("tab_contacts");
    const QString ranking = QStringLiteral("paihangVC");
    const QString partner = QStringLiteral("parterdetail");
    const QString supplier = QStringLiteral("gongyingxq");
    sb->registerScene(hub, [] { return new NewContactsViewController; });
    sb->registerScene(ranking, [] { return new RankingTableViewController; });
    sb->registerScene(partner, [] { return new ParterDetailTableViewController; });
    sb->registerScene(supplier, [] { return new GongyingxqTableViewController; });
    sb->registerScene(QStringLiteral("weishangYaoqing"), [] { return new AddWeiShangController; });
    // Replaces the goods tab's stand-in behind its "yaoqingma".
    sb->registerScene(QStringLiteral("jiaruGongying"), [] { return new JiaRuViewController; });

    using Kind = StoryboardSegue::Kind;
    sb->registerSegue(hub, QStringLiteral("hehuoren"), Kind::Push, partner);
    sb->registerSegue(hub, QStringLiteral("gongyingVC"), Kind::Push, supplier);
    sb->registerSegue(ranking, QStringLiteral("paihang_hehuo"), Kind::Push, partner);
}

} // namespace CustomerScenes
