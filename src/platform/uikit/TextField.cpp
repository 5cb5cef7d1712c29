#include "platform/uikit/TextField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        fit();
        if (!hasFocus())
            showStart();
    });
    // Filled again with the text it holds (a form reloading its rows), the field says nothing
    // of a change but still puts its caret at the end.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (!hasFocus())
            showStart();
    });
}

TextField::TextField(const QString& text, QWidget* parent) : TextField(parent) { setText(text); }

void TextField::setShrinks(bool shrinks) {
    m_shrinks = shrinks;
    m_font = font();
    fit();
}

void TextField::setPickerInput(bool on) {
    if (on == m_pickerInput)
        return;
    m_pickerInput = on;
    // Read-only refuses typing, pasting, cutting, deleting and dropping alike, and still takes
    // the focus that brings the picker up.
    if (on) {
        m_readOnlyBefore = isReadOnly();
        setReadOnly(true);
    } else {
        setReadOnly(m_readOnlyBefore);
    }
    update();
}

void TextField::showStart() {
    if (!hasSelectedText())
        setCursorPosition(0);
}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showStart();
}

void TextField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    fit();
}

namespace {
// The room QLineEdit keeps between its contents' edges and the text, for the caret.
constexpr int kCaretMargin = 2;
} // namespace

QRect TextField::textRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The icons and clear button of the field's actions stand at its sides, beside the text.
    for (const QToolButton* side : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (!side->isVisibleTo(this))
            continue;
        if (side->geometry().center().x() < width() / 2)
            area.setLeft(std::max(area.left(), side->geometry().right() + 1));
        else
            area.setRight(std::min(area.right(), side->geometry().left() - 1));
    }
    return area.marginsRemoved(textMargins()).adjusted(kCaretMargin, 0, -kCaretMargin, 0);
}

QString TextField::shownText() const {
    if (!m_pickerInput)
        return displayText();
    const QString whole = text().isEmpty() ? placeholderText() : displayText();
    const QList<Label::Line> lines = Label::layOut(whole, {}, font(), textRect().width(), -1, 1, false);
    return lines.isEmpty() ? QString() : lines.first().text;
}

void TextField::paintEvent(QPaintEvent* event) {
    if (!m_pickerInput) {
        QLineEdit::paintEvent(event);
        return;
    }
    // A plain line edit draws the whole text and lets its edge cut through a glyph; a picker's
    // field draws what fits, as a label does.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QString shown = shownText();
    if (shown.isEmpty())
        return;
    const QRect area = textRect();
    const QFontMetricsF fm(font());
    const qreal w = fm.horizontalAdvance(shown);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = area.left();
    if (align & Qt::AlignRight)
        x = area.right() + 1 - w;
    else if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - w) / 2;
    qreal y = area.top() + (area.height() - fm.height()) / 2;
    if (align & Qt::AlignTop)
        y = area.top();
    else if (align & Qt::AlignBottom)
        y = area.bottom() + 1 - fm.height();
    painter.setFont(font());
    painter.setPen(panel.palette.color(text().isEmpty() ? QPalette::PlaceholderText : QPalette::Text));
    painter.drawText(QPointF(x, y + fm.ascent()), shown);
}

void TextField::fit() {
    if (!m_shrinks)
        return;
    setFont(Label::shrunkToWidth(displayText(), m_font, textRect().width()));
}
