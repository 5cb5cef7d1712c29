/*
 * Reproduces the phone platform's conversions of server values: the text a value prints as, and
 * the lenient prefix parsing of numbers and booleans. The QJsonValue overloads switch on the JSON
 * type and fall back to the string parsers, which share skipSpace, parseInteger and decimalPrefix.
 * Whole numbers go through QCborValue so they keep exact 64-bit values instead of passing through
 * double formatting. isolated and beginsRightToLeft handle bidirectional text for display.
 */
#include "platform/foundation/NSText.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace ns {

namespace {

// Numbers are written like a "%.17g" of their shortest round-trip digits: plain decimals for
// exponents -4..16, scientific outside that, never a trailing ".0".
QString numberText(double d) {
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // 'e' with shortest precision: "-d.ddde+XX"
    const QString sci = QString::number(d, 'e', QLocale::FloatingPointShortest);
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    const int exp = sci.mid(ePos + 1).toInt();
    // Very small or very large magnitudes keep the scientific form exactly as Qt wrote it.
    if (exp < -4 || exp >= 17)
        return sci;
    QString mantissa = sci.left(ePos);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    // Keeps only the significant digits: 2.5 leaves "25" with exp 0.
    mantissa.remove(QLatin1Char('.'));
    QString out;
    if (exp < 0) {
        // Traced for 0.0025: it arrives as "2.5e-03", so exp is -3, and "0." plus two zeros plus
        // "25" gives "0.0025".
        out = QStringLiteral("0.") + QString(-exp - 1, QLatin1Char('0')) + mantissa;
    } else if (mantissa.size() <= exp + 1) {
        // All digits lie before the point. Traced for 1.2e3: mantissa "12" with exp 3 gains two
        // zeros and gives "1200".
        out = mantissa + QString(exp + 1 - mantissa.size(), QLatin1Char('0'));
    } else {
        // Traced for 12.5: it arrives as "1.25e+01", so exp is 1, and "12" + "." + "5" gives
        // "12.5".
        out = mantissa.left(exp + 1) + QLatin1Char('.') + mantissa.mid(exp + 1);
    }
    return negative ? QLatin1Char('-') + out : out;
}

bool isInteger(const QJsonValue& v) {
    // QCborValue turns a JSON double with no fractional part into an integer when it fits 64 bits,
    // so 3.0 prints as "3".
    return QCborValue::fromJsonValue(v).isInteger();
}

// Leading whitespace as the platform's scanners skip it.
qsizetype skipSpace(const QString& s) {
    qsizetype i = 0;
    // QChar::isSpace also accepts non-ASCII white space such as no-break space.
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Optional sign then decimal digits; saturates at the limits instead of overflowing.
qint64 parseInteger(const QString& s, qint64 lo, qint64 hi) {
    qsizetype i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < s.size() && isDigit(s.at(i)); ++i) {
        const int digit = s.at(i).unicode() - '0';
        if (negative) {
            // Accumulates negatives downward so the minimum stays reachable. For int, value
            // -214748364 with digit 8 passes ((INT_MIN + 8) / 10 is -214748364) and gives INT_MIN.
            // With digit 9 the bound is -214748363, so the parser saturates to lo.
            if (value < (lo + digit) / 10)
                return lo;
            value = value * 10 - digit;
        } else {
            if (value > (hi - digit) / 10)
                return hi;
            value = value * 10 + digit;
        }
    }
    // Stops at the first non-digit: "3x" gives 3, while "" and "-" give 0.
    return value;
}

// The longest prefix of the form [sign] digits [. digits] [e [sign] digits], as ASCII.
QByteArray decimalPrefix(const QString& s) {
    qsizetype i = skipSpace(s);
    QByteArray out;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        out += char(s.at(i++).unicode());
    qsizetype digits = 0;
    for (; i < s.size() && isDigit(s.at(i)); ++i, ++digits)
        out += char(s.at(i).unicode());
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        out += '.';
        for (++i; i < s.size() && isDigit(s.at(i)); ++i, ++digits)
            out += char(s.at(i).unicode());
    }
    // A sign or point with no digits (".", "-.") is no number, and the empty prefix reads as 0.
    if (digits == 0)
        return {};
    if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        QByteArray exp = "e";
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            exp += char(s.at(j++).unicode());
        const qsizetype firstDigit = j;
        for (; j < s.size() && isDigit(s.at(j)); ++j)
            exp += char(s.at(j).unicode());
        // An "e" with no exponent digits is left off, so "2e" and "2e+" read as 2.
        if (j > firstDigit)
            out += exp;
    }
    return out;
}

double parseDouble(const QString& s) {
    const QByteArray prefix = decimalPrefix(s);
    if (prefix.isEmpty())
        return 0.0;
    // The C locale regardless of the user's: a server's "2.5" must never read as 2.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // Text past double's range, such as "1e999", comes back from strtod_l as HUGE_VAL of its sign.
    return strtod_l(prefix.constData(), nullptr, cLocale);
}

template <typename Int> Int clampToInt(double d) {
    if (std::isnan(d))
        return 0;
    // double(max) rounds up to 2^63 for qint64, so >= catches exactly the values whose cast would
    // not fit.
    if (d >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (d <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return Int(d);
}

float toFloat(double d) {
    // Values past float's range become infinity of their sign rather than being converted out of
    // range, which C++ leaves undefined.
    if (d > double(FLT_MAX))
        return HUGE_VALF;
    if (d < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(d);
}

} // namespace

QString text(const QJsonValue& v) {
    switch (v.type()) {
    // Undefined is what text(o, key) gets for a key the object lacks.
    case QJsonValue::Undefined:
        return QStringLiteral("(null)");
    case QJsonValue::Null:
        return QStringLiteral("<null>");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double:
        if (isInteger(v))
            return QString::number(v.toInteger());
        return numberText(v.toDouble());
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array:
        // Arrays and objects print as compact JSON, for example [1,"a"] with no spaces.
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString text(const QJsonObject& o, const QString& key) {
    return text(o.value(key));
}

int intValue(const QString& s) {
    // parseInteger already saturates at int's limits, so the cast cannot wrap: "99999999999" gives
    // INT_MAX.
    return int(parseInteger(s, INT_MIN, INT_MAX));
}

qint64 integerValue(const QString& s) {
    return parseInteger(s, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

double doubleValue(const QString& s) {
    return parseDouble(s);
}

float floatValue(const QString& s) {
    return toFloat(parseDouble(s));
}

bool boolValue(const QString& s) {
    qsizetype i = skipSpace(s);
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    // After an optional sign, leading zeros are skipped and the first remaining character decides.
    // "007", "yes" and "true" are true; "0", "-0", "no" and "" are false.
    while (i < s.size() && s.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= s.size())
        return false;
    const QChar c = s.at(i);
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) || c == QLatin1Char('Y') ||
           c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t');
}

int intValue(const QJsonValue& v) {
    if (v.isString())
        return intValue(v.toString());
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble()) {
        if (isInteger(v))
            return int(std::clamp<qint64>(v.toInteger(), INT_MIN, INT_MAX));
        return clampToInt<int>(v.toDouble());
    }
    return 0;
}

qint64 integerValue(const QJsonValue& v) {
    if (v.isString())
        return integerValue(v.toString());
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble())
        return isInteger(v) ? v.toInteger() : clampToInt<qint64>(v.toDouble());
    return 0;
}

double doubleValue(const QJsonValue& v) {
    if (v.isString())
        return doubleValue(v.toString());
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isDouble())
        return v.toDouble();
    return 0.0;
}

float floatValue(const QJsonValue& v) {
    return toFloat(doubleValue(v));
}

bool boolValue(const QJsonValue& v) {
    if (v.isString())
        return boolValue(v.toString());
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0.0;
    return false;
}

bool isEqualToString(const QJsonValue& v, const QString& s) {
    return v.isString() && v.toString() == s;
}

QString longText(const QJsonValue& v) {
    // Goes through integerValue, so true gives "1", "3x" gives "3" and 2.9 gives "2".
    return QString::number(integerValue(v));
}

QString labelText(const QJsonValue& v) {
    // Unlike text, a missing value and null both show as empty.
    return v.isUndefined() || v.isNull() ? QString() : text(v);
}

namespace {
// The Unicode directional isolate controls: LRI, RLI, FSI and PDI.
constexpr char16_t kLeftToRightIsolate = 0x2066, kRightToLeftIsolate = 0x2067, kFirstStrongIsolate = 0x2068,
                   kPopDirectionalIsolate = 0x2069;
} // namespace

// An end of an isolate closes every embedding and override opened inside it, so only the
// isolates need balancing: a stray end is dropped (it would close ours early), each one left
// open is closed before ours.
QString isolated(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    // Opens with FSI, so the run takes its direction from its own first strong letter.
    out.append(QChar(kFirstStrongIsolate));
    qsizetype open = 0;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case kLeftToRightIsolate:
        case kRightToLeftIsolate:
        case kFirstStrongIsolate:
            ++open;
            break;
        case kPopDirectionalIsolate:
            // Traced: "a" PDI "b" becomes FSI "ab" PDI, because the stray PDI is dropped.
            if (open == 0)
                continue;
            --open;
            break;
        default:
            break;
        }
        out.append(c);
    }
    // One PDI for each isolate left open inside, plus one for ours: a text with one unclosed RLI
    // ends with two.
    out.append(QString(open + 1, QChar(kPopDirectionalIsolate)));
    return out;
}

bool beginsRightToLeft(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // Joins a surrogate pair so letters beyond the Basic Multilingual Plane get their own
        // direction class. An unpaired surrogate is looked up as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(i), text.at(++i));
        // Only the L, R and AL classes stop the scan. Digits, punctuation and the isolate marks
        // have other classes and are passed over.
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return false;
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        default:
            break;
        }
    }
    // Text with no strong letter at all, such as digits only, counts as left to right.
    return false;
}

} // namespace ns
