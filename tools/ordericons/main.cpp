// Draws the purchase orders' pictures into the folder given as the only argument: the empty
// list's order sheet, the no-network cloud (both 80 points at 2x, light grey line art) and the
// small arrow beside the list's title (14 points at 2x).
//   ordericons resources/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kGrey(200, 200, 205);

QImage canvas(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void pen(QPainter& p, const QColor& color, double width) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

QImage noOrders() { // an order sheet with an empty list and a magnifier over it
    QImage image = canvas(160);
    QPainter p(&image);
    pen(p, kGrey, 6);
    p.drawRoundedRect(QRectF(30, 18, 84, 112), 10, 10);
    for (int y : {48, 70, 92})
        p.drawLine(QPointF(50, y), QPointF(94, y));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(110, 110), 22, 22);
    p.drawLine(QPointF(126, 126), QPointF(142, 142));
    return image;
}

QImage noNetwork() { // a cloud with a line through it
    QImage image = canvas(160);
    QPainter p(&image);
    pen(p, kGrey, 6);
    QPainterPath cloud;
    cloud.moveTo(44, 110);
    cloud.arcTo(QRectF(20, 70, 48, 40), 90, 180);
    cloud.moveTo(44, 70);
    cloud.arcTo(QRectF(40, 36, 64, 60), 160, -150);
    cloud.moveTo(44, 110);
    cloud.lineTo(118, 110);
    cloud.arcTo(QRectF(98, 66, 44, 44), -90, 160);
    p.drawPath(cloud);
    p.drawLine(QPointF(36, 36), QPointF(128, 128));
    return image;
}

QImage titleArrow() { // a small chevron pointing down
    QImage image = canvas(28);
    QPainter p(&image);
    pen(p, QColor(51, 51, 51), 3);
    p.drawPolyline(QPolygonF{{6, 10}, {14, 18}, {22, 10}});
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ordericons <images folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {{"nodingdan.png", noOrders()}, {"nonet.png", noNetwork()}, {"jiantou_xia.png", titleArrow()}};
    for (const auto& picture : pictures) {
        if (!picture.image.save(out.filePath(QString::fromLatin1(picture.name)))) {
            std::fprintf(stderr, "cannot write %s\n", picture.name);
            return 1;
        }
    }
    return 0;
}
