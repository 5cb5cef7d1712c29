/*
 * Builds the price, stock and own-or-supplier texts of the goods rows from their JSON fields, with
 * one template serving both row types.
 */
#include "goods/GoodsText.h"

#include "goods/GoodManager.h"
#include "goods/Goods.h"
#include "platform/foundation/NSText.h"

namespace GoodsText {

bool sameNumber(const QJsonValue& a, const QJsonValue& b) {
    return ns::doubleValue(a) == ns::doubleValue(b);
}

QString priceRange(const QJsonValue& low, const QJsonValue& high, const QString& single,
                   const QString& range) {
    // Example with the sell-price formats: low "8" and high "12" give "￥8~12"; low "10" and high
    // "10.00" give "￥10", with low printed as it was sent.
    if (sameNumber(low, high))
        return single.arg(ns::text(low));
    return range.arg(ns::text(low), ns::text(high));
}

QString agentPrice(const QJsonValue& low, const QJsonValue& high) {
    return priceRange(low, high, QStringLiteral("代理价:￥%1"), QStringLiteral("代理价:￥%1~%2"));
}

namespace {
// GoodManager and Goods name these fields alike.
template <class Row>
void fillFromRow(RowTexts& t, const Row& g) {
    t.title = ns::labelText(g.name);
    t.sellPrice = priceRange(g.lowest_price, g.highest_price, QStringLiteral("￥%1"), QStringLiteral("￥%1~%2"));
    t.stock = QStringLiteral("库存:%1").arg(ns::text(g.stock));
    // An agent_level that reads as 0 means the seller's own goods; any other value means a
    // supplier's goods.
    t.ziYing = ns::intValue(g.agent_level) == 0 ? QStringLiteral("自营商品") : QStringLiteral("代销商品");
}
} // namespace

void fillRowTexts(RowTexts& texts, const GoodManager& row) { fillFromRow(texts, row); }
void fillRowTexts(RowTexts& texts, const Goods& row) { fillFromRow(texts, row); }

} // namespace GoodsText
