/*
 * Remembers the last SMS-code request and judges typed codes against it. check tests the request,
 * number, purpose and code in that order and returns the first failure.
 */
#include "account/SmsCodeGate.h"

#include "platform/foundation/NSText.h"

void SmsCodeGate::codeSent(const QString& mobile, const QString& msgType, const QJsonValue& code) {
    m_requested = true;
    m_mobile = mobile;
    m_msgType = msgType;
    // A missing or non-scalar code is kept as undefined, which makes check skip the code
    // comparison.
    m_code = (code.isString() || code.isDouble()) ? code : QJsonValue(QJsonValue::Undefined);
}

SmsCodeGate::Verdict SmsCodeGate::check(const QString& mobile, const QString& msgType,
                                        const QString& typed) const {
    if (!m_requested)
        return Verdict::NoCodeRequested;
    if (mobile != m_mobile)
        return Verdict::OtherNumber;
    if (msgType != m_msgType)
        return Verdict::OtherPurpose;
    // Codes are compared as numbers, so a sent "12345" accepts a typed "012345".
    if (!m_code.isUndefined() && ns::integerValue(m_code) != ns::integerValue(typed))
        return Verdict::WrongCode;
    // With no code held on the device, any typed text passes here and the back-end decides.
    return Verdict::Accepted;
}

void SmsCodeGate::reset() {
    m_requested = false;
    m_mobile.clear();
    m_msgType.clear();
    m_code = QJsonValue(QJsonValue::Undefined);
}
