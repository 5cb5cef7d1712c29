#include "platform/uikit/TextFitting.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/Style.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <climits>
#include <memory>
#include <unicode/ubrk.h>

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

} // namespace

// ICU's rules, not Qt's: Qt 6.4 finds edges inside emoji sequences that follow Thai or Indic
// letters.
QList<int> graphemeEdges(const QString& text) {
    QList<int> edges{0};
    UErrorCode status = U_ZERO_ERROR;
    // One iterator for the thread: opening one reads the rules, setting a text does not.
    thread_local std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> graphemes(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
    if (graphemes && !text.isEmpty()) {
        status = U_ZERO_ERROR;
        ubrk_setText(graphemes.get(), reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
        if (U_SUCCESS(status)) {
            for (int32_t at = ubrk_next(graphemes.get()); at != UBRK_DONE; at = ubrk_next(graphemes.get()))
                edges.append(int(at));
            ubrk_setText(graphemes.get(), nullptr, 0, &status); // it holds no pointer into `text`
            return edges;
        }
    }
    for (int at = 1; at <= text.size(); ++at) // no rules to hand: code points, never half of one
        if (at == text.size() || !text.at(at).isLowSurrogate() || !text.at(at - 1).isHighSurrogate())
            edges.append(at);
    return edges;
}

namespace {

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

// The graphemes of `text` that the emoji font draws as one glyph: a base followed by U+FE0F or
// U+20E3 (a keycap "1️⃣", a symbol asked for as emoji "❤️"), each of its other characters in
// that font. Falling back character by character, the first family that has the base draws it
// and the emoji font the keycap apart from it; laid out in the emoji font alone, the font joins
// them into one glyph (it has no glyph of U+FE0F of its own; shaping takes it in).
Formats emojiSequences(const QString& text) {
    Formats out;
    if (!text.contains(QChar(0xFE0F)) && !text.contains(QChar(0x20E3)))
        return out;
    static const QRawFont emoji = QRawFont::fromFont(QFont(Style::emojiFamily()));
    if (!emoji.isValid() || emoji.familyName() != Style::emojiFamily())
        return out;
    QTextCharFormat look;
    look.setFontFamilies(QStringList{Style::emojiFamily()});
    look.setFontStyleStrategy(QFont::NoFontMerging);
    const QList<int> edges = graphemeEdges(text);
    for (qsizetype e = 1; e < edges.size(); ++e) {
        const int from = edges[e - 1], to = edges[e];
        bool sequence = false, drawn = true;
        const QList<uint> points = text.mid(from, to - from).toUcs4();
        for (qsizetype i = 0; i < points.size() && drawn; ++i) {
            const bool presentation = points[i] == 0xFE0F || points[i] == 0x20E3;
            sequence = sequence || (presentation && i > 0);
            drawn = points[i] == 0xFE0F || emoji.supportsCharacter(points[i]);
        }
        if (sequence && drawn)
            out.append({from, to - from, look});
    }
    return out;
}

// A line is laid out in the direction of its first strong letter, an isolated one included (Qt
// would look past an isolated run for it).
QTextOption lineOption(const QString& text, QTextOption::WrapMode wrap) {
    QTextOption option;
    option.setWrapMode(wrap);
    option.setTextDirection(ns::beginsRightToLeft(text) ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}
} // namespace

LayoutCount layoutsMade() { return made; }

OneLine::OneLine(const QString& text, const Formats& formats, const QFont& font) : layout(text, font) {
    ++made.layouts;
    made.codeUnits += quint64(text.size());
    const QTextOption option = lineOption(text, QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats + emojiSequences(text));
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
    if (all.width() <= width || whole.text.isEmpty()) // nothing but spaces leaves nothing out
        return whole;
    cut = true;
    if (!all.line.isValid())
        return cutAt(whole, 0);
    QList<int> edges = graphemeEdges(whole.text); // the places between two glyphs, in text order
    edges.removeLast();
    const qreal room = std::max<qreal>(0, width - QFontMetricsF(font).horizontalAdvance(kEllipsis));
    const qreal x = ns::beginsRightToLeft(whole.text) ? all.width() - room : room;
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
    const QList<int> edges = graphemeEdges(line.text);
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
    if (width <= 0 || height == 0) { // no room: nothing shows, and text is left out if it has any
        cut = withoutTrailingSpaces(all, int(all.size())) > 0;
        return {};
    }
    if (all.isEmpty())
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
    const QList<int> edges = graphemeEdges(all);
    QList<Line> lines;
    int restFrom = -1;
    // Laid out from `from` on; again from where a line had to give way or Qt broke it inside a
    // grapheme, which is rare.
    for (int from = 0; from < all.size() && restFrom < 0 && lines.size() < room;) {
        QTextLayout layout(all.mid(from), font);
        layout.setTextOption(lineOption(layout.text(), QTextOption::WrapAtWordBoundaryOrAnywhere));
        layout.setFormats(slice(formats, from, int(all.size()) - from) + emojiSequences(layout.text()));
        int again = -1;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const int start = from + line.textStart();
            int end = start + line.textLength();
            // Qt 6.4 breaks lines inside emoji sequences after some scripts' letters: such a line
            // ends at the grapheme's start, or at its end when it is the line's only one.
            const auto next = std::lower_bound(edges.begin(), edges.end(), end);
            const bool within = next != edges.end() && *next != end;
            if (within)
                end = *(next - 1) > start ? *(next - 1) : *next;
            if (lines.size() == room - 1 && end < all.size()) {
                restFrom = start; // more lines follow than there is room for
                break;
            }
            Line shown = trimmed({all.mid(start, end - start), slice(formats, start, end - start), start});
            if (OneLine(shown.text, shown.formats, font).width() > width) {
                // Drawn on its own, a line can be wider than it was within the text: broken in a
                // word of a joining script, its letters at the break take the forms of a word's
                // end or start. It keeps the glyphs that fit; the last line there is room for
                // takes the rest, cut off with "…".
                const int keep = fittingStart(shown, font, width);
                if (keep > 0 && withoutTrailingSpaces(shown.text, keep) == 0) {
                    again = start + keep; // only spaces fit before its first glyph: they go unseen
                    break;
                }
                if (keep == 0 || lines.size() == room - 1) {
                    restFrom = start; // not one glyph fits, or no line follows
                    break;
                }
                lines.append(trimmed({shown.text.left(keep), slice(shown.formats, 0, keep), start}));
                again = start + keep;
                break;
            }
            lines.append(shown);
            if (lines.size() == room)
                break;
            if (within) {
                again = end;
                break;
            }
        }
        layout.endLayout();
        if (again < 0)
            break;
        from = again;
    }
    if (restFrom >= 0) { // the last line that fits takes the rest, cut off with "…" if need be
        QString rest = all.mid(restFrom);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        Line last = cutEnd(rest, slice(formats, restFrom, int(rest.size())), font, width, &cut);
        last.from = restFrom;
        if (!last.text.isEmpty())
            lines.append(last);
        else if (cut) // not even "…" fits a line, so none can say that text was left out
            return {};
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
    const QList<int> edges = graphemeEdges(kept);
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
    QList<int> ends = graphemeEdges(middle);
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
