#pragma once
// The session a sign-in or registration reply starts. The reply's "data" is checked as a whole
// before anything is stored: it must be an object carrying the user id and the token (and the
// shop id where the flow has one); otherwise nothing is written and the caller shows an error.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace SignInSession {

// Defaults keys → values to store; a null value removes the key.
using Values = QJsonObject;

// Password sign-in and registration: "user_id", "merchant_id", "token" required; "mobile",
// "username", "real_name" optional.
std::optional<Values> fromPasswordReply(const QJsonValue& data);

// Sign-in by WeChat open id: "agent_member_id" and "token" required, "photo" optional.
std::optional<Values> fromWeChatReply(const QJsonValue& data, const QString& openId);

// Registration from the company screens: "agent_member_id" and "token" required; in WeChat mode
// "photo" is the head picture, otherwise the typed mobile number is kept.
std::optional<Values> fromCompanyReply(const QJsonValue& data, bool weChat, const QString& mobile);

// Writes the values (null removes) and synchronises the defaults.
void store(const Values& values);

} // namespace SignInSession
