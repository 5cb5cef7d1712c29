/*
 * Registers the quick order, the order for a customer and the goods picker on the given
 * storyboard, then gives both order screens push segues to the picker and to the scene named
 * "订单确认".
 */
#include "orders/OrderingScenes.h"

#include "orders/ForHimXiaDanController.h"
#include "orders/KuaiSuXiaDanController.h"
#include "orders/SelectViewController.h"
#include "platform/uikit/Storyboard.h"

namespace OrderingScenes {

void registerScenes(Storyboard* sb) {
    const QString quick = QLatin1String(KuaiSuXiaDanController::kScene);
    const QString forHim = QLatin1String(ForHimXiaDanController::kScene);
    const QString picker = QLatin1String(SelectViewController::kScene);
    // Both replace the earlier stand-ins: the tab's placeholder and the customers' "forHim".
    sb->registerScene(quick, [] { return new KuaiSuXiaDanController; });
    sb->registerScene(forHim, [] { return new ForHimXiaDanController; });
    sb->registerScene(picker, [] { return new SelectViewController; });
    using Kind = StoryboardSegue::Kind;
    // The same two segues for each screen, keyed by the XiaDanController constants, so the same
    // segue identifiers resolve from either screen.
    for (const QString& order : {quick, forHim}) {
        sb->registerSegue(order, QLatin1String(XiaDanController::kPickerSegue), Kind::Push, picker);
        // The placed-order screen.
        sb->registerSegue(order, QLatin1String(XiaDanController::kPlacedSegue), Kind::Push, QStringLiteral("订单确认"));
    }
}

} // namespace OrderingScenes
