/*
 * Helpers that let a reply handler read a reply, and clear the HUD, only while its screen is still
 * shown. A screen that has gone still gets the success verdict but leaves the current screen's HUD
 * alone.
 */
#include "finance/ScreenReply.h"

#include "core/Envelope.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/ViewController.h"

namespace ScreenReply {

bool accept(const ViewController* screen, bool ok, const QJsonObject& reply,
            const QString& transportError) {
    if (screen && screen->isOnScreen())
        return Envelope::acceptOrShowError(ok, reply, transportError);
    // A screen that is off screen, or null, gets the verdict from ok and the envelope with nothing
    // shown.
    return ok && Envelope::isSuccess(reply);
}

void dismissHud(const ViewController* screen) {
    if (screen && screen->isOnScreen())
        Hud::dismiss();
}

} // namespace ScreenReply
