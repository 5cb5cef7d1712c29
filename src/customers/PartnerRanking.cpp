/*
 * Ranks partners by contribution or count figure, parsing each value once before sorting.
 */
#include "customers/PartnerRanking.h"

#include "platform/foundation/NSText.h"

#include <algorithm>

namespace PartnerRanking {

double value(const ContactHolder& partner, Key key) {
    return ns::doubleValue(key == Key::Gongxian ? partner.gongxian : partner.num);
}

// Null entries are skipped, so they neither rank nor take a place.
QList<Row> rank(const QList<ContactHolderPtr>& partners, Key key, int top) {
    struct Scored {
        double value;
        ContactHolderPtr partner;
    };
    QList<Scored> scored;
    scored.reserve(partners.size());
    for (const ContactHolderPtr& p : partners) {
        if (p)
            scored.append({value(*p, key), p});
    }
    // The stable sort keeps list order among equal values.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.value > b.value; });
    QList<Row> rows;
    // A negative top gives no rows; a top of 10 with 4 partners gives 4 rows.
    const int n = std::min<int>(std::max(top, 0), int(scored.size()));
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({scored.at(i).partner, i + 1});
    return rows;
}

} // namespace PartnerRanking
