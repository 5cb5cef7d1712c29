#pragma once
// One customer address as the customer lists return it. Values as they came.
#include <QJsonValue>
#include <QMetaType>

class KehuHolder {
public:
    bool isRead = false;
    QJsonValue idd{QJsonValue::Undefined};      // "id"
    QJsonValue name{QJsonValue::Undefined};     // "consignee"
    QJsonValue mobile{QJsonValue::Undefined};   // "mobile"
    QJsonValue headimg{QJsonValue::Undefined};
    QJsonValue trade_num{QJsonValue::Undefined}; // "trade_num": orders with the seller
    QJsonValue sheng{QJsonValue::Undefined};    // "province"
    QJsonValue shi{QJsonValue::Undefined};      // "city"
    QJsonValue qu{QJsonValue::Undefined};       // "district"
    QJsonValue xiqngxi{QJsonValue::Undefined};  // "detail_address"

    // idd, name and mobile.
    KehuHolder makeCopy() const {
        KehuHolder copy;
        copy.idd = idd;
        copy.name = name;
        copy.mobile = mobile;
        return copy;
    }
};
Q_DECLARE_METATYPE(KehuHolder)
