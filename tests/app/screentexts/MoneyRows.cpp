#include "app/screentexts/ScreenTexts.h"

namespace ScreenTexts {

QList<Row> moneyRows() {
    return {};
}

} // namespace ScreenTexts
