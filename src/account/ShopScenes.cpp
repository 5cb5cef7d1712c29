/*
 * Adds the shop settings scenes to a storyboard by their identifiers.
 */
#include "account/ShopScenes.h"

#include "account/FixMobileViewController.h"
#include "account/ShopSettingViewController.h"
#include "platform/uikit/Storyboard.h"

void ShopScenes::registerScenes(Storyboard* sb) {
    // Without a storyboard the scenes go into "Main".
    if (!sb)
        sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    // Registers unconditionally, so it also replaces a scene already registered under the same
    // name.
    sb->registerScene(QLatin1String(kShopSetting), [] { return new ShopSettingViewController; });
    sb->registerScene(QLatin1String(kFixMobile), [] { return new FixMobileViewController; });
}
