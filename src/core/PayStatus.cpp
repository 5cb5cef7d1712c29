/*
 * Reads the two pay-status values through ns::integerValue and compares them with 1 and 0.
 */
#include "core/PayStatus.h"

#include "platform/foundation/NSText.h"

namespace PayStatus {

bool isPayPasswordSet(const QJsonValue& isSetPay) { return ns::integerValue(isSetPay) == 1; }

bool isBankBound(const QJsonValue& bank) { return ns::integerValue(bank) != 0; }

} // namespace PayStatus
