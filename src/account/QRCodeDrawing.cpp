/*
 * Implements the shared QR steps that the Operations template forwards to with each class's Look.
 * qrImage encodes the text with libqrencode and hands the code to drawModules, which paints black
 * squares scaled to fit the side plus the quiet zone. withLogo copies the code picture and lays
 * framed() over its centre; framed() puts the logo inside the frame picture that QRCodeArt draws
 * by name.
 */
#include "account/QRCodeDrawing.h"

#include "account/QRCodeArt.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>
#include <memory>

namespace QRCodeDrawing {

QImage qrImage(const QString& text, double size, const Look& look) {
    // The negated comparison also rejects NaN, and the upper bound keeps the later conversion to
    // int from overflowing.
    if (text.isEmpty() || !(size >= 1) || size > std::numeric_limits<int>::max())
        return {};
    const QByteArray utf8 = text.toUtf8();
    // The unique_ptr frees the encoded code on every return path. Version 0 lets the library pick
    // the smallest version that fits, and the last argument makes the encoding case-sensitive.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, kLevel, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    // The side is cut to whole pixels, so 80.7 gives an 80×80 image; the modules are then scaled
    // to that whole side.
    const int side = int(std::trunc(size));
    QImage image(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawModules(code.get(), &painter, side, look.margin);
    return image;
}

void drawModules(const QRcode* code, QPainter* painter, double size, int margin) {
    if (!code || !painter || code->width <= 0)
        return;
    const int width = code->width;
    // The module side is the picture side over the code width plus both quiet zones. For example,
    // a 21-module code with margin 5 at size 80 gives 80 / 31 ≈ 2.58 px per module.
    const float s = float(size / double(width + 2 * margin));
    // One path for all modules: neighbouring modules join without hairline seams, and their
    // outer edges stay where they fall (anti-aliased, not rounded to pixels).
    QPainterPath path;
    // Winding fill keeps any area where rectangles overlap filled; under odd-even fill those areas
    // would cancel out.
    path.setFillRule(Qt::WindingFill);
    for (int r = 0; r < width; ++r) {
        const unsigned char* row = code->data + size_t(r) * size_t(width);
        for (int c = 0; c < width; ++c) {
            // In libqrencode's data the lowest bit of each byte marks a dark module; the other
            // bits carry other information and are ignored here.
            if (row[c] & 1)
                path.addRect(QRectF(float(c + margin) * s, float(r + margin) * s, s, s));
        }
    }
    // Saving and restoring keeps the caller's painter state, including its render hints, as it
    // was.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, Qt::black);
    painter->restore();
}

QImage framed(const QImage& logo, const Look& look) {
    QImage image = QRCodeArt::image(QLatin1String(look.frame));
    if (image.isNull())
        return {};
    // The frame is converted to a format a QPainter can draw into; the converted image is its own
    // copy, so the cached frame is left as it was.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double i = look.inset;
    // With a null logo the frame picture comes back empty inside.
    if (!logo.isNull())
        p.drawImage(QRectF(i, i, image.width() - 2 * i, image.height() - 2 * i), logo);
    return image;
}

QImage withLogo(const QImage& qr, const QImage& logo, const Look& look) {
    if (qr.isNull())
        return {};
    QImage out(qr.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, qr.width(), qr.height()), qr);
    const double w = qr.width(), h = qr.height();
    // The framed logo takes 2/11 of each side and is centred: on an 80 px code it is about 14.55
    // px wide, starting at about 32.73 px.
    p.drawImage(QRectF((w - 2 * w / 11) / 2, (h - 2 * h / 11) / 2, 2 * w / 11, 2 * h / 11),
                framed(logo, look));
    return out;
}

} // namespace QRCodeDrawing
