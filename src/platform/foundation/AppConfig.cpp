/*
 * Holds one process-wide JSON object of settings, filled by load from a file or by setValues, and
 * read back by key. string and number never fail: a missing or wrongly typed value gives an empty
 * text or the caller's fallback.
 */
#include "platform/foundation/AppConfig.h"

#include <QFile>
#include <QJsonDocument>

AppConfig& AppConfig::instance() {
    // Created on first use and shared by every caller for the rest of the process.
    static AppConfig config;
    return config;
}

bool AppConfig::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QString("cannot read configuration %1").arg(path);
        return false;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // A file that fails to parse, or parses to something other than an object, leaves the earlier
    // values as they were.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QString("configuration %1 is not a JSON object").arg(path);
        return false;
    }
    m_values = doc.object();
    return true;
}

QString AppConfig::string(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : QString();
}

qint64 AppConfig::number(const QString& key, qint64 fallback) const {
    const QJsonValue v = m_values.value(key);
    bool ok = false;
    qint64 n = 0;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Only whole numbers from 1 up to below 9e18 pass, which also keeps the cast within
        // qint64; 2.5, 0 and -3 give the fallback, while text such as " 1048576 " gives 1048576.
        ok = d > 0 && d < 9.0e18 && d == double(qint64(d));
        n = ok ? qint64(d) : 0;
    } else if (v.isString()) {
        n = v.toString().trimmed().toLongLong(&ok);
    }
    return ok && n > 0 ? n : fallback;
}

QStringList AppConfig::knownKeys() {
    return {kEndpoint,         kAttachmentsBase,  kNotifyBase,        kGiftPictureUrl,
            kWeChatAppId,      kWeChatAppSecret,  kWeChatOpenApiBase, kShareAppKey,
            kStatsAppId,       kAlipayPartner,    kAlipaySeller,      kAlipayPrivateKey,
            kAlipayPublicKey,  kWxPayPartnerId,   kWxPayPartnerKey,   kWxPayAppKey,
            kAreaDbPath,       kInstalledApps,    kAlipayStandInSignKey, kWeiboAppKey,
            kWeiboAppSecret,   kWeiboRedirectUri, kQQAppId,           kQZoneAppSecret,
            kMaxReplyBytes,    kMaxPictureBytes,  kImageCacheBytes};
}
