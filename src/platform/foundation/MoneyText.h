#pragma once
// Amounts typed by a person: decimal text of yuan read exactly into cents, never through a
// float, so what is checked, shown and sent is the same amount.
#include <QString>
#include <optional>

namespace MoneyText {

// Digits with at most two decimals ("12", "12.5", "0.01", ".5"), surrounding white space
// ignored, above zero; anything else ("12abc", "0.001", "-1", "0", "") is refused.
std::optional<qint64> centsFromText(const QString& text);

// "12.50" for 1250.
QString textFromCents(qint64 cents);

// The normalised text of a typed amount ("12.5" → "12.50"), or nothing when refused.
std::optional<QString> normalized(const QString& text);

} // namespace MoneyText
