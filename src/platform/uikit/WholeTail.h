#pragma once
// One line that keeps its end whole: "规格:<spec>  数量:3", "已选择:<supplier>/<level>". When the
// line is too long for its width, the middle gives way, ending in "…" at a glyph's edge, so
// that what comes after it still shows; what fits is judged by Label's own layout.
#include <QFont>
#include <QString>

namespace WholeTail {

// `lead + middle + tail` as one line of `width` in `font`: whole when it fits; else the
// longest start of `middle` followed by "…" that leaves `lead` and `tail` whole, "…" alone if
// need be. When not even that fits, the middle keeps its first glyph and "…", and the tail is
// what runs past the end, for the label to cut.
QString text(const QString& lead, const QString& middle, const QString& tail, const QFont& font, qreal width);

} // namespace WholeTail
