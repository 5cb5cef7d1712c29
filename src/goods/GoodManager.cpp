/*
 * Turns the "productlist" reply into GoodManager rows. fromObject copies each JSON value of one
 * product object unconverted, and setDataSource takes the reply's "products" and maps every entry
 * through fromObject via ModelList.
 */
#include "goods/GoodManager.h"

#include "core/ModelList.h"

#include <QJsonObject>

GoodManager GoodManager::fromObject(const QJsonObject& o) {
    // A key the object lacks gives an undefined value, so an unset field stays undefined rather
    // than null or empty.
    GoodManager g;
    g.agent_level = o.value(QLatin1String("agent_level"));
    g.merchant_id = o.value(QLatin1String("merchant_id"));
    g.merchant_name = o.value(QLatin1String("merchant_name"));
    g.brand_id = o.value(QLatin1String("brand_id"));
    g.product_id = o.value(QLatin1String("product_id"));
    g.price = o.value(QLatin1String("price"));
    g.name = o.value(QLatin1String("name"));
    g.product_pic = o.value(QLatin1String("spic"));
    // Both share_url and detail_url read "detail_url", so the two always hold the same value.
    g.share_url = o.value(QLatin1String("detail_url"));
    g.stock = o.value(QLatin1String("stocks_num"));
    g.detail_url = o.value(QLatin1String("detail_url"));
    g.highest_price = o.value(QLatin1String("highest_price"));
    g.lowest_price = o.value(QLatin1String("lowest_price"));
    g.max_profit = o.value(QLatin1String("max_profit"));
    g.min_profit = o.value(QLatin1String("min_profit"));
    g.max_agent_price = o.value(QLatin1String("max_agent_price"));
    g.min_agent_price = o.value(QLatin1String("min_agent_price"));
    return g;
}

QList<GoodManager> GoodManager::setDataSource(const QJsonValue& data) {
    const QJsonValue products = ModelList::member(data, QStringLiteral("products"));
    return ModelList::parse<GoodManager>(products, &GoodManager::fromObject);
}
