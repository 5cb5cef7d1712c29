/*
 * Forwards app-wide messages to Hud; a working message's token sits in shared Shown state, whose
 * destructor dismisses it once the last Working copy is gone.
 */
#include "core/AppHud.h"

struct AppHud::Working::Shown {
    Hud::Token token;
    ~Shown() { Hud::dismiss(token); }
};

void AppHud::showError(const QString& text) { Hud::showError(text); }

void AppHud::showSuccess(const QString& text) { Hud::showSuccess(text); }

AppHud::Working AppHud::showWorking(const QString& text) {
    Working working;
    working.m_shown = std::make_shared<Working::Shown>();
    working.m_shown->token = Hud::showWorking(text);
    return working;
}

// Dismisses at once; Shown's destructor dismisses the same token again later.
void AppHud::Working::end() const {
    if (m_shown)
        Hud::dismiss(m_shown->token);
}
