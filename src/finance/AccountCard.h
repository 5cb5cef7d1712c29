#pragma once
// The rounded coloured card both payout-account rows draw behind their labels.
#include "platform/uikit/Label.h"

#include <QColor>
#include <QLabel>

class QWidget;

namespace AccountCard {
void paint(QWidget* cell, const QColor& color);
Label* label(QWidget* cell, int px, bool bold = false);
} // namespace AccountCard
