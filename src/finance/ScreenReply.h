#pragma once
// Reading a reply on behalf of a screen. While the screen is on screen this is
// Envelope::acceptOrShowError; once it has gone the data is still taken, but the HUD, which
// belongs to whatever screen is shown now, is left alone.
#include <QJsonObject>
#include <QString>

class ViewController;

namespace ScreenReply {

bool accept(const ViewController* screen, bool ok, const QJsonObject& reply,
            const QString& transportError = QStringLiteral("网络错误"));
// Hud::dismiss() only while the screen is on screen.
void dismissHud(const ViewController* screen);

} // namespace ScreenReply
