#pragma once
// The shop settings scenes of the storyboard "Main": the settings table ("shopsetting", which
// the goods tab reaches by its segue "shopset", handing the shop information over as "dict")
// and the contact method screen ("fixmob").
class Storyboard;

namespace ShopScenes {

inline constexpr const char* kShopSetting = "shopsetting";
inline constexpr const char* kFixMobile = "fixmob";

void registerScenes(Storyboard* storyboard = nullptr);

} // namespace ShopScenes
