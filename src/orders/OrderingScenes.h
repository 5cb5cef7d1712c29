#pragma once
// The ordering scenes: the quick order at the root of the cart's tab ("tab_order"), the order
// for a customer ("forHim"), the goods picker ("selectShop") and the segues between them.
class Storyboard;

namespace OrderingScenes {
void registerScenes(Storyboard* storyboard);
}
