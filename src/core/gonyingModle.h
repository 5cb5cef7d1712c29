#pragma once
// One supplier as the supplier lists return it. Values as they came.
#include <QJsonValue>

class gonyingModle {
public:
    QJsonValue logo{QJsonValue::Undefined};        // "supplier_logo", a picture address used as it stands
    QJsonValue title{QJsonValue::Undefined};       // "supplier_name"
    QJsonValue tuijianName{QJsonValue::Undefined}; // "referee_name"
    QJsonValue miaoshu{QJsonValue::Undefined};     // "supplier_desc"
    QJsonValue idd{QJsonValue::Undefined};         // "supplier_id"
    QJsonValue tuijianId{QJsonValue::Undefined};   // "referee_id"
};
