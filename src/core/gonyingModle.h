#pragma once
// One supplier as the supplier lists return it. Values as they came.
#include <QJsonValue>

class gonyingModle {
public:
    QJsonValue logo;        // "supplier_logo", a picture address used as it stands
    QJsonValue title;       // "supplier_name"
    QJsonValue tuijianName; // "referee_name"
    QJsonValue miaoshu;     // "supplier_desc"
    QJsonValue idd;         // "supplier_id"
    QJsonValue tuijianId;   // "referee_id"
};
