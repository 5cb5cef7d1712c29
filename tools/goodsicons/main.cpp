// Draws the goods screens' pictures into the folder given as the only argument:
//   bar items "more", "shopSetting", "searchItem" (22 points at 2x, system blue),
//   the header's share button "fenxiang1", its placeholders "banner" and "noheadImage", and
//   the shelf button marks "shangjia" and "down", and the publishing form's add tile
//   "addgood", delete mark "shanchu" and add-spec mark "addguige", and the order strip's add
//   cell "Addthegoods".
//   goodsicons resources/images
#include "IconTool.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

using iconkit::canvas;
using iconkit::lineArt;

const QColor kBlue(0, 122, 255);

QImage more() { // three dots in a row
    QImage image = canvas(44, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int x : {10, 22, 34})
        p.drawEllipse(QPointF(x, 22), 3.6, 3.6);
    return image;
}

QImage shopSetting() { // a shop front with a small gear
    return lineArt(44, 44, kBlue, 2.6, [](QPainter& p) {
        QPainterPath awning;
        awning.moveTo(7, 17);
        awning.lineTo(11, 9);
        awning.lineTo(33, 9);
        awning.lineTo(37, 17);
        awning.closeSubpath();
        p.drawPath(awning);
        p.drawLine(QPointF(10, 17), QPointF(10, 35));
        p.drawLine(QPointF(10, 35), QPointF(24, 35));
        p.drawLine(QPointF(34, 17), QPointF(34, 22));
        p.drawEllipse(QPointF(32, 31), 4, 4);
        for (int i = 0; i < 6; ++i) {
            p.save();
            p.translate(32, 31);
            p.rotate(i * 60);
            p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
            p.restore();
        }
    });
}

QImage searchItem() {
    return lineArt(44, 44, kBlue, 3, [](QPainter& p) {
        p.drawEllipse(QRectF(9, 9, 19, 19));
        p.drawLine(QPointF(25, 25), QPointF(34, 34));
    });
}

QImage fenxiang() { // share: a box with an arrow leaving it, white on a dark disc
    const auto disc = [](QPainter& p) { p.drawEllipse(QRectF(2, 2, 60, 60)); };
    return iconkit::onPlate(64, QColor(0, 0, 0, 80), disc, 3.2, [](QPainter& p) {
        QPainterPath box;
        box.moveTo(25, 27);
        box.lineTo(19, 27);
        box.lineTo(19, 46);
        box.lineTo(45, 46);
        box.lineTo(45, 27);
        box.lineTo(39, 27);
        p.drawPath(box);
        p.drawLine(QPointF(32, 14), QPointF(32, 36));
        p.drawLine(QPointF(25, 21), QPointF(32, 14));
        p.drawLine(QPointF(39, 21), QPointF(32, 14));
    });
}

QImage banner() {
    QImage image(750, 260, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 750, 260);
    g.setColorAt(0, QColor(68, 138, 255));
    g.setColorAt(1, QColor(120, 90, 230));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(640, 40), 150, 150);
    p.drawEllipse(QPointF(90, 250), 120, 120);
    return image;
}

QImage noheadImage() { // a head and shoulders on light grey
    QImage image = canvas(120, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 226, 230));
    p.drawEllipse(QRectF(0, 0, 120, 120));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(60, 46), 20, 20);
    QPainterPath body;
    body.addEllipse(QRectF(24, 72, 72, 60));
    p.drawPath(body);
    return image;
}

QImage shelfMark(bool up) { // an arrow in a tray: up puts on sale, down takes off
    return lineArt(32, 32, QColor(102, 102, 102), 2.4, [up](QPainter& p) {
        p.drawLine(QPointF(6, 26), QPointF(26, 26));
        const double tip = up ? 5 : 21;
        const double tail = up ? 21 : 5;
        p.drawLine(QPointF(16, tail), QPointF(16, tip));
        const double wing = up ? tip + 6 : tip - 6;
        p.drawLine(QPointF(10, wing), QPointF(16, tip));
        p.drawLine(QPointF(22, wing), QPointF(16, tip));
    });
}

// A size × size add tile: a light square in a dashed grey frame, with a plus of `plusColor`
// whose arms reach `arm` from `centre`.
QImage dashedTile(int size, const QColor& tileColor, const QColor& frameColor, const QColor& plusColor,
                  QPointF centre, double arm, const std::function<void(QPainter&)>& more = {}) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(2, 2, size - 4, size - 4), tileColor);
    p.setPen(QPen(frameColor, 3, Qt::DashLine));
    p.drawRoundedRect(QRectF(3, 3, size - 6, size - 6), 8, 8);
    p.setPen(QPen(plusColor, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    if (more)
        more(p);
    return image;
}

QImage addgood() { // the add tile: a dashed grey square with a plus
    return dashedTile(140, QColor(248, 248, 248), QColor(190, 190, 190), QColor(170, 170, 170), {70, 70}, 26);
}

QImage shanchu() { // delete: a white cross on a red disc
    const auto disc = [](QPainter& p) { p.drawEllipse(QRectF(4, 4, 36, 36)); };
    return iconkit::onPlate(44, QColor(255, 59, 48), disc, 4, [](QPainter& p) {
        p.drawLine(QPointF(15, 15), QPointF(29, 29));
        p.drawLine(QPointF(29, 15), QPointF(15, 29));
    });
}

QImage addguige() { // add a spec row: a blue plus in a ring
    return lineArt(44, 44, kBlue, 3, [](QPainter& p) {
        p.drawEllipse(QRectF(5, 5, 34, 34));
        p.drawLine(QPointF(22, 13), QPointF(22, 31));
        p.drawLine(QPointF(13, 22), QPointF(31, 22));
    });
}

QImage addthegoods() { // the order strip's add cell: a dashed tile, a plus and "添加商品"
    return dashedTile(148, QColor(250, 250, 250), QColor(200, 200, 200), QColor(255, 41, 104), {74, 58}, 24,
                      [](QPainter& p) {
                          QFont f;
                          f.setPixelSize(24);
                          p.setFont(f);
                          p.setPen(QColor(150, 150, 150));
                          p.drawText(QRectF(0, 94, 148, 34), Qt::AlignCenter, QStringLiteral("添加商品"));
                      });
}

} // namespace

int main(int argc, char* argv[]) {
    const std::pair<const char*, std::function<QImage()>> images[] = {
        {"more", more},         {"shopSetting", shopSetting}, {"searchItem", searchItem},
        {"fenxiang1", fenxiang}, {"banner", banner},          {"noheadImage", noheadImage},
        {"shangjia", [] { return shelfMark(true); }},
        {"down", [] { return shelfMark(false); }},
        {"addgood", addgood},   {"shanchu", shanchu},         {"addguige", addguige},
        {"Addthegoods", addthegoods},
    };
    std::vector<iconkit::Picture> pictures;
    for (const auto& [name, draw] : images)
        pictures.push_back({QString::fromLatin1(name), draw});
    return iconkit::run(argc, argv, "goodsicons", pictures);
}
