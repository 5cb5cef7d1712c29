/*
 * Reads a brand list out of a whole "brandlist" reply. Both public readers share one helper that
 * walks "data" and then "up" or "all", takes that list's JSON objects, and turns each one into a
 * CatList of id text and name text.
 */
#include "goods/CatList.h"

#include "core/ModelList.h"
#include "platform/foundation/NSText.h"

#include <QJsonObject>

namespace {

QList<CatList> brands(const QJsonValue& reply, const char* key) {
    const QJsonValue list =
        ModelList::member(ModelList::member(reply, QStringLiteral("data")), QLatin1String(key));
    const QList<QJsonObject> entries =
        ModelList::parse<QJsonObject>(list, [](const QJsonObject& o) { return o; });
    QList<CatList> out;
    for (const QJsonObject& o : entries) {
        const QJsonValue id = o.value(QLatin1String("brand_id"));
        // An entry whose brand_id is missing or null is skipped; any other id is kept, converted
        // to text.
        if (id.isUndefined() || id.isNull())
            continue;
        out.append(CatList(ns::text(id), ns::text(o.value(QLatin1String("brand_name")))));
    }
    return out;
}

} // namespace

QList<CatList> CatList::setDataParams(const QJsonValue& reply) { return brands(reply, "up"); }

QList<CatList> CatList::setDataParamSupplier(const QJsonValue& reply) {
    return brands(reply, "all");
}
