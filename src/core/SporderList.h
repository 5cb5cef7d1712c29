#pragma once
// One purchase order of a list. Fields keep the JSON values as they came; `profit` is read
// from "profit_price".
#include <QJsonValue>
#include <QList>

class SporderList {
public:
    QJsonValue order_id;
    QJsonValue order_sn;
    QJsonValue order_status;
    QJsonValue product_thumb;
    QJsonValue product_name;
    QJsonValue order_amount;
    QJsonValue pay_status;
    QJsonValue order_time;
    QJsonValue consignee;
    QJsonValue pay_url;
    QJsonValue logistics_company_id;
    QJsonValue logistics_company_name;
    QJsonValue logistics_order;
    QJsonValue purchase_price;
    QJsonValue selling_prices;
    QJsonValue profit;
    QJsonValue type;
    QJsonValue order_type;
    QJsonValue province;
    QJsonValue mobile;
    QJsonValue city;
    QJsonValue district;
    QJsonValue detail_address;

    // The orders under "orders" of the reply's "data". Every caller passes type 1; the type
    // does not change the reading.
    static QList<SporderList> setDataSource(const QJsonValue& data, int type);
};
