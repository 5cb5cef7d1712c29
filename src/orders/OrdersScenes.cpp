#include "orders/OrdersScenes.h"

#include "orders/PurchaseOrderScenes.h"

namespace OrdersScenes {

void registerScenes() {
    PurchaseOrderScenes::registerScenes();
}

} // namespace OrdersScenes
