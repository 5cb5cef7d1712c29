/*
 * Builds a centred modal box on a ModalOverlay with a title, a message, an optional text field and
 * buttons, and turns a button press into a handler call and a signal. The text and placeholder are
 * kept in members and copied into the field when show() builds it; while the field exists, its
 * live text is read instead. A file-wide list records the alerts on screen. clickButton saves the
 * text, closes the alert, marks it answered, notifies, and then deletes the alert later.
 */
#include "platform/uikit/Alert.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ModalOverlay.h"
#include "platform/uikit/TextField.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QList<Alert*>& alertsOnScreen() {
    static QList<Alert*> alerts;
    return alerts;
}
} // namespace

Alert::Alert(const QString& title, const QString& message, const QString& cancelButtonTitle,
             const QStringList& otherButtonTitles, QObject* parent)
    : QObject(parent), m_title(title), m_message(message) {
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_buttons.append(cancelButtonTitle);
    }
    m_buttons.append(otherButtonTitles);
}

Alert::~Alert() {
    alertsOnScreen().removeAll(this);
    // This also deletes at once an overlay that close() has only scheduled for deletion.
    delete m_overlay.data();
}

Alert* Alert::showAlert(const QString& title, const QString& message,
                        const QString& cancelButtonTitle, const QStringList& otherButtonTitles,
                        Handler handler, int tag) {
    // The alert is made without a parent; after an answer it deletes itself.
    auto* alert = new Alert(title, message, cancelButtonTitle, otherButtonTitles);
    alert->setTag(tag);
    alert->setHandler(std::move(handler));
    alert->show();
    return alert;
}

int Alert::firstOtherButtonIndex() const {
    const int first = m_cancelIndex == 0 ? 1 : 0;
    // For example, cancel "Cancel" with others {"Save"} gives [Cancel, Save] and returns 1; a
    // cancel button alone returns -1.
    return first < m_buttons.size() ? first : -1;
}

QString Alert::textFieldText() const {
    // Before show() and after close() there is no field, so the stored text is returned.
    return m_field ? m_field->text() : m_text;
}

void Alert::setTextFieldText(const QString& text) {
    m_text = text;
    if (m_field)
        m_field->setText(text);
}

void Alert::setTextFieldPlaceholder(const QString& placeholder) {
    m_placeholder = placeholder;
    if (m_field)
        m_field->setPlaceholderText(placeholder);
}

void Alert::show() {
    if (m_visible || m_answered)
        return;
    m_visible = true;
    alertsOnScreen().append(this);
    QWidget* host = ModalOverlay::defaultHost();
    if (!host)
        return; // nothing to draw on; still recorded and answerable

    auto* panel = new QFrame;
    panel->setObjectName("alertPanel");
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 18, 16, 0);
    layout->setSpacing(6);
    if (!m_title.isEmpty()) {
        auto* title = new Label(m_title, nullptr);
        title->setObjectName("alertTitle");
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
    }
    if (!m_message.isEmpty()) {
        auto* message = new Label(m_message, nullptr);
        message->setObjectName("alertMessage");
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    // The field exists only for the two input styles, and the style is read only here.
    if (m_style != Style::Default) {
        m_field = new TextField(m_text);
        m_field->setObjectName("alertTextField");
        m_field->setPlaceholderText(m_placeholder);
        if (m_style == Style::SecureTextInput)
            m_field->setEchoMode(QLineEdit::Password);
        layout->addWidget(m_field);
    }
    layout->addSpacing(12);
    // Two buttons side by side, otherwise one per row.
    QBoxLayout* buttons =
        m_buttons.size() == 2 ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(0);
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto* button = new Button(m_buttons.at(i));
        button->setObjectName(i == m_cancelIndex ? "alertCancelButton" : "alertButton");
        button->setFlat(true);
        button->setMinimumHeight(44);
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_overlay = new ModalOverlay(host, panel, ModalOverlay::Placement::Center);
    if (m_field)
        m_field->setFocus();
}

void Alert::clickButton(int index) {
    // Once the alert is closed, m_visible is false, so any further clicks are ignored.
    if (!m_visible || index < 0 || index >= m_buttons.size())
        return;
    // The text is taken before close() drops the field, so the handler still gets what was typed
    // through textFieldText().
    m_text = textFieldText();
    close();
    m_answered = true;
    if (m_handler)
        m_handler(this, index);
    emit clickedButtonAtIndex(index);
    // Deletion is deferred so the handler and the signal's receivers can still use the alert.
    deleteLater();
}

void Alert::close() {
    m_visible = false;
    alertsOnScreen().removeAll(this);
    // With the field pointer cleared, textFieldText() falls back to the saved m_text.
    m_field = nullptr;
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
}

QList<Alert*> Alert::shown() {
    return alertsOnScreen();
}

Alert* Alert::lastShown() {
    return alertsOnScreen().isEmpty() ? nullptr : alertsOnScreen().last();
}

void Alert::clearShown() {
    // This is a copy, since close() removes each alert from the list being walked.
    const auto alerts = alertsOnScreen();
    for (Alert* alert : alerts) {
        alert->close();
        alert->deleteLater();
    }
}
