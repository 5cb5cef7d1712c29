#pragma once
// The HUD as one screen uses it. The screen remembers what it showed and ends only that; a
// message that comes with a reply shows only while the screen is on top. A covered or
// departed screen leaves the HUD to the screen now on top, except that its own working
// message ends with its request (it would otherwise stay over the other screen).
// Its working message also ends as the screen goes (dropped by its container, or destroyed),
// whichever comes first: a reply may then never come (the requests of a destroyed screen
// end without one) or find nobody to end it.
//
// Copies share one record, so a reply that may outlive its screen can hold a copy:
//
//     m_hud.showWorking("提交中");
//     api.post(..., [self, hud = m_hud](bool ok, const QJsonObject& reply) {
//         if (!hud.acceptOrShowError(ok, reply, "网络错误") || !self)
//             return;
//         hud.showSuccess("设置成功");
//     });
#include "core/Envelope.h"
#include "platform/uikit/Hud.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <memory>

class ViewController;

class ScreenHud {
public:
    explicit ScreenHud(const ViewController* screen);

    // The screen acting for the person or loading as it appears: shown at once.
    void showWorking(const QString& text = {}, Hud::Touches touches = Hud::Touches::Pass) const;
    // A reply's outcome: shown only while the screen is on top.
    void showError(const QString& text, Hud::Touches touches = Hud::Touches::Pass) const;
    void showSuccess(const QString& text, Hud::Touches touches = Hud::Touches::Pass) const;
    // What a screen does with a reply: a failed request shows transportError, a refused one
    // the server's message, as an error of this screen (showError); answers whether the
    // reply succeeded. A success leaves the working message to the caller (dismiss, or a
    // success message in its place).
    bool acceptOrShowError(bool ok, const QJsonObject& reply, const QString& transportError,
                           Envelope::Kind expected = Envelope::Code) const;
    // Ends what this screen showed, while it still shows.
    void dismiss() const { Hud::dismiss(m_state->token); }
    bool isShowing() const { return Hud::isShowing(m_state->token); }
    Hud::Token token() const { return m_state->token; }

private:
    struct State {
        QPointer<const ViewController> screen;
        Hud::Token token;
    };
    void showOutcome(Hud::Kind kind, const QString& text, Hud::Touches touches) const;
    static void endWorking(const State& state);

    std::shared_ptr<State> m_state;
};
