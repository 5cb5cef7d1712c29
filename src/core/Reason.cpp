/*
 * Turns a reply's JSON into lists of Reason by reading an id key and a name key from each object
 * of a list. The list is found under "data", or under "data"."brands" for setDataSourcePinpai.
 */
#include "core/Reason.h"

#include "core/ModelList.h"

namespace {

// Only id and name are set here; sort_order and status stay undefined.
QList<Reason> idName(const QJsonValue& list, const char* idKey, const char* nameKey) {
    return ModelList::parse<Reason>(list, [&](const QJsonObject& o) {
        return Reason(o.value(QLatin1String(idKey)), o.value(QLatin1String(nameKey)));
    });
}

QJsonValue data(const QJsonValue& reply) { return ModelList::member(reply, QStringLiteral("data")); }

} // namespace

QList<Reason> Reason::setDataSource(const QJsonValue& reply) {
    // Only the reasons list also carries sort_order and status.
    return ModelList::parse<Reason>(data(reply), [](const QJsonObject& o) {
        Reason r(o.value(QLatin1String("exchange_reason_id")), o.value(QLatin1String("exchange_reason_name")));
        r.sort_order = o.value(QLatin1String("sort_order"));
        r.status = o.value(QLatin1String("status"));
        return r;
    });
}

QList<Reason> Reason::setDataSourceLeiMu(const QJsonValue& reply) {
    return idName(data(reply), "cid", "name");
}

QList<Reason> Reason::setDataSourcePinpai(const QJsonValue& reply) {
    // The brand list here sits one level deeper than in setDataSourceYaoQingPinpai.
    return idName(ModelList::member(data(reply), QStringLiteral("brands")), "brand_id", "brand_name");
}

QList<Reason> Reason::setDataSourceYaoQingPinpai(const QJsonValue& reply) {
    return idName(data(reply), "brand_id", "brand_name");
}

QList<Reason> Reason::setDataSourceYinhang(const QJsonValue& reply) {
    return idName(data(reply), "id", "bank_name");
}

QList<Reason> Reason::setDataSourceGongying(const QJsonValue& reply) {
    return idName(data(reply), "merchant_id", "merchant_name");
}

QList<Reason> Reason::setDataSourceLevel(const QJsonValue& reply) {
    return idName(data(reply), "agent_level", "agent_level_name");
}

QList<Reason> Reason::setDataSourceCompany(const QJsonValue& reply) {
    return idName(data(reply), "logistics_company_id", "name");
}
