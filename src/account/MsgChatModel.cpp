#include "account/MsgChatModel.h"

#include "platform/foundation/NSText.h"

#include <QVariant>

void MsgChatModel::setDict(const QJsonObject& d) {
    // A missing key leaves the text empty, as an unset field.
    const auto text = [&d](const char* key) {
        return d.value(QLatin1String(key)).toVariant().toString();
    };
    dict = d;
    icon = text("icon");
    time = text("time");
    content = text("content");
    messageType = ns::intValue(d.value(QStringLiteral("type")));
}
