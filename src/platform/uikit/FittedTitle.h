#pragma once
// A title a widget draws itself (a segment's, a tab's): whole when it fits its room, else its
// start up to a glyph's edge and "…", by the text-fitting rules the labels are drawn by; nothing
// when not even "…" fits.
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace FittedTitle {

// Draws `title` as it is shown in `rect`'s width, placed in `rect` by `align`, in `font` and the
// painter's pen; returns what was drawn.
QString draw(QPainter* painter, const QString& title, const QFont& font, const QRect& rect, Qt::Alignment align);

} // namespace FittedTitle
