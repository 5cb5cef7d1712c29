/*
 * Turns a request's outcome into a yes or no for a screen, showing the transport error or the
 * reply's server message on the HUD when it fails.
 */
#include "core/HudReply.h"

#include "core/Envelope.h"
#include "platform/uikit/Hud.h"

namespace HudReply {

bool succeeded(bool ok, const QJsonObject& reply, const QString& transportError) {
    if (!ok) {
        Hud::showError(transportError);
        return false;
    }
    if (!Envelope::isSuccess(reply)) {
        Hud::showError(Envelope::message(reply));
        return false;
    }
    return true;
}

} // namespace HudReply
