#pragma once
// A delivery type a supplier offers for an order: its name and id, as text.
#include <QJsonObject>
#include <QList>
#include <QString>

class PeiSongType {
public:
    QString delivery_type_name;
    QString delivery_type_id;

    // One type per entry of the reply's "data" array, in order. A missing or null field reads
    // as "" (never "(null)", which would go out as an id); a "data" that is not an array, or
    // an entry that is not an object, gives nothing for it.
    static QList<PeiSongType> setData(const QJsonObject& reply);

    bool operator==(const PeiSongType&) const = default;
};
