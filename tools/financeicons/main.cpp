// Draws the home grid's six shortcut icons (white glyphs on coloured circles, 40 points at 2x),
// the statistics title's down arrow "xiajiantou", the kind picker's check mark "duihao" and
// the empty-list pictures "nodingdan", "nogood" and "nonet", into the folder given as the
// only argument.
//   financeicons resources/images
#include "IconTool.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

constexpr int kSize = 80;
using iconkit::Glyph;

void orders(QPainter& p) { // a sheet with a list
    p.drawRoundedRect(QRectF(26, 20, 28, 40), 3, 3);
    for (int y : {31, 40, 49})
        p.drawLine(QPointF(33, y), QPointF(47, y));
}

void inviteCode(QPainter& p) { // a ticket with a notch
    QPainterPath ticket;
    ticket.moveTo(20, 27);
    ticket.lineTo(60, 27);
    ticket.lineTo(60, 35);
    ticket.arcTo(QRectF(55, 35, 10, 10), 90, 180);
    ticket.lineTo(60, 53);
    ticket.lineTo(20, 53);
    ticket.lineTo(20, 45);
    ticket.arcTo(QRectF(15, 35, 10, 10), 270, 180);
    ticket.closeSubpath();
    p.drawPath(ticket);
    p.drawLine(QPointF(31, 40), QPointF(49, 40));
}

void publish(QPainter& p) { // a plus on a box
    p.drawRoundedRect(QRectF(22, 22, 36, 36), 5, 5);
    p.drawLine(QPointF(40, 30), QPointF(40, 50));
    p.drawLine(QPointF(30, 40), QPointF(50, 40));
}

void statistics(QPainter& p) { // three bars on a base line
    p.drawLine(QPointF(22, 58), QPointF(58, 58));
    p.drawLine(QPointF(29, 52), QPointF(29, 40));
    p.drawLine(QPointF(40, 52), QPointF(40, 26));
    p.drawLine(QPointF(51, 52), QPointF(51, 34));
}

void invitation(QPainter& p) { // a person with a plus
    p.drawEllipse(QPointF(35, 31), 7, 7);
    QPainterPath body;
    body.moveTo(21, 56);
    body.arcTo(QRectF(21, 41, 28, 26), 180, -180);
    p.drawPath(body);
    p.drawLine(QPointF(54, 30), QPointF(54, 44));
    p.drawLine(QPointF(47, 37), QPointF(61, 37));
}

void messages(QPainter& p) { // an envelope
    p.drawRoundedRect(QRectF(20, 26, 40, 28), 3, 3);
    QPainterPath flap;
    flap.moveTo(21, 28);
    flap.lineTo(40, 43);
    flap.lineTo(59, 28);
    p.drawPath(flap);
}

QImage shortcut(const Glyph& glyph, const QColor& color) {
    return iconkit::onPlate(kSize, color, [](QPainter& p) { p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4)); }, 4,
                            glyph);
}

QImage downArrow() { // 14 points at 2x
    QImage image = iconkit::canvas(28, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(51, 51, 51));
    p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(22, 10), QPointF(14, 20)}));
    return image;
}

QImage checkMark() { // 22 points at 2x
    return iconkit::lineArt(44, 44, QColor(255, 59, 48), 4, [](QPainter& p) {
        QPainterPath tick;
        tick.moveTo(10, 23);
        tick.lineTo(19, 32);
        tick.lineTo(35, 13);
        p.drawPath(tick);
    });
}

// 80 points at 2x, light grey line art.
QImage emptyPicture(const Glyph& glyph) {
    return iconkit::lineArt(160, 160, QColor(200, 200, 205), 6, glyph);
}

void noRecords(QPainter& p) { // an empty receipt
    QPainterPath receipt;
    receipt.moveTo(45, 25);
    receipt.lineTo(115, 25);
    receipt.lineTo(115, 135);
    for (int i = 0; i < 5; ++i) {
        receipt.lineTo(108 - i * 14, 127);
        receipt.lineTo(101 - i * 14, 135);
    }
    receipt.lineTo(45, 135);
    receipt.closeSubpath();
    p.drawPath(receipt);
    for (int y : {50, 70, 90})
        p.drawLine(QPointF(60, y), QPointF(100, y));
}

void noGoods(QPainter& p) { // an open box
    p.drawRect(QRectF(35, 65, 90, 65));
    QPainterPath flaps;
    flaps.moveTo(35, 65);
    flaps.lineTo(20, 45);
    flaps.moveTo(125, 65);
    flaps.lineTo(140, 45);
    flaps.moveTo(35, 65);
    flaps.lineTo(80, 40);
    flaps.lineTo(125, 65);
    p.drawPath(flaps);
}

void noNetwork(QPainter& p) { // a crossed-out signal
    p.drawArc(QRectF(25, 45, 110, 110), 45 * 16, 90 * 16);
    p.drawArc(QRectF(45, 65, 70, 70), 45 * 16, 90 * 16);
    p.drawPoint(QPointF(80, 108));
    p.drawLine(QPointF(40, 40), QPointF(120, 120));
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<iconkit::Picture> pictures;
    iconkit::addBadges(pictures, {
        {"xiadan", orders, QColor(0, 122, 255)},      {"shouyi2", inviteCode, QColor(255, 149, 0)},
        {"fabu", publish, QColor(76, 190, 100)},      {"tongji", statistics, QColor(255, 59, 48)},
        {"shenqing", invitation, QColor(88, 86, 214)}, {"message2", messages, QColor(52, 170, 220)},
    }, shortcut);
    pictures.push_back({QStringLiteral("xiajiantou"), downArrow});
    pictures.push_back({QStringLiteral("duihao"), checkMark});
    pictures.push_back({QStringLiteral("nodingdan"), [] { return emptyPicture(noRecords); }});
    pictures.push_back({QStringLiteral("nogood"), [] { return emptyPicture(noGoods); }});
    pictures.push_back({QStringLiteral("nonet"), [] { return emptyPicture(noNetwork); }});
    return iconkit::run(argc, argv, "financeicons", pictures);
}
