#pragma once
// A generic id/name item: return reasons, categories, brands, banks, suppliers, agent levels,
// logistics companies, contact types. Fields hold the reply's JSON values as they came (a
// number stays a number, a missing key is undefined); read them through ns::text.
#include <QJsonValue>
#include <QList>

class Reason {
public:
    Reason() = default;
    Reason(const QJsonValue& id, const QJsonValue& name)
        : exchange_reason_id(id), exchange_reason_name(name) {}

    QJsonValue exchange_reason_id{QJsonValue::Undefined};
    QJsonValue exchange_reason_name{QJsonValue::Undefined};
    QJsonValue sort_order{QJsonValue::Undefined};
    QJsonValue status{QJsonValue::Undefined};

    // Each takes the whole reply. A missing list gives an empty result; a list that is not an
    // array of objects gives an empty result too (nothing half-read is returned).
    static QList<Reason> setDataSource(const QJsonValue& reply);          // "data": reasons
    static QList<Reason> setDataSourceLeiMu(const QJsonValue& reply);     // "data": cid/name
    static QList<Reason> setDataSourcePinpai(const QJsonValue& reply);    // "data"."brands"
    static QList<Reason> setDataSourceYaoQingPinpai(const QJsonValue& reply); // "data": brands
    static QList<Reason> setDataSourceYinhang(const QJsonValue& reply);   // "data": banks
    static QList<Reason> setDataSourceGongying(const QJsonValue& reply);  // "data": suppliers
    static QList<Reason> setDataSourceLevel(const QJsonValue& reply);     // "data": agent levels
    static QList<Reason> setDataSourceCompany(const QJsonValue& reply);   // "data": logistics
};
