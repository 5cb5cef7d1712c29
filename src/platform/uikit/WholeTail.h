#pragma once
// One line that keeps its end whole: "规格:<spec>  数量:3", "已选择:<supplier>/<level>". When the
// line is too long for its width, the middle gives way, ending in "…" at a glyph's edge, so
// that what comes after it still shows; see TextFitting::keepTailWhole. The middle is a datum:
// once cut it stands isolated, so that a direction character in it turns nothing beside it.
#include "platform/foundation/NSText.h"
#include "platform/uikit/TextFitting.h"

namespace WholeTail {

inline QString text(const QString& lead, const QString& middle, const QString& tail, const QFont& font, qreal width) {
    const QString line = TextFitting::keepTailWhole(lead, middle, tail, font, width);
    return lead + ns::isolated(line.mid(lead.size(), line.size() - lead.size() - tail.size())) + tail;
}

} // namespace WholeTail
