#pragma once
// One purchase order of a list. Fields keep the JSON values as they came; `profit` is read
// from "profit_price".
#include <QJsonValue>
#include <QList>

class SporderList {
public:
    QJsonValue order_id{QJsonValue::Undefined};
    QJsonValue order_sn{QJsonValue::Undefined};
    QJsonValue order_status{QJsonValue::Undefined};
    QJsonValue product_thumb{QJsonValue::Undefined};
    QJsonValue product_name{QJsonValue::Undefined};
    QJsonValue order_amount{QJsonValue::Undefined};
    QJsonValue pay_status{QJsonValue::Undefined};
    QJsonValue order_time{QJsonValue::Undefined};
    QJsonValue consignee{QJsonValue::Undefined};
    QJsonValue pay_url{QJsonValue::Undefined};
    QJsonValue logistics_company_id{QJsonValue::Undefined};
    QJsonValue logistics_company_name{QJsonValue::Undefined};
    QJsonValue logistics_order{QJsonValue::Undefined};
    QJsonValue purchase_price{QJsonValue::Undefined};
    QJsonValue selling_prices{QJsonValue::Undefined};
    QJsonValue profit{QJsonValue::Undefined};
    QJsonValue type{QJsonValue::Undefined};
    QJsonValue order_type{QJsonValue::Undefined};
    QJsonValue province{QJsonValue::Undefined};
    QJsonValue mobile{QJsonValue::Undefined};
    QJsonValue city{QJsonValue::Undefined};
    QJsonValue district{QJsonValue::Undefined};
    QJsonValue detail_address{QJsonValue::Undefined};

    // The orders under "orders" of the reply's "data". Every caller passes type 1; the type
    // does not change the reading.
    static QList<SporderList> setDataSource(const QJsonValue& data, int type);
};
