/*
 * Paints the picture itself rather than through QLabel: a rounded clip, a grey fill, the pixmap in
 * pictureRect(), then an optional border drawn unclipped along the same rounded edge.
 */
#include "platform/uikit/RoundedImageView.h"

#include <QPainter>
#include <algorithm>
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
        painter.drawPixmap(pictureRect(), pixmap());
    // The pen is centred on its path, so the rect is inset by half the width to keep the line
    // inside the view. The radius shrinks by the same inset, never below 0, so the line stays
    // parallel to the clipped corners.
    if (m_borderWidth > 0) {
        const double inset = m_borderWidth / 2;
        painter.setClipping(false);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                std::max(0.0, m_radius - inset), std::max(0.0, m_radius - inset));
    }
}

void RoundedImageView::setBorder(const QColor& color, double width) {
    m_borderColor = color;
    m_borderWidth = width;
    update();
}

void RoundedImageView::setAspectFill(bool aspectFill) {
    m_aspectFill = aspectFill;
    update();
}

QRect RoundedImageView::pictureRect() const {
    const QPixmap pm = pixmap();
    if (!m_aspectFill || pm.isNull() || pm.size().isEmpty())
        return rect();
    // Example: a 400×300 picture in a 100×100 view scales to 133×100 and is placed at x -16, so
    // its middle shows.
    const QSize scaled = pm.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatioByExpanding);
    return {QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled};
}
