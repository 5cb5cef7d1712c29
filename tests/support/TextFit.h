#pragma once
// What is wrong with how a window shows its texts: for every visible label, button and field,
// the text is drawn whole or ends in "…" (no glyph or line cut through by the widget's or a
// parent's edge), nothing reaches past the window's right edge, no two texts overlap, and no
// page scrolls sideways. A text or title of the app's own, one not made of `data` (the texts the
// screen was filled with), is drawn whole. Each problem is one line naming the widget and its
// text.
#include <QStringList>

class QWidget;

namespace TextFit {

QStringList problems(QWidget* window, const QStringList& data = {});

} // namespace TextFit
