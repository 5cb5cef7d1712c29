#include "goods/GoodsText.h"

#include "platform/foundation/NSText.h"

namespace GoodsText {

bool sameNumber(const QJsonValue& a, const QJsonValue& b) {
    return ns::doubleValue(a) == ns::doubleValue(b);
}

QString priceRange(const QJsonValue& low, const QJsonValue& high, const QString& single,
                   const QString& range) {
    if (sameNumber(low, high))
        return single.arg(ns::text(low));
    return range.arg(ns::text(low), ns::text(high));
}

} // namespace GoodsText
