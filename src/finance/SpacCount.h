#pragma once
// One movement of the seller's account, as the server sent it (read through ns::text).
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class SpacCount {
public:
    QJsonValue account{QJsonValue::Undefined};        // the amount moved
    QJsonValue account_type{QJsonValue::Undefined};   // the kind of movement
    QJsonValue balance{QJsonValue::Undefined};
    QJsonValue account_id{QJsonValue::Undefined};     // "id"
    QJsonValue keyword{QJsonValue::Undefined};
    QJsonValue merchant_id{QJsonValue::Undefined};
    QJsonValue operation_date{QJsonValue::Undefined};
    QJsonValue operation_ip{QJsonValue::Undefined};
    QJsonValue operation_user{QJsonValue::Undefined};
    QJsonValue opertion_desc{QJsonValue::Undefined};
    QJsonValue order_sn{QJsonValue::Undefined};
    QJsonValue status{QJsonValue::Undefined};

    // The records under "data" of an "accountinfo" reply, in the server's order.
    static QList<SpacCount> setDataSource(const QJsonObject& reply);
};
