/*
 * Builds one MingXi per entry of the list under the given value's "data" member, copying eight
 * fields by their server keys.
 */
#include "finance/MingXi.h"

#include "core/ModelList.h"

QList<MingXi> MingXi::setDatasource(const QJsonValue& data) {
    return ModelList::parse<MingXi>(ModelList::member(data, QStringLiteral("data")), [](const QJsonObject& o) {
        MingXi m;
        // Each field keeps the raw JSON value, which is Undefined where the key is missing.
        m.merchant_name = o.value(QStringLiteral("merchant_name"));
        m.order_sn = o.value(QStringLiteral("order_sn"));
        m.profit = o.value(QStringLiteral("profit"));
        m.return_money = o.value(QStringLiteral("return_money"));
        m.status = o.value(QStringLiteral("status"));
        m.create_date = o.value(QStringLiteral("create_date"));
        m.real_name = o.value(QStringLiteral("real_name"));
        m.product_name = o.value(QStringLiteral("product_name"));
        return m;
    });
}
