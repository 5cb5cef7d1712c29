#include "core/AppHud.h"

#include "platform/uikit/Hud.h"

void AppHud::showError(const QString& text) { Hud::showError(text); }

void AppHud::showSuccess(const QString& text) { Hud::showSuccess(text); }
