#pragma once
// An alert box: title, message, buttons, a tag and an optional plain or secure text field.
// show() returns at once; the answer comes through the handler and clickedButtonAtIndex.
// Button indexes: the cancel button (when given) is 0, the other buttons follow in order.
// After a button is clicked the alert closes and deletes itself later.
//
// Tests answer for the user: Alert::lastShown()->setTextFieldText("x"); ->clickButton(1).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class ModalOverlay;

class Alert : public QObject {
    Q_OBJECT
public:
    enum class Style { Default, PlainTextInput, SecureTextInput };
    using Handler = std::function<void(Alert* alert, int buttonIndex)>;

    Alert(const QString& title, const QString& message, const QString& cancelButtonTitle = {},
          const QStringList& otherButtonTitles = {}, QObject* parent = nullptr);
    ~Alert() override;

    // Makes and shows an alert in one call.
    static Alert* showAlert(const QString& title, const QString& message,
                            const QString& cancelButtonTitle,
                            const QStringList& otherButtonTitles = {}, Handler handler = {},
                            int tag = 0);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }
    QStringList buttonTitles() const { return m_buttons; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; } // -1 without one
    int firstOtherButtonIndex() const;                      // -1 without one
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    Style style() const { return m_style; }
    void setStyle(Style style) { m_style = style; } // before show()
    QString textFieldText() const;
    void setTextFieldText(const QString& text);
    QString textFieldPlaceholder() const { return m_placeholder; }
    void setTextFieldPlaceholder(const QString& placeholder); // grey hint in the empty field
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    void show();
    bool isVisible() const { return m_visible; }
    // The user pressed button index: the alert closes, then the handler and the signal run.
    void clickButton(int index);

    // Alerts on screen now (shown and not yet answered), oldest first.
    static QList<Alert*> shown();
    static Alert* lastShown();
    // Closes and deletes every alert on screen, unanswered (tests; a session that ends).
    static void clearShown();

signals:
    void clickedButtonAtIndex(int index);

private:
    void close();

    QString m_title;
    QString m_message;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_tag = 0;
    Style m_style = Style::Default;
    QString m_text;
    QString m_placeholder;
    Handler m_handler;
    bool m_visible = false;
    bool m_answered = false;
    QPointer<ModalOverlay> m_overlay;
    QPointer<QLineEdit> m_field;
};
