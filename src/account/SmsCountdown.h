#pragma once
// The SMS-code button's resend countdown. The screens start from the time stored in the
// defaults as whole seconds since 1970 (64-bit) and keep their own requests' times to
// themselves: no screen writes that key, so a relaunch finds the button usable.
#include <QString>

namespace SmsCountdown {

inline constexpr const char* kLastSendKey = "last_send_reg_key";
inline constexpr int kSeconds = 60;

struct State {
    bool enabled;
    QString title; // the idle title or "%d秒后可重发"
    bool operator==(const State&) const = default;
};

// The button while `now` is |now - lastSend| seconds away from the last request: disabled with
// 60 down to 1 seconds left, enabled once more than 59 whole seconds have passed.
// idleTitle is what the enabled button reads (the pay-password screen says "手机验证号码").
State stateAt(qint64 nowSecs, qint64 lastSendSecs, const QString& idleTitle = QStringLiteral("获取验证码"));

qint64 lastSend(); // 0 when nothing was stored
void setLastSend(qint64 secs); // no screen calls it; it stands in for a stored time

} // namespace SmsCountdown
