#pragma once
// Reading a back-end reply envelope, the same way on every screen.
//
//   code envelope:  {"code", "msg", "data"}         answers signed and open actions, uploads
//   error envelope: {"error", "error_info", "data"} answers cached queries and a few actions
//
// A reply succeeds when the field of the envelope the caller expects is present and is 0: the
// number 0 or a text that is wholly a whole number equal to 0 ("ERR" or 0.4 is a refusal);
// when that field is absent but the other envelope's field is present, the other one
// decides. A reply with neither field (or an empty reply after a failed request) fails.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace Envelope {

enum Kind { Code, Error };

bool isSuccess(const QJsonObject& reply, Kind expected = Code);
// For completions that hand over a JSON value: anything but an object fails.
bool isSuccess(const QJsonValue& reply, Kind expected = Code);

// The envelope's number ("code" or "error", as isSuccess picks it); 0 when neither is there.
qint64 status(const QJsonObject& reply, Kind expected = Code);

// The server's message: "msg" for the code envelope, "error_info" for the error envelope
// (the other one when the expected one is missing); "" when there is none.
QString message(const QJsonObject& reply, Kind expected = Code);

// What a screen shows when its request failed on the way (no answer to read).
inline QString networkError() { return QStringLiteral("网络错误"); }

// reply["data"].
inline QJsonValue data(const QJsonObject& reply) {
    return reply.value(QStringLiteral("data"));
}

} // namespace Envelope
