/*
 * Calls each subsystem's scene registration once, in a fixed order from account to finance;
 * changing the order changes which registration takes effect.
 */
#include "finance/AppScenes.h"

#include "account/AccountScenes.h"
#include "customers/CustomerScenes.h"
#include "finance/FinanceScenes.h"
#include "goods/GoodsScenes.h"
#include "orders/OrdersScenes.h"

void registerAppScenes() {
    registerAccountScenes();
    GoodsScenes::registerScenes();
    CustomerScenes::registerScenes();
    OrdersScenes::registerScenes();
    FinanceScenes::registerScenes();
}
