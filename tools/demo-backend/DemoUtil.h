#pragma once
// Small helpers every demo action file shares.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QJsonValue>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace demo {

inline qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Times as the service writes them: "2026-12-15 09:30:00", local time.
inline QString dateTimeFormat() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
inline QString nowText() { return QDateTime::currentDateTime().toString(dateTimeFormat()); }

// Upper-case hex MD5 of the text's UTF-8 bytes, as both payment signatures use it.
inline QString md5Upper(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// `bytes` random bytes from the system source, as lower-case hex: tokens, nonces, order numbers.
inline QString randomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Cents as the service writes money: "12.50".
inline QString money(qint64 cents) { return QString::asprintf("%.2f", double(cents) / 100.0); }

// The most money one amount may be: a price, an order's total, a payment, a withdrawal, a
// balance (999999999.99, the most any money field of a request takes). Every amount the
// back-end books goes through the checked arithmetic below, so none is past it, and the sums
// of them the figures read stay far inside 64 bits.
inline constexpr qint64 kMaxAmountCents = 99'999'999'999;
inline QString amountLimitText() { return money(kMaxAmountCents); }

// a + b and a × b of amounts: nullopt when the result is past ±kMaxAmountCents, never wrapped.
inline std::optional<qint64> addCents(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum) || sum > kMaxAmountCents || sum < -kMaxAmountCents)
        return std::nullopt;
    return sum;
}
inline std::optional<qint64> multiplyCents(qint64 cents, qint64 times)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(cents, times, &product) || product > kMaxAmountCents || product < -kMaxAmountCents)
        return std::nullopt;
    return product;
}

// Cents the store summed over many rows. The sums are taken with TOTAL(), which cannot stop a
// statement the way SUM() does at an integer overflow, so one row written out of range (by an
// earlier build) never breaks a list; they are exact for whole cents up to 2^53, and held
// there.
inline qint64 summedCents(const QJsonValue& value)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    const double cents = value.isDouble() ? value.toDouble() : value.toString().toDouble();
    return qint64(std::llround(std::clamp(cents, -kExact, kExact)));
}
// The lines of the order row "o" summed, a cents column ("selling_cents", "purchase_cents")
// times the pieces: an SQL expression, read back with summedCents.
inline QString orderLinesCents(const char* column)
{
    return QStringLiteral("(SELECT TOTAL(p.%1 * p.num) FROM order_products p WHERE p.order_id = o.id)")
        .arg(QLatin1String(column));
}
// What the order row "o" comes to, as every screen shows it: its lines and its freight. An SQL
// expression, read back with summedCents.
inline QString orderAmountCents()
{
    return QStringLiteral("(%1 + o.express_cents)").arg(orderLinesCents("selling_cents"));
}

// One page of a paged list, ready to bind to "LIMIT ? OFFSET ?".
struct Page {
    qint64 size = 0;
    qint64 offset = 0;
};

// Every paged action reads its page through this: pages count from 1 and hold 1…maxSize rows
// (100 unless the action's client asks for more in one go). Anything else, missing text
// included, is refused (nullopt; answer `badPageMessage()`). The offset is 64-bit and
// saturates, so a huge page number is an empty page past the end, never the first page again.
inline std::optional<Page> page(const QString& number, const QString& size, qint64 maxSize = 100)
{
    bool okNumber = false;
    bool okSize = false;
    const qint64 n = number.toLongLong(&okNumber);
    const qint64 s = size.toLongLong(&okSize);
    if (!okNumber || !okSize || n < 1 || s < 1 || s > maxSize)
        return std::nullopt;
    const qint64 offset = n - 1 > std::numeric_limits<qint64>::max() / s ? std::numeric_limits<qint64>::max()
                                                                          : (n - 1) * s;
    return Page{s, offset};
}

inline QString badPageMessage() { return QStringLiteral("分页参数错误"); }

// The answer when a record could not be saved.
inline QString notSavedMessage() { return QStringLiteral("保存失败,请稍后再试"); }

// The answer when a write did not happen (the store refused it): never a success.
inline QString writeFailedMessage() { return QStringLiteral("操作失败,请稍后再试"); }

// The answer to a name or number the server has no room to count for now (AttemptLimits).
inline QString busyMessage() { return QStringLiteral("请求过于频繁，请稍后再试"); }

// An optional filter the request leaves out (or sends empty) selects everything: bind this
// value twice to "(? IS NULL OR column = ?)".
inline QVariant optionalFilter(const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); }

} // namespace demo
