/*
 * Turns the objects of a reply's "data" array into delivery types, in order, reading each field
 * through ns::labelText.
 */
#include "orders/PeiSongType.h"

#include "platform/foundation/NSText.h"

#include <QJsonArray>

QList<PeiSongType> PeiSongType::setData(const QJsonObject& reply) {
    QList<PeiSongType> out;
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isArray())
        return out;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        // Name first, then id, in the order the members are declared, as aggregate initialisation
        // needs.
        out.append({ns::labelText(o.value(QStringLiteral("delivery_type_name"))),
                    ns::labelText(o.value(QStringLiteral("delivery_type_id")))});
    }
    return out;
}
