/*
 * Registers placeholder controllers for four scene identifiers. Each is added only when the
 * storyboard has no scene of that name yet, so a real screen registered earlier keeps its place.
 */
#include "customers/CustomerStandIns.h"

#include "platform/uikit/Storyboard.h"

namespace {
template <class Screen>
void standIn(Storyboard* sb, const QString& scene) {
    if (!sb->hasScene(scene))
        sb->registerScene(scene, [] { return new Screen; });
}
} // namespace

void registerCustomerStandIns(Storyboard* sb) {
    standIn<StandInForHim>(sb, QStringLiteral("forHim"));
    standIn<StandInStatistics>(sb, QStringLiteral("biao"));
    standIn<StandInTracking>(sb, QStringLiteral("KuaiDi"));
    standIn<StandInShipping>(sb, QStringLiteral("FaHuo"));
}
