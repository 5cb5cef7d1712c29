// Draws the My page's row icons (white glyphs on coloured rounded squares, 22 points at 2x) and
// the shop-logo placeholder "zhanwei.png", into the folder given as the only argument.
//   mineicons resources/images
#include "IconTool.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

constexpr int kSize = 44;
using iconkit::Glyph;

void refund(QPainter& p) { // an arrow turning back
    QPainterPath path;
    path.moveTo(30, 29);
    path.arcTo(QRectF(13, 13, 18, 16), -90, -180);
    path.lineTo(14, 13);
    p.drawPath(path);
    QPainterPath head;
    head.moveTo(18, 9);
    head.lineTo(13, 13);
    head.lineTo(18, 17);
    p.drawPath(head);
}

void orders(QPainter& p) { // a list on a sheet
    p.drawRoundedRect(QRectF(12, 9, 20, 26), 2.5, 2.5);
    for (int y : {16, 22, 28})
        p.drawLine(QPointF(17, y), QPointF(27, y));
}

void income(QPainter& p) { // a wallet
    p.drawRoundedRect(QRectF(10, 13, 24, 19), 3, 3);
    p.drawRoundedRect(QRectF(23, 19, 11, 7), 2, 2);
    p.drawLine(QPointF(13, 13), QPointF(27, 9));
}

void card(QPainter& p) { // a bank card
    p.drawRoundedRect(QRectF(9, 13, 26, 18), 3, 3);
    p.drawLine(QPointF(9, 19), QPointF(35, 19));
    p.drawLine(QPointF(14, 26), QPointF(20, 26));
}

void help(QPainter& p) { // a question mark in a circle
    p.drawEllipse(QPointF(22, 22), 12, 12);
    QPainterPath q;
    q.moveTo(18, 19);
    q.arcTo(QRectF(18, 14, 8, 8), 180, -200);
    q.lineTo(22, 25);
    p.drawPath(q);
    p.drawPoint(QPointF(22, 29.5));
}

void service(QPainter& p) { // a headset
    p.drawArc(QRectF(11, 11, 22, 22), 0, 180 * 16);
    p.drawRoundedRect(QRectF(10, 22, 5, 9), 2, 2);
    p.drawRoundedRect(QRectF(29, 22, 5, 9), 2, 2);
    p.drawArc(QRectF(16, 24, 16, 10), 270 * 16, 90 * 16);
}

void feedback(QPainter& p) { // a speech bubble
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(10, 11, 24, 17), 4, 4);
    p.drawPath(bubble);
    QPainterPath tail;
    tail.moveTo(16, 28);
    tail.lineTo(15, 34);
    tail.lineTo(22, 28);
    p.drawPath(tail);
    for (int x : {17, 22, 27})
        p.drawPoint(QPointF(x, 19.5));
}

void settings(QPainter& p) { // a gear
    p.save();
    p.translate(22, 22);
    for (int i = 0; i < 8; ++i) {
        p.drawLine(QPointF(0, -9), QPointF(0, -12));
        p.rotate(45);
    }
    p.restore();
    p.drawEllipse(QPointF(22, 22), 8, 8);
    p.drawEllipse(QPointF(22, 22), 3, 3);
}

void history(QPainter& p) { // a clock
    p.drawEllipse(QPointF(22, 22), 12, 12);
    p.drawLine(QPointF(22, 15), QPointF(22, 22));
    p.drawLine(QPointF(22, 22), QPointF(27, 25));
}

QImage icon(const Glyph& glyph, const QColor& color) {
    return iconkit::onPlate(kSize, color, [](QPainter& p) { p.drawRoundedRect(QRectF(0, 0, kSize, kSize), 10, 10); },
                            2.6, glyph);
}

// A light grey square with a shop front: the logo until the real one has loaded.
QImage placeholder() {
    constexpr int size = 160;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 238));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(190, 190, 196), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath awning;
    awning.moveTo(40, 62);
    awning.lineTo(50, 42);
    awning.lineTo(110, 42);
    awning.lineTo(120, 62);
    awning.closeSubpath();
    p.drawPath(awning);
    p.drawRect(QRectF(48, 62, 64, 56));
    p.drawRect(QRectF(70, 86, 20, 32));
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<iconkit::Picture> pictures;
    iconkit::addBadges(pictures, {
        {"shouHou", refund, QColor(255, 149, 0)},        {"Allorders", orders, QColor(0, 122, 255)},
        {"Myincome", income, QColor(255, 59, 48)},       {"myCash", card, QColor(52, 170, 220)},
        {"Rookiehelp", help, QColor(76, 217, 100)},      {"kefu", service, QColor(88, 86, 214)},
        {"feedback", feedback, QColor(255, 45, 85)},     {"Set", settings, QColor(142, 142, 147)},
        {"lishiDingdan", history, QColor(90, 200, 250)},
    }, icon);
    pictures.push_back({QStringLiteral("zhanwei"), placeholder});
    return iconkit::run(argc, argv, "mineicons", pictures);
}
