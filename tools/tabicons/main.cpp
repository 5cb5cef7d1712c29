// Draws the tab bar icons: "tb_icon<n>.png" (selected) and "b_icon<n>.png" (normal) for the five
// tabs, into the folder given as the only argument (resources/images).
//   tabicons resources/images
#include "IconTool.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Every glyph below is laid out in coordinates of this 60×60 box.
constexpr int kSize = 60; // 30 points at 2x
const QColor kNormal(94, 100, 110);
const QColor kSelected(0, 122, 255);

using iconkit::Glyph;

// Glyphs set no colour, line width or fill themselves; draw passes those to iconkit::lineArt along
// with the glyph.
void home(QPainter& p) {
    QPainterPath roof;
    roof.moveTo(8, 30);
    roof.lineTo(30, 10);
    roof.lineTo(52, 30);
    p.drawPath(roof);
    p.drawRect(QRectF(15, 28, 30, 22));
    p.drawRect(QRectF(26, 38, 8, 12));
}

void order(QPainter& p) {
    QPainterPath cart;
    cart.moveTo(6, 14);
    cart.lineTo(14, 14);
    cart.lineTo(20, 40);
    cart.lineTo(48, 40);
    cart.lineTo(53, 20);
    cart.lineTo(16, 20);
    p.drawPath(cart);
    p.drawEllipse(QPointF(23, 48), 3.5, 3.5);
    p.drawEllipse(QPointF(45, 48), 3.5, 3.5);
}

void goods(QPainter& p) {
    p.drawRoundedRect(QRectF(12, 20, 36, 30), 3, 3);
    QPainterPath handle;
    handle.moveTo(22, 26);
    handle.lineTo(22, 16);
    handle.arcTo(QRectF(22, 8, 16, 16), 180, -180);
    handle.lineTo(38, 26);
    p.drawPath(handle);
}

void contacts(QPainter& p) {
    p.drawEllipse(QPointF(24, 22), 7, 7);
    // drawArc takes angles in sixteenths of a degree: 180 * 16 is a half ellipse starting at the
    // right and running over the top, the shoulders below the head.
    p.drawArc(QRectF(10, 32, 28, 26), 0, 180 * 16);
    p.drawEllipse(QPointF(40, 20), 5.5, 5.5);
    // 160 * 16 is 160 degrees, a shorter arc for the smaller figure behind.
    p.drawArc(QRectF(32, 28, 20, 22), 0, 160 * 16);
}

void mine(QPainter& p) {
    p.drawEllipse(QPointF(30, 20), 9, 9);
    p.drawArc(QRectF(12, 33, 36, 30), 0, 180 * 16);
}

QImage draw(const Glyph& glyph, const QColor& color, bool filled) {
    QColor fill = color;
    // Selected icons get the line colour at alpha 60 of 255 as their fill; normal icons get alpha
    // 0, so no fill shows.
    fill.setAlpha(filled ? 60 : 0);
    return iconkit::lineArt(kSize, kSize, color, 3.0, glyph, fill);
}

} // namespace

int main(int argc, char* argv[]) {
    // Array order fixes the file numbers: home becomes 1 and mine becomes 5.
    const Glyph glyphs[] = {home, order, goods, contacts, mine};
    std::vector<iconkit::Picture> pictures;
    int n = 1;
    for (const Glyph& g : glyphs) {
        // Each lambda holds its own copy of the glyph, and the image is drawn only when the lambda
        // is called.
        pictures.push_back({QStringLiteral("tb_icon%1").arg(n), [g] { return draw(g, kSelected, true); }});
        pictures.push_back({QStringLiteral("b_icon%1").arg(n), [g] { return draw(g, kNormal, false); }});
        ++n;
    }
    return iconkit::run(argc, argv, "tabicons", pictures);
}
