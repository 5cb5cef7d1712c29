#pragma once
// A customer-service number and the name shown for it.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class KeFuTele {
public:
    QJsonValue merchant_name{QJsonValue::Undefined};
    QJsonValue mobile{QJsonValue::Undefined};

    // One entry per object of the reply's "data" array; any entry that is not an object
    // voids the list.
    static QList<KeFuTele> setDataSource(const QJsonObject& reply);
};
