#pragma once
// The goods scenes of "Main" and their segues.
namespace GoodsScenes {
void registerScenes();
}
