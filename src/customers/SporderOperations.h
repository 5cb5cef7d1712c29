#pragma once
// What the order list and the order detail do with one order: the state changes sent to the
// back-end, the gift share, the reminder and the screens they push. A change sent for an
// order blocks further changes of that order until its reply is in, so a second tap sends
// nothing. Replies reach the screen only while it lives.
#include "core/ScreenHud.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class ViewController;

class SporderOperations {
public:
    enum class Change { Cancel, Purchase, Complete, Modify };
    using Done = std::function<void(const QJsonObject& reply)>;

    explicit SporderOperations(ViewController* screen) : m_screen(screen), m_hud(screen) {}

    // Sends the change for the order (`key` is "order_sn", or for Modify the "order_id" in
    // params) unless one runs for it. `working` is the HUD text while it runs ("" shows none).
    // done runs on "code" 0; a refusal shows "msg", a failed request "网络错误". Returns false
    // when nothing was sent.
    bool send(Change change, const QString& key, const QVariantMap& params, const QString& working,
              Done done);
    bool isBusy(const QString& key) const { return m_busy.contains(key); }
    // What these operations showed; done callbacks end or replace it through here.
    ScreenHud& hud() { return m_hud; }

    // Shares the gift page; only an http(s) link goes out, otherwise "获取链接失败" through hud.
    static void shareGift(const QJsonValue& payUrl, const ScreenHud& hud);
    static const QString kGiftText;
    static const QString kGiftTitle;

    // "加载中..." now and the reminder's success after delayMs, while the screen is shown;
    // nothing is sent.
    void remind(qint64 delayMs);

    // Screens of the "Main" storyboard pushed onto the screen's navigation.
    ViewController* pushScene(const QString& scene, const QVariantMap& values);
    ViewController* pushTracking(const QJsonValue& companyId, const QJsonValue& waybill);
    ViewController* pushShipping(const QJsonValue& orderSn);

private:
    QPointer<ViewController> m_screen;
    ScreenHud m_hud;
    QSet<QString> m_busy;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // replies check the helper lives
};
