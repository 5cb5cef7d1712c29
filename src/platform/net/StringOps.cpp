/*
 * String and JSON helpers for the network layer, together with a scan of the machine's network
 * interfaces. JSON output goes through toJson, a recursive QVariant-to-QJsonValue conversion that
 * fails as a whole once any nested value cannot be represented. getIPAddresses collects one
 * address per interface name and family, and pickIPAddress chooses one by a fixed order of
 * preference.
 */
#include "platform/net/StringOps.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cmath>

namespace StringOps {

QString md5(const QString& s) {
    // An empty input yields an empty string, not the hash of zero bytes; otherwise the result is
    // 32 lowercase hex digits of the UTF-8 bytes.
    if (s.isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool isNumber(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    // The result is true only when every character passes isDigit, which accepts Unicode digits,
    // not just ASCII ones.
    while (begin < end && s.at(begin).isDigit())
        ++begin;
    while (end > begin && s.at(end - 1).isDigit())
        --end;
    return begin == end;
}

bool isPhoneNumber(const QString& s) {
    // Mobile numbers in use: 11 ASCII digits, 13x to 19x.
    static const QRegularExpression pattern(QStringLiteral("\\A1[3-9][0-9]{9}\\z"));
    // The anchors bind the whole string, so surrounding spaces or a leading "+86" make it fail.
    return pattern.match(s).hasMatch();
}

QString trim(const QString& s) { return s.trimmed(); }

bool isEmpty(const QString& s) { return trim(s).isEmpty(); }

QString encode(const QString& s) {
    // Reserved characters stay as they are; only what an address cannot hold is escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(s, "!*'();:@&=+$,/?#[]~"));
}

QString URLEncodedString(const QString& s) {
    // Adding "-._~" to the include list escapes even these unreserved characters, so only ASCII
    // letters and digits remain: "a-b" becomes "a%2Db".
    return QString::fromLatin1(QUrl::toPercentEncoding(s, QByteArray(), "-._~"));
}

QString decode(const QString& s) {
    QString plus = s;
    // Plus signs become spaces before percent-decoding, so an escaped plus survives: "a+b%2Bc"
    // becomes "a b+c".
    plus.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(plus.toUtf8());
}

QJsonValue object(const QString& s) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
    // A parse error or a top level that is neither an object nor an array gives Undefined.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

namespace {

// Declared ahead because toJson and toJsonObject call each other for nested maps.
bool toJson(const QVariant& v, QJsonValue* out);

bool toJsonObject(const QVariantMap& map, QJsonObject* out) {
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QJsonValue value;
        // A single value that cannot be converted fails the whole map; out may already hold the
        // earlier keys.
        if (!toJson(it.value(), &value))
            return false;
        out->insert(it.key(), value);
    }
    return true;
}

bool toJson(const QVariant& v, QJsonValue* out) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        *out = QJsonValue(QJsonValue::Null);
        return true;
    case QMetaType::Bool:
        *out = v.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *out = v.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON cannot hold NaN or infinity, so such a value fails the conversion.
        if (!std::isfinite(d))
            return false;
        *out = d;
        return true;
    }
    case QMetaType::QString:
        *out = v.toString();
        return true;
    case QMetaType::QStringList: {
        *out = QJsonArray::fromStringList(v.toStringList());
        return true;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : v.toList()) {
            QJsonValue value;
            if (!toJson(item, &value))
                return false;
            array.append(value);
        }
        *out = array;
        return true;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        if (!toJsonObject(v.toMap(), &object))
            return false;
        *out = object;
        return true;
    }
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = v.toHash();
        // The hash is copied into a QVariantMap so it can reuse toJsonObject.
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        QJsonObject object;
        if (!toJsonObject(map, &object))
            return false;
        *out = object;
        return true;
    }
    case QMetaType::QJsonValue:
        *out = v.toJsonValue();
        // An undefined QJsonValue counts as a failure, since JSON text cannot hold it.
        return !out->isUndefined();
    case QMetaType::QJsonObject:
        *out = v.toJsonObject();
        return true;
    case QMetaType::QJsonArray:
        *out = v.toJsonArray();
        return true;
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = v.toJsonDocument();
        if (doc.isObject())
            *out = doc.object();
        else if (doc.isArray())
            *out = doc.array();
        else
            return false;
        return true;
    }
    default:
        // Any other type, such as dates or byte arrays, cannot be converted.
        return false;
    }
}

} // namespace

QString json(const QVariant& value) {
    QJsonValue converted;
    if (!toJson(value, &converted))
        return QString();
    QJsonDocument doc;
    // Only an object or an array can become a document. A bare scalar, or a failed conversion,
    // yields an empty string; for example, {"a": 1} yields the compact text {"a":1}.
    if (converted.isObject())
        doc = QJsonDocument(converted.toObject());
    else if (converted.isArray())
        doc = QJsonDocument(converted.toArray());
    else
        return QString();
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

QVariantMap getIPAddresses() {
    QVariantMap addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        // Interfaces that are down or have no address are skipped, as are families other than IPv4
        // and IPv6.
        if (!(ifa->ifa_flags & IFF_UP) || !ifa->ifa_addr)
            continue;
        char buffer[INET6_ADDRSTRLEN] = {};
        QString family;
        if (ifa->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
            if (!inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer))
                continue;
            family = QStringLiteral("ipv4");
        } else if (ifa->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(ifa->ifa_addr);
            if (!inet_ntop(AF_INET6, &in6->sin6_addr, buffer, sizeof buffer))
                continue;
            family = QStringLiteral("ipv6");
        } else {
            continue;
        }
        // The key is "name/family". A second address with the same name and family replaces the
        // first one found.
        addresses.insert(QStringLiteral("%1/%2").arg(QString::fromUtf8(ifa->ifa_name), family),
                         QString::fromLatin1(buffer));
    }
    freeifaddrs(list);
    return addresses;
}

QString pickIPAddress(const QVariantMap& addresses, bool preferIPv4) {
    static const char* const v4First[] = {"en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6"};
    static const char* const v6First[] = {"en0/ipv6", "en0/ipv4", "pdp_ip0/ipv6", "pdp_ip0/ipv4"};
    for (const char* key : preferIPv4 ? v4First : v6First) {
        const QString found = addresses.value(QLatin1String(key)).toString();
        if (!found.isEmpty())
            return found;
    }
    return QStringLiteral("0.0.0.0");
}

QString getIPAddress(bool preferIPv4) { return pickIPAddress(getIPAddresses(), preferIPv4); }

} // namespace StringOps
