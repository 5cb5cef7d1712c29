/*
 * Registers the goods screens of the "Main" storyboard as factories, then the segues that lead
 * from the goods tab and from the all-goods list to their target scenes by name.
 */
#include "goods/GoodsScenes.h"

#include "account/ShopScenes.h"
#include "goods/AllGoodsTableViewController.h"
#include "goods/FaBuTableViewController.h"
#include "goods/GoodsManageViewController.h"
#include "goods/ProductDetailViewController.h"
#include "platform/uikit/Storyboard.h"

namespace {

// A titled stand-in for a screen whose subsystem registers it later (or not yet); a later
// registration of the same scene replaces it.
class PendingInviteCode : public ViewController {
public:
    PendingInviteCode() { setTitle(QStringLiteral("使用邀请码")); }
};

} // namespace

namespace GoodsScenes {

void registerScenes() {
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    const QString tab = QLatin1String(GoodsManageViewController::kScene);
    sb->registerScene(tab, [] { return new GoodsManageViewController; });
    sb->registerScene(QLatin1String(FaBuTableViewController::kScene), [] { return new FaBuTableViewController; });
    const QString allGoods = QLatin1String(AllGoodsTableViewController::kScene);
    sb->registerScene(allGoods, [] { return new AllGoodsTableViewController; });
    sb->registerScene(QLatin1String(ProductDetailViewController::kScene), [] { return new ProductDetailViewController; });
    // The placeholder goes in only when nothing has registered "jiaruGongying" yet, so an
    // invite-code screen registered earlier is kept.
    if (!sb->hasScene(QStringLiteral("jiaruGongying")))
        sb->registerScene(QStringLiteral("jiaruGongying"), [] { return new PendingInviteCode; });
    using Kind = StoryboardSegue::Kind;
    // Each segue is keyed by its source scene and identifier and pushes the target scene by name.
    sb->registerSegue(tab, QStringLiteral("shopset"), Kind::Push, QLatin1String(ShopScenes::kShopSetting));
    // "fabupro" is the same scene name that GoodsRowActions uses for the goods editor.
    sb->registerSegue(tab, QStringLiteral("fabu"), Kind::Push, QStringLiteral("fabupro"));
    sb->registerSegue(allGoods, QStringLiteral("todetail"), Kind::Push,
                      QLatin1String(ProductDetailViewController::kScene));
    sb->registerSegue(tab, QStringLiteral("yaoqingma"), Kind::Push, QStringLiteral("jiaruGongying"));
}

} // namespace GoodsScenes

