#include "app/screentexts/ScreenTexts.h"

namespace ScreenTexts {

QList<Row> relationRows() {
    return {};
}

} // namespace ScreenTexts
