#include "orders/OrdersScenes.h"

#include "orders/OrderingScenes.h"
#include "orders/PaymentScenes.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/ReturnScenes.h"
#include "orders/SpecSheetScenes.h"
#include "platform/uikit/Storyboard.h"

namespace OrdersScenes {

void registerScenes() {
    Storyboard* main = Storyboard::storyboardWithName(QStringLiteral("Main"));
    // The spec sheet.
    SpecSheetScenes::registerScenes(main);
    // The quick order, the order for a customer and the goods picker.
    OrderingScenes::registerScenes(main);
    // Before the purchase orders, whose stand-ins fill only scenes nobody registered.
    ReturnScenes::registerScenes();
    PurchaseOrderScenes::registerScenes();
    PaymentScenes::registerScenes(main);
}

} // namespace OrdersScenes
