#pragma once
// A brand of a brand bar: its id (sent as "brand_id") and its title, as text.
#include <QJsonValue>
#include <QList>
#include <QString>

class CatList {
public:
    CatList() = default;
    CatList(const QString& id, const QString& name) : cat_id(id), cat_name(name) {}

    QString cat_id;   // "brand_id"; "0" is the screens' own all-brands item
    QString cat_name; // "brand_name" ("(null)" when missing)

    // Each takes the whole "brandlist" reply: "data"."up" (the seller's own brands) or
    // "data"."all" (the suppliers' brands). A brand without an id is left out, so that no
    // request carries "(null)"; a list of the wrong kind gives an empty list.
    static QList<CatList> setDataParams(const QJsonValue& reply);
    static QList<CatList> setDataParamSupplier(const QJsonValue& reply);
};
