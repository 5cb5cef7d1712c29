#include "platform/uikit/WholeTail.h"

#include "platform/uikit/Label.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace WholeTail {
namespace {

const QChar kEllipsis(0x2026);

bool fits(const QString& line, const QFont& font, qreal width) {
    bool cut = false;
    Label::layOut(line, {}, font, width, -1, 1, false, &cut);
    return !cut;
}

// Where `text` may be cut: before its first glyph and after each glyph but the last (a glyph
// being what the reader sees as one: a letter with its accents, an emoji of two code units).
QList<int> glyphEnds(const QString& text) {
    QList<int> ends{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        ends.append(int(at));
    return ends;
}

// The first `end` code units of `middle` and "…", which follows a glyph, not a space, as the
// label puts it.
QString shortened(const QString& middle, int end) {
    while (end > 0 && middle.at(end - 1).isSpace())
        --end;
    return middle.left(end) + kEllipsis;
}

} // namespace

QString text(const QString& lead, const QString& middle, const QString& tail, const QFont& font, qreal width) {
    const QString whole = lead + middle + tail;
    if (middle.isEmpty() || fits(whole, font, width))
        return whole;
    // Halving over the glyphs: one layout per step, a few for even a very long middle.
    const QList<int> ends = glyphEnds(middle);
    qsizetype best = -1;
    qsizetype low = 0, high = ends.size() - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (fits(lead + shortened(middle, ends.at(mid)) + tail, font, width)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (best < 0) // the tail cannot show whole: the middle keeps a glyph, the tail is cut
        return ends.size() > 1 ? lead + shortened(middle, ends.at(1)) + tail : whole;
    return lead + shortened(middle, ends.at(best)) + tail;
}

} // namespace WholeTail
