#pragma once
// The parameters of a "collection" request: a day range, the kind ("1" the seller's own
// sales, "2" the agents'), and, for one customer's statistics, that member.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace CollectionQuery {

// Period "0" yesterday, "1" today, anything else this month so far; days by Clock.
QVariantMap forPeriod(const QString& period, const QString& selectType, const QString& agrmeId);
// A chosen range, sent as chosen.
QVariantMap forDays(const QDate& start, const QDate& end, const QString& selectType,
                    const QString& agrmeId);

} // namespace CollectionQuery
