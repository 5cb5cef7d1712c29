/*
 * Maps each object of the reply's "data" array to a KeFuTele, keeping merchant_name and mobile as
 * the raw JSON values that the cell later turns into text.
 */
#include "account/KeFuTele.h"

#include "core/ModelList.h"

QList<KeFuTele> KeFuTele::setDataSource(const QJsonObject& reply) {
    return ModelList::parse<KeFuTele>(
        reply.value(QStringLiteral("data")), [](const QJsonObject& o) {
            KeFuTele t;
            t.merchant_name = o.value(QStringLiteral("merchant_name"));
            t.mobile = o.value(QStringLiteral("mobile"));
            return t;
        });
}
