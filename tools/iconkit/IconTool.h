#pragma once
// What the icon generators share: their command line (one output folder, made when missing),
// writing each drawn picture into it as NAME.png, and the few ways they draw: line art on a
// transparent canvas, white line art on a coloured plate, and a table of such badges.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QPainter;

namespace iconkit {

// Draws one figure with the painter as it is set up (pen, brush, antialiasing).
using Glyph = std::function<void(QPainter&)>;

// A picture to write: its file name without ".png", and what draws it (called once the
// application exists, which drawing text needs).
struct Picture {
    QString name;
    std::function<QImage()> draw;
};

// A named glyph on a colour: one row of a generator's icon table.
struct Badge {
    const char* name;
    Glyph glyph;
    QColor color;
};

// The generator's main(): checks the command line and the folder, then writes every picture.
// 0 when all were written; 1, with a message naming the tool, when one was not; 2 on misuse.
int run(int argc, char* argv[], const char* tool, const std::vector<Picture>& pictures);

// A transparent w × h picture to draw on.
QImage canvas(int w, int h);

// `glyph` drawn antialiased with a round-capped, round-joined pen of `color` and `width`,
// filling closed figures with `fill`.
QImage lineArt(int w, int h, const QColor& color, double width, const Glyph& glyph,
               const QBrush& fill = Qt::NoBrush);

// A size × size icon: `plate` (a disc, a rounded square) filled with `color`, then `glyph` over
// it in white with a round pen of `width`.
QImage onPlate(int size, const QColor& color, const Glyph& plate, double width, const Glyph& glyph);

// Appends one picture per badge, each drawn by `draw` from the badge's glyph and colour.
void addBadges(std::vector<Picture>& pictures, std::initializer_list<Badge> badges,
               const std::function<QImage(const Glyph&, const QColor&)>& draw);

} // namespace iconkit
