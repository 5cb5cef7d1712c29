#include "app/screentexts/ScreenTexts.h"

namespace ScreenTexts {

QList<Row> goodsRows() {
    return {};
}

} // namespace ScreenTexts
