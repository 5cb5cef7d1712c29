#pragma once
// For the goods end-to-end tests: a fresh app world pointed at the demo back-end, with the
// demo seller signed in and the session stored as the sign-in screen stores it (the token
// refresh at launch is answered by the fake back-end). False when the sign-in failed.
#include "core/LaunchFixture.h"
#include "goods/GoodsScenes.h"
#include "orders/OrdersScenes.h"
#include "support/DemoSignIn.h"

inline bool signInToDemo(LaunchFixture& f, const DemoServerProcess& demo, const QString& password,
                         int timeoutMs) {
    GoodsScenes::registerScenes();
    OrdersScenes::registerScenes();
    const Outcome login = signInDemoSeller(demo, f.env, password, timeoutMs);
    if (login.reply.value("code").toInt(-1) != 0)
        return false;
    const QJsonObject data = login.reply.value("data").toObject();
    f.seed({{"user_sid", data.value("user_id")}, {"user_shopid", data.value("merchant_id")},
            {"token", data.value("token")}, {"user_login", "1"}, {"user_NOT", "1"}, {"user_baocun", "0"}});
    f.env.backend().setReply(QStringLiteral("refreshtoken"), FakeReply::codeEnvelope(0));
    return true;
}
