/*
 * Wraps the global Hud calls so that one screen keeps the token of what it last showed in a State
 * that all copies share. That working message ends when the screen is dropped or destroyed.
 */
#include "core/ScreenHud.h"

#include "platform/uikit/ViewController.h"

ScreenHud::ScreenHud(const ViewController* screen)
    : m_state(std::make_shared<State>(State{screen, {}})) {
    // Without a screen no connections are made, but copies still share the state.
    if (!screen)
        return;
    // Held by the screen's connections, which go with it.
    const auto end = [state = m_state] { endWorking(*state); };
    QObject::connect(screen, &ViewController::dropped, screen, end);
    QObject::connect(screen, &QObject::destroyed, screen, end);
}

void ScreenHud::endWorking(const State& state) {
    // A success or error message it showed runs out by itself.
    if (Hud::isShowing(state.token) && Hud::kind() == Hud::Kind::Working)
        Hud::dismiss(state.token);
}

void ScreenHud::showWorking(const QString& text, Hud::Touches touches) const {
    // A working message shows whether or not the screen is on top, and its token replaces the last
    // one.
    m_state->token = Hud::showWorking(text, touches);
}

void ScreenHud::showError(const QString& text, Hud::Touches touches) const {
    showOutcome(Hud::Kind::Error, text, touches);
}

void ScreenHud::showSuccess(const QString& text, Hud::Touches touches) const {
    showOutcome(Hud::Kind::Success, text, touches);
}

void ScreenHud::showOutcome(Hud::Kind kind, const QString& text, Hud::Touches touches) const {
    // When Hud::mayShowFor refuses the screen, the outcome is dropped and this screen's own
    // message is ended instead.
    if (!Hud::mayShowFor(m_state->screen)) {
        dismiss();
        return;
    }
    m_state->token = kind == Hud::Kind::Error ? Hud::showError(text, touches)
                                              : Hud::showSuccess(text, touches);
}

bool ScreenHud::acceptOrShowError(bool ok, const QJsonObject& reply, const QString& transportError,
                                  Envelope::Kind expected) const {
    if (ok && Envelope::isSuccess(reply, expected))
        return true;
    showError(ok ? Envelope::message(reply, expected) : transportError);
    return false;
}
