#include "orders/ReturnProduct.h"

#include "core/ModelList.h"

QList<ReturnProduct> ReturnProduct::setDataSource(const QJsonObject& reply) {
    const QJsonValue list = ModelList::member(reply.value(QStringLiteral("data")), QStringLiteral("data"));
    return ModelList::parse<ReturnProduct>(list, [](const QJsonObject& o) {
        const auto v = [&o](const char* key) { return o.value(QLatin1String(key)); };
        ReturnProduct r;
        r.order_return_id = v("order_return_id");
        r.order_id = v("order_id");
        r.order_sn = v("order_sn");
        r.return_sn = v("return_sn");
        r.order_product_id = v("order_product_id");
        r.supplier_id = v("supplier_id");
        r.merchant_id = v("merchant_id");
        r.user_id = v("user_id");
        r.return_status = v("return_status");
        r.return_money = v("return_money");
        r.express_fee = v("express_fee");
        r.reason_id = v("reason_id");
        r.reason_msg = v("reason_msg");
        r.logistics_company_id = v("logistics_company_id");
        r.logistics_company_name = v("logistics_company_name");
        r.delivery_sn = v("delivery_sn");
        r.involve_status = v("involve_status");
        r.create_date = v("create_date");
        r.update_date = v("update_date");
        r.operate_id = v("operate_id");
        r.operate_name = v("operate_name");
        r.product_name = v("product_name");
        r.sku_info = v("style_value");
        r.consignee = v("consignee");
        r.mobile = v("mobile");
        r.pic = v("pic");
        r.order_num = v("num");
        r.return_status_name = v("return_status_name");
        r.return_mode_name = v("return_mode_name");
        return r;
    });
}
