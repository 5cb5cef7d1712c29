#include "orders/OrdersScenes.h"

#include "orders/PurchaseOrderScenes.h"
#include "orders/ReturnScenes.h"

namespace OrdersScenes {

void registerScenes() {
    // Before the purchase orders, whose stand-ins fill only scenes nobody registered.
    ReturnScenes::registerScenes();
    PurchaseOrderScenes::registerScenes();
}

} // namespace OrdersScenes
