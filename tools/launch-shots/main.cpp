// launch-shots OUTDIR: saves tabbar.png (signed in, three pieces in the cart), pay-dialog.png
// (the WeChat Pay stand-in asking paid or failed) and expired.png (the server ended the
// session at launch) of the running app's window. A loopback server plays the back-end.
#include "ShotFile.h"
#include "finance/AppScenes.h"
#include "core/AppDelegate.h"
#include "core/ShopCar.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <cstdio>
#include <memory>

namespace {

// Answers the launch's requests; "refreshtoken" with the given code.
class Backend {
public:
    explicit Backend(int refreshCode) {
        // Every action gets code 0. "refreshtoken" gets refreshCode when that is non-zero,
        // otherwise a new token "T2"; "userinfo" also gets a profile.
        m_server.route("/wsapi.php", [refreshCode](const QHttpServerRequest& request) {
            const QString action = QUrlQuery(request.url()).queryItemValue("c");
            QJsonObject reply{{"code", 0}, {"msg", ""}};
            if (action == u"refreshtoken" && refreshCode != 0) {
                reply = {{"code", refreshCode}, {"msg", "token expired"}};
            } else if (action == u"refreshtoken") {
                reply.insert("data", QJsonObject{{"token", "T2"}});
            } else if (action == u"userinfo") {
                reply.insert("data", QJsonObject{{"user_name", "linxiaomei"},
                                                 {"real_name", "林小美"},
                                                 {"mobile", "13800138000"}});
            }
            return reply;
        });
        // Port 0 lets the system pick a free loopback port; endpoint builds its URL from the port
        // returned here.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString endpoint() const { return QString("http://127.0.0.1:%1/wsapi.php").arg(m_port); }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

void seedSession() {
    UserDefaults& d = UserDefaults::standardUserDefaults();
    const QJsonObject session{{"user_sid", "1001"}, {"user_shopid", "77"}, {"token", "T1"},
                              {"user_mob", "13800138000"}, {"username", "linxiaomei"},
                              {"real_name", "林小美"}, {"user_login", "1"}, {"user_NOT", "1"},
                              {"user_baocun", "0"}};
    // Each field is stored as its own default, so the launch finds a signed-in session with token
    // "T1".
    for (auto it = session.begin(); it != session.end(); ++it)
        d.setObject(it.value(), it.key());
    d.synchronize();
}

void fillCart() {
    ShopCar& cart = ShopCar::defaultShopCar();
    // Clearing first keeps the cart at exactly two lines, p2 with 2 pieces and p1 with 1, three
    // pieces in all.
    cart.shopCarArray().clear();
    for (const char* num : {"2", "1"}) {
        ShopCarProduct line;
        line.supplier_id = "s1";
        line.brand_id = "b1";
        line.product_id = QString("p") + num;
        line.sku_id = "k1";
        line.num = num;
        cart.shopCarArray().append(line);
    }
    cart.saveArchiver();
}

// The window as the screen shows it.

// One launch with a stored session against a back-end that answers the refresh with code.
std::unique_ptr<AppDelegate> launch(const Backend& backend, const QString& dataDir) {
    // The data folder is set before the defaults are loaded, so each launch reads and writes its
    // own defaults.json.
    Paths::setDataDir(dataDir);
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));
    AppConfig::instance().setValues({{AppConfig::kEndpoint, backend.endpoint()},
                                     {AppConfig::kWeChatAppId, "wx0123456789abcdef"}});
    seedSession();
    fillCart();
    auto app = std::make_unique<AppDelegate>();
    app->applicationDidFinishLaunchingWithOptions({});
    // A window that never shows is only reported; the launch still returns and the shots are still
    // taken.
    if (!QTest::qWaitForWindowExposed(app->window()))
        std::fprintf(stderr, "launch-shots: the window did not show\n");
    return app;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    const QString out = shots::outDir("launch-shots");
    if (out.isEmpty())
        return 2;
    Style::apply(qapp);
    registerAppScenes();
    sdk::setInteractive(true);
    PushService::shared().setAutoAnswer(0);

    QTemporaryDir data;
    bool ok = true;
    {
        // The block scope destroys this back-end and app before the second launch builds its own.
        Backend backend(0);
        std::unique_ptr<AppDelegate> app = launch(backend, data.filePath("renewed"));
        QTest::qWait(600); // the refresh and the profile arrive
        ok &= shots::save(app->window(), out, "tabbar.png", 400);

        WXApi::safeSendReq(PayReq());
        QTest::qWait(300);
        ok &= shots::save(app->window(), out, "pay-dialog.png", 400);
        // Clearing the shown alert keeps the pay dialog from carrying over into the next launch.
        Alert::clearShown();
    }
    Application::sharedApplication().reset();
    {
        // Answering the refresh with 403 should end the session; the wait gives up after 5 s, once
        // the window's root is the delegate's viewCont.
        Backend backend(403);
        std::unique_ptr<AppDelegate> app = launch(backend, data.filePath("expired"));
        if (!QTest::qWaitFor(
                [&] { return app->window()->rootViewController() == app->viewCont(); }, 5000))
            std::fprintf(stderr, "launch-shots: the session did not end\n");
        // Finishing the transition first makes the shot show the final screen rather than a frame
        // in between.
        app->window()->finishTransition();
        ok &= shots::save(app->window(), out, "expired.png", 400);
    }
    // The exit code is 1 when any of the three saves failed.
    return ok ? 0 : 1;
}
