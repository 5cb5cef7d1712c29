#pragma once
// What the two QR code classes share: encoding a text, drawing its dark modules inside a quiet
// zone of `margin` modules, and laying a framed logo over the centre. The classes differ only
// in the margin, the frame picture and how far the logo sits inside that frame.
#include <qrencode.h>

#include <QImage>
#include <QString>

class QPainter;

namespace QRCodeDrawing {

struct Look {
    int margin;        // quiet zone, in modules
    const char* frame; // frame picture name (QRCodeArt)
    double inset;      // the logo's distance from the frame's edges, in pixels
};

// Short shop addresses under a logo covering 2/11 of the side do not decode at level L; M is
// the lowest level that does (the logo tests check it with a real decoder).
inline constexpr QRecLevel kLevel = QR_ECLEVEL_M;

// A square picture of side `size` (truncated to whole pixels): transparent, with the text's
// dark modules in black, not snapped to pixels. Null for an empty text, a side under one
// pixel or a failed encoding.
QImage qrImage(const QString& text, double size, const Look& look);
// Fills the dark modules of `code` on `painter`, module side size / (width + 2 margin).
void drawModules(const QRcode* code, QPainter* painter, double size, int margin);
// `qr` with the framed `logo` over its centre, 2/11 of its side.
QImage withLogo(const QImage& qr, const QImage& logo, const Look& look);
// `logo` drawn inside the frame picture, `look.inset` in from every edge.
QImage framed(const QImage& logo, const Look& look);

// The four class operations of a QR code class whose look is `Class::look`.
template <class Class> struct Operations {
    // The code of `text` at side `size` in pixels; null for an empty text or a failed encoding.
    static QImage qrImageForString(const QString& text, double size) {
        return qrImage(text, size, Class::look);
    }
    // Fills the dark modules of `code` on `context`.
    static void drawQRCode(const QRcode* code, QPainter* context, double size) {
        drawModules(code, context, size, Class::look.margin);
    }
    // `qrImage` with `avatar` in the class's frame over its centre (the frame alone for a
    // null avatar).
    static QImage twoDimensionCodeImage(const QImage& qrImage, const QImage& avatar) {
        return withLogo(qrImage, avatar, Class::look);
    }
    // `avatar` inside the class's frame picture.
    static QImage avatarImage(const QImage& avatar) { return framed(avatar, Class::look); }
};

} // namespace QRCodeDrawing
