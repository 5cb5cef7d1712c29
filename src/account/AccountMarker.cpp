/*
 * Reads the shared NetApi's mobile and user_name; the marker shows when either is null or an empty
 * string.
 */
#include "account/AccountMarker.h"

#include "core/NetApi.h"

namespace {
bool isNullOrEmpty(const QJsonValue& v) {
    return v.isNull() || (v.isString() && v.toString().isEmpty());
}
} // namespace

bool accountMarkerShown() {
    const NetApi& api = NetApi::defaultNetApi();
    return isNullOrEmpty(api.mobile()) || isNullOrEmpty(api.user_name());
}
