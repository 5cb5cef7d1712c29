#pragma once
// Text helpers shared by every screen and by the HTTP layer: digests, input checks, URL
// escaping, JSON text both ways, and the machine's IP addresses.
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace StringOps {

// MD5 of the UTF-8 bytes as 32 lower-case hex digits; a null string for empty input.
QString md5(const QString& s);

// True when nothing is left after removing decimal digits from both ends ("" counts).
bool isNumber(const QString& s);

// Mobile number check; the one place that decides which prefixes are mobile numbers.
bool isPhoneNumber(const QString& s);

// Without leading and trailing white space and line breaks.
QString trim(const QString& s);

// True when trim() leaves nothing.
bool isEmpty(const QString& s);

// Percent-escapes (UTF-8) only what an address cannot hold.
QString encode(const QString& s);
// Also escapes each of !$&'()*+,-./:;=?@_~%#[] so the text survives as one query value.
QString URLEncodedString(const QString& s);
// "+" becomes a space, then percent escapes are removed (UTF-8).
QString decode(const QString& s);

// The text parsed as JSON: an object or an array; undefined when it is not JSON.
QJsonValue object(const QString& s);

// Compact JSON text of a map or list (QVariantMap/List, QJsonObject/Array); "" when the
// value is not a map or list or holds something JSON cannot express (a date, bytes, NaN).
QString json(const QVariant& value);

// "<interface>/ipv4" or "<interface>/ipv6" -> address, for every interface that is up;
// empty when there is none or the list cannot be read.
QVariantMap getIPAddresses();
// The first of en0/pdp_ip0 in the preferred family order; "0.0.0.0" when none.
QString getIPAddress(bool preferIPv4);
// The look-up of getIPAddress over a given address table (testable without real interfaces).
QString pickIPAddress(const QVariantMap& addresses, bool preferIPv4);

} // namespace StringOps
