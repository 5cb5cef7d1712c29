/*
 * Draws a translucent disc with a white arc and a percentage, and removes itself once its progress
 * reaches 1.
 */
#include "platform/uikit/CircleProgressView.h"

#include <QPainter>

CircleProgressView::CircleProgressView(QWidget* parent) : QWidget(parent) {
    resize(kSize, kSize);
    // The view lets clicks pass through to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CircleProgressView::setProgress(double progress) {
    m_progress = qBound(0.0, progress, 1.0);
    update();
    // At 1 the view hides and is deleted on a later event-loop pass, so any raw pointer held to it
    // becomes dangling.
    if (m_progress >= 1.0) {
        hide();
        deleteLater();
    }
}

void CircleProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(box);
    const QRectF ring = box.adjusted(12, 12, -12, -12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 6));
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. The arc starts at 12 o'clock, and a negative span runs
    // clockwise, so a progress of 0.25 gives -1440, a quarter turn.
    p.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    // The percentage is truncated, so 0.999 shows 99%.
    p.drawText(box, Qt::AlignCenter, QStringLiteral("%1%").arg(int(m_progress * 100)));
}
