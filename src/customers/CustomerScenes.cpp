#include "customers/CustomerScenes.h"

namespace CustomerScenes {

void registerScenes() {}

} // namespace CustomerScenes
