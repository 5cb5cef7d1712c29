#pragma once
// One province (type 2), city (3) or district (4) row of the area database.
#include <QString>

struct SarnelAreaHolder {
    int idd = 0;
    int areaType = 0;
    QString areaName;
    int areaParentId = 0; // 0 for provinces; the id looked up for cities and districts
    QString areaZip;      // districts only
};
