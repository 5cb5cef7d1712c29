#pragma once
// The HUD for messages that belong to no screen: the session's end, a token refresh at start,
// the network found missing, a share's outcome, a request that runs on after its screen went.
// With ScreenHud it is the only way above platform/ to the HUD's show functions, which are
// private to them; whatever a screen shows goes through that screen's ScreenHud, which ends
// it with the screen.
#include "platform/uikit/Hud.h"

#include <QString>
#include <memory>

class AppHud {
public:
    static void showError(const QString& text);
    static void showSuccess(const QString& text);

    // The working message of a request that belongs to no screen. It ends when the request's
    // completion that holds it ends it, or when the last copy goes (a completion dropped
    // without running): it never outlives its request.
    class Working {
    public:
        void end() const;

    private:
        friend class AppHud;
        struct Shown;
        std::shared_ptr<Shown> m_shown;
    };
    static Working showWorking(const QString& text);
};
