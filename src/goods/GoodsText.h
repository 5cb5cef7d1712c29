#pragma once
// Price texts shared by the goods cells: the two ends of a range are compared as numbers
// ("10.00" and "10" are one price) and shown as the server sent them.
#include <QJsonValue>
#include <QString>

class GoodManager;
class Goods;

namespace GoodsText {

bool sameNumber(const QJsonValue& a, const QJsonValue& b);
// single ("%1" takes low) when the ends are equal as numbers, else range ("%1" low, "%2" high).
QString priceRange(const QJsonValue& low, const QJsonValue& high, const QString& single,
                   const QString& range);
// "代理价:￥%1", or "代理价:￥%1~%2" for a range: the own-goods row and the picker row.
QString agentPrice(const QJsonValue& low, const QJsonValue& high);

// The texts every goods row shows: the name, the price ("￥%1" or "￥%1~%2"), the stock
// ("库存:%1") and whether the goods are the seller's own ("自营商品") or a supplier's ("代销商品").
struct RowTexts {
    QString title, sellPrice, stock, ziYing;
};
void fillRowTexts(RowTexts& texts, const GoodManager& row);
void fillRowTexts(RowTexts& texts, const Goods& row);

} // namespace GoodsText
