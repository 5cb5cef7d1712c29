/*
 * Draws the name itself. shownText elides it to the width left after padding on both sides,
 * bandRect sizes a vertically centred pill to that text, and paintEvent fills the pill and draws
 * the same shortened text inside the padding.
 */
#include "goods/ShopNameLabel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ShopNameLabel::ShopNameLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setPixelSize(14);
    bold.setBold(true);
    setFont(bold);
    setText(text);
}

QString ShopNameLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * kPadding));
}

QRect ShopNameLabel::bandRect() const {
    const QString shown = shownText();
    if (shown.isEmpty())
        return {};
    // In a 30-high label with a 16-pixel font height, the band is 24 high and starts at y = 3.
    const int bandHeight = std::min(height(), fontMetrics().height() + 8);
    const int bandWidth = std::min(width(), fontMetrics().horizontalAdvance(shown) + 2 * kPadding);
    return {0, (height() - bandHeight) / 2, bandWidth, bandHeight};
}

void ShopNameLabel::paintEvent(QPaintEvent*) {
    const QRect band = bandRect();
    if (band.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // Radii of half the height make the ends round.
    pill.addRoundedRect(QRectF(band), band.height() / 2.0, band.height() / 2.0);
    p.fillPath(pill, QColor(0, 0, 0, 115));
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(band.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
