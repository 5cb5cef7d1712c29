/*
 * Carries out order operations for one screen that holds this helper as a member. send keys each
 * state change by order, refuses a key already in flight, and routes the reply through a guarded
 * callback to the caller's done. The other methods share the gift link, show a reminder without
 * sending a request, and push storyboard screens onto the screen's navigation.
 */
#include "customers/SporderOperations.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/ViewController.h"

#include <QUrl>

const QString SporderOperations::kGiftText =
    QStringLiteral("收礼物啦！我是你的送礼天使，打开看看都是什么礼物吧？");
const QString SporderOperations::kGiftTitle = QStringLiteral("收礼物啦");

bool SporderOperations::send(Change change, const QString& key, const QVariantMap& params,
                             const QString& working, Done done) {
    // An empty key cannot be tracked, so nothing is sent; a key already in m_busy means that order
    // is still waiting for a reply.
    if (key.isEmpty() || m_busy.contains(key))
        return false;
    m_busy.insert(key);
    if (!working.isEmpty())
        m_hud.showWorking(working);
    // Only this helper holds m_alive, so the weak copy expires when the helper is destroyed and
    // the callback never touches a dead this; the QPointer checks the screen on its own.
    std::weak_ptr<int> alive = m_alive;
    QPointer<ViewController> screen = m_screen;
    auto complete = [this, alive, screen, key, done = std::move(done)](bool ok, const QJsonObject& reply) {
        if (alive.expired() || !screen)
            return; // the screen that asked is gone, and its working message went with it
        // The key is freed before done runs, so done may send a further change for the same order.
        m_busy.remove(key);
        // done runs only on an accepted reply; a refusal or network failure only shows its
        // message.
        if (m_hud.acceptOrShowError(ok, reply, Envelope::networkError()) && done)
            done(reply);
    };
    NetApi& api = NetApi::defaultNetApi();
    // Each Change maps to one endpoint, and all of them share the same completion.
    switch (change) {
    case Change::Cancel: api.postOrdercancel(params, complete); break;
    case Change::Purchase: api.postPurchase(params, complete); break;
    case Change::Complete: api.postComplete(params, complete); break;
    case Change::Modify: api.postSporderModify(params, complete); break;
    }
    return true;
}

namespace {
// Shares the gift page when its link is an http(s) address; false when it is not.
bool shareGiftPage(const QJsonValue& payUrl) {
    // Whitespace around the link is trimmed before parsing; a link with no host or with a scheme
    // other than http or https is refused, such as a bare path or an ftp address.
    const QUrl url(ns::labelText(payUrl).trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    NetApi::defaultNetApi().shareNSString(
        SporderOperations::kGiftText, AppConfig::instance().string(QLatin1String(AppConfig::kGiftPictureUrl)),
        SporderOperations::kGiftTitle, url.toString());
    return true;
}
} // namespace

void SporderOperations::shareGift(const QJsonValue& payUrl, const ScreenHud& hud) {
    // The error goes through the caller's HUD because this function is static and has no HUD of
    // its own.
    if (!shareGiftPage(payUrl))
        hud.showError(QStringLiteral("获取链接失败"));
}

void SporderOperations::remind(qint64 delayMs) {
    m_hud.showWorking(Hud::loadingText());
    // Runs only while the screen (and so this helper, one of its members) lives.
    dispatch::after(delayMs, m_screen, [this] {
        m_hud.showSuccess(QStringLiteral("已提醒供应商发货!"), Hud::Touches::Block);
    });
}

ViewController* SporderOperations::pushScene(const QString& scene, const QVariantMap& values) {
    // Without a screen or a navigation controller, nothing is built and null is returned.
    NavigationController* nav = m_screen ? m_screen->navigationController() : nullptr;
    if (!nav)
        return nullptr;
    ViewController* vc = Storyboard::storyboardWithName(QStringLiteral("Main"))
                             ->instantiateViewControllerWithIdentifier(scene, values);
    // A scene the storyboard cannot build comes back null and nothing is pushed.
    if (vc)
        nav->pushViewController(vc, true);
    return vc;
}

ViewController* SporderOperations::pushTracking(const QJsonValue& companyId, const QJsonValue& waybill) {
    // Both values go as label text, so the tracking screen gets strings whatever JSON type
    // arrived.
    return pushScene(QStringLiteral("KuaiDi"),
                     {{QStringLiteral("logistics_company_id"), ns::labelText(companyId)},
                      {QStringLiteral("logistics_order"), ns::labelText(waybill)}});
}

ViewController* SporderOperations::pushShipping(const QJsonValue& orderSn) {
    return pushScene(QStringLiteral("FaHuo"), {{QStringLiteral("order_sn"), ns::labelText(orderSn)}});
}
