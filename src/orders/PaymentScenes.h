#pragma once
// The placed-order screen ("订单确认") that placing an order, the order lists and the order
// detail lead to, and its segues on to the address completion and the pay-password setting.
class Storyboard;

namespace PaymentScenes {
void registerScenes(Storyboard* main = nullptr); // Main unless given
}
