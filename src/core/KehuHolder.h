#pragma once
// One customer address as the customer lists return it. Values as they came.
#include <QJsonValue>
#include <QMetaType>

class KehuHolder {
public:
    bool isRead = false;
    QJsonValue idd;      // "id"
    QJsonValue name;     // "consignee"
    QJsonValue mobile;   // "mobile"
    QJsonValue headimg;
    QJsonValue trade_num; // "trade_num": orders with the seller
    QJsonValue sheng;    // "province"
    QJsonValue shi;      // "city"
    QJsonValue qu;       // "district"
    QJsonValue xiqngxi;  // "detail_address"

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
