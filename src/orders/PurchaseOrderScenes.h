#pragma once
// The purchase-order scenes: the order list, its kind chooser, the order detail and the
// address completion, and the segues between them and on to payment and returns.
class Storyboard;

namespace PurchaseOrderScenes {
inline constexpr const char* kOrderList = "orderList";
inline constexpr const char* kDetail = "dingdanDetail";
inline constexpr const char* kDetailBySegue = "sporderdetail";
inline constexpr const char* kFixAddress = "fixAddress";
inline constexpr const char* kKindChooser = "fenlei"; // of the "Second" storyboard
inline constexpr const char* kPlacedOrder = "订单确认";

// Main (and Second for the chooser) unless given.
void registerScenes(Storyboard* main = nullptr, Storyboard* second = nullptr);
} // namespace PurchaseOrderScenes
