#include "core/Envelope.h"

#include "platform/foundation/NSText.h"

#include <QRegularExpression>

namespace Envelope {
namespace {

QString fieldName(Kind kind) {
    return kind == Code ? QStringLiteral("code") : QStringLiteral("error");
}

QString messageName(Kind kind) {
    return kind == Code ? QStringLiteral("msg") : QStringLiteral("error_info");
}

// Only a number or a text counts as the envelope's field; a null or an object does not.
bool hasField(const QJsonObject& reply, Kind kind) {
    const QJsonValue v = reply.value(fieldName(kind));
    return v.isDouble() || v.isString();
}

// The field that decides, or nothing when the reply has neither.
bool decidingKind(const QJsonObject& reply, Kind expected, Kind* kind) {
    const Kind other = expected == Code ? Error : Code;
    if (hasField(reply, expected)) {
        *kind = expected;
        return true;
    }
    if (hasField(reply, other)) {
        *kind = other;
        return true;
    }
    return false;
}

// Only the number 0, or a text that is wholly a whole number equal to 0 ("0", "00", "-0"),
// means success. Reading the leading number would take "ERR", "", "0.4" or "0x1" for 0.
bool isZero(const QJsonValue& v) {
    if (v.isDouble())
        return v.toDouble() == 0;
    static const QRegularExpression zero(QStringLiteral("\\A[+-]?0+\\z"));
    return v.isString() && zero.match(v.toString()).hasMatch();
}

} // namespace

bool isSuccess(const QJsonObject& reply, Kind expected) {
    Kind kind;
    if (!decidingKind(reply, expected, &kind))
        return false;
    return isZero(reply.value(fieldName(kind)));
}

bool isSuccess(const QJsonValue& reply, Kind expected) {
    return reply.isObject() && isSuccess(reply.toObject(), expected);
}

qint64 status(const QJsonObject& reply, Kind expected) {
    Kind kind;
    if (!decidingKind(reply, expected, &kind))
        return 0;
    return ns::integerValue(reply.value(fieldName(kind)));
}

QString message(const QJsonObject& reply, Kind expected) {
    const Kind other = expected == Code ? Error : Code;
    for (Kind kind : {expected, other}) {
        const QJsonValue v = reply.value(messageName(kind));
        if (v.isString())
            return v.toString();
        if (!v.isUndefined() && !v.isNull())
            return ns::text(v);
    }
    return QString();
}

} // namespace Envelope
