#pragma once
// How a text is fitted into a room, as the phone fits it: the one set of rules the label, the
// button and the field draw by. Pure functions of a text, a font and a room; a widget keeps what
// they give for as long as its text, font and room stay the same.
// - laid out on lines of a width, whole lines only, no line wider than the width drawn alone
//   (a word of a joining script broken across lines included);
// - cut at its end: as much of its start as fits before "…", cut at a glyph's edge;
// - cut in its middle: its start and its end, "…" between, cut at glyphs' edges;
// - a tail kept whole: the middle of a line gives way so that what follows it shows;
// - shrunk: the largest whole pixel size, down to kMinimumPixelSize, at which it fits.
// A room narrower than "…" shows nothing rather than a "…" cut through. Cutting takes a few
// layouts of the part that fits, in any script, never one per character.
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

namespace TextFitting {

// The smallest size a text shrinks to, in phone points set as pixels.
inline constexpr int kMinimumPixelSize = 9;

using Formats = QList<QTextLayout::FormatRange>;

// A shown line: its text and, for rich text, its formats; where it starts in the text (a line
// break counted as one character) and how many of the text's characters it shows (its "…" not
// counted).
struct Line {
    QString text;
    Formats formats;
    int from = 0;
    int length = 0;
};

// A text laid out on one line of its own, not wrapped: what is measured and what is drawn.
struct OneLine {
    QTextLayout layout;
    QTextLine line;
    OneLine(const QString& text, const Formats& formats, const QFont& font);
    qreal width() const { return line.isValid() ? line.naturalTextWidth() : 0; }
};

// How many one-line layouts (OneLine) have been made in this process, and of how many code
// units in all: what fitting a text costs, counted, for the tests that hold it to a few layouts.
struct LayoutCount {
    quint64 layouts = 0;
    quint64 codeUnits = 0;
};
LayoutCount layoutsMade();

// `text` with its line breaks ("\n", "\r\n", paragraph separators) as the one line break a layout
// reads.
QString lineBreaksAsSeparators(QString text);

// The width of `text` drawn on one line in `font`, its trailing spaces not counted.
qreal widthOf(const QString& text, const QFont& font);

// `text` (with `formats`) in `font`, in lines of `width`: at most `most` lines (0: no cap) and as
// many whole lines as `height` holds (negative: no limit); the last line that fits takes the rest
// of the text cut off with "…". One line, its line breaks read as spaces, when `wrap` is false.
// `cut` tells whether the text was cut. Nothing for a width of 0 or less.
QList<Line> layOut(const QString& text, const Formats& formats, const QFont& font, qreal width, qreal height,
                   int most, bool wrap, bool* cut = nullptr);

// `text` on one line of `width`: whole (its trailing spaces dropped) when it fits, else as much of
// its start as fits before "…"; "…" alone when not one glyph does, nothing when not even "…"
// does. `cut` is set when it does not fit whole.
Line cutEnd(const QString& text, const Formats& formats, const QFont& font, qreal width, bool* cut = nullptr);

// `text` on one line of `width`: whole when it fits (its trailing spaces dropped when only they
// overflow), else its start and its end with "…" between, as many glyphs of each as fit (the
// start one more); "…" alone when not one glyph fits, nothing when not even "…" does.
QString cutMiddle(const QString& text, const QFont& font, qreal width);

// `lead + middle + tail` as one line of `width`: whole when it fits; else the longest start of
// `middle` followed by "…" that leaves `lead` and `tail` whole, "…" alone if need be. When not
// even that fits, the middle keeps its first glyph and "…", and the tail is what runs past the
// end, for the label to cut.
QString keepTailWhole(const QString& lead, const QString& middle, const QString& tail, const QFont& font,
                      qreal width);

// The largest font, in whole pixels from `font`'s own down to kMinimumPixelSize, in which `text`
// fits `width` x `height` laid out as layOut lays it; the smallest when it fits in none, also for
// a room of no width. A font of kMinimumPixelSize or less is kept.
QFont shrink(const QString& text, const Formats& formats, const QFont& font, qreal width, qreal height, int most,
             bool wrap);
// The same for one line of `width`.
QFont shrinkToWidth(const QString& text, const QFont& font, qreal width);

} // namespace TextFitting
