#pragma once
// Small helpers every demo action file shares.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QVariant>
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

// An optional filter the request leaves out (or sends empty) selects everything: bind this
// value twice to "(? IS NULL OR column = ?)".
inline QVariant optionalFilter(const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); }

} // namespace demo
