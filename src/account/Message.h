#pragma once
// One notice of the message centre. Values as the server sent them; read through ns::text.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

class Message {
public:
    QJsonValue content{QJsonValue::Undefined};
    QJsonValue type_id{QJsonValue::Undefined};  // "2".."5" lead to another screen
    QJsonValue add_time{QJsonValue::Undefined}; // shown as received
    QJsonValue type_name{QJsonValue::Undefined};

    // The notices under "data" -> "data" of a "contents" reply, in the server's order. A list
    // holding anything but objects reads as empty.
    static QList<Message> setData(const QJsonObject& reply);
};
