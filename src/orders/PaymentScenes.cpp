/*
 * Registers the placed-order screen on a storyboard, Main when none is given, with push segues to
 * address completion and to the pay-password setting.
 */
#include "orders/PaymentScenes.h"

#include "orders/PurchaseOrderScenes.h"
#include "orders/XiaDanScuessController.h"
#include "platform/uikit/Storyboard.h"

namespace PaymentScenes {

void registerScenes(Storyboard* sb) {
    if (!sb)
        sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    using Kind = StoryboardSegue::Kind;
    // Read as UTF-8, where kFixAddress below is read as Latin-1; only the UTF-8 read keeps a
    // non-ASCII name intact.
    const QString placed = QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder);
    sb->registerScene(placed, [] { return new XiaDanScuessController; });
    sb->registerSegue(placed, QStringLiteral("addinfo"), Kind::Push, QLatin1String(PurchaseOrderScenes::kFixAddress));
    // The money screens register the pay-password setting under this name.
    sb->registerSegue(placed, QStringLiteral("setmima"), Kind::Push, QStringLiteral("setPayPassWord"));
}

} // namespace PaymentScenes
