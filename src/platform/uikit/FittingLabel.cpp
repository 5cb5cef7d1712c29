#include "platform/uikit/FittingLabel.h"

#include "platform/uikit/PlainLabel.h"

#include <QFontMetricsF>
#include <QPainter>

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) { PlainLabel::makePlain(this); }

QFont FittingLabel::fittedFont() const {
    QFont f = font();
    const QRectF area = contentsRect();
    if (text().isEmpty() || area.width() <= 0)
        return f;
    double size = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
    auto fits = [&](const QFont& candidate) {
        const QFontMetricsF fm(candidate);
        if (!wordWrap())
            return fm.horizontalAdvance(text()) <= area.width();
        const QRectF needed = fm.boundingRect(area, Qt::TextWordWrap | int(alignment()), text());
        return needed.height() <= area.height();
    };
    while (size > m_minimum) {
        f.setPointSizeF(size);
        if (fits(f))
            return f;
        size = qMax(m_minimum, size - 0.5);
    }
    f.setPointSizeF(m_minimum);
    return f;
}

void FittingLabel::paintEvent(QPaintEvent* event) {
    if (!pixmap().isNull() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(fittedFont());
    painter.setPen(palette().color(foregroundRole()));
    int flags = int(alignment());
    flags |= wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    painter.drawText(contentsRect(), flags,
                     wordWrap() ? text()
                                : QFontMetrics(painter.font())
                                      .elidedText(text(), Qt::ElideRight, contentsRect().width()));
}
