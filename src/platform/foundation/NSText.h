#pragma once
// The phone platform's text and number semantics, in one place: every screen and model
// formats server values through these, never by hand.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace ns {

// "%@" text of a value: a missing value is "(null)", a JSON null "<null>", a number its
// shortest decimal ("3", "2.5"), true/false "1"/"0", objects and arrays compact JSON.
QString text(const QJsonValue& v);
QString text(const QJsonObject& o, const QString& key);

// Leading-prefix parsing as the platform does it: "3x" -> 3, "  -2.5kg" -> -2.5, "abc" -> 0.
int intValue(const QString& s);
qint64 integerValue(const QString& s);
double doubleValue(const QString& s);
float floatValue(const QString& s);
bool boolValue(const QString& s);

// The same on a JSON value: numbers directly (truncated for the integer forms), strings by
// prefix, everything else 0.
int intValue(const QJsonValue& v);
qint64 integerValue(const QJsonValue& v);
double doubleValue(const QJsonValue& v);
float floatValue(const QJsonValue& v);
bool boolValue(const QJsonValue& v);

// isEqualToString: true only for a string value equal to s (a number 1 is not "1").
bool isEqualToString(const QJsonValue& v, const QString& s);

// "%ld" of integerValue, used by the reply envelopes.
QString longText(const QJsonValue& v);

// A value put straight into a label: a missing value or null shows nothing, anything else
// shows its "%@" text.
QString labelText(const QJsonValue& v);

// `text` from data as one isolated run (U+2068 ... U+2069), to be joined with other text in one
// shown string: a direction character in it (an override, an embedding, an isolate left open or a
// stray end of one) then turns nothing beside it. What is sent to the server is never isolated.
QString isolated(const QString& text);

// Whether a line of `text` is laid out right to left: its first strong letter is a right-to-left
// one, also when it stands in an isolated run. A line that begins with an isolated Hebrew name
// reads right to left, as it did before the name was isolated.
bool beginsRightToLeft(const QString& text);

} // namespace ns
