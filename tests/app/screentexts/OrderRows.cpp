#include "app/screentexts/ScreenTexts.h"

namespace ScreenTexts {

QList<Row> orderRows() {
    return {};
}

} // namespace ScreenTexts
