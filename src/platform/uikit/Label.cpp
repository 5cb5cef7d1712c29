
#include "platform/uikit/Label.h"

#include "platform/uikit/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Formats = QList<QTextLayout::FormatRange>;
using OneLine = TextFitting::OneLine;

} // namespace

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : Label(parent) { setText(text); }

int Label::numberOfLines() const { return wordWrap() ? m_lines : 1; }

void Label::setNumberOfLines(int lines) {
    m_lines = lines == 1 ? 0 : std::max(0, lines);
    setWordWrap(lines != 1);
    updateGeometry();
    update();
}

void Label::setShrinks(bool shrinks) {
    m_shrinks = shrinks;
    update();
}

QList<Label::Line> Label::layOut(const QString& text, const Formats& formats, const QFont& font, qreal width,
                                 qreal height, int most, bool wrap, bool* cut) {
    return TextFitting::layOut(text, formats, font, width, height, most, wrap, cut);
}

bool Label::drawsText() const { return pixmap().isNull() && !movie() && !text().isEmpty(); }

QRect Label::textArea() const {
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent());
        else if (align & Qt::AlignRight)
            area.setRight(area.right() - indent());
    }
    return area;
}

QString Label::source(Formats* formats) const {
    if (textFormat() != Qt::RichText)
        return text();
    QTextDocument doc;
    doc.setDefaultFont(font());
    doc.setHtml(text());
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin())
            out.append(QChar::LineSeparator);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            formats->append({int(out.size()), fragment.length(), fragment.charFormat()});
            out.append(fragment.text());
        }
    }
    return out;
}

// Everything the label's lines and sizes are made from, in one place: the text as laid out and
// what the size hints measured follow all but the text area's size; the lines drawn follow all
// of it. The size hints measure by the width of the text, not the label's: the same at any
// insets.
struct Label::Key {
    QString text;
    Qt::TextFormat format = Qt::PlainText;
    QFont font;
    bool wrap = false;
    int most = 0;
    bool shrinks = false;
    QSize area;
    bool sameMeasures(const Key& o) const {
        return text == o.text && format == o.format && font == o.font && wrap == o.wrap && most == o.most;
    }
};

struct Label::Cache {
    Key key;
    QString all; // the text as one string, rich text's formats beside it
    Formats formats;
    QHash<int, int> linesForWidth; // wrapping: how many lines at a width of the text
    qreal widest = -1;             // its widest line when nothing limits its width
    // The lines drawn at the text area's size, laid out and ready to draw.
    bool laid = false;
    QFont font;
    QList<Line> lines;
    std::vector<std::unique_ptr<OneLine>> drawn;
};

Label::~Label() = default;

Label::Cache& Label::cache() const {
    Key now{text(), textFormat(), font(), wordWrap(), m_lines, m_shrinks, textArea().size()};
    if (!m_cache || !m_cache->key.sameMeasures(now)) {
        auto fresh = std::make_unique<Cache>();
        fresh->all = source(&fresh->formats);
        m_cache = std::move(fresh);
        // A selection made in the text before it changed is dropped as the plain label drops it:
        // when it takes its new text into the document it selects in, which only its own size
        // hint does.
        if (hasSelectedText())
            QLabel::minimumSizeHint();
    } else if (m_cache->key.area != now.area || m_cache->key.shrinks != now.shrinks) {
        m_cache->laid = false;
    }
    if (m_cache->linesForWidth.size() > 16) // a window resized slowly asks at every width
        m_cache->linesForWidth.clear();
    m_cache->key = std::move(now);
    return *m_cache;
}

QFont Label::shrunkToWidth(const QString& text, const QFont& font, int width) {
    return TextFitting::shrinkToWidth(text, font, width);
}

const Label::Cache& Label::laidOut() const {
    Cache& cache = this->cache();
    if (cache.laid)
        return cache;
    const QRect area = textArea();
    // A text area with no height (margins past it) has no room, not room without limit.
    const int height = area.height() <= 0 ? 0 : wordWrap() ? area.height() : -1;
    cache.font = m_shrinks
                     ? TextFitting::shrink(cache.all, cache.formats, font(), area.width(), height, m_lines, wordWrap())
                     : font();
    cache.lines = layOut(cache.all, cache.formats, cache.font, area.width(), height, m_lines, wordWrap());
    cache.drawn.clear();
    for (const Line& line : cache.lines)
        cache.drawn.push_back(std::make_unique<OneLine>(line.text, line.formats, cache.font));
    cache.laid = true;
    return cache;
}

QFont Label::fittedFont() const {
    if (!m_shrinks || !drawsText())
        return font();
    return laidOut().font;
}

QStringList Label::shownLines() const {
    if (!drawsText())
        return {};
    QStringList out;
    for (const Line& line : laidOut().lines)
        out.append(line.text);
    return out;
}

namespace {
// Where each line goes in `area`: its top left corner, whole lines one line spacing apart,
// placed by the alignment.
QList<QPointF> origins(const std::vector<std::unique_ptr<OneLine>>& lines, const QFont& font, const QRect& area,
                       Qt::Alignment align) {
    const QFontMetricsF fm(font);
    const qreal spacing = fm.lineSpacing();
    const qreal block = lines.size() == 1 ? fm.height() : spacing * qreal(lines.size()) - fm.leading();
    qreal y = area.top();
    if (align & Qt::AlignBottom)
        y += area.height() - block;
    else if (!(align & Qt::AlignTop))
        y += (area.height() - block) / 2;
    QList<QPointF> out;
    for (const auto& line : lines) {
        const qreal w = line->width();
        qreal x = area.left();
        if (align & Qt::AlignRight)
            x = area.right() + 1 - w;
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - w) / 2;
        out.append({x, y});
        y += spacing;
    }
    return out;
}

// Draws each line at its place (as origins gives them) with its baseline where the font puts it:
// a fallback font on the line (Thai, emoji) whose ascent is taller than the font's would push the
// layout's own baseline down. What such a font draws above or below the line is not cut here.
// `overlays` (one a line, or none) are drawn over the lines, as a selection is.
void drawOnBaselines(QPainter* painter, const std::vector<std::unique_ptr<OneLine>>& lines, const QFont& font,
                     const QList<QPointF>& at, const QList<Formats>& overlays = {}) {
    const qreal ascent = QFontMetricsF(font).ascent();
    for (size_t i = 0; i < lines.size(); ++i) {
        const OneLine& line = *lines[i];
        const qreal rise = line.line.isValid() ? line.line.ascent() - ascent : 0;
        line.layout.draw(painter, at[qsizetype(i)] - QPointF(0, rise), overlays.value(qsizetype(i)));
    }
}
} // namespace

void Label::drawLines(QPainter* painter, const QList<Line>& lines, const QFont& font, const QRect& area,
                      Qt::Alignment align) {
    std::vector<std::unique_ptr<OneLine>> drawn;
    for (const Line& line : lines)
        drawn.push_back(std::make_unique<OneLine>(line.text, line.formats, font));
    drawOnBaselines(painter, drawn, font, origins(drawn, font, area, align));
}

namespace {
// The part of `line` within the selection [start, end), in the look of a selection; its "…"
// too when the selection goes on past the line's cut.
Formats selectedIn(const Label::Line& line, int start, int end, const QPalette& palette) {
    const int from = std::max(start, line.from) - line.from;
    int to = std::min(end, line.from + line.length) - line.from;
    if (end > line.from + line.length && start <= line.from + line.length)
        to = int(line.text.size());
    if (to <= from)
        return {};
    QTextCharFormat look;
    look.setBackground(palette.brush(QPalette::Highlight));
    look.setForeground(palette.brush(QPalette::HighlightedText));
    return {{from, to - from, look}};
}
} // namespace

int Label::cursorAt(const QPointF& point) const {
    const Cache& laid = laidOut();
    if (laid.lines.isEmpty())
        return 0;
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QList<QPointF> at = origins(laid.drawn, laid.font, textArea(), align);
    qsizetype i = 0;
    while (i + 1 < at.size() && point.y() >= at[i + 1].y())
        ++i;
    const OneLine& drawn = *laid.drawn[size_t(i)];
    const int pos = drawn.line.isValid()
                        ? drawn.line.xToCursor(point.x() - at[i].x(), QTextLine::CursorBetweenCharacters)
                        : 0;
    return laid.lines[i].from + std::min(pos, laid.lines[i].length);
}

QRect Label::shownTextRect() const {
    if (!drawsText())
        return {};
    const Cache& laid = laidOut();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QList<QPointF> at = origins(laid.drawn, laid.font, textArea(), align);
    const QFontMetricsF fm(laid.font);
    QRectF all;
    for (size_t i = 0; i < laid.drawn.size(); ++i)
        all |= QRectF(at[qsizetype(i)], QSizeF(laid.drawn[i]->width(), fm.height()));
    return all.toAlignedRect();
}

void Label::paintEvent(QPaintEvent* event) {
    if (!drawsText()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const Cache& laid = laidOut();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QList<QPointF> at = origins(laid.drawn, laid.font, textArea(), align);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setClipRect(contentsRect());
    const int start = hasSelectedText() ? selectionStart() : -1;
    const int end = start < 0 ? -1 : start + int(selectedText().size());
    QList<Formats> selected;
    for (const Line& line : laid.lines)
        selected.append(selectedIn(line, start, end, palette()));
    drawOnBaselines(&painter, laid.drawn, laid.font, at, selected);
}

// Selecting by mouse goes by the lines drawn: a press starts at the glyph edge under the
// pointer, a drag selects up to the one under it, a double click selects the word.
bool Label::selectsByMouse() const {
    return drawsText() && (textInteractionFlags() & Qt::TextSelectableByMouse);
}

void Label::mousePressEvent(QMouseEvent* event) {
    if (!selectsByMouse() || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_anchor = cursorAt(event->position());
    setSelection(m_anchor, 0);
    update();
    event->accept();
}

void Label::mouseMoveEvent(QMouseEvent* event) {
    if (!selectsByMouse() || m_anchor < 0 || !(event->buttons() & Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    setSelection(m_anchor, cursorAt(event->position()) - m_anchor);
    update();
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    if (!selectsByMouse() || m_anchor < 0 || event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_anchor = -1;
    if (QClipboard* clipboard = QGuiApplication::clipboard(); hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
    event->accept();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!selectsByMouse() || event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    const QString all = TextFitting::lineBreaksAsSeparators(cache().all);
    const int at = cursorAt(event->position());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, all);
    words.setPosition(at);
    const int from = words.isAtBoundary() && words.boundaryReasons() & QTextBoundaryFinder::StartOfItem
                         ? at
                         : int(words.toPreviousBoundary());
    words.setPosition(at);
    const int to = int(words.toNextBoundary());
    m_anchor = std::max(0, from);
    setSelection(m_anchor, std::max(m_anchor, to) - m_anchor);
    update();
    event->accept();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

// Its widest line when nothing else limits its width: all its text on one line, or, wrapping,
// its widest paragraph (of the first lines it shows at most). Wrapping, it asks for that much
// but never more than the phone's width, and for the height of its lines at that width: a long
// text wraps at the width it is given instead of widening its page. The hint is the label's own:
// asked while its parent is still at some passing width, it would settle by that width.
// With no text (nor picture), only its insets, whatever it showed before: as a label never given
// a text.
QSize Label::insets() const { return {width() - textArea().width(), height() - textArea().height()}; }

bool Label::showsNothing() const { return pixmap().isNull() && !movie() && text().isEmpty(); }

QSize Label::sizeHint() const {
    if (!drawsText())
        return showsNothing() ? insets() : QLabel::sizeHint();
    Cache& source = cache();
    if (source.widest < 0) {
        QString all = TextFitting::lineBreaksAsSeparators(source.all);
        if (!wordWrap())
            all.replace(QChar::LineSeparator, QLatin1Char(' '));
        source.widest = 0;
        for (const Line& line : layOut(all, source.formats, font(), 1e7, -1, m_lines, wordWrap()))
            source.widest = std::max(source.widest, OneLine(line.text, line.formats, font()).width());
    }
    const QSize margins = insets();
    int w = int(std::ceil(source.widest)) + margins.width();
    if (!wordWrap())
        return {w, int(std::ceil(QFontMetricsF(font()).height())) + margins.height()};
    w = std::min(w, Window::kWidth);
    w = std::clamp(w, minimumWidth(), maximumWidth()); // a width set by the screen is the one given
    return {w, heightForWidth(w)};
}

QSize Label::minimumSizeHint() const {
    if (!drawsText())
        return showsNothing() ? insets() : QLabel::minimumSizeHint();
    return {insets().width(), wordWrap() ? QLabel::minimumSizeHint().height() : sizeHint().height()};
}

int Label::heightForWidth(int w) const {
    if (showsNothing())
        return wordWrap() ? insets().height() : -1;
    if (!drawsText())
        return QLabel::heightForWidth(w);
    if (!wordWrap()) // its one line at any width
        return sizeHint().height();
    const QSize margins = insets();
    Cache& source = cache();
    const int textWidth = w - margins.width();
    if (!source.linesForWidth.contains(textWidth))
        source.linesForWidth.insert(
            textWidth, int(layOut(source.all, source.formats, font(), textWidth, -1, m_lines, true).size()));
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * source.linesForWidth.value(textWidth))) + margins.height();
}
