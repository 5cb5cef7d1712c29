#pragma once
// Shared walk of the list parsers: a list must be an array of objects; anything else in it
// voids the whole result, so a caller never gets a half-read list.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace ModelList {

// v["key"] when v is an object; undefined otherwise.
inline QJsonValue member(const QJsonValue& v, const QString& key) {
    return v.isObject() ? v.toObject().value(key) : QJsonValue(QJsonValue::Undefined);
}

template <typename T, typename Make>
QList<T> parse(const QJsonValue& list, Make make) {
    QList<T> out;
    if (!list.isArray())
        return out;
    const QJsonArray items = list.toArray();
    out.reserve(items.size());
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            return {};
        out.append(make(item.toObject()));
    }
    return out;
}

} // namespace ModelList
