/*
 * Turns a channels reply into Company values. Each object in the reply's "data" array gives one
 * Company, with its text fields read leniently and its picture name turned into a full address
 * through Attachments.
 */
#include "account/Company.h"

#include "core/Attachments.h"
#include "platform/foundation/NSText.h"

#include <QJsonArray>

namespace {

// Strings as they come, numbers in their text form; a missing or null value is empty.
QString companyField(const QJsonObject& item, const char* key) {
    const QJsonValue v = item.value(QLatin1String(key));
    return (v.isString() || v.isDouble()) ? ns::text(v) : QString();
}

} // namespace

QList<Company> Company::setDataParams(const QJsonObject& reply) {
    QList<Company> list;
    // A missing or non-array "data" reads as an empty array, so the result is an empty list rather
    // than a failure, and the order of the items is kept.
    for (const QJsonValue& v : reply.value("data").toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject item = v.toObject();
        Company c;
        c.channels_name = companyField(item, "channels_name");
        c.channels_id = companyField(item, "channels_id");
        c.pic_url = Attachments::url(companyField(item, "ad_pic"));
        c.intro = companyField(item, "intro");
        c.price_ctrl = companyField(item, "price_ctrl");
        c.tel = companyField(item, "tel");
        list.append(c);
    }
    return list;
}
