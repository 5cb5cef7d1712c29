#pragma once
// The SMS-code button of the withdrawal and the pay-password screens: sends a code to the
// signed-in user's mobile, counts down "%d秒后可重发" from 60 to 1 after each code sent (the
// send time stays with the screen; the clock being set back still counts down), and checks a
// typed code: the code must have been asked for this number and purpose, and when the reply
// carried the code the typed one must have its length and value. The back-end checks the
// code sent with the request in every case.
#include "account/SmsCodeGate.h"
#include "core/ScreenHud.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>

class ScreenTimer;
class ViewController;

class SmsCodeSender : public QObject {
    Q_OBJECT
public:
    enum class Check { Ok, NoCode, BadLength };

    // Owned by the screen; its timer ticks while the screen shows. signedForm sends "msg" with
    // the session token.
    SmsCodeSender(ViewController* screen, QPushButton* button, const QString& msgType, bool signedForm,
                  const QString& idleTitle);

    void send();
    void tick();
    // Before anything is sent: a code asked for, and of the code's length.
    Check check(const QString& typed) const;
    // Last: the typed code's value (only when the reply carried the code).
    bool matches(const QString& typed) const;
    // check() and matches() with what failed shown in the HUD; true when the code passed.
    bool checkOrShowError(const QString& typed) const;
    bool matchesOrShowError(const QString& typed) const;
    // A code the back-end has taken is gone: a new one must be asked for.
    void spend() { m_gate.reset(); }

    qint64 lastSendTime() const { return m_lastSendTime; }
    QString mobile() const;

private:
    QPointer<ViewController> m_screen;
    QPushButton* m_button;
    QString m_msgType;
    bool m_signed;
    QString m_idleTitle;
    SmsCodeGate m_gate;
    qint64 m_lastSendTime = 0;
    bool m_sending = false;
    ScreenTimer* m_timer = nullptr;
    ScreenHud m_hud;
};
