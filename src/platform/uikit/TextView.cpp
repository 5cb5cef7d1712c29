#include "platform/uikit/TextView.h"

#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>

namespace {
// A clipboard that no program owns hands over data without a single format; the text control
// beneath reads its first format without looking and crashes. Nothing to paste is no paste.
bool hasSomethingToPaste(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}
} // namespace

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent), m_placeholder(new Label(viewport())) {
    setFrameShape(QFrame::NoFrame);
    // The size of a view whose screen sets no font; a screen's font, or its sheet's font-size,
    // replaces it.
    QFont f;
    f.setPixelSize(kDefaultPixelSize);
    setFont(f);
    ViewColors::setTextColor(m_placeholder, QColor(199, 199, 205));
    m_placeholder->setWordWrap(true);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_placeholder->setVisible(!m_placeholder->text().isEmpty() && toPlainText().isEmpty());
    });
}

void TextView::setPlaceholder(const QString& text) {
    m_placeholder->setText(text);
    layoutPlaceholder();
    m_placeholder->setVisible(!text.isEmpty() && toPlainText().isEmpty());
}

QString TextView::placeholder() const { return m_placeholder->text(); }

bool TextView::isPlaceholderShown() const { return !m_placeholder->isHidden(); }

// From the top, where the text starts, as tall as its lines but no taller than the view: a long
// placeholder shows the whole lines the view holds, the last ending in "…".
void TextView::layoutPlaceholder() {
    const int margin = int(document()->documentMargin());
    const int w = qMax(0, viewport()->width() - 2 * margin);
    const int room = qMax(0, viewport()->height() - 2 * margin);
    m_placeholder->setFixedWidth(w);
    const int whole = m_placeholder->heightForWidth(w) > 0 ? m_placeholder->heightForWidth(w)
                                                          : m_placeholder->sizeHint().height();
    m_placeholder->setFixedHeight(qMin(whole, room));
    m_placeholder->move(margin, margin);
}

void TextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_placeholder->setFont(font());
        layoutPlaceholder();
    }
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (m_returnEndsEditing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        clearFocus();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    emit didEndEditing();
}

void TextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    layoutPlaceholder();
}

void TextView::insertFromMimeData(const QMimeData* source) {
    if (hasSomethingToPaste(source))
        QPlainTextEdit::insertFromMimeData(source);
}
