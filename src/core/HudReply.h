#pragma once
// The usual reading of a reply on a screen: a failed request shows transportError on the HUD,
// a reply the server refused shows its message ("msg"), and only a success goes on.
#include <QJsonObject>
#include <QString>

namespace HudReply {

// True for a successful reply (code envelope); otherwise shows the error and returns false.
bool succeeded(bool ok, const QJsonObject& reply,
               const QString& transportError = QStringLiteral("网络错误"));

} // namespace HudReply
