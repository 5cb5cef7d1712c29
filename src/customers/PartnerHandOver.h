#pragma once
// What a partner row hands the partner detail ("hehuoren" from the hub, "paihang_hehuo" from
// the ranking): the sender's values, and their setting on the destination, each only where
// the destination declares it.
#include "core/ContactHolder.h"

#include <QVariantMap>

class StoryboardSegue;

namespace PartnerHandOver {

// "idd", "name", "mobile", "image", "gongxian", "num".
QVariantMap values(const ContactHolder& partner);
// "idd", "name", "head" (from "image"), "tle" (from "mobile"), "gongxian", "num".
void prepare(const StoryboardSegue& segue, const QVariantMap& values);

} // namespace PartnerHandOver
