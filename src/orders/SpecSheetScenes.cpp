/*
 * Registers the spec sheet controller with a storyboard under XianShiController::kScene, each
 * request making a new one.
 */
#include "orders/SpecSheetScenes.h"

#include "orders/XianShiController.h"
#include "platform/uikit/Storyboard.h"

namespace SpecSheetScenes {

void registerScenes(Storyboard* sb) {
    sb->registerScene(QLatin1String(XianShiController::kScene), [] { return new XianShiController; });
}

} // namespace SpecSheetScenes
