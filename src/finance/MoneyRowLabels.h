#pragma once
// How the rows of the money lists (account records, money details) style their labels: plain
// text at a pixel size, in one colour, aligned as the row needs.
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"

#include <QColor>
#include <QLabel>

namespace MoneyRowLabels {

// The server's texts land in these labels, so they are never read as markup. An empty
// alignment leaves the label's own.
void styleLabel(Label* label, int pixelSize, const QColor& color, Qt::Alignment alignment = {});

// The row's shades: the grey of dates, the dark grey of details, the pink of amounts.
inline const QColor kDateGrey{150, 150, 150};
inline const QColor kDetailGrey{85, 85, 85};
inline const QColor kAmountPink = Style::pink();
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace MoneyRowLabels
