/*
 * Reads the "productgranted" reply into Goods rows the same way GoodManager does: one object's
 * values are copied unconverted, and the "products" list is mapped entry by entry through
 * ModelList.
 */
#include "goods/Goods.h"

#include "core/ModelList.h"

#include <QJsonObject>

Goods Goods::fromObject(const QJsonObject& o) {
    // Keys follow the server's names, not the field names: "spic" fills product_pic and
    // "stocks_num" fills stock. A missing key leaves the field undefined.
    Goods g;
    g.agent_level = o.value(QLatin1String("agent_level"));
    g.product_id = o.value(QLatin1String("product_id"));
    g.merchant_name = o.value(QLatin1String("merchant_name"));
    g.price = o.value(QLatin1String("price"));
    g.highest_price = o.value(QLatin1String("highest_price"));
    g.lowest_price = o.value(QLatin1String("lowest_price"));
    g.name = o.value(QLatin1String("name"));
    g.product_pic = o.value(QLatin1String("spic"));
    g.stock = o.value(QLatin1String("stocks_num"));
    g.is_add = o.value(QLatin1String("is_add"));
    g.detail_url = o.value(QLatin1String("detail_url"));
    g.max_profit = o.value(QLatin1String("max_profit"));
    g.min_profit = o.value(QLatin1String("min_profit"));
    g.merchant_id = o.value(QLatin1String("merchant_id"));
    g.max_agent_price = o.value(QLatin1String("max_agent_price"));
    g.min_agent_price = o.value(QLatin1String("min_agent_price"));
    return g;
}

QList<Goods> Goods::setDataSource(const QJsonValue& data) {
    const QJsonValue products = ModelList::member(data, QStringLiteral("products"));
    return ModelList::parse<Goods>(products, &Goods::fromObject);
}
