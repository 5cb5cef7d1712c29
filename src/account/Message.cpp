/*
 * Reads the notice list from the "data" member nested inside the reply's "data", and maps each
 * object to a Message that keeps its four fields as raw JSON values.
 */
#include "account/Message.h"

#include "core/ModelList.h"

QList<Message> Message::setData(const QJsonObject& reply) {
    const QJsonValue list =
        ModelList::member(reply.value(QStringLiteral("data")), QStringLiteral("data"));
    return ModelList::parse<Message>(list, [](const QJsonObject& o) {
        Message m;
        m.content = o.value(QStringLiteral("content"));
        m.type_id = o.value(QStringLiteral("type_id"));
        m.add_time = o.value(QStringLiteral("add_time"));
        m.type_name = o.value(QStringLiteral("type_name"));
        return m;
    });
}
