#include "app/screentexts/ScreenTexts.h"

#include "account/MessageScenes.h"

#include <QJsonArray>

namespace ScreenTexts {

QList<Row> accountRows() {
    return {
        {QStringLiteral("联系客服"),
         [](Stage& s) {
             const QJsonObject line{{"merchant_name", s.texts.name}, {"mobile", s.texts.phone}};
             s.env.backend().setReply("customer", FakeReply::codeEnvelope(0, QJsonArray{line, line}));
             return push(s, QLatin1String(MessageScenes::kKeFu)) != nullptr;
         }},
    };
}

} // namespace ScreenTexts
