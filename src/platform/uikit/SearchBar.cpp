/*
 * Wraps a TextField and a cancel button in a row and reports editing through its own signals.
 * textDidChange covers user edits and the scripted typeText() and clearText(). textDidBeginEditing
 * and textDidEndEditing come from focus changes or the responder calls. m_editing is the flag that
 * keeps begin and end paired, whichever path changes it. m_textSet separates a text never set,
 * which text() reports as a null string, from an empty one.
 */
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/TextField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
QIcon magnifierIcon() {
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(142, 142, 147), 2.4));
    p.drawEllipse(QRectF(6, 6, 12, 12));
    p.drawLine(QPointF(16.5, 16.5), QPointF(22, 22));
    return QIcon(pm);
}
} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent) {
    setObjectName("searchBar");
    m_field = new TextField(this);
    m_field->setObjectName("searchField");
    m_field->setClearButtonEnabled(true);
    m_field->addAction(magnifierIcon(), QLineEdit::LeadingPosition);
    m_field->setFrame(false);
    m_field->setStyleSheet("QLineEdit#searchField { background: rgb(230,230,233); border-radius: 6px;"
                           " padding: 3px 4px; font-size: 14px; }");
    m_field->installEventFilter(this);
    m_cancel = new QToolButton(this);
    m_cancel->setText(QStringLiteral("取消"));
    m_cancel->setAutoRaise(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet("QToolButton { color: rgb(0,122,255); font-size: 15px; border: none; }");
    m_cancel->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 7, 6, 7);
    row->setSpacing(6);
    row->addWidget(m_field, 1);
    row->addWidget(m_cancel);
    // Only user edits reach textDidChange here. setText() triggers textChanged, which is not
    // connected, so it stays silent.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_textSet = true;
        emit textDidChange(t);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &SearchBar::searchButtonClicked);
    connect(m_cancel, &QToolButton::clicked, this, &SearchBar::cancelButtonClicked);
}

// Before any edit, or after setText() with a null string, this returns a null string rather than
// the field's empty text.
QString SearchBar::text() const { return m_textSet ? m_field->text() : QString(); }

void SearchBar::setText(const QString& text) {
    m_textSet = !text.isNull();
    // Quiet without blocking the field's signals: only textEdited is reported, and the field's
    // own clear button follows textChanged.
    m_field->setText(text);
}

QString SearchBar::placeholder() const { return m_field->placeholderText(); }
void SearchBar::setPlaceholder(const QString& placeholder) { m_field->setPlaceholderText(placeholder); }

void SearchBar::setShowsCancelButton(bool shows) {
    m_showsCancel = shows;
    m_cancel->setVisible(shows);
}

void SearchBar::becomeFirstResponder() {
    if (m_editing)
        return;
    // The flag is set before setFocus(), so the FocusIn the filter then sees does not emit
    // textDidBeginEditing a second time.
    m_editing = true;
    emit textDidBeginEditing();
    m_field->setFocus(Qt::OtherFocusReason);
}

void SearchBar::resignFirstResponder() {
    if (!m_editing)
        return;
    // The flag is cleared before clearFocus(), so the filter's FocusOut branch does not emit
    // textDidEndEditing again.
    m_editing = false;
    emit textDidEndEditing();
    m_field->clearFocus();
}

bool SearchBar::isFirstResponder() const { return m_editing; }

void SearchBar::typeText(const QString& text) {
    becomeFirstResponder();
    for (const QChar c : text) {
        // Each character is appended and reported separately, as typing would be: "ab" emits "a"
        // and then "ab".
        m_field->setText(m_field->text() + c);
        m_textSet = true;
        emit textDidChange(m_field->text());
    }
}

void SearchBar::clearText() {
    // Nothing is emitted when the field is already empty.
    if (m_field->text().isEmpty())
        return;
    m_field->clear();
    m_textSet = true;
    // An empty but non-null string, matching what text() now returns.
    emit textDidChange(QString(""));
}

void SearchBar::pressSearch() { emit searchButtonClicked(); }

void SearchBar::pressCancel() {
    // Does nothing while the cancel button is not shown.
    if (m_showsCancel)
        emit cancelButtonClicked();
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::FocusIn && !m_editing) {
        m_editing = true;
        emit textDidBeginEditing();
    } else if (watched == m_field && event->type() == QEvent::FocusOut && m_editing) {
        // Another window or a popup taking the focus does not end the editing.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_editing = false;
            emit textDidEndEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}
