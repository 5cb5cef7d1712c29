#pragma once
// The seller's payout-account and pay-password states as the user info states them; every
// screen that asks reads them here.
#include <QJsonValue>

namespace PayStatus {

// "is_set_pay": set only when it reads as the integer 1 ("2", "", "0", null: not set).
bool isPayPasswordSet(const QJsonValue& isSetPay);
// "bank": the number of payout accounts; bound when it reads as a non-zero integer.
bool isBankBound(const QJsonValue& bank);

} // namespace PayStatus
