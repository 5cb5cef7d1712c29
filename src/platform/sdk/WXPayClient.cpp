/*
 * Runs the payment chain and supplies the pure pieces it is built from. payProduct checks the
 * price, identifiers and API base, and fixes the fee, timestamp and trade number. getAccessToken,
 * getPrepayId and sendPayRequest then follow each other through HTTP callbacks, each reading the
 * member state the previous step stored. m_running is set only after the checks pass, and it is
 * cleared when the signed request goes to WXApi or when fail ends the chain; finished reports
 * which. The helpers sort keys with digit runs compared as numbers and build the MD5-signed
 * package and the SHA-1 signatures.
 */
#include "platform/sdk/WXPayClient.h"

#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MoneyText.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/net/StringOps.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Alert.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {

QString config(const char* key) { return AppConfig::instance().string(QLatin1String(key)); }

// The value escaping of the package: everything an address cannot hold, and these.
QString escaped(const QString& value) {
    // Example: "a b&c" becomes "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), "!*'&=();:@+$,/?%#[]"));
}

// Joins raw, unescaped values in sorted key order for the SHA-1 signatures. Example:
// {"b":"2","a":"1"} gives "a=1&b=2".
QString joined(const QMap<QString, QString>& fields) {
    QStringList pairs;
    for (const auto& [key, value] : WXPayClient::sorted(fields))
        pairs << key + QLatin1Char('=') + value;
    return pairs.join(QLatin1Char('&'));
}

} // namespace

// The braces fill Settings by position, so this order must match the declaration: appId,
// appSecret, partnerId, partnerKey, appKey, notifyBase, openApiBase.
WXPayClient::Settings WXPayClient::Settings::fromConfig() {
    return {config(AppConfig::kWeChatAppId), config(AppConfig::kWeChatAppSecret), config(AppConfig::kWxPayPartnerId),
            config(AppConfig::kWxPayPartnerKey), config(AppConfig::kWxPayAppKey), config(AppConfig::kNotifyBase),
            config(AppConfig::kWeChatOpenApiBase)};
}

// Allocated on first use and never deleted.
WXPayClient& WXPayClient::shareInstance() {
    static WXPayClient* client = new WXPayClient;
    return *client;
}

void WXPayClient::setRandomSource(std::function<quint32()> source) { m_random = std::move(source); }

// Falls back to the system generator when no source has been set.
quint32 WXPayClient::random() { return m_random ? m_random() : QRandomGenerator::system()->generate(); }

// ---- pure pieces --------------------------------------------------------------------------------

std::optional<QString> WXPayClient::totalFee(const QString& price) {
    // Only plain digits: no white space around a price that is signed into the package.
    if (price != price.trimmed())
        return std::nullopt;
    // The conversion to cents is left to MoneyText, and any failure there also gives nullopt. A
    // price with surrounding spaces, such as " 12", was already refused above.
    const auto cents = MoneyText::centsFromText(price);
    if (!cents)
        return std::nullopt;
    return QString::number(*cents);
}

bool WXPayClient::isSafeIdentifier(const QString& text) {
    // At least one character is required, so an empty text fails. Example: "A-1(2)" passes; "a b"
    // fails.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_()-]+$"));
    return safe.match(text).hasMatch();
}

// Trace for "item2" against "item10": the characters match through "item", then the runs "2" and
// "10" differ in length, 1 < 2, so the result is true. "a007" and "a7" strip to equal runs and end
// together, so neither is less than the other.
bool WXPayClient::numericLess(const QString& a, const QString& b) {
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare the runs as numbers: leading zeros aside, the longer run is larger.
            QString ra = a.mid(i, ei - i), rb = b.mid(j, ej - j);
            // Strips leading zeros but keeps at least one digit, so "000" becomes "0".
            ra.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            rb.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            if (ra.size() != rb.size())
                return ra.size() < rb.size();
            if (ra != rb)
                return ra < rb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one text runs out, the one with fewer characters left is less, so a prefix sorts first;
    // equal remainders give false.
    return a.size() - i < b.size() - j;
}

WXPayClient::Fields WXPayClient::sorted(const QMap<QString, QString>& fields) {
    // Starts from QMap's plain string order, and stable_sort keeps that order among keys that
    // numericLess treats as equal.
    Fields out(fields.keyValueBegin(), fields.keyValueEnd());
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return numericLess(x.first, y.first); });
    return out;
}

// Uses raw values. Example: {"a":"1"} with partner key "K" gives "a=1&key=K".
QString WXPayClient::packageSignText(const QMap<QString, QString>& fields, const QString& partnerKey) {
    QString text;
    for (const auto& [key, value] : sorted(fields))
        text += key + QLatin1Char('=') + value + QLatin1Char('&');
    return text + QStringLiteral("key=") + partnerKey;
}

// The package carries escaped values, but its signature is taken over the raw values in
// packageSignText.
QString WXPayClient::packageText(const QMap<QString, QString>& fields, const QString& partnerKey) {
    QStringList pairs;
    for (const auto& [key, value] : sorted(fields))
        pairs << key + QLatin1Char('=') + escaped(value);
    const QString sign = StringOps::md5(packageSignText(fields, partnerKey)).toUpper();
    return QStringLiteral("%1&sign=%2").arg(pairs.join(QLatin1Char('&')), sign);
}

QString WXPayClient::sha1(const QString& text) {
    // Hashes the UTF-8 bytes and gives lower-case hex.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString WXPayClient::genSign(const QMap<QString, QString>& fields) { return sha1(joined(fields)); }

QMap<QString, QString> WXPayClient::packageFields(const OrdersDemo& order, const Settings& s, const QString& tradeNo,
                                                  const QString& fee, const QString& address) {
    // The recharge flag chooses both the body text and the notify path.
    const bool recharge = order.isChongzhi;
    return {{QStringLiteral("bank_type"), QStringLiteral("WX")},
            {QStringLiteral("body"), recharge ? QStringLiteral("Merivo充值(ios):%1元").arg(order.price)
                                              : QStringLiteral("Merivo订单:%1").arg(order.orderSn)},
            {QStringLiteral("fee_type"), QStringLiteral("1")},
            {QStringLiteral("input_charset"), QStringLiteral("UTF-8")},
            {QStringLiteral("notify_url"), s.notifyBase + (recharge ? QStringLiteral("/wx_app_recharge_notify.php")
                                                                     : QStringLiteral("/wx_app_order_notify.php"))},
            {QStringLiteral("out_trade_no"), tradeNo},
            {QStringLiteral("partner"), s.partnerId},
            {QStringLiteral("spbill_create_ip"), address},
            {QStringLiteral("total_fee"), fee}};
}

QString WXPayClient::outTradeNo(const OrdersDemo& order, const QString& shopId, const QString& timeStamp,
                                quint32 random, const QDateTime& localNow) {
    // The first arg fills %1 and %2, and the second fills %3. Example: shop "S1", stamp "123" and
    // random 54321 give "(S1)123_4321". An order gives "<orderId>-" followed by the local time as
    // yyyyMMddHHmmss.
    if (order.isChongzhi)
        return QStringLiteral("(%1)%2_%3").arg(shopId, timeStamp).arg(random % 10000);
    return QStringLiteral("%1-%2").arg(order.orderId, localNow.toString(QStringLiteral("yyyyMMddHHmmss")));
}

QMap<QString, QString> WXPayClient::prepayFields(const Settings& s, const QString& nonce, const QString& timeStamp,
                                                 const QString& traceId, const QString& package) {
    QMap<QString, QString> fields{{QStringLiteral("appid"), s.appId},     {QStringLiteral("appkey"), s.appKey},
                                  {QStringLiteral("noncestr"), nonce},    {QStringLiteral("timestamp"), timeStamp},
                                  {QStringLiteral("traceid"), traceId},   {QStringLiteral("package"), package}};
    // The signature covers only the six fields above; app_signature and sign_method are added
    // after it. appkey stays in the map, so it is part of the sent body.
    fields.insert(QStringLiteral("app_signature"), genSign(fields));
    fields.insert(QStringLiteral("sign_method"), QStringLiteral("sha1"));
    return fields;
}

QMap<QString, QString> WXPayClient::payRequestSignFields(const Settings& s, const QString& prepayId,
                                                         const QString& nonce, const QString& timeStamp) {
    // The same nonce and timestamp as the prepay request; the package value matches req.package in
    // sendPayRequest.
    return {{QStringLiteral("appid"), s.appId},         {QStringLiteral("appkey"), s.appKey},
            {QStringLiteral("noncestr"), nonce},        {QStringLiteral("package"), QStringLiteral("Sign=WXPay")},
            {QStringLiteral("partnerid"), s.partnerId}, {QStringLiteral("prepayid"), prepayId},
            {QStringLiteral("timestamp"), timeStamp}};
}

bool WXPayClient::isUsableBase(const QString& base) {
    const QUrl url(base);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && QHostAddress(url.host()).isLoopback();
}

// ---- the chain ----------------------------------------------------------------------------------

QString WXPayClient::genNonceStr() {
    // Four 32-bit draws give 16 bytes in host byte order; their MD5 is a 32-character lower-case
    // hex string.
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
        const quint32 r = random();
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void WXPayClient::payProduct(const OrdersDemo& order) {
    // Returns silently and emits nothing.
    if (m_running)
        return; // one payment at a time
    m_payorder = order;
    // The kind is fixed now: an answer clearing the flag meanwhile cannot change it.
    if (m_rechargeFlag)
        m_payorder.isChongzhi = m_rechargeFlag();
    // Reloaded for each payment, so a configuration change takes effect on the next payment.
    m_settings = Settings::fromConfig();
    const std::optional<QString> fee = totalFee(m_payorder.price);
    if (!fee) {
        fail(QStringLiteral("订单金额错误"));
        return;
    }
    m_fee = *fee;
    m_timeStamp = QString::number(Clock::instance().secsSinceEpoch());
    // The shop id is checked only for a recharge; an order checks its orderId and orderSn instead.
    const QString shopId = ns::labelText(UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("user_shopid")));
    const bool idsSafe = m_payorder.isChongzhi ? isSafeIdentifier(shopId)
                                               : isSafeIdentifier(m_payorder.orderId) &&
                                                     isSafeIdentifier(m_payorder.orderSn);
    if (!idsSafe) {
        fail(QStringLiteral("订单信息错误"));
        return;
    }
    // The base is checked before any request, and a bad base reuses the token-failure message.
    if (!isUsableBase(m_settings.openApiBase)) {
        fail(QStringLiteral("获取 AccessToken 失败"));
        return;
    }
    m_tradeNo = outTradeNo(m_payorder, shopId, m_timeStamp, random(), Clock::instance().now());
    // Set only here, after every check has passed, so the early failures above leave it false.
    m_running = true;
    getAccessToken();
}

void WXPayClient::getAccessToken() {
    QPointer<WXPayClient> self(this);
    HttpManager::defaultManager().getRequestToUrl(
        m_settings.openApiBase + QStringLiteral("/cgi-bin/token"),
        {{QStringLiteral("grant_type"), QStringLiteral("client_credential")},
         {QStringLiteral("appid"), m_settings.appId},
         {QStringLiteral("secret"), m_settings.appSecret}},
        [self](bool ok, const QJsonObject& reply) {
            // Each callback returns early if the client is gone.
            if (!self)
                return;
            // A transport failure, a reply with the token that moves to the next step, or a reply
            // without it whose errcode and errmsg are shown.
            if (!ok) {
                self->fail(QStringLiteral("获取 AccessToken 失败"));
            } else if (reply.contains(QStringLiteral("access_token"))) {
                self->getPrepayId(reply.value(QStringLiteral("access_token")).toVariant().toString());
            } else {
                self->fail(QStringLiteral("errcode: %1, errmsg:%2")
                               .arg(reply.value(QStringLiteral("errcode")).toVariant().toString(),
                                    reply.value(QStringLiteral("errmsg")).toVariant().toString()));
            }
        });
}

void WXPayClient::getPrepayId(const QString& token) {
    // The nonce is stored because sendPayRequest signs the pay request with the same nonce and
    // timestamp.
    m_nonceStr = genNonceStr();
    m_traceId = QStringLiteral("dorwick_%1").arg(m_timeStamp);
    // A test's address source takes precedence over the machine's own address.
    const QString address = m_address ? m_address() : StringOps::getIPAddress(true);
    const QString package = packageText(packageFields(m_payorder, m_settings, m_tradeNo, m_fee, address),
                                        m_settings.partnerKey);
    const QMap<QString, QString> fields = prepayFields(m_settings, m_nonceStr, m_timeStamp, m_traceId, package);
    QJsonObject body;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        body.insert(it.key(), it.value());
    QUrl url(m_settings.openApiBase + QStringLiteral("/pay/genprepay"));
    // The token is percent-encoded into the query of the prepay request.
    url.setQuery(QStringLiteral("access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    QPointer<WXPayClient> self(this);
    HttpManager::defaultManager().sendUpload(
        request, QJsonDocument(body).toJson(QJsonDocument::Indented), HttpProgress(),
        [self](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            if (!ok) {
                self->fail(QStringLiteral("获取 PrePayId 失败"));
            } else if (reply.contains(QStringLiteral("prepayid"))) {
                self->sendPayRequest(reply.value(QStringLiteral("prepayid")).toVariant().toString());
            } else {
                self->fail(QStringLiteral("errcode: %1, errmsg:%2")
                               .arg(reply.value(QStringLiteral("errcode")).toVariant().toString(),
                                    reply.value(QStringLiteral("errmsg")).toVariant().toString()));
            }
        });
}

void WXPayClient::sendPayRequest(const QString& prepayId) {
    PayReq req;
    req.partnerId = m_settings.partnerId;
    req.prepayId = prepayId;
    req.package = QStringLiteral("Sign=WXPay");
    req.nonceStr = m_nonceStr;
    // m_timeStamp holds the decimal seconds from payProduct, so toUInt reads it back.
    req.timeStamp = m_timeStamp.toUInt();
    req.sign = genSign(payRequestSignFields(m_settings, prepayId, m_nonceStr, m_timeStamp));
    // Cleared before the request is handed over, so the chain ends once the request is sent;
    // finished(true) means sent, not paid.
    m_running = false;
    WXApi::safeSendReq(req);
    emit finished(true);
}

void WXPayClient::showError(const QString& message) {
    Alert::showAlert(QStringLiteral("错误"), message, QStringLiteral("OK"));
}

// m_running is cleared first, so a listener of finished can start another payment. The alert and
// the dismiss notification follow, in that order.
void WXPayClient::fail(const QString& message) {
    m_running = false;
    showError(message);
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("HUDDismissNotification"));
    emit finished(false);
}
