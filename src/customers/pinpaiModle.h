#pragma once
// One brand row of the partner and supplier details. Values as they came.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class pinpaiModle {
public:
    QJsonValue pinpaiName{QJsonValue::Undefined}; // "brand_name"
    QJsonValue leve{QJsonValue::Undefined};       // "agent_level_name"
    QJsonValue tuijian{QJsonValue::Undefined};    // the referrer's name
    QJsonValue status{QJsonValue::Undefined};     // "status_name"
    QJsonValue startTime{QJsonValue::Undefined};  // "start_date"
    QJsonValue endtime{QJsonValue::Undefined};    // never filled
    QJsonValue endStr{QJsonValue::Undefined};     // never filled

    // One row per entry of the list "data" (nothing when it is not a list of objects); the
    // referrer is read from "referee_name" unless `referrer` is given.
    static QList<pinpaiModle> rows(const QJsonObject& reply, const QJsonValue& referrer = {});
};
