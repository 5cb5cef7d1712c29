#include "orders/OrdersScenes.h"

#include "orders/SpecSheetScenes.h"
#include "platform/uikit/Storyboard.h"

namespace OrdersScenes {

void registerScenes() {
    Storyboard* main = Storyboard::storyboardWithName(QStringLiteral("Main"));
    // The spec sheet.
    SpecSheetScenes::registerScenes(main);
}

} // namespace OrdersScenes
