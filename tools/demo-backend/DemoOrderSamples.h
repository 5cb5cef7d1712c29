#pragma once
// The purchase orders' sample data: each order's state text, kind, own consignee and lines,
// added to a database of an earlier build as well as to a new one, and a second shop whose
// orders the seller must never reach.
#include <QString>

class DemoServer;
class DemoStore;

// The return and shipping actions (DemoReturnActions.cpp).
void registerReturnActions(DemoServer& server);

namespace demoorders {

inline constexpr const char* kSecondShopLogin = "demo_second_shop";

// "status" of a state text: 1 unpaid; 2 to purchase, to ship, gift to send; 3 shipped;
// 4 done or signed for; 5 cancelled.
int statusOf(const QString& state);

// Creates what is missing and fills orders that have no state text yet.
void prepare(DemoStore& store);
// Express companies and return requests, when missing; after prepare().
void prepareReturns(DemoStore& store, const QString& sellerLogin);

} // namespace demoorders
