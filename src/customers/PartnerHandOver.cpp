/*
 * Carries a partner row's values to the partner detail screen. values collects them under the
 * sender's keys, and prepare sets them on the destination under the detail screen's property
 * names.
 */
#include "customers/PartnerHandOver.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/StoryboardSegue.h"

namespace PartnerHandOver {

// The four text fields go through ns::text; gongxian and num are passed as they are.
QVariantMap values(const ContactHolder& p) {
    return {{QStringLiteral("idd"), ns::text(p.idd)},
            {QStringLiteral("name"), ns::text(p.name)},
            {QStringLiteral("mobile"), ns::text(p.mobile)},
            {QStringLiteral("image"), ns::text(p.headimg)},
            {QStringLiteral("gongxian"), p.gongxian},
            {QStringLiteral("num"), p.num}};
}

void prepare(const StoryboardSegue& segue, const QVariantMap& v) {
    segue.setDestinationValue("idd", v.value(QStringLiteral("idd")));
    segue.setDestinationValue("name", v.value(QStringLiteral("name")));
    // The detail screen takes the picture as "head" and the mobile as "tle".
    segue.setDestinationValue("head", v.value(QStringLiteral("image")));
    segue.setDestinationValue("tle", v.value(QStringLiteral("mobile")));
    segue.setDestinationValue("gongxian", v.value(QStringLiteral("gongxian")));
    segue.setDestinationValue("num", v.value(QStringLiteral("num")));
}

} // namespace PartnerHandOver
