#pragma once
// The ordering, purchase-order, payment and returns scenes of "Main" and their segues.
namespace OrdersScenes {
void registerScenes();
}
