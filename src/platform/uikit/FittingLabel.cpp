#include "platform/uikit/FittingLabel.h"

#include "platform/uikit/PlainLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) { PlainLabel::makePlain(this); }

void FittingLabel::setNumberOfLines(int lines) {
    m_lines = std::max(0, lines);
    if (m_lines > 0)
        setWordWrap(true);
    update();
}

QFont FittingLabel::fittedFont() const {
    QFont f = font();
    const QRectF area = contentsRect();
    if (m_lines > 0 || !m_shrinks || text().isEmpty() || area.width() <= 0)
        return f;
    double size = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
    auto fits = [&](const QFont& candidate) {
        const QFontMetricsF fm(candidate);
        if (!wordWrap())
            return fm.horizontalAdvance(text()) <= area.width();
        const QRectF needed = fm.boundingRect(area, Qt::TextWordWrap | int(alignment()), text());
        return needed.height() <= area.height();
    };
    while (size > m_minimum) {
        f.setPointSizeF(size);
        if (fits(f))
            return f;
        size = qMax(m_minimum, size - 0.5);
    }
    f.setPointSizeF(m_minimum);
    return f;
}

namespace {
// The lines of a wrapped label's text in `font`: as many whole lines as its height holds, the
// last one that fits taking the rest, cut off with "…". A positive `most` caps the lines.
QStringList wrappedLines(const QLabel& label, const QFont& font, int most) {
    const QRectF area = label.contentsRect();
    QString all = label.text();
    all.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (all.isEmpty() || area.width() <= 0)
        return {};
    const QFontMetricsF fm(font);
    int room = std::max(1, int(area.height() / fm.lineSpacing()));
    if (most > 0)
        room = std::min(room, most);
    QTextLayout layout(all, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int restFrom = -1;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        if (lines.size() == room - 1 && line.textStart() + line.textLength() < all.size()) {
            restFrom = line.textStart(); // more lines follow than there is room for
            break;
        }
        lines.append(all.mid(line.textStart(), line.textLength()));
        if (lines.size() == room)
            break;
    }
    layout.endLayout();
    for (QString& l : lines)
        while (!l.isEmpty() && l.back().isSpace())
            l.chop(1);
    if (restFrom >= 0) // the last line that fits takes the rest, cut off with "…"
        lines.append(fm.elidedText(all.mid(restFrom).simplified(), Qt::ElideRight, area.width()));
    return lines;
}
} // namespace

QStringList FittingLabel::shownLines() const { return wrappedLines(*this, fittedFont(), m_lines); }

void FittingLabel::paintEvent(QPaintEvent* event) {
    if (!pixmap().isNull() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QFont font = fittedFont(); // the search for it is the costly part of a paint: once
    painter.setFont(font);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    if (!wordWrap()) {
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                         QFontMetrics(painter.font()).elidedText(text(), Qt::ElideRight, area.width()));
        return;
    }
    // Whole lines only: a line cut through by the label's edge would be half shown.
    const QStringList lines = wrappedLines(*this, font, m_lines);
    const int spacing = QFontMetrics(painter.font()).lineSpacing();
    const int block = spacing * int(lines.size());
    int y = area.top();
    if (alignment() & Qt::AlignVCenter)
        y += (area.height() - block) / 2;
    else if (alignment() & Qt::AlignBottom)
        y += area.height() - block;
    const int horizontal = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), spacing), horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        y += spacing;
    }
}
