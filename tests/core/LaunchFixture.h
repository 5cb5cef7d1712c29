#pragma once
// A fresh application world for AppDelegate and session tests: temporary data folder and fake
// back-end (TestEnv), the outside-service stand-ins, the application object, the "Main"
// storyboard with the placeholder scenes plus a recording "message" scene, an empty cart and
// partner cache, and a session seeded into defaults.json.
#include "core/AppDelegate.h"
#include "core/ContactApi.h"
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "core/ShopCar.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/ShareService.h"
#include "platform/sdk/StatService.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/ViewController.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <memory>

inline const QString kWxAppId = QStringLiteral("wx0123456789abcdef");

class MessageScene : public ViewController {
public:
    MessageScene() { setTitle(QStringLiteral("消息")); }
};

class LaunchFixture {
public:
    LaunchFixture() {
        Application::sharedApplication().reset();
        Storyboard* main = Storyboard::storyboardWithName(QStringLiteral("Main"));
        main->clear();
        AppDelegate::registerScenes();
        main->registerScene(QStringLiteral("message"), [] { return new MessageScene(); });
        WXApi::reset();
        AlipaySDK::defaultService().reset();
        PushService::shared().reset();
        ShareService::shared().reset();
        StatService::defaultStatService().reset();
        sdk::clearInstalledOverrides();
        sdk::setInteractive(false);
        Hud::reset();
        Alert::clearShown();
        NetApi::defaultNetApi().clearProfileCache();
        SessionHooks::setPostPartners(false);
        ShopCar::defaultShopCar().shopCarArray().clear();
        ContactApi::shareInstance().group->contacts.clear();
        HttpManager::defaultManager().removeAllCachedResponses();
        env.setConfig(AppConfig::kWeChatAppId, kWxAppId);
        env.setConfig(AppConfig::kShareAppKey, QStringLiteral("0a1b2c3d4e5f"));
        env.setConfig(AppConfig::kStatsAppId, QStringLiteral("a1b2c3d4e5"));
        // Unanswered unless a test says otherwise: its "user_info_cd" would ask for the push
        // alias once more at a moment of the network's choosing.
        env.backend().setReply(QStringLiteral("refreshtoken"), FakeReply::codeEnvelope(0).held());
    }

    ~LaunchFixture() {
        // Requests still waiting report their failure now, not in the next test.
        HttpManager::defaultManager().cancelAllOperationHttp();
        QCoreApplication::sendPostedEvents();
        app.reset();
        Application::sharedApplication().reset();
        Alert::clearShown();
        Hud::reset();
    }

    // Writes the keys to defaults.json as a previous run would have left them.
    void seed(const QJsonObject& values) {
        UserDefaults& d = UserDefaults::standardUserDefaults();
        for (auto it = values.begin(); it != values.end(); ++it)
            d.setObject(it.value(), it.key());
        d.synchronize();
    }
    void seedSession(const QString& token = QStringLiteral("T1")) {
        seed({{"user_sid", "1001"}, {"user_shopid", "77"}, {"token", token}, {"user_mob", "13800000000"},
              {"username", "seller"}, {"real_name", "王五"}, {"user_openid", "oid"},
              {"user_head", "http://h/p.png"}, {"user_login", "1"}, {"user_NOT", "1"},
              {"user_baocun", "0"}});
    }

    AppDelegate& launch(const QVariantMap& options = {}) {
        app = std::make_unique<AppDelegate>();
        app->applicationDidFinishLaunchingWithOptions(options);
        return *app;
    }
    // A new start of the app on the same data folder: the delegate goes, the defaults are read
    // afresh from defaults.json, and a new delegate launches.
    AppDelegate& relaunch(const QVariantMap& options = {}) {
        app.reset();
        Application::sharedApplication().reset();
        UserDefaults::standardUserDefaults().clear();
        env.reloadDefaults();
        return launch(options);
    }
    // Lets the work that waits for the first frame run.
    bool settle() {
        return QTest::qWaitFor([this] { return app && app->deferredLaunchDone(); }, 5000);
    }

    static QJsonValue stored(const QString& key) {
        return UserDefaults::standardUserDefaults().objectForKey(key);
    }
    // What defaults.json on disk holds.
    QJsonObject storedOnDisk() const {
        QFile f(env.filePath(QStringLiteral("defaults.json")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    TestEnv env;
    std::unique_ptr<AppDelegate> app;
};
