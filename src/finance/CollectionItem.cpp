/*
 * Turns a "collection" reply into brand rows. ModelList::parse is handed the value under "data",
 * and each object there passes through the lambda into one item. The five fields keep their raw
 * JSON values, which the cell later turns into text.
 */
#include "finance/CollectionItem.h"

#include "core/ModelList.h"

QList<CollectionItem> CollectionItem::setDataSource(const QJsonObject& reply) {
    return ModelList::parse<CollectionItem>(reply.value(QStringLiteral("data")), [](const QJsonObject& o) {
        CollectionItem item;
        item.brand_id = o.value(QStringLiteral("brand_id"));
        item.brand_name = o.value(QStringLiteral("brand_name"));
        item.selling_prices = o.value(QStringLiteral("selling_prices"));
        item.order_num = o.value(QStringLiteral("order_num"));
        item.num = o.value(QStringLiteral("num"));
        return item;
    });
}
