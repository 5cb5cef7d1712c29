/*
 * Generates placeholder PNG images into a directory. A fixed table gives each file's name, size,
 * two gradient colours and a motif. draw() paints one entry, and ensure() writes every entry whose
 * file is not yet on disk. drawn() tells whether a file name is one of the table's, and
 * productPictures() names the six product entries.
 */
#include "demo-backend/SampleArt.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

namespace {

struct Picture {
    QString name;
    QSize size;
    QColor from;
    QColor to;
    int motif; // 0 circle, 1 diamond, 2 bars, 3 ring, -1 none
};

// The table is rebuilt on each call, and both ensure() and drawn() read it, so a name added here
// is both generated and reported as drawn.
QList<Picture> pictures()
{
    return {
        {"shop_logo.png", {240, 240}, QColor(1, 150, 219), QColor(0, 90, 160), 3},
        // No motif: the goods tab writes the shop's name in white across the banner's middle.
        {"shop_background.png", {750, 260}, QColor(255, 140, 80), QColor(255, 41, 104), -1},
        {"head.png", {160, 160}, QColor(99, 218, 56), QColor(30, 140, 60), 0},
        {"gift.png", {300, 300}, QColor(255, 200, 60), QColor(240, 120, 20), 1},
        {"channel1.png", {640, 200}, QColor(0, 122, 255), QColor(90, 200, 250), 0},
        {"channel2.png", {640, 200}, QColor(255, 59, 48), QColor(255, 149, 0), 1},
        {"channel3.png", {640, 200}, QColor(88, 86, 214), QColor(175, 82, 222), 2},
        {"product1.png", {300, 300}, QColor(255, 204, 0), QColor(255, 149, 0), 0},
        {"product2.png", {300, 300}, QColor(52, 199, 89), QColor(48, 176, 199), 1},
        {"product3.png", {300, 300}, QColor(90, 200, 250), QColor(0, 122, 255), 2},
        {"product4.png", {300, 300}, QColor(255, 45, 85), QColor(175, 82, 222), 3},
        {"product5.png", {300, 300}, QColor(142, 142, 147), QColor(60, 60, 67), 0},
        {"product6.png", {300, 300}, QColor(255, 149, 0), QColor(255, 59, 48), 1},
    };
}

QImage draw(const Picture& p)
{
    // The image starts uncleared; the full-rect fill with opaque gradient colours covers every
    // pixel.
    QImage image(p.size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, p.size.width(), p.size.height());
    gradient.setColorAt(0, p.from);
    gradient.setColorAt(1, p.to);
    painter.fillRect(image.rect(), gradient);
    // The motif box is the middle half of the width and the middle 60% of the height. For 640×200
    // the box is 160..480 × 40..160, so side = min(320, 120) = 120 and the square is 260..380 ×
    // 40..160.
    const QRectF box = QRectF(image.rect()).adjusted(p.size.width() * 0.25, p.size.height() * 0.2,
                                                    -p.size.width() * 0.25, -p.size.height() * 0.2);
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    switch (p.motif) {
    case 0:
        painter.drawEllipse(square);
        break;
    case 1: {
        QPainterPath path;
        path.moveTo(square.center().x(), square.top());
        path.lineTo(square.right(), square.center().y());
        path.lineTo(square.center().x(), square.bottom());
        path.lineTo(square.left(), square.center().y());
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case 2:
        // Bar i starts (3 - i)/6 of side down and ends at the square's bottom, so heights rise
        // from side/2 to side; bars are side/6 wide and step side/4, inset side/24.
        for (int i = 0; i < 4; ++i)
            painter.drawRect(QRectF(square.left() + i * side / 4 + side / 24, square.top() + side * (3 - i) / 6,
                                    side / 6, side - side * (3 - i) / 6));
        break;
    case 3:
        painter.setBrush(Qt::NoBrush);
        // The pen, side/8 wide, is centred on an ellipse inset by side/8, so the stroke stays
        // inside the square.
        painter.setPen(QPen(QColor(255, 255, 255, 230), side / 8));
        painter.drawEllipse(square.adjusted(side / 8, side / 8, -side / 8, -side / 8));
        break;
    default:
        break;
    }
    painter.end();
    return image;
}

} // namespace

namespace sampleart {

bool ensure(const QString& attachedDir)
{
    if (!QDir().mkpath(attachedDir))
        return false;
    for (const Picture& p : pictures()) {
        const QString path = QDir(attachedDir).filePath(p.name);
        // An existing file is kept unchanged; the first failed save returns at once, and later
        // pictures are not attempted.
        if (!QFile::exists(path) && !draw(p).save(path, "PNG"))
            return false;
    }
    return true;
}

bool drawn(const QString& file)
{
    const QList<Picture> all = pictures();
    // Only an exact, case-sensitive match with a table name counts.
    return std::any_of(all.cbegin(), all.cend(), [&file](const Picture& p) { return p.name == file; });
}

QStringList productPictures()
{
    // These names are listed apart from the table, so renaming a product entry there needs the
    // same change here.
    return {"product1.png", "product2.png", "product3.png", "product4.png", "product5.png", "product6.png"};
}

} // namespace sampleart
