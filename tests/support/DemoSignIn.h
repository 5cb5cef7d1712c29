#pragma once
// The demo's seller signed in through the app's own request, for end-to-end tests: env points
// at the server and, when the sign-in succeeds, carries the session token. The sign-in's outcome
// is handed back for each test to check and to take what else it needs from.
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/TestEnv.h"

inline Outcome signInDemoSeller(const DemoServerProcess& demo, TestEnv& env,
                                const QString& password, int timeoutMs = 15000) {
    env.setConfig(AppConfig::kEndpoint, demo.endpoint());
    const Outcome login = completed([&](NetApi::Complete done) {
        NetApi::defaultNetApi().postLoginparams({{"username", demo.seller()}, {"password", password}},
                                                false, std::move(done));
    }, timeoutMs);
    if (login.reply.value("code").toInt() == 0 && login.calls == 1)
        env.setToken(login.reply[u"data"][u"token"].toString());
    return login;
}
