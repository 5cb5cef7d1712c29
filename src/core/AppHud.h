#pragma once
// The HUD for messages that belong to no screen: the session's end, a token refresh at start,
// the network found missing, a share's outcome. Beside ScreenHud it is the only caller of the
// HUD's show functions; whatever a screen shows goes through that screen's ScreenHud, which
// ends it with the screen.
#include <QString>

class AppHud {
public:
    static void showError(const QString& text);
    static void showSuccess(const QString& text);
};
