#include "goods/GoodsScenes.h"

namespace GoodsScenes {

void registerScenes() {}

} // namespace GoodsScenes
