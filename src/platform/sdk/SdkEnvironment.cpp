#include "platform/sdk/SdkEnvironment.h"

#include "platform/foundation/AppConfig.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/uikit/Alert.h"

namespace sdk {
namespace {

struct State {
    QHash<QString, bool> installedOverrides;
    ReturnHandler returnHandler;
    bool interactive = false;
};

State& state() {
    static State s;
    return s;
}

} // namespace

bool isAppInstalled(const QString& app) {
    // Names are compared trimmed and lower-cased, so " Alipay" matches alipay. An override wins
    // over the configuration either way, so a false override hides an app the configuration lists.
    const QString name = app.trimmed().toLower();
    auto it = state().installedOverrides.constFind(name);
    if (it != state().installedOverrides.constEnd())
        return *it;
    const QStringList listed =
        AppConfig::instance().string(QLatin1String(AppConfig::kInstalledApps)).split(u',');
    for (const QString& entry : listed) {
        if (entry.trimmed().toLower() == name)
            return true;
    }
    return false;
}

void setAppInstalled(const QString& app, bool installed) {
    state().installedOverrides.insert(app.trimmed().toLower(), installed);
    // Resynced at once so canOpenURL reflects the change.
    AlipaySDK::syncInstalledApp();
}

void clearInstalledOverrides() {
    state().installedOverrides.clear();
    AlipaySDK::syncInstalledApp();
}

void setReturnHandler(ReturnHandler handler) { state().returnHandler = std::move(handler); }

bool returnToApp(const QUrl& url, const QString& sourceApplication) {
    // False when no handler is set.
    return state().returnHandler ? state().returnHandler(url, sourceApplication) : false;
}

void setInteractive(bool on) { state().interactive = on; }
bool isInteractive() { return state().interactive; }

// Only button index 1 reports paid; any other index, the cancel button included, reports failed.
void askPaymentOutcome(const QString& service, const QString& summary,
                       std::function<void(bool paid)> done) {
    // An alert on the app's own window, as the phone shows one: failed cancels, paid confirms.
    Alert::showAlert(service, summary, QStringLiteral("支付失败"), {QStringLiteral("支付成功")},
                     [done = std::move(done)](Alert*, int index) { done(index == 1); });
}

} // namespace sdk
