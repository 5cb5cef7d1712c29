/*
 * Keeps one process-wide record of every registration, pay request, sign-in request and handled
 * URL, and plays the answering side. answerPay and answerAuth build an answer URL from the latest
 * registered app id and the latest recorded request, then pass it to the SDK environment's
 * returnToApp. handleOpenURL parses such a URL back into a response for the delegate. A successful
 * pay answer first reports the last prepay id to the configured open API. reset clears the record
 * between tests.
 */
#include "platform/sdk/WXApi.h"

#include "platform/foundation/AppConfig.h"
#include "platform/net/HttpManager.h"
#include "platform/net/StringOps.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/WXPayClient.h"

#include <QUrlQuery>

namespace {

// A function-local static, so the record exists on first use whatever the static initialisation
// order.
WXApi::Record& rec() {
    static WXApi::Record r;
    return r;
}

// The latest registration wins; with none, the answer URL gets an empty scheme.
QString currentAppId() {
    return rec().registeredAppIds.isEmpty() ? QString() : rec().registeredAppIds.last();
}

} // namespace

bool WXApi::registerApp(const QString& appId) {
    rec().registeredAppIds.append(appId);
    return true;
}

bool WXApi::isWXAppInstalled() { return sdk::isAppInstalled(QStringLiteral("wechat")); }

// Records the request first. Only an interactive run asks the user, and the choice then flows back
// through answerPay; otherwise a test calls answerPay itself. It always returns true.
bool WXApi::safeSendReq(const PayReq& req) {
    rec().payRequests.append(req);
    if (sdk::isInteractive()) {
        sdk::askPaymentOutcome(QStringLiteral("微信支付"), QStringLiteral("请选择这次付款的结果"),
                               [](bool paid) { answerPay(paid ? WXSuccess : WXErrCodeUserCancel); });
    }
    return true;
}

bool WXApi::sendReq(const SendAuthReq& req) {
    rec().authRequests.append(req);
    return true;
}

// A missing or non-numeric "ret" converts to 0, which equals WXSuccess. A known host returns true
// even when delegate is null.
bool WXApi::handleOpenURL(const QUrl& url, WXApiDelegate* delegate) {
    rec().handledUrls.append(url);
    const QUrlQuery query(url);
    const int errCode = query.queryItemValue(QStringLiteral("ret")).toInt();
    const QString host = url.host();
    if (host == u"pay") {
        PayResp resp;
        resp.errCode = errCode;
        resp.returnKey = query.queryItemValue(QStringLiteral("returnKey"));
        if (delegate)
            delegate->onResp(resp);
        return true;
    }
    if (host == u"oauth") {
        SendAuthResp resp;
        resp.errCode = errCode;
        resp.code = query.queryItemValue(QStringLiteral("code"));
        resp.state = query.queryItemValue(QStringLiteral("state"));
        if (delegate)
            delegate->onResp(resp);
        return true;
    }
    return false;
}

const WXApi::Record& WXApi::record() { return rec(); }

void WXApi::reset() { rec() = Record(); }

QUrl WXApi::payAnswerUrl(const QString& appId, int errCode) {
    QUrl url;
    url.setScheme(appId);
    url.setHost(QStringLiteral("pay"));
    url.setPath(QStringLiteral("/"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("returnKey"), QString());
    q.addQueryItem(QStringLiteral("ret"), QString::number(errCode));
    url.setQuery(q);
    return url;
}

// The code is left out when empty, as for a cancel, and handleOpenURL then reads it as an empty
// string. The state is always present, even when empty.
QUrl WXApi::authAnswerUrl(const QString& appId, int errCode, const QString& code,
                          const QString& state) {
    QUrl url;
    url.setScheme(appId);
    url.setHost(QStringLiteral("oauth"));
    QUrlQuery q;
    if (!code.isEmpty())
        q.addQueryItem(QStringLiteral("code"), code);
    q.addQueryItem(QStringLiteral("state"), state);
    q.addQueryItem(QStringLiteral("ret"), QString::number(errCode));
    url.setQuery(q);
    return url;
}

// As WeChat does once a payment is made: its service learns of it and tells the merchant's
// server. The stand-in tells the open API it was handed (the demo plays that service),
// signed with the partner key.
static void confirmPaid(const QString& prepayId) {
    // Returns silently without a prepay id or a usable base. The sign is the upper-case MD5 of
    // "prepayid=<id>&key=<partner key>", and the reply is ignored.
    const QString base = AppConfig::instance().string(QLatin1String(AppConfig::kWeChatOpenApiBase));
    if (prepayId.isEmpty() || !WXPayClient::isUsableBase(base))
        return;
    const QString key = AppConfig::instance().string(QLatin1String(AppConfig::kWxPayPartnerKey));
    const QString sign = StringOps::md5(QStringLiteral("prepayid=%1&key=%2").arg(prepayId, key)).toUpper();
    HttpManager::defaultManager().getRequestToUrl(base + QStringLiteral("/pay/confirm"),
                                                  {{QStringLiteral("prepayid"), prepayId}, {QStringLiteral("sign"), sign}},
                                                  [](bool, const QJsonObject&) {});
}

// The confirmation is sent only for a success and only when a pay request was recorded; it goes
// out before the app is reopened with the answer.
bool WXApi::answerPay(int errCode) {
    if (errCode == WXSuccess && !rec().payRequests.isEmpty())
        confirmPaid(rec().payRequests.last().prepayId);
    return sdk::returnToApp(payAnswerUrl(currentAppId(), errCode),
                            QLatin1String(kSourceApplication));
}

// Echoes the state of the latest sign-in request so the receiver can match it; with no request
// recorded, the state is empty.
bool WXApi::answerAuth(int errCode, const QString& code) {
    const QString state =
        rec().authRequests.isEmpty() ? QString() : rec().authRequests.last().state;
    return sdk::returnToApp(authAnswerUrl(currentAppId(), errCode, code, state),
                            QLatin1String(kSourceApplication));
}
