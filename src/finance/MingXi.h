#pragma once
// One order's money behind the account overview's figures (not yet credited, or a rebate), as
// the server sent it (read through ns::text).
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class MingXi {
public:
    QJsonValue merchant_name{QJsonValue::Undefined};
    QJsonValue order_sn{QJsonValue::Undefined};
    QJsonValue profit{QJsonValue::Undefined};
    QJsonValue return_money{QJsonValue::Undefined};
    QJsonValue status{QJsonValue::Undefined};
    QJsonValue create_date{QJsonValue::Undefined};
    QJsonValue real_name{QJsonValue::Undefined};
    QJsonValue product_name{QJsonValue::Undefined};

    // The details under "data" -> "data" of a "rebatedetail" reply's "data" object.
    static QList<MingXi> setDatasource(const QJsonValue& data);
};
