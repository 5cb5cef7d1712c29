#include "account/PendingScenes.h"

#include "platform/uikit/Storyboard.h"

void registerPendingScenes(Storyboard* sb) {
    // The check leaves a screen that is already registered under the same name in place.
    if (!sb->hasScene(QStringLiteral("kehudetail")))
        sb->registerScene(QStringLiteral("kehudetail"), [] { return new PendingKeHuDetail; });
    if (!sb->hasScene(QStringLiteral("sporderdetail")))
        sb->registerScene(QStringLiteral("sporderdetail"), [] { return new PendingSporderDetail; });
}
