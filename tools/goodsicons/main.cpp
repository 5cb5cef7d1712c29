// Draws the goods screens' pictures into the folder given as the only argument:
//   bar items "more", "shopSetting", "searchItem" (22 points at 2x, system blue),
//   the header's share button "fenxiang1", its placeholders "banner" and "noheadImage", and
//   the shelf button marks "shangjia" and "down", and the publishing form's add tile
//   "addgood", delete mark "shanchu" and add-spec mark "addguige", and the order strip's add
//   cell "Addthegoods".
//   goodsicons resources/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

const QColor kBlue(0, 122, 255);

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawn(int w, int h, const QColor& color, double width, const std::function<void(QPainter&)>& glyph) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
    return image;
}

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
    return drawn(44, 44, kBlue, 2.6, [](QPainter& p) {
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
    return drawn(44, 44, kBlue, 3, [](QPainter& p) {
        p.drawEllipse(QRectF(9, 9, 19, 19));
        p.drawLine(QPointF(25, 25), QPointF(34, 34));
    });
}

QImage fenxiang() { // share: a box with an arrow leaving it, white on a dark disc
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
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
    return image;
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
    return drawn(32, 32, QColor(102, 102, 102), 2.4, [up](QPainter& p) {
        p.drawLine(QPointF(6, 26), QPointF(26, 26));
        const double tip = up ? 5 : 21;
        const double tail = up ? 21 : 5;
        p.drawLine(QPointF(16, tail), QPointF(16, tip));
        const double wing = up ? tip + 6 : tip - 6;
        p.drawLine(QPointF(10, wing), QPointF(16, tip));
        p.drawLine(QPointF(22, wing), QPointF(16, tip));
    });
}

QImage addgood() { // the add tile: a dashed grey square with a plus
    QImage image = canvas(140, 140);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(2, 2, 136, 136), QColor(248, 248, 248));
    p.setPen(QPen(QColor(190, 190, 190), 3, Qt::DashLine));
    p.drawRoundedRect(QRectF(3, 3, 134, 134), 8, 8);
    p.setPen(QPen(QColor(170, 170, 170), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(70, 44), QPointF(70, 96));
    p.drawLine(QPointF(44, 70), QPointF(96, 70));
    return image;
}

QImage shanchu() { // delete: a white cross on a red disc
    QImage image = canvas(44, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 59, 48));
    p.drawEllipse(QRectF(4, 4, 36, 36));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(29, 29));
    p.drawLine(QPointF(29, 15), QPointF(15, 29));
    return image;
}

QImage addguige() { // add a spec row: a blue plus in a ring
    return drawn(44, 44, kBlue, 3, [](QPainter& p) {
        p.drawEllipse(QRectF(5, 5, 34, 34));
        p.drawLine(QPointF(22, 13), QPointF(22, 31));
        p.drawLine(QPointF(13, 22), QPointF(31, 22));
    });
}

QImage addthegoods() { // the order strip's add cell: a dashed tile, a plus and "添加商品"
    QImage image = canvas(148, 148);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(2, 2, 144, 144), QColor(250, 250, 250));
    p.setPen(QPen(QColor(200, 200, 200), 3, Qt::DashLine));
    p.drawRoundedRect(QRectF(3, 3, 142, 142), 8, 8);
    p.setPen(QPen(QColor(255, 41, 104), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(74, 34), QPointF(74, 82));
    p.drawLine(QPointF(50, 58), QPointF(98, 58));
    QFont f;
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(QColor(150, 150, 150));
    p.drawText(QRectF(0, 94, 148, 34), Qt::AlignCenter, QStringLiteral("添加商品"));
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: goodsicons OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "goodsicons: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::pair<const char*, QImage> images[] = {
        {"more", more()},         {"shopSetting", shopSetting()}, {"searchItem", searchItem()},
        {"fenxiang1", fenxiang()}, {"banner", banner()},          {"noheadImage", noheadImage()},
        {"shangjia", shelfMark(true)},
        {"down", shelfMark(false)},
        {"addgood", addgood()},   {"shanchu", shanchu()},         {"addguige", addguige()},
        {"Addthegoods", addthegoods()},
    };
    for (const auto& [name, image] : images) {
        const QString file = out.filePath(QString::fromLatin1(name) + ".png");
        if (!image.save(file)) {
            std::fprintf(stderr, "goodsicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
