#pragma once
// The header of one purchase order, as "orderdetail" answers it. Values as they came: a
// missing key stays undefined, a JSON null stays null. `profit` is read from "profit_price",
// `payment` from "order_amount".
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

class SporderDetail {
public:
    QJsonValue detail_address{QJsonValue::Undefined};
    QJsonValue consignee{QJsonValue::Undefined};
    QJsonValue purchase_price{QJsonValue::Undefined};
    QJsonValue selling_prices{QJsonValue::Undefined};
    QJsonValue city{QJsonValue::Undefined};
    QJsonValue delivery_date{QJsonValue::Undefined};
    QJsonValue delivery_type_name{QJsonValue::Undefined};
    QJsonValue district{QJsonValue::Undefined};
    QJsonValue express_fee{QJsonValue::Undefined};
    QJsonValue logistics_company_id{QJsonValue::Undefined};
    QJsonValue logistics_company_name{QJsonValue::Undefined};
    QJsonValue logistics_order{QJsonValue::Undefined};
    QJsonValue merchant_id{QJsonValue::Undefined};
    QJsonValue order_amount{QJsonValue::Undefined};
    QJsonValue mobile{QJsonValue::Undefined};
    QJsonValue order_id{QJsonValue::Undefined};
    QJsonValue order_sn{QJsonValue::Undefined};
    QJsonValue order_status{QJsonValue::Undefined};
    QJsonValue order_time{QJsonValue::Undefined};
    QJsonValue pay_status{QJsonValue::Undefined};
    QJsonValue pay_time{QJsonValue::Undefined};
    QJsonValue pay_type{QJsonValue::Undefined};
    QJsonValue pay_type_id{QJsonValue::Undefined};
    QJsonValue province{QJsonValue::Undefined};
    QJsonValue pay_url{QJsonValue::Undefined};
    QJsonValue telephone{QJsonValue::Undefined};
    QJsonValue profit{QJsonValue::Undefined};
    QJsonValue order_type{QJsonValue::Undefined};
    QJsonValue type{QJsonValue::Undefined};
    QJsonValue payment{QJsonValue::Undefined};

    // From the reply's "data" object (anything else gives an empty record).
    static SporderDetail setDataSource(const QJsonValue& data);
};
Q_DECLARE_METATYPE(SporderDetail)
