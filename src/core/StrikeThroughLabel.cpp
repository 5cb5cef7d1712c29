#include "core/StrikeThroughLabel.h"
#include "platform/uikit/Label.h"


#include <QPainter>

StrikeThroughLabel::StrikeThroughLabel(QWidget* parent) : Label(parent) {}

StrikeThroughLabel::StrikeThroughLabel(const QString& text, QWidget* parent) : StrikeThroughLabel(parent) {
    setText(text);
}

QRectF StrikeThroughLabel::strikeRect(const QRectF& rect, double textWidth,
                                      Qt::Alignment alignment) {
    double x = 0;
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        x = (rect.width() - textWidth) / 2;
    else if (h & Qt::AlignRight)
        x = rect.width() - textWidth;
    return QRectF(rect.x() + x, rect.y() + rect.height() / 2, textWidth, 1);
}

// Over the text as drawn, cut and in the font it was fitted to, not over the whole text: a price
// that ends in "…" is struck as far as it is drawn.
QRectF StrikeThroughLabel::currentStrikeRect() const {
    if (!m_strike)
        return {};
    const QRectF area(contentsRect());
    const QRect shown = shownTextRect();
    if (shown.isEmpty())
        return strikeRect(area, 0, alignment());
    return {double(shown.left()), area.y() + area.height() / 2, double(shown.width()), 1};
}

void StrikeThroughLabel::setStrikeThroughEnabled(bool enabled) {
    m_strike = enabled;
    update();
}

void StrikeThroughLabel::paintEvent(QPaintEvent* event) {
    Label::paintEvent(event);
    const QRectF r = currentStrikeRect();
    if (r.isEmpty())
        return;
    QPainter p(this);
    p.fillRect(r, palette().color(foregroundRole()));
}
