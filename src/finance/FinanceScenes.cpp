#include "finance/FinanceScenes.h"

namespace FinanceScenes {

void registerScenes() {}

} // namespace FinanceScenes
