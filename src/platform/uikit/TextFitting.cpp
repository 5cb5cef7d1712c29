#include "platform/uikit/TextFitting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

namespace TextFitting {
namespace {

const QChar kEllipsis(0x2026);

// The formats of `formats` that fall in [from, from + length), moved to start at 0.
Formats slice(const Formats& formats, int from, int length) {
    Formats out;
    for (const QTextLayout::FormatRange& r : formats) {
        const int start = std::max(r.start, from);
        const int end = std::min(r.start + r.length, from + length);
        if (end > start)
            out.append({start - from, end - start, r.format});
    }
    return out;
}

int withoutTrailingSpaces(const QString& text, int end) {
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return end;
}

Line trimmed(Line line) {
    const int n = withoutTrailingSpaces(line.text, int(line.text.size()));
    line.text.truncate(n);
    line.formats = slice(line.formats, 0, n);
    line.length = n;
    return line;
}

// `whole` cut at `pos`, its trailing spaces dropped, with "…" after it in the look of the glyph
// before it.
Line cutAt(const Line& whole, int pos) {
    pos = withoutTrailingSpaces(whole.text, pos);
    Line out{whole.text.left(pos) + kEllipsis, slice(whole.formats, 0, pos), 0, pos};
    if (pos > 0 && !out.formats.isEmpty()) {
        for (const QTextLayout::FormatRange& r : whole.formats)
            if (r.start <= pos - 1 && pos - 1 < r.start + r.length)
                out.formats.append({pos, 1, r.format});
    }
    return out;
}

// The places where `text` may be cut: before each glyph and after the last (a glyph being what
// the reader sees as one: a letter with its accents, an emoji of two code units). Qt finds edges
// between the two halves of an emoji after some scripts' letters (Thai); those are none.
QList<int> glyphEdges(const QString& text) {
    QList<int> edges{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        if (at == text.size() || !text.at(at).isLowSurrogate() || !text.at(at - 1).isHighSurrogate())
            edges.append(int(at));
    return edges;
}

// The largest index in [lo, hi) for which `fits` holds, searched by doubling and halving from
// `guess`; `lo` when none does. `fits` is taken to hold up to some index and not past it.
template <typename Fits>
qsizetype lastFitting(qsizetype lo, qsizetype hi, qsizetype guess, Fits fits) {
    if (hi - lo <= 1)
        return lo;
    qsizetype at = std::clamp(guess, lo, hi - 1);
    for (qsizetype step = 1;; step *= 2) {
        if (fits(at)) {
            lo = at;
            if (at + step >= hi)
                break;
            at += step;
        } else {
            hi = at;
            if (at - step <= lo)
                break;
            at -= step;
        }
    }
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

QFont atPixelSize(const QFont& font, int px) {
    QFont f = font;
    f.setPixelSize(px);
    return f;
}

} // namespace

QString lineBreaksAsSeparators(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    return text;
}

namespace {
LayoutCount made;
} // namespace

LayoutCount layoutsMade() { return made; }

OneLine::OneLine(const QString& text, const Formats& formats, const QFont& font) : layout(text, font) {
    ++made.layouts;
    made.codeUnits += quint64(text.size());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
}

qreal widthOf(const QString& text, const QFont& font) {
    return OneLine(text.left(withoutTrailingSpaces(text, int(text.size()))), {}, font).width();
}

// The cut is guessed from the one layout of the whole line (from its right end when the text
// runs right to left), then found by doubling and halving around the guess: a few layouts of the
// part that fits, in any script, never one per character.
Line cutEnd(const QString& text, const Formats& formats, const QFont& font, qreal width, bool* cutOut) {
    bool ignored = false;
    bool& cut = cutOut ? *cutOut : ignored;
    const Line whole = trimmed({text, formats});
    const OneLine all(whole.text, whole.formats, font);
    if (all.width() <= width)
        return whole;
    cut = true;
    if (!all.line.isValid())
        return cutAt(whole, 0);
    QList<int> edges = glyphEdges(whole.text); // the places between two glyphs, in text order
    edges.removeLast();
    const qreal room = std::max<qreal>(0, width - QFontMetricsF(font).horizontalAdvance(kEllipsis));
    const qreal x = whole.text.isRightToLeft() ? all.width() - room : room;
    const int guess = all.line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    const qsizetype at = lastFitting(0, edges.size(), std::upper_bound(edges.begin(), edges.end(), guess) - edges.begin() - 1,
                                     [&](qsizetype i) {
                                         const Line c = cutAt(whole, edges[i]);
                                         return OneLine(c.text, c.formats, font).width() <= width;
                                     });
    Line out = cutAt(whole, edges[at]);
    if (at == 0 && OneLine(out.text, out.formats, font).width() > width)
        return {}; // not even "…" fits: nothing rather than a "…" cut through
    return out;
}

namespace {
// How much of the start of `line` (code units, at a glyph's edge) fits `width` drawn on its own.
int fittingStart(const Line& line, const QFont& font, qreal width) {
    const QList<int> edges = glyphEdges(line.text);
    const qsizetype at = lastFitting(0, edges.size(), edges.size() - 1, [&](qsizetype i) {
        return OneLine(line.text.left(edges[i]), slice(line.formats, 0, edges[i]), font).width() <= width;
    });
    return edges[at];
}
} // namespace

QList<Line> layOut(const QString& text, const Formats& formats, const QFont& font, qreal width, qreal height,
                   int most, bool wrap, bool* cutOut) {
    bool ignored = false;
    bool& cut = cutOut ? *cutOut : ignored;
    cut = false;
    QString all = lineBreaksAsSeparators(text);
    if (all.isEmpty() || width <= 0)
        return {};
    if (!wrap) { // one line: its line breaks read as spaces
        all.replace(QChar::LineSeparator, QLatin1Char(' '));
        Line line = cutEnd(all, formats, font, width, &cut);
        return line.text.isEmpty() ? QList<Line>() : QList<Line>{line};
    }
    const QFontMetricsF fm(font);
    int room = height < 0 ? INT_MAX : std::max(1, int(height / fm.lineSpacing()));
    if (most > 0)
        room = std::min(room, most);
    QList<Line> lines;
    int restFrom = -1;
    // Laid out from `from` on; again from where a line had to give way, which is rare.
    for (int from = 0; from < all.size() && restFrom < 0 && lines.size() < room;) {
        QTextLayout layout(all.mid(from), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setFormats(slice(formats, from, int(all.size()) - from));
        int again = -1;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const int start = from + line.textStart();
            const int end = start + line.textLength();
            if (lines.size() == room - 1 && end < all.size()) {
                restFrom = start; // more lines follow than there is room for
                break;
            }
            Line shown = trimmed({all.mid(start, line.textLength()), slice(formats, start, line.textLength()), start});
            if (OneLine(shown.text, shown.formats, font).width() > width) {
                // Drawn on its own, a line can be wider than it was within the text: broken in a
                // word of a joining script, its letters at the break take the forms of a word's
                // end or start. It keeps the glyphs that fit.
                const int keep = fittingStart(shown, font, width);
                if (keep == 0) {
                    restFrom = start; // not one glyph fits
                    break;
                }
                lines.append(trimmed({shown.text.left(keep), slice(shown.formats, 0, keep), start}));
                again = start + keep;
                break;
            }
            lines.append(shown);
            if (lines.size() == room)
                break;
        }
        layout.endLayout();
        if (again < 0)
            break;
        from = again;
    }
    if (restFrom >= 0) { // the last line that fits takes the rest, cut off with "…"
        cut = true;
        QString rest = all.mid(restFrom);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        Line last = cutEnd(rest, slice(formats, restFrom, int(rest.size())), font, width, &cut);
        last.from = restFrom;
        if (!last.text.isEmpty())
            lines.append(last);
    }
    return lines;
}

// Halving over how many glyphs are kept, guessed from the share of the text's width the room
// holds: a few layouts of what is kept.
QString cutMiddle(const QString& text, const QFont& font, qreal width) {
    const OneLine whole(text, {}, font);
    if (whole.width() <= width)
        return text;
    const QString kept = text.left(withoutTrailingSpaces(text, int(text.size())));
    if (widthOf(kept, font) <= width)
        return kept; // only its trailing spaces run over
    const QList<int> edges = glyphEdges(kept);
    const qsizetype glyphs = edges.size() - 1;
    auto shown = [&](qsizetype n) { // `n` glyphs of it: the start's and the end's, the start one more
        QString start = kept.left(edges[(n + 1) / 2]);
        QString end = kept.mid(edges[glyphs - n / 2]);
        start.truncate(withoutTrailingSpaces(start, int(start.size())));
        while (!end.isEmpty() && end.at(0).isSpace())
            end.remove(0, 1);
        return start + kEllipsis + end;
    };
    const qsizetype guess = whole.width() > 0 ? qsizetype(qreal(glyphs) * std::max<qreal>(0, width) / whole.width()) : 0;
    const qsizetype n = lastFitting(0, glyphs, guess, [&](qsizetype i) { return widthOf(shown(i), font) <= width; });
    const QString out = shown(n);
    if (n == 0 && widthOf(out, font) > width)
        return {}; // not even "…" fits
    return out;
}

namespace {
bool fitsOneLine(const QString& line, const QFont& font, qreal width) { return widthOf(line, font) <= width; }

// The first `end` code units of `middle` and "…", which follows a glyph, not a space.
QString shortened(const QString& middle, int end) {
    return middle.left(withoutTrailingSpaces(middle, end)) + kEllipsis;
}
} // namespace

QString keepTailWhole(const QString& lead, const QString& middle, const QString& tail, const QFont& font,
                      qreal width) {
    const QString whole = lead + middle + tail;
    if (middle.isEmpty() || fitsOneLine(whole, font, width))
        return whole;
    // Halving over the glyphs: one layout per step, a few for even a very long middle.
    QList<int> ends = glyphEdges(middle);
    ends.removeLast(); // the whole middle does not fit
    qsizetype best = -1;
    qsizetype low = 0, high = ends.size() - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (fitsOneLine(lead + shortened(middle, ends.at(mid)) + tail, font, width)) {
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

// Found by halving over the whole pixel sizes: a few layouts, whatever the range.
QFont shrink(const QString& text, const Formats& formats, const QFont& font, qreal width, qreal height, int most,
             bool wrap) {
    const int size = QFontInfo(font).pixelSize();
    if (size <= kMinimumPixelSize || text.isEmpty())
        return font;
    if (width <= 0) // it fits at no size
        return atPixelSize(font, kMinimumPixelSize);
    auto fits = [&](const QFont& candidate) {
        bool cut = false;
        layOut(text, formats, candidate, width, wrap ? height : -1, most, wrap, &cut);
        return !cut;
    };
    if (fits(font))
        return font;
    int fitting = kMinimumPixelSize;
    if (!fits(atPixelSize(font, fitting)))
        return atPixelSize(font, fitting);
    int tooBig = size;
    while (tooBig - fitting > 1) {
        const int mid = (tooBig + fitting) / 2;
        (fits(atPixelSize(font, mid)) ? fitting : tooBig) = mid;
    }
    return atPixelSize(font, fitting);
}

QFont shrinkToWidth(const QString& text, const QFont& font, qreal width) {
    return shrink(text, {}, font, width, 0, 1, false);
}

} // namespace TextFitting
