/*
 * Signs the demo seller in through the app's login call and blocks, running events, until the
 * reply arrives or ten seconds pass. On a successful reply it copies the session fields from the
 * reply's data into the standard user defaults and flushes them.
 */
#include "DemoSession.h"

#include "core/NetApi.h"
#include "demo-backend/DemoServer.h"
#include "platform/foundation/UserDefaults.h"

#include <QTest>

namespace shots {

bool signIn(const DemoServer& server) {
    bool done = false;
    bool ok = false;
    NetApi::defaultNetApi().postLoginparams(
        {{"username", server.sellerLogin()}, {"password", server.sellerPassword()}}, false,
        [&](bool success, const QJsonObject& reply) {
            done = true;
            // Success needs both the transport flag and a code of 0 in the reply; anything else
            // leaves the stored session as it was.
            ok = success && reply.value("code").toInt() == 0;
            if (!ok)
                return;
            const QJsonObject data = reply.value("data").toObject();
            UserDefaults& d = UserDefaults::standardUserDefaults();
            // The reply's keys are renamed on the way in, e.g. merchant_id is stored as
            // user_shopid; the last three entries are fixed flag strings, not reply values.
            const QJsonObject session{{"user_sid", data.value("user_id")},
                                      {"user_shopid", data.value("merchant_id")},
                                      {"token", data.value("token")},
                                      {"user_mob", data.value("mobile")},
                                      {"username", data.value("username")},
                                      {"real_name", data.value("real_name")},
                                      {"user_NOT", "1"},
                                      {"user_login", "1"},
                                      {"user_baocun", "0"}};
            for (auto it = session.begin(); it != session.end(); ++it)
                d.setObject(it.value(), it.key());
            d.synchronize();
        });
    // A timeout returns false, and so does a reply that came in time but failed.
    return QTest::qWaitFor([&] { return done; }, 10000) && ok;
}

} // namespace shots
