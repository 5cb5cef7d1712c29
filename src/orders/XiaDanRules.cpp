/*
 * Turns cart lines into the JSON arrays that the freight and order requests carry, packs either
 * array as Base64 of its compact JSON, and classifies a pasted consignee text. freightLines and
 * orderLines keep the cart's order. judge checks for a blank paste before it looks at the parser's
 * name and mobile.
 */
#include "orders/XiaDanRules.h"

#include "platform/foundation/Base64.h"
#include "platform/net/StringOps.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace XiaDanRules {

QJsonArray freightLines(const QList<ShopCarProduct>& lines) {
    QJsonArray out;
    for (const ShopCarProduct& l : lines)
        out.append(QJsonObject{{QStringLiteral("product_id"), l.product_id}, {QStringLiteral("num"), l.num}});
    return out;
}

QJsonArray orderLines(const QList<ShopCarProduct>& lines) {
    QJsonArray out;
    for (const ShopCarProduct& l : lines) {
        QJsonObject o{{QStringLiteral("product_id"), l.product_id},
                      {QStringLiteral("sku_id"), l.sku_id},
                      {QStringLiteral("num"), l.num},
                      {QStringLiteral("selling_price"), l.selling_price}};
        // A line without an other_product_id sends no such key at all, not an empty value.
        if (!l.other_product_id.isEmpty())
            o.insert(QStringLiteral("other_product_id"), l.other_product_id);
        out.append(o);
    }
    return out;
}

QString encode(const QJsonArray& lines) {
    return Base64::encode(QJsonDocument(lines).toJson(QJsonDocument::Compact));
}

bool isBlank(const QString& pasted) { return StringOps::isEmpty(pasted); }

Verdict judge(const QString& pasted, const std::optional<QString>& name, const std::optional<QString>& mobile) {
    if (isBlank(pasted))
        return Verdict::Empty;
    // Only presence counts, so a name or mobile that is present but empty still gives Complete.
    return name && mobile ? Verdict::Complete : Verdict::Incomplete;
}

} // namespace XiaDanRules
