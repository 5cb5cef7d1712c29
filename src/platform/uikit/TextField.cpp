#include "platform/uikit/TextField.h"

#include <QFontMetricsF>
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

void TextField::fit() {
    if (!m_shrinks)
        return;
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
    const QMargins margins = textMargins();
    const double room = area.width() - margins.left() - margins.right() - 4; // the caret's own margin
    QFont f = m_font;
    int size = QFontInfo(f).pixelSize();
    const int natural = size;
    while (size > kMinimumPointSize && QFontMetricsF(f).horizontalAdvance(displayText()) > room)
        f.setPixelSize(--size);
    setFont(size < natural ? f : m_font);
}
