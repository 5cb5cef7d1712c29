#pragma once
// Base64 (standard alphabet) with optional line breaks, and a lenient decoder that skips
// anything outside the alphabet.
#include <QByteArray>
#include <QString>

namespace Base64 {

// lineLength 0: one line. Otherwise a line feed follows every group of four characters
// that brings the line to lineLength or more (so lines are lineLength rounded up to 4).
QString encode(const QByteArray& data, unsigned lineLength = 0);

// Skips characters outside the alphabet; "=" ends the input. Without a closing "=", an
// incomplete last group is dropped. Text that is not pure ASCII gives empty data.
QByteArray decode(const QString& text);

} // namespace Base64
