/*
 * Registers PendingPlacedOrder under "订单确认" only while no screen holds that name.
 */
#include "orders/PendingOrderScenes.h"

#include "platform/uikit/Storyboard.h"

namespace {

template <class Screen>
void standIn(Storyboard* sb, const QString& scene) {
    // A registered scene is left as it is, so running this after the scene's own registration
    // changes nothing.
    if (!sb->hasScene(scene))
        sb->registerScene(scene, [] { return new Screen; });
}

} // namespace

void registerPendingOrderScenes(Storyboard* sb) {
    standIn<PendingPlacedOrder>(sb, QStringLiteral("订单确认"));
}
