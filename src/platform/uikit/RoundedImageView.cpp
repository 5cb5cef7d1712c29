#include "platform/uikit/RoundedImageView.h"

#include <QPainter>
#include <QPainterPath>

RoundedImageView::RoundedImageView(double radius, QWidget* parent)
    : QLabel(parent), m_radius(radius) {
    setScaledContents(true);
}

void RoundedImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor(238, 238, 238));
    if (!pixmap().isNull())
        painter.drawPixmap(rect(), pixmap());
}
