#pragma once
// The spec sheet's scene ("xianshi123").
class Storyboard;

namespace SpecSheetScenes {
void registerScenes(Storyboard* storyboard);
}
