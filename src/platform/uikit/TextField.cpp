#include "platform/uikit/TextField.h"

#include "platform/uikit/TextFitting.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <algorithm>

// What the field draws for one state; rebuilt when any part of the key changes.
struct TextField::Fit {
    // the key
    QString text;        // as displayed (a password's bullets)
    QString placeholder; // drawn at rest while the text is empty
    QFont base;
    int width = 0;
    bool shrinks = false;
    // what follows from it
    QFont font;
    QList<TextFitting::Line> lines; // drawn at rest
};

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    // The size of a field whose screen sets no font; a screen's font, or its sheet's font-size,
    // replaces it.
    QFont f;
    f.setPixelSize(kDefaultPixelSize);
    setFont(f);
    connect(this, &QLineEdit::textChanged, this, [this] {
        refit();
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

TextField::~TextField() = default;

void TextField::setShrinks(bool shrinks) {
    m_shrinks = shrinks;
    refit();
}

void TextField::setFont(const QFont& font) {
    m_applying = true;
    QLineEdit::setFont(font);
    m_applying = false;
    m_screen = font;
    m_base = this->font();
    refit();
}

void TextField::setTextMargins(const QMargins& margins) {
    QLineEdit::setTextMargins(margins);
    refit();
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

bool TextField::event(QEvent* event) {
    // The icons and clear button of the field's actions are its child buttons: room they take or
    // give back is room for the text.
    if (event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::ChildRemoved) {
        static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
    }
    const bool done = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::ChildRemoved:
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        refit();
        break;
    default:
        break;
    }
    return done;
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->parent() == this)
            refit();
        break;
    default:
        break;
    }
    return QLineEdit::eventFilter(watched, event);
}

void TextField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_applying) {
        // A font the field did not set itself is a new font of its screen's (set through a QWidget
        // pointer) or a style sheet's over the screen's; the one it set, handed back by a style
        // sheet's polish, is neither. The sheet's is told by setting the screen's font again: the
        // sheet puts its own back over it. The field sets only the screen's font, so that a
        // sheet's goes with the sheet.
        const QFont now = font();
        if (now != m_appliedResult) {
            m_applying = true;
            QLineEdit::setFont(m_screen);
            if (font() != now) {
                m_screen = now;
                QLineEdit::setFont(now);
            }
            m_applying = false;
            m_base = font();
        }
        refit();
    } else if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange) {
        refit();
    }
}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showStart();
}

void TextField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    refit();
}

namespace {
// The room QLineEdit keeps between its contents' edges and the text, for the caret.
constexpr int kFieldCaretMargin = 2;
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
    return area.marginsRemoved(textMargins()).adjusted(kFieldCaretMargin, 0, -kFieldCaretMargin, 0);
}

const TextField::Fit& TextField::fitted() const {
    const QString text = displayText();
    const QString placeholder = placeholderText();
    const int width = textRect().width();
    if (m_fit && m_fit->text == text && m_fit->placeholder == placeholder && m_fit->base == m_base &&
        m_fit->width == width && m_fit->shrinks == m_shrinks)
        return *m_fit;
    auto fit = std::make_unique<Fit>();
    fit->text = text;
    fit->placeholder = placeholder;
    fit->base = m_base;
    fit->width = width;
    fit->shrinks = m_shrinks;
    fit->font = m_shrinks ? TextFitting::shrinkToWidth(text, m_base, width) : m_base;
    fit->lines = TextFitting::layOut(text.isEmpty() ? placeholder : text, {}, fit->font, width, -1, 1, false);
    m_fit = std::move(fit);
    return *m_fit;
}

QFont TextField::fittedFont() const { return fitted().font; }

void TextField::refit() {
    // The screen's font at the fitted size: a style sheet's font-size that overrides it is left
    // to win, and to go with its sheet.
    const QFont fitted = this->fitted().font;
    QFont target = m_screen;
    if (QFontInfo(fitted).pixelSize() != QFontInfo(m_base).pixelSize())
        target.setPixelSize(QFontInfo(fitted).pixelSize());
    // Set again only when the fit changed or the screen's font took its place.
    if (target == m_applied && font() == m_appliedResult)
        return;
    m_applying = true;
    QLineEdit::setFont(target);
    m_applying = false;
    m_applied = target;
    m_appliedResult = font();
}

bool TextField::drawsAtRest() const { return m_pickerInput || !hasFocus(); }

QString TextField::shownText() const {
    if (!drawsAtRest())
        return displayText();
    const QList<TextFitting::Line>& lines = fitted().lines;
    return lines.isEmpty() ? QString() : lines.first().text;
}

void TextField::paintEvent(QPaintEvent* event) {
    // A state that reached the field without an event of its own (margins or an echo mode set
    // through a QLineEdit pointer) is fitted here.
    refit();
    if (!drawsAtRest()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // A plain line edit draws the whole text and lets its edge cut through a glyph; at rest the
    // field draws what fits, as a label does.
    const Fit& fit = fitted();
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(panel.palette.color(text().isEmpty() ? QPalette::PlaceholderText : QPalette::Text));
    Label::drawLines(&painter, fit.lines, fit.font, textRect(), QStyle::visualAlignment(layoutDirection(), alignment()));
}
