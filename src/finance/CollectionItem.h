#pragma once
// One brand's sales over a period, as the server sent it (read through ns::text).
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class CollectionItem {
public:
    QJsonValue brand_id{QJsonValue::Undefined};
    QJsonValue brand_name{QJsonValue::Undefined};
    QJsonValue selling_prices{QJsonValue::Undefined}; // income over the period, in yuan
    QJsonValue order_num{QJsonValue::Undefined};
    QJsonValue num{QJsonValue::Undefined};            // pieces

    // The rows under "data" of a "collection" reply, in the server's order.
    static QList<CollectionItem> setDataSource(const QJsonObject& reply);
};
