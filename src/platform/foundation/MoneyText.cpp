/*
 * Converts typed yuan amounts to integer cents and formats cents back as text with two decimals.
 * normalized chains the two, so every accepted amount comes back in one fixed form.
 */
#include "platform/foundation/MoneyText.h"

#include <QRegularExpression>

namespace MoneyText {

std::optional<qint64> centsFromText(const QString& text) {
    // Twelve whole digits keep every amount far inside 64 bits.
    static const QRegularExpression form(QStringLiteral("^(\\d{0,12})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    const qint64 yuan = m.captured(1).isEmpty() ? 0 : m.captured(1).toLongLong();
    // One decimal means tenths: "12.5" pads to "50" and gives 1250 cents, and ".5" gives 50.
    const QString fraction = m.captured(2).leftJustified(2, QLatin1Char('0'));
    const qint64 cents = yuan * 100 + fraction.toLongLong();
    // Refuses "0" and "0.00", which pass the pattern but are not above zero.
    if (cents <= 0)
        return std::nullopt;
    return cents;
}

QString textFromCents(qint64 cents) {
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    // Formats the magnitude and adds the sign separately, so -5 gives "-0.05" and 7 gives "0.07".
    return QStringLiteral("%1%2.%3").arg(sign).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<QString> normalized(const QString& text) {
    if (const auto cents = centsFromText(text))
        return textFromCents(*cents);
    return std::nullopt;
}

} // namespace MoneyText
