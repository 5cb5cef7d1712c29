#pragma once
// One return (refund) record of the return list. Values as they came; `sku_info` is read
// from "style_value", `order_num` from "num".
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class ReturnProduct {
public:
    QJsonValue order_return_id{QJsonValue::Undefined};
    QJsonValue order_id{QJsonValue::Undefined};
    QJsonValue order_sn{QJsonValue::Undefined};
    QJsonValue return_sn{QJsonValue::Undefined};
    QJsonValue order_product_id{QJsonValue::Undefined};
    QJsonValue supplier_id{QJsonValue::Undefined};
    QJsonValue merchant_id{QJsonValue::Undefined};
    QJsonValue user_id{QJsonValue::Undefined};
    QJsonValue return_status{QJsonValue::Undefined};
    QJsonValue return_money{QJsonValue::Undefined};
    QJsonValue express_fee{QJsonValue::Undefined};
    QJsonValue reason_id{QJsonValue::Undefined};
    QJsonValue reason_msg{QJsonValue::Undefined};
    QJsonValue logistics_company_id{QJsonValue::Undefined};
    QJsonValue logistics_company_name{QJsonValue::Undefined};
    QJsonValue delivery_sn{QJsonValue::Undefined};
    QJsonValue involve_status{QJsonValue::Undefined};
    QJsonValue create_date{QJsonValue::Undefined};
    QJsonValue update_date{QJsonValue::Undefined};
    QJsonValue operate_id{QJsonValue::Undefined};
    QJsonValue operate_name{QJsonValue::Undefined};
    QJsonValue product_name{QJsonValue::Undefined};
    QJsonValue sku_info{QJsonValue::Undefined};
    QJsonValue consignee{QJsonValue::Undefined};
    QJsonValue mobile{QJsonValue::Undefined};
    QJsonValue pic{QJsonValue::Undefined};
    QJsonValue order_num{QJsonValue::Undefined};
    QJsonValue return_status_name{QJsonValue::Undefined};
    QJsonValue return_mode_name{QJsonValue::Undefined};

    // The records under "data" → "data" of a whole reply; an element that is not an object
    // voids the list.
    static QList<ReturnProduct> setDataSource(const QJsonObject& reply);
};
