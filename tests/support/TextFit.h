#pragma once
// What is wrong with how a window shows its texts: for every visible label, button and field,
// the text is drawn whole or ends in "…" (no glyph or line cut through by the widget's or a
// parent's edge, a picker's choice included), nothing reaches past the window's right edge, no
// two texts overlap, no widget paints over a text, and no page scrolls sideways. A widget with a
// text is not 0 px wide, not wholly outside its row and does not show "…" alone; a text or
// title of the app's own, one not made of `data` (the texts the screen was filled with), is
// drawn whole. Only a screen's own views parked beyond its side (to slide in) or faded out are
// passed over. Each problem is one line naming the widget and its text.
#include <QStringList>

class QWidget;

namespace TextFit {

QStringList problems(QWidget* window, const QStringList& data = {});

} // namespace TextFit
