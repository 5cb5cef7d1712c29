/*
 * Registers the purchase-order screens on two storyboards. Each scene name gets a factory that
 * makes a fresh controller. Each segue maps an identifier on a source scene to a target scene name
 * reached by a push. The detail controller is registered under two scene names, so it has the same
 * outgoing segues whether it is opened directly or through the list's "sporderdetail" segue.
 */
#include "orders/PurchaseOrderScenes.h"

#include "orders/DingdanDetailViewController.h"
#include "orders/DingDanFenLeiViewController.h"
#include "orders/FixAddressController.h"
#include "orders/MySporderViewController.h"
#include "platform/uikit/Storyboard.h"

namespace PurchaseOrderScenes {

void registerScenes(Storyboard* sb, Storyboard* second) {
    // A null storyboard falls back to the named one, so callers may pass neither, one or both.
    if (!sb)
        sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    if (!second)
        second = Storyboard::storyboardWithName(QStringLiteral("Second"));
    using Kind = StoryboardSegue::Kind;
    const QString list = QLatin1String(kOrderList);
    sb->registerScene(list, [] { return new MySporderViewController; });
    sb->registerSegue(list, QStringLiteral("sporderdetail"), Kind::Push, QLatin1String(kDetailBySegue));
    // fromUtf8 rather than QLatin1String because the placed-order scene name is non-ASCII; Latin-1
    // would read its UTF-8 bytes as separate characters.
    sb->registerSegue(list, QStringLiteral("zhifu"), Kind::Push, QString::fromUtf8(kPlacedOrder));
    second->registerScene(QLatin1String(kKindChooser), [] { return new DingDanFenLeiViewController; });
    const QString detailScenes[] = {QLatin1String(kDetail), QLatin1String(kDetailBySegue)};
    for (const QString& detail : detailScenes) {
        sb->registerScene(detail, [] { return new DingdanDetailViewController; });
        sb->registerSegue(detail, QStringLiteral("quzhifu"), Kind::Push, QString::fromUtf8(kPlacedOrder));
        sb->registerSegue(detail, QStringLiteral("addinfo"), Kind::Push, QLatin1String(kFixAddress));
        sb->registerSegue(detail, QStringLiteral("tuihuo"), Kind::Push, QStringLiteral("rejected"));
        sb->registerSegue(detail, QStringLiteral("tuihuoliebiao"), Kind::Push, QStringLiteral("returnList"));
    }
    sb->registerScene(QLatin1String(kFixAddress), [] { return new FixAddressController; });
}

} // namespace PurchaseOrderScenes
