// Draws the add tile of the picture rows, "addgood.png" (84 points at 2x: a dashed grey frame
// with a plus and "添加图片"), into the folder given as the only argument.
//   returnicons resources/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

QImage addTile() {
    constexpr int size = 168;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(248, 248, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(190, 190, 196);
    QPen dashed(grey, 3, Qt::CustomDashLine, Qt::RoundCap);
    dashed.setDashPattern({4, 3});
    p.setPen(dashed);
    p.drawRoundedRect(QRectF(6, 6, size - 12, size - 12), 8, 8);
    p.setPen(QPen(grey, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(84, 46), QPointF(84, 98));
    p.drawLine(QPointF(58, 72), QPointF(110, 72));
    QFont f = p.font();
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(QColor(160, 160, 166));
    p.drawText(QRectF(0, 112, size, 36), Qt::AlignCenter, QStringLiteral("添加图片"));
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: returnicons OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    QImage tile = addTile();
    tile.setDevicePixelRatio(2);
    if (!tile.save(out.filePath(QStringLiteral("addgood.png")))) {
        std::fprintf(stderr, "cannot write addgood.png\n");
        return 1;
    }
    return 0;
}
