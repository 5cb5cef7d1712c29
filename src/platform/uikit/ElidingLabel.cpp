/*
 * Draws a QLabel's single-line plain text cut off at the right with an ellipsis when it is wider
 * than the area QLabel would lay it out in. textArea rebuilds that area from the contents rect,
 * margin and indent, and elides picks which labels qualify. When nothing is cut off, painting is
 * left to QLabel.
 */
#include "platform/uikit/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace {
// The part of the label the text is laid out in, as QLabel lays it out.
QRect textArea(const QLabel& label) {
    QRect area = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    if (label.indent() > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        // The indent narrows only the aligned side; centred text keeps the full width.
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + label.indent());
        else if (align & Qt::AlignRight)
            area.setRight(area.right() - label.indent());
    }
    return area;
}

bool elides(const QLabel& label) {
    // Wrapped text, rich text and pixmap labels are shown unshortened by QLabel.
    return !label.wordWrap() && label.textFormat() != Qt::RichText && label.pixmap().isNull();
}
} // namespace

QString ElidingLabel::shownText() const {
    if (!elides(*this))
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea(*this).width());
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, textArea(*this),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextSingleLine,
                          palette(), isEnabled(), shown, foregroundRole());
}
