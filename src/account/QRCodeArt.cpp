/*
 * Draws the frame pictures once and hands them out by name. Each is a white rounded tile with a
 * coloured edge, built by tile() into a transparent square image.
 */
#include "account/QRCodeArt.h"

#include <QPainter>
#include <QPainterPath>

namespace QRCodeArt {
namespace {

// A pen is centred on the shape's outline, so the rectangle is inset by half the pen width to keep
// the whole stroke inside the image. At side 60 and width 1 it runs from 0.5 to 59.5.
QImage tile(int side, qreal radius, const QColor& edge, qreal edgeWidth) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = edgeWidth / 2;
    p.setPen(QPen(edge, edgeWidth));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(half, half, side - edgeWidth, side - edgeWidth), radius, radius);
    return image;
}

} // namespace

QImage image(const QString& name) {
    // Drawn once; both are small.
    static const QImage psb = tile(60, 8, QColor(206, 206, 210), 1.0);
    static const QImage alipay = tile(80, 12, QColor(0, 122, 255), 2.0);
    // Each picture answers to its name both with and without the ".png" ending.
    if (name == u"psb.png" || name == u"psb")
        return psb;
    if (name == u"alipaylogo" || name == u"alipaylogo.png")
        return alipay;
    return {};
}

} // namespace QRCodeArt
