#pragma once
// The partner ranking: the top partners by contribution or by count figure, largest first.
// Ranking leaves the records as they are; the ranking screen writes a rank on each record it
// shows.
#include "core/ContactHolder.h"

#include <QList>

namespace PartnerRanking {

enum class Key { Gongxian, Num };

struct Row {
    ContactHolderPtr partner;
    int index = 0; // 1-based rank
};

// The value a partner is ranked by: the leading number of the text, 0 without one.
double value(const ContactHolder& partner, Key key);
// Sorted by value, largest first; partners of equal value keep the list's order. At most top.
QList<Row> rank(const QList<ContactHolderPtr>& partners, Key key, int top);

} // namespace PartnerRanking
