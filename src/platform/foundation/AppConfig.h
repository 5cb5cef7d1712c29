#pragma once
// The configuration file (--config FILE, JSON): addresses and service keys. Nothing secret is
// compiled in; a missing key reads as "".
#include <QJsonObject>
#include <QString>
#include <QStringList>

class AppConfig {
public:
    static AppConfig& instance();
    bool load(const QString& path, QString* error = nullptr);
    void setValues(const QJsonObject& values) { m_values = values; } // tests
    QString string(const QString& key) const;
    // A whole number of the file (a JSON number or decimal text); fallback when it is missing,
    // not a whole number or not above zero.
    qint64 number(const QString& key, qint64 fallback) const;
    QJsonObject values() const { return m_values; }

    // Known keys
    static constexpr const char* kEndpoint = "endpoint";                // http://host/wsapi.php
    static constexpr const char* kAttachmentsBase = "attachments_base"; // http://host/scm/attached/
    static constexpr const char* kNotifyBase = "payment_notify_base";   // http://host
    static constexpr const char* kGiftPictureUrl = "gift_picture_url";
    static constexpr const char* kWeChatAppId = "wechat_app_id";
    static constexpr const char* kWeChatAppSecret = "wechat_app_secret";
    static constexpr const char* kWeChatOpenApiBase =
        "wechat_open_api_base"; // https://api.weixin.qq.com
    static constexpr const char* kShareAppKey = "share_app_key";
    static constexpr const char* kStatsAppId = "stats_app_id";
    static constexpr const char* kAlipayPartner = "alipay_partner";
    static constexpr const char* kAlipaySeller = "alipay_seller";
    static constexpr const char* kAlipayPrivateKey = "alipay_private_key"; // PEM or Base64 DER
    static constexpr const char* kAlipayPublicKey = "alipay_public_key";
    static constexpr const char* kWxPayPartnerId = "wxpay_partner_id";
    static constexpr const char* kWxPayPartnerKey = "wxpay_partner_key";
    static constexpr const char* kWxPayAppKey = "wxpay_app_key";
    static constexpr const char* kAreaDbPath = "area_db"; // default: beside the executable
    static constexpr const char* kInstalledApps = "installed_apps"; // e.g. "wechat,qq,alipay"
    // The Alipay stand-in signs the results it hands back with this key; the app trusts them
    // only when alipay_public_key is its public half (a demo set-up, never a real key).
    static constexpr const char* kAlipayStandInSignKey = "alipay_standin_sign_key";
    // Sharing platforms connected one by one (not used at launch).
    static constexpr const char* kWeiboAppKey = "weibo_app_key";
    static constexpr const char* kWeiboAppSecret = "weibo_app_secret";
    static constexpr const char* kWeiboRedirectUri = "weibo_redirect_uri";
    static constexpr const char* kQQAppId = "qq_app_id";
    static constexpr const char* kQZoneAppSecret = "qzone_app_secret";
    // Largest reply body accepted from the back-end, and of a picture; the image disk cache's
    // size (least recently used pictures go first). Bytes.
    static constexpr const char* kMaxReplyBytes = "max_reply_bytes";
    static constexpr const char* kMaxPictureBytes = "max_picture_bytes";
    static constexpr const char* kImageCacheBytes = "image_cache_bytes";

    // Every key above, in the order of docs/config.example.json.
    static QStringList knownKeys();

private:
    QJsonObject m_values;
};
