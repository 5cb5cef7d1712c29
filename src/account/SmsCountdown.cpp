/*
 * Computes the resend button's state from two times in seconds, and reads and writes the stored
 * last-send time.
 */
#include "account/SmsCountdown.h"

#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"

namespace SmsCountdown {

State stateAt(qint64 nowSecs, qint64 lastSendSecs, const QString& idleTitle) {
    // The absolute difference keeps the countdown working when the clock is set back.
    const qint64 diff = nowSecs >= lastSendSecs ? nowSecs - lastSendSecs : lastSendSecs - nowSecs;
    // Example: a diff of 30 gives disabled "30秒后可重发", 59 gives "1秒…", and 60 enables the button.
    if (diff > kSeconds - 1)
        return {true, idleTitle};
    return {false, QStringLiteral("%1秒后可重发").arg(kSeconds - diff)};
}

qint64 lastSend() {
    return ns::integerValue(UserDefaults::standardUserDefaults().objectForKey(kLastSendKey));
}

void setLastSend(qint64 secs) {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QJsonValue(double(secs)), kLastSendKey);
    defaults.synchronize();
}

} // namespace SmsCountdown
