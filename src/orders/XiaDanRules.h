#pragma once
// What the two order screens compute without a screen: the cart lines as the one form value
// the order requests carry, and the verdict on a pasted consignee text.
#include "core/ShopCarProduct.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

namespace XiaDanRules {

// The lines for "freight": {"product_id", "num"} per line, in cart order.
QJsonArray freightLines(const QList<ShopCarProduct>& lines);
// The lines for "orderadd": {"product_id", "sku_id", "num", "selling_price"} per line, and
// "other_product_id" when the line holds a non-empty one.
QJsonArray orderLines(const QList<ShopCarProduct>& lines);
// Compact JSON, its UTF-8 bytes in standard Base64 with padding, on one line.
QString encode(const QJsonArray& lines);

enum class Verdict {
    Empty,      // nothing but white space was pasted: "请复制粘贴您要分析的内容"
    Complete,   // every part found: "已为您分析成功"
    Incomplete, // no name or mobile: the "信息不全" alert
};
// Blank text is Empty before anything is parsed; otherwise the parser's name and mobile decide
// (the area parts and the rest always come back, empty or not).
Verdict judge(const QString& pasted, const std::optional<QString>& name, const std::optional<QString>& mobile);
bool isBlank(const QString& pasted);

} // namespace XiaDanRules
