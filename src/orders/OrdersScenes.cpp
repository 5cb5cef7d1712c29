#include "orders/OrdersScenes.h"

namespace OrdersScenes {

void registerScenes() {}

} // namespace OrdersScenes
