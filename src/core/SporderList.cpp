/*
 * Builds the order list from the "orders" member of the reply data by copying each object's keys
 * into same-named fields as raw JSON values. The one exception is profit, which is read from
 * "profit_price". A key the object lacks leaves its field Undefined, because QJsonObject::value
 * returns Undefined for absent keys.
 */
#include "core/SporderList.h"

#include "core/ModelList.h"

QList<SporderList> SporderList::setDataSource(const QJsonValue& data, int type) {
    // The type takes no part in the reading.
    Q_UNUSED(type);
    return ModelList::parse<SporderList>(ModelList::member(data, QStringLiteral("orders")),
                                         [](const QJsonObject& o) {
        const auto v = [&o](const char* key) { return o.value(QLatin1String(key)); };
        SporderList r;
        r.order_id = v("order_id");
        r.order_sn = v("order_sn");
        r.order_status = v("order_status");
        r.product_thumb = v("product_thumb");
        r.product_name = v("product_name");
        r.order_amount = v("order_amount");
        r.pay_status = v("pay_status");
        r.order_time = v("order_time");
        r.consignee = v("consignee");
        r.pay_url = v("pay_url");
        r.logistics_company_id = v("logistics_company_id");
        r.logistics_company_name = v("logistics_company_name");
        r.logistics_order = v("logistics_order");
        r.purchase_price = v("purchase_price");
        r.selling_prices = v("selling_prices");
        r.profit = v("profit_price");
        r.type = v("type");
        r.order_type = v("order_type");
        r.province = v("province");
        r.mobile = v("mobile");
        r.city = v("city");
        r.district = v("district");
        r.detail_address = v("detail_address");
        return r;
    });
}
