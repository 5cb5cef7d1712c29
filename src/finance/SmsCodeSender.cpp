/*
 * Drives the SMS-code button. send posts a code request for the signed-in user's mobile. A
 * one-second ScreenTimer calls tick, which asks SmsCountdown for the button's title and enabled
 * state from the last send time. m_gate records the number, purpose and code of each successful
 * send. check and matches consult it before the owner submits, and the OrShowError variants show
 * what failed in the HUD.
 */
#include "finance/SmsCodeSender.h"

#include "account/SmsCountdown.h"
#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/ScreenTimer.h"
#include "platform/uikit/ViewController.h"

SmsCodeSender::SmsCodeSender(ViewController* screen, QPushButton* button, const QString& msgType, bool signedForm,
                             const QString& idleTitle)
    : QObject(screen), m_screen(screen), m_button(button), m_msgType(msgType), m_signed(signedForm),
      m_idleTitle(idleTitle), m_hud(screen) {
    m_button->setText(m_idleTitle);
    connect(m_button, &QPushButton::clicked, this, &SmsCodeSender::send);
    // The timer ticks every 1000 ms and starts at once, so the button's state is kept from the
    // beginning.
    m_timer = new ScreenTimer(screen, 1000, [this] { tick(); });
    m_timer->start();
}

QString SmsCodeSender::mobile() const {
    const QJsonValue m = NetApi::defaultNetApi().mobile();
    return ns::labelText(m);
}

void SmsCodeSender::send() {
    // m_sending blocks a second tap before the reply; a disabled button means a countdown is
    // running.
    if (m_sending || !m_button->isEnabled())
        return;
    m_sending = true;
    m_hud.showWorking(QStringLiteral("发送中..."), Hud::Touches::Block);
    const QString number = mobile();
    QPointer<SmsCodeSender> self(this);
    NetApi::defaultNetApi().postMsgindex(
        {{QStringLiteral("mobile"), number}, {QStringLiteral("msg_type"), m_msgType}}, m_signed,
        [self, number](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            // Cleared before the reply is judged, so a failed send allows another tap.
            self->m_sending = false;
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            // The countdown runs from the time of the reply, not the time of the tap.
            self->m_lastSendTime = Clock::instance().secsSinceEpoch();
            self->m_gate.codeSent(number, self->m_msgType,
                                  ModelList::member(Envelope::data(reply), QStringLiteral("code")));
            self->m_hud.showSuccess(QStringLiteral("验证码已成功发送"));
            // Ticking at once starts the countdown title without waiting up to a second.
            self->tick();
        });
}

void SmsCodeSender::tick() {
    const SmsCountdown::State state =
        SmsCountdown::stateAt(Clock::instance().secsSinceEpoch(), m_lastSendTime, m_idleTitle);
    if (state.enabled) {
        // The title is reset only when the button turns enabled, not on every idle tick.
        if (!m_button->isEnabled()) {
            m_button->setText(state.title);
            m_button->setEnabled(true);
        }
        return;
    }
    // While counting down, the title is written on every tick.
    m_button->setEnabled(false);
    m_button->setText(state.title);
}

SmsCodeSender::Check SmsCodeSender::check(const QString& typed) const {
    if (!m_gate.hasRequest())
        return Check::NoCode;
    const QJsonValue code = m_gate.code();
    // With no code in the reply, any typed text that is not blank passes. With a code, the lengths
    // must match: code "123456" with typed "12345" gives BadLength.
    if (code.isUndefined() ? typed.trimmed().isEmpty() : typed.size() != ns::text(code).size())
        return Check::BadLength;
    // A code asked for another number counts as no code at all.
    if (m_gate.check(mobile(), m_msgType, typed) == SmsCodeGate::Verdict::OtherNumber)
        return Check::NoCode; // asked for another number: that code is not this user's
    return Check::Ok;
}

bool SmsCodeSender::matches(const QString& typed) const {
    // Only an Accepted verdict counts as a match.
    return m_gate.check(mobile(), m_msgType, typed) == SmsCodeGate::Verdict::Accepted;
}

bool SmsCodeSender::checkOrShowError(const QString& typed) const {
    switch (check(typed)) {
    case Check::NoCode:
        m_hud.showError(QStringLiteral("请先发送验证码"));
        return false;
    case Check::BadLength:
        m_hud.showError(QStringLiteral("请填写正确的验证码"));
        return false;
    case Check::Ok:
        break;
    }
    return true;
}

bool SmsCodeSender::matchesOrShowError(const QString& typed) const {
    if (matches(typed))
        return true;
    m_hud.showError(QStringLiteral("验证码无效，请重新获取"), Hud::Touches::Block);
    return false;
}
