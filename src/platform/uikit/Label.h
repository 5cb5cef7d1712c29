#pragma once
// The app's one label, drawn as the phone draws its labels, whatever the screen asks of it:
// - one line by default; a text that does not fit ends in "…" at a glyph's edge; a label
//   narrower than "…" draws nothing;
// - N lines (setNumberOfLines(N), or 0 / setWordWrap(true) for as many as its height holds):
//   whole lines only, wrapped at word boundaries, or anywhere in a word too long for a line;
//   the last line that fits ends in "…" when the text goes on; never half a line;
// - shrinking to fit (setShrinks(true)): the font shrinks down to kMinimumPointSize, then the
//   text ends in "…"; sizes are the app's own, phone points set as pixels;
// - it never asks its parent for more width than it is given, so a long text never widens a
//   page: its smallest width is that of nothing at all; wrapping, it asks for no more than the
//   phone's width and for the height of the lines it draws, whatever its parent's width when
//   asked;
// - selectable by mouse, it draws its selection over the lines it draws; a new text drops it;
// - it lays its text out once per text, font and size (TextFitting's rules), and cuts it in
//   time close to linear in any script; whatever it was before, it shows and asks for what a
//   fresh label in the same state does.
// Its text is plain unless the label is told otherwise: names, specs and messages come from
// the server or from other people, and a text that looks like markup must not restyle or load
// anything. A label that shows rich text builds the markup itself (escaping every value) and
// sets Qt::RichText; it is laid out, cut and drawn by the same rules, its colours and weights
// kept. A label with a picture is a plain QLabel's picture.
#include "platform/uikit/TextFitting.h"

#include <QLabel>
#include <QTextLayout>
#include <memory>

class Label : public QLabel {
    Q_OBJECT
public:
    // In phone points, which the app sets as pixel sizes (QFont::setPixelSize).
    static constexpr int kMinimumPointSize = TextFitting::kMinimumPixelSize;

    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
    ~Label() override;

    // 1 for one line, 0 for as many as the height holds, N for at most N.
    int numberOfLines() const;
    void setNumberOfLines(int lines);
    bool shrinks() const { return m_shrinks; }
    void setShrinks(bool shrinks);

    // The font the text is drawn in at the label's current size.
    QFont fittedFont() const;
    // The lines drawn at the label's current size, as plain text; the last ends in "…" when
    // the text goes on.
    QStringList shownLines() const;
    // Those lines as one text, a line break between two.
    QString shownText() const { return shownLines().join(QLatin1Char('\n')); }
    // Where the drawn text lies, in the label's coordinates (empty when nothing is drawn).
    QRect shownTextRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // The largest font, in whole pixels from `font`'s own down to kMinimumPointSize, in which
    // `text` fits one line of `width`; the smallest when it fits in none, also for a width of 0 or
    // less. What a shrinking button or field draws its one line in.
    static QFont shrunkToWidth(const QString& text, const QFont& font, int width);

    // A shown line: its text and, for rich text, its formats; where it starts in the text
    // (counted as the label's selection counts, a line break one character) and how many of
    // the text's characters it shows (its "…" not counted).
    using Line = TextFitting::Line;
    // `text` (with `formats`) in `font`, in lines of `width`: at most `most` lines (0: no cap)
    // and as many whole lines as `height` holds (negative: no limit); the last line that fits
    // takes the rest of the text cut off with "…". One line when `wrap` is false. `cut` tells
    // whether the text was cut.
    static QList<Line> layOut(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font,
                              qreal width, qreal height, int most, bool wrap, bool* cut = nullptr);
    // Draws `lines` (as layOut gives them) in `font` within `area`, placed by `align` as a label
    // places its own, in the painter's pen: for a widget that shows a label's text itself.
    static void drawLines(QPainter* painter, const QList<Line>& lines, const QFont& font, const QRect& area,
                          Qt::Alignment align);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool drawsText() const;
    bool showsNothing() const;
    QSize insets() const;
    QRect textArea() const;
    // The text as one string and its formats (rich text turned into formats of plain text).
    QString source(QList<QTextLayout::FormatRange>* formats) const;
    struct Key;
    struct Cache;
    Cache& cache() const;
    const Cache& laidOut() const;
    bool selectsByMouse() const;
    // The place in the text (as the selection counts) of the glyph edge nearest `point`.
    int cursorAt(const QPointF& point) const;

    // The text laid out and measured, kept as long as what it is made from stays the same; a
    // paint only draws it.
    mutable std::unique_ptr<Cache> m_cache;
    int m_lines = 0; // used only while the label wraps (wordWrap())
    bool m_shrinks = false;
    int m_anchor = -1; // where a selection by mouse started, while the button is down
};
