#pragma once
// A sheet of choices sliding up from the bottom. Button indexes: the destructive button (when
// given) is 0, the other buttons follow, the cancel button (when given) is last. A touch
// outside the sheet counts as cancel. Non-blocking; deletes itself after the answer.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ModalOverlay;
class QWidget;

class ActionSheet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(ActionSheet* sheet, int buttonIndex)>;

    ActionSheet(const QString& title, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles,
                QObject* parent = nullptr);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    QStringList buttonTitles() const { return m_buttons; }
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }           // -1 without one
    int destructiveButtonIndex() const { return m_destructiveIndex; } // -1 without one
    int firstOtherButtonIndex() const;                                // -1 without one
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Shows over the window of view (the key window when nullptr).
    void showInView(QWidget* view = nullptr);
    bool isVisible() const { return m_visible; }
    void clickButton(int index);

    static QList<ActionSheet*> shown();
    static ActionSheet* lastShown();
    // Closes and deletes every sheet on screen, unanswered (tests; a session that ends).
    static void clearShown();

signals:
    void clickedButtonAtIndex(int index);

private:
    void close();

    QString m_title;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_tag = 0;
    Handler m_handler;
    bool m_visible = false;
    bool m_answered = false;
    QPointer<ModalOverlay> m_overlay;
};
