#include "orders/SporderDetail.h"

// Copies each key of the data object into its matching field as the raw JSON value, so nothing is
// converted here.
SporderDetail SporderDetail::setDataSource(const QJsonValue& data) {
    // A value that is not an object gives an empty object, so every field stays undefined.
    const QJsonObject o = data.toObject();
    // QJsonObject::value returns undefined for a missing key, which is how absent keys stay
    // undefined.
    const auto v = [&o](const char* key) { return o.value(QLatin1String(key)); };
    SporderDetail d;
    d.detail_address = v("detail_address");
    d.consignee = v("consignee");
    d.purchase_price = v("purchase_price");
    d.selling_prices = v("selling_prices");
    d.city = v("city");
    d.delivery_date = v("delivery_date");
    d.delivery_type_name = v("delivery_type_name");
    d.district = v("district");
    d.express_fee = v("express_fee");
    d.logistics_company_id = v("logistics_company_id");
    d.logistics_company_name = v("logistics_company_name");
    d.logistics_order = v("logistics_order");
    d.merchant_id = v("merchant_id");
    d.order_amount = v("order_amount");
    d.mobile = v("mobile");
    d.order_id = v("order_id");
    d.order_sn = v("order_sn");
    d.order_status = v("order_status");
    d.order_time = v("order_time");
    d.pay_status = v("pay_status");
    d.pay_time = v("pay_time");
    d.pay_type = v("pay_type");
    d.pay_type_id = v("pay_type_id");
    d.province = v("province");
    d.pay_url = v("pay_url");
    d.telephone = v("telephone");
    // profit is read from the "profit_price" key.
    d.profit = v("profit_price");
    d.order_type = v("order_type");
    d.type = v("type");
    // payment and order_amount hold the same "order_amount" value.
    d.payment = v("order_amount");
    return d;
}
