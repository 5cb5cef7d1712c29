#include "platform/uikit/TextField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    // The size of a field whose screen sets no font; a screen's font, or its sheet's font-size,
    // replaces it.
    QFont f;
    f.setPixelSize(kDefaultPixelSize);
    setFont(f);
    m_font = font();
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

QList<Label::Line> TextField::pickedLines() const {
    const QString whole = text().isEmpty() ? placeholderText() : displayText();
    return Label::layOut(whole, {}, font(), textRect().width(), -1, 1, false);
}

bool TextField::drawsAtRest() const { return m_pickerInput || !hasFocus(); }

QString TextField::shownText() const {
    if (!drawsAtRest())
        return displayText();
    const QList<Label::Line> lines = pickedLines();
    return lines.isEmpty() ? QString() : lines.first().text;
}

void TextField::paintEvent(QPaintEvent* event) {
    if (!drawsAtRest()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // A plain line edit draws the whole text and lets its edge cut through a glyph; at rest the
    // field draws what fits, as a label does.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(panel.palette.color(text().isEmpty() ? QPalette::PlaceholderText : QPalette::Text));
    Label::drawLines(&painter, pickedLines(), font(), textRect(),
                     QStyle::visualAlignment(layoutDirection(), alignment()));
}

void TextField::fit() {
    if (!m_shrinks)
        return;
    setFont(Label::shrunkToWidth(displayText(), m_font, textRect().width()));
}
