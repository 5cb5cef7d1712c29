#pragma once
// The rounded coloured card both payout-account rows draw behind their labels.
#include <QColor>
#include <QLabel>

class QWidget;

namespace AccountCard {
void paint(QWidget* cell, const QColor& color);
QLabel* label(QWidget* cell, int px, bool bold = false);
} // namespace AccountCard
