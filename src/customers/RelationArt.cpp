/*
 * Draws the relation screens' icons in code instead of loading image files. Each private drawer
 * paints shapes onto a transparent canvas at twice its point size. image maps a name to its drawer
 * and keeps each result in a static cache, so every picture is painted at most once per process.
 */
#include "customers/RelationArt.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// w and h are in points. The pixmap is 2w × 2h pixels with a device pixel ratio of 2, so drawing
// code uses point coordinates; for example, 50 × 50 points gives a 100 × 100 pixel pixmap. The
// transparent fill lets the corners outside each shape show what lies behind it.
QPixmap canvas(int w, int h, const std::function<void(QPainter&)>& draw) {
    QPixmap pm(w * 2, h * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pm;
}

// A grey disc, a white head circle and a white body. The body ellipse reaches y = 58, past the
// 50-point disc, so it is intersected with the disc to keep the shoulders inside the circle.
QPixmap person() {
    return canvas(50, 50, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 218, 224));
        p.drawEllipse(QRectF(0, 0, 50, 50));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(17, 9, 16, 16));
        QPainterPath body;
        body.addEllipse(QRectF(9, 28, 32, 30));
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, 50, 50));
        p.drawPath(body.intersected(clip));
    });
}

// A blue rounded square with a white roof trapezoid and wall. The door is painted over the wall in
// the square's blue, so it reads as a cut-out.
QPixmap supplier() {
    return canvas(40, 40, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 160, 240));
        p.drawRoundedRect(QRectF(0, 0, 40, 40), 6, 6);
        p.setBrush(Qt::white);
        QPainterPath roof;
        roof.moveTo(8, 17);
        roof.lineTo(12, 10);
        roof.lineTo(28, 10);
        roof.lineTo(32, 17);
        roof.closeSubpath();
        p.drawPath(roof);
        p.drawRect(QRectF(10, 19, 20, 12));
        p.setBrush(QColor(90, 160, 240));
        p.drawRect(QRectF(17, 23, 6, 8));
    });
}

// All three bars end at y = 26 (14 + 12, 6 + 20, 10 + 16), so they stand on one baseline with
// heights 12, 20 and 16.
QPixmap ranking() {
    return canvas(30, 30, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 122, 255));
        p.drawRoundedRect(QRectF(3, 14, 7, 12), 1.5, 1.5);
        p.drawRoundedRect(QRectF(11.5, 6, 7, 20), 1.5, 1.5);
        p.drawRoundedRect(QRectF(20, 10, 7, 16), 1.5, 1.5);
    });
}

QPixmap tag(const QColor& color) {
    // The colour is captured by value, so it is still valid when canvas invokes the lambda.
    return canvas(40, 40, [color](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 0, 40, 40));
        p.setBrush(Qt::white);
        QPainterPath shape;
        shape.moveTo(11, 13);
        shape.lineTo(22, 13);
        shape.lineTo(30, 21);
        shape.lineTo(22, 29);
        shape.lineTo(11, 29);
        shape.closeSubpath();
        p.drawPath(shape);
        // The tag's hole is painted in the disc colour over the white shape.
        p.setBrush(color);
        p.drawEllipse(QRectF(14, 19, 4, 4));
    });
}

// A grey downward triangle, centred at x = 10, on a 20 × 23 canvas.
QPixmap downPoint() {
    return canvas(20, 23, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 160, 160));
        QPainterPath arrow;
        arrow.moveTo(5, 9);
        arrow.lineTo(15, 9);
        arrow.lineTo(10, 15);
        arrow.closeSubpath();
        p.drawPath(arrow);
    });
}

// The bar's "+" and refresh glyphs, in the bar's tint.
QPixmap addGlyph() {
    return canvas(22, 22, [](QPainter& p) {
        p.setPen(QPen(QColor(0, 122, 255), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 3), QPointF(11, 19));
        p.drawLine(QPointF(3, 11), QPointF(19, 11));
    });
}

QPixmap refreshGlyph() {
    return canvas(22, 22, [](QPainter& p) {
        p.setPen(QPen(QColor(0, 122, 255), 2, Qt::SolidLine, Qt::RoundCap));
        // QPainter arc angles are in sixteenths of a degree. The arc starts at 60° and spans 290°,
        // leaving a 70° gap where the arrowhead sits.
        p.drawArc(QRectF(3, 3, 16, 16), 60 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(13, 1.5);
        head.lineTo(17.5, 4.5);
        head.lineTo(13, 8);
        // The head is an open chevron; with no brush it is stroked only, never filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
    });
}

} // namespace

namespace RelationArt {

QPixmap image(const QString& name) {
    // The cache is function-local and shared by all callers. Returning a QPixmap copy is cheap
    // because QPixmap is implicitly shared.
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QPixmap pm;
    if (name == QLatin1String("user"))
        pm = person();
    else if (name == QLatin1String("gongyingshang.png"))
        pm = supplier();
    else if (name == QLatin1String("paihang"))
        pm = ranking();
    else if (name == QLatin1String("biaoqian"))
        pm = tag(QColor(255, 149, 0));
    else if (name == QLatin1String("biaoqian2"))
        pm = tag(QColor(52, 199, 89));
    else if (name == QLatin1String("down_point"))
        pm = downPoint();
    else if (name == QLatin1String("add"))
        pm = addGlyph();
    else if (name == QLatin1String("refresh"))
        pm = refreshGlyph();
    // Null results are not cached, so an unknown name goes through the whole chain on every call
    // and gives a null pixmap each time.
    if (!pm.isNull())
        cache.insert(name, pm);
    return pm;
}

} // namespace RelationArt
