/*
 * Builds spec rows from a JSON value through ModelList::parse, copying each of the sixteen keys of
 * every object into the field of the same name, with no conversion.
 */
#include "core/AddStock.h"

#include "core/ModelList.h"

QList<AddStock> AddStock::setDataSourcestock(const QJsonValue& stocks) {
    return ModelList::parse<AddStock>(stocks, [](const QJsonObject& o) {
        AddStock s;
        s.occupy_qty = o.value(QLatin1String("occupy_qty"));
        s.outer_id = o.value(QLatin1String("outer_id"));
        s.price = o.value(QLatin1String("price"));
        s.selling_price = o.value(QLatin1String("selling_price"));
        s.sku_id = o.value(QLatin1String("sku_id"));
        s.stock_id = o.value(QLatin1String("stock_id"));
        s.style1_id = o.value(QLatin1String("style1_id"));
        // QJsonObject::value gives Undefined for a missing key, so an object without
        // "style1_value" (or the style2/style3 values) overwrites the field's "" default with
        // Undefined.
        s.style1_name = o.value(QLatin1String("style1_name"));
        s.style1_value = o.value(QLatin1String("style1_value"));
        s.style2_id = o.value(QLatin1String("style2_id"));
        s.style2_name = o.value(QLatin1String("style2_name"));
        s.style2_value = o.value(QLatin1String("style2_value"));
        s.style3_id = o.value(QLatin1String("style3_id"));
        s.style3_name = o.value(QLatin1String("style3_name"));
        s.style3_value = o.value(QLatin1String("style3_value"));
        s.usable_qty = o.value(QLatin1String("usable_qty"));
        return s;
    });
}
