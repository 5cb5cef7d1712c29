#include "core/StrikeThroughLabel.h"
#include "platform/uikit/Label.h"


#include <QFontMetricsF>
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

QRectF StrikeThroughLabel::currentStrikeRect() const {
    if (!m_strike)
        return {};
    const double w = text().isEmpty() ? 0 : QFontMetricsF(font()).horizontalAdvance(text());
    return strikeRect(QRectF(contentsRect()), w, alignment());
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
