#pragma once
// The HUD's own show functions, for tests of the HUD itself (its look, its records, its timing)
// and for a test to put "another's" message on the HUD whose owner does not matter. Screens
// show through ScreenHud and messages of no screen through AppHud; those cannot reach these.
#include "platform/uikit/Hud.h"

struct HudTestAccess {
    static Hud::Token showWorking(const QString& text = {}, Hud::Touches touches = Hud::Touches::Pass) {
        return Hud::showWorking(text, touches);
    }
    static Hud::Token showSuccess(const QString& text, Hud::Touches touches = Hud::Touches::Pass) {
        return Hud::showSuccess(text, touches);
    }
    static Hud::Token showError(const QString& text, Hud::Touches touches = Hud::Touches::Pass) {
        return Hud::showError(text, touches);
    }
    // Hides whatever shows, whoever showed it.
    static void dismiss() { Hud::dismiss(); }
};
