/*
 * Builds brand rows from a reply's data list, copying each field as a raw JSON value.
 */
#include "customers/pinpaiModle.h"

#include "core/ModelList.h"

QList<pinpaiModle> pinpaiModle::rows(const QJsonObject& reply, const QJsonValue& referrer) {
    return ModelList::parse<pinpaiModle>(reply.value(QStringLiteral("data")), [&referrer](const QJsonObject& o) {
        pinpaiModle m;
        m.pinpaiName = o.value(QStringLiteral("brand_name"));
        // A null referrer means none was given, so each row reads its own referee_name; any other
        // value overrides the referrer of every row.
        m.tuijian = referrer.isNull() ? o.value(QStringLiteral("referee_name")) : referrer;
        m.leve = o.value(QStringLiteral("agent_level_name"));
        m.startTime = o.value(QStringLiteral("start_date"));
        m.status = o.value(QStringLiteral("status_name"));
        return m;
    });
}
