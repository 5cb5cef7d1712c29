/*
 * Turns the "data" of a sign-in or registration reply into defaults keys and values, then writes
 * them. readFields checks each listed reply field through readText and maps it to its defaults
 * key. Each from… function then adds fixed session flags. A caller stores the result only when it
 * is not nullopt, so a bad reply leaves the stored session untouched.
 */
#include "account/SignInSession.h"

#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"

namespace SignInSession {
namespace {

// Maps a reply key to the defaults key it is stored under. A required field must be present and
// must not be blank.
struct Field {
    const char* dataKey;
    const char* defaultsKey;
    bool required;
};

// A scalar of the reply as stored text: strings as they come, numbers in their shortest form.
// Missing and null read as absent; anything else (object, array, boolean) makes the data unusable.
enum class Read { Absent, Text, Bad };

// Yields Absent, Text or Bad. Only "token" goes through NetApi::isAcceptableToken and is taken
// with toString. Other strings and numbers are rendered with ns::text and rejected if longer than
// NetApi::kMaxStoredTextLength.
Read readText(const QJsonObject& data, const char* key, QString* out) {
    const QJsonValue v = data.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return Read::Absent;
    // The token travels with every request and the rest is kept in the settings file: values
    // of unreasonable size or form make the reply unusable instead of being stored.
    if (qstrcmp(key, "token") == 0) {
        if (!NetApi::isAcceptableToken(v))
            return Read::Bad;
        *out = v.toString();
        return Read::Text;
    }
    if (v.isString() || v.isDouble()) {
        *out = ns::text(v);
        return out->size() <= NetApi::kMaxStoredTextLength ? Read::Text : Read::Bad;
    }
    return Read::Bad;
}

// Stops at the first Bad field, missing required field or blank required field, and returns
// nullopt. Example: {"user_id":7,"merchant_id":"3","token":…} with no "mobile" gives user_sid "7",
// user_shopid "3", and user_mob set to null, provided the token passes.
std::optional<Values> readFields(const QJsonValue& data, std::initializer_list<Field> fields) {
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject obj = data.toObject();
    Values values;
    for (const Field& f : fields) {
        QString text;
        switch (readText(obj, f.dataKey, &text)) {
        case Read::Bad:
            return std::nullopt;
        case Read::Absent:
            // A missing required field rejects the whole reply, not just this key.
            if (f.required)
                return std::nullopt;
            // An absent optional field is stored as null rather than skipped, so store() removes a
            // value left over from an earlier session.
            values.insert(QLatin1String(f.defaultsKey), QJsonValue(QJsonValue::Null));
            break;
        case Read::Text:
            // A required value of only spaces counts as missing. Blank optional text is stored as
            // it is.
            if (f.required && text.trimmed().isEmpty())
                return std::nullopt;
            values.insert(QLatin1String(f.defaultsKey), text);
            break;
        }
    }
    return values;
}

} // namespace

// On success it also turns the push and stay-signed-in switches on ("1"), turns the
// save-exit-state switch off ("0") and clears new_message. These are the same keys the settings
// screen's switches read.
std::optional<Values> fromPasswordReply(const QJsonValue& data) {
    auto values = readFields(data, {{"user_id", "user_sid", true},
                                    {"merchant_id", "user_shopid", true},
                                    {"token", "token", true},
                                    {"mobile", "user_mob", false},
                                    {"username", "username", false},
                                    {"real_name", "real_name", false}});
    if (!values)
        return std::nullopt;
    values->insert("user_NOT", "1");
    values->insert("user_login", "1");
    values->insert("user_baocun", "0");
    values->insert("new_message", "0");
    return values;
}

// An empty open id rejects the reply before its data is read.
std::optional<Values> fromWeChatReply(const QJsonValue& data, const QString& openId) {
    if (openId.isEmpty())
        return std::nullopt;
    auto values = readFields(data, {{"agent_member_id", "user_sid", true},
                                    {"token", "token", true},
                                    {"photo", "user_head", false}});
    if (!values)
        return std::nullopt;
    values->insert("user_openid", openId);
    values->insert("user_NOT", "1");
    values->insert("user_login", "1");
    values->insert("user_baocun", "0");
    values->insert("new_message", "0");
    return values;
}

// Unlike the other two flows, this one leaves user_baocun as it was. Only the non-WeChat branch
// stores the typed mobile, and no open id is written.
std::optional<Values> fromCompanyReply(const QJsonValue& data, bool weChat, const QString& mobile) {
    auto values = weChat ? readFields(data, {{"agent_member_id", "user_sid", true},
                                             {"token", "token", true},
                                             {"photo", "user_head", false}})
                         : readFields(data, {{"agent_member_id", "user_sid", true},
                                             {"token", "token", true}});
    if (!values)
        return std::nullopt;
    if (!weChat)
        values->insert("user_mob", mobile);
    values->insert("user_NOT", "1");
    values->insert("user_login", "1");
    values->insert("new_message", "0");
    return values;
}

// Null values remove their key and every other value is written. The defaults are synchronised
// once, after all keys are set.
void store(const Values& values) {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().isNull())
            defaults.removeObjectForKey(it.key());
        else
            defaults.setObject(it.value(), it.key());
    }
    defaults.synchronize();
}

} // namespace SignInSession
