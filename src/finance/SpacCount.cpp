/*
 * Turns the "data" member of a server reply into SpacCount records, one per object, through
 * ModelList::parse with a lambda that copies twelve keys into the matching fields.
 */
#include "finance/SpacCount.h"

#include "core/ModelList.h"

QList<SpacCount> SpacCount::setDataSource(const QJsonObject& reply) {
    return ModelList::parse<SpacCount>(reply.value(QStringLiteral("data")), [](const QJsonObject& o) {
        SpacCount s;
        // Values are kept as raw QJsonValue; a key missing from the object yields
        // QJsonValue::Undefined, the same as the field's default.
        s.account = o.value(QStringLiteral("account"));
        s.account_type = o.value(QStringLiteral("account_type"));
        s.balance = o.value(QStringLiteral("balance"));
        // The server's "id" key lands in account_id, not in a field named id.
        s.account_id = o.value(QStringLiteral("id"));
        s.keyword = o.value(QStringLiteral("keyword"));
        s.merchant_id = o.value(QStringLiteral("merchant_id"));
        s.operation_date = o.value(QStringLiteral("operation_date"));
        s.operation_ip = o.value(QStringLiteral("operation_ip"));
        s.operation_user = o.value(QStringLiteral("operation_user"));
        s.opertion_desc = o.value(QStringLiteral("opertion_desc"));
        s.order_sn = o.value(QStringLiteral("order_sn"));
        s.status = o.value(QStringLiteral("status"));
        return s;
    });
}
