/*
 * Builds the parameter maps for "collection" requests. Both public functions end in make, which
 * always sets start_time, end_time and type. It adds sub_agent_member_id only when a member id is
 * given. forPeriod takes its days from NetApi's date helpers, while forDays formats two picker
 * dates itself.
 */
#include "finance/CollectionQuery.h"

#include "core/NetApi.h"

namespace CollectionQuery {
namespace {

QVariantMap make(const QString& start, const QString& end, const QString& selectType,
                 const QString& agrmeId) {
    // "type" carries the seller-or-agents kind, not the period. The period is expressed only
    // through the two days.
    QVariantMap p{{QStringLiteral("start_time"), start},
                  {QStringLiteral("end_time"), end},
                  {QStringLiteral("type"), selectType}};
    // A customer's statistics are that customer's, not the whole shop's.
    if (!agrmeId.isEmpty())
        p.insert(QStringLiteral("sub_agent_member_id"), agrmeId);
    return p;
}

} // namespace

QVariantMap forPeriod(const QString& period, const QString& selectType, const QString& agrmeId) {
    // Yesterday and today each send the same day as both start and end.
    if (period == u"0") {
        const QString day = NetApi::getyesterDay();
        return make(day, day, selectType, agrmeId);
    }
    if (period == u"1") {
        const QString day = NetApi::getToday();
        return make(day, day, selectType, agrmeId);
    }
    // Every period other than "0" and "1" ends here, covering getfristDay through today.
    return make(NetApi::getfristDay(), NetApi::getToday(), selectType, agrmeId);
}

QVariantMap forDays(const QDate& start, const QDate& end, const QString& selectType,
                    const QString& agrmeId) {
    // Both ends get this zero-padded year-month-day form. Nothing here checks that start comes
    // before end.
    const QString form = QStringLiteral("yyyy-MM-dd");
    return make(start.toString(form), end.toString(form), selectType, agrmeId);
}

} // namespace CollectionQuery
