/*
 * Plays the Alipay client in-process. payOrder records each order and, in interactive mode, asks
 * the person for an outcome. answerPay then answers the last recorded request: it builds the URL
 * with resultUrl, signs paid content when a signer is set, sends the merchant notice for a paid
 * answer, and reopens the app through sdk::returnToApp. processOrderWithPaymentResult reads such a
 * URL back into a map, and the records and signer stay on the single defaultService() until
 * reset().
 */
#include "platform/sdk/AlipaySDK.h"

#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/Application.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include "platform/net/HttpManager.h"

AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK service;
    return service;
}

// Can be called any number of times, since each call matches the handler to isAppInstalled at that
// moment; SdkEnvironment calls it whenever an override changes.
void AlipaySDK::syncInstalledApp() {
    const QString scheme = QStringLiteral("alipay");
    Application& app = Application::sharedApplication();
    if (sdk::isAppInstalled(scheme)) {
        // Opening Alipay itself shows nothing here: payments come through payOrder.
        app.installURLHandler(scheme, [](const QUrl&, const QString&) { return true; });
    } else {
        app.removeURLHandler(scheme);
    }
}

void AlipaySDK::payOrder(const QString& orderString, const QString& scheme,
                         CompletionBlock callback) {
    Q_UNUSED(callback); // the real result comes back only as the URL that reopens the app
    // Recorded before any dialog opens, so answerPay, which reads payRequests.last(), finds it.
    payRequests.append({orderString, scheme});
    if (sdk::isInteractive()) {
        // The choice goes to answerPay on the singleton, which answers whichever request is last
        // when the person chooses: 9000 for paid, 6001 otherwise.
        sdk::askPaymentOutcome(QStringLiteral("支付宝"), QStringLiteral("请选择这次付款的结果"),
                               [](bool paid) {
                                   defaultService().answerPay(paid ? 9000 : 6001,
                                                              paid ? QString()
                                                                   : QStringLiteral("用户中途取消"));
                               });
    }
}

void AlipaySDK::processOrderWithPaymentResult(const QUrl& url, CompletionBlock standbyCallback) {
    processedOrderUrls.append(url);
    QVariantMap result;
    // The query is decoded back to JSON text, and one that is not a JSON object leaves memo empty,
    // so the callback gets an empty map. ResultStatus comes back as the text resultUrl wrote, e.g.
    // "9000", not as a number.
    const QJsonDocument doc =
        QJsonDocument::fromJson(url.query(QUrl::FullyDecoded).toUtf8());
    const QJsonObject memo = doc.object().value(QStringLiteral("memo")).toObject();
    if (!memo.isEmpty()) {
        result.insert(QStringLiteral("resultStatus"), memo.value(QStringLiteral("ResultStatus")).toVariant());
        result.insert(QStringLiteral("memo"), memo.value(QStringLiteral("memo")).toVariant());
        result.insert(QStringLiteral("result"), memo.value(QStringLiteral("result")).toVariant());
    }
    if (standbyCallback)
        standbyCallback(result);
}

// Only records the URL; the callback always gets an empty map.
void AlipaySDK::processAuthResult(const QUrl& url, CompletionBlock standbyCallback) {
    processedAuthUrls.append(url);
    if (standbyCallback)
        standbyCallback(QVariantMap());
}

// Leaves the installed-app overrides and the URL handler as they are.
void AlipaySDK::reset() {
    payRequests.clear();
    processedOrderUrls.clear();
    processedAuthUrls.clear();
    m_signer = nullptr;
    m_notifiesSent = 0;
}

QUrl AlipaySDK::resultUrl(const QString& scheme, int resultStatus, const QString& memo,
                          const QString& signedContent, const QString& sign) {
    QString result = signedContent;
    // With a sign the result becomes <content>&sign_type="RSA"&sign="<sign>"; without one it is
    // the content alone.
    if (!sign.isEmpty())
        result += QStringLiteral("&sign_type=\"RSA\"&sign=\"") + sign + u'"';
    QJsonObject inner{{QStringLiteral("ResultStatus"), QString::number(resultStatus)},
                      {QStringLiteral("memo"), memo},
                      {QStringLiteral("result"), result}};
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("memo"), inner}}).toJson(QJsonDocument::Compact);
    QUrl url;
    url.setScheme(scheme);
    url.setHost(QStringLiteral("safepay"));
    url.setPath(QStringLiteral("/"));
    // toPercentEncoding leaves only letters, digits and -._~ unescaped, so the strict query parse
    // accepts it.
    url.setQuery(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json))),
                 QUrl::StrictMode);
    return url;
}

bool AlipaySDK::answerPay(int resultStatus, const QString& memo) {
    // False when nothing was asked for; otherwise whatever returnToApp answers, which is false
    // without a return handler.
    if (payRequests.isEmpty())
        return false;
    const PayRequest& request = payRequests.last();
    QString content, sign;
    // Only a paid answer carries content: the order up to its first &sign=", plus &success="true".
    // For example, a="1"&sign="x" becomes a="1"&success="true", and an order without a sign is
    // kept whole.
    if (resultStatus == 9000) {
        content = request.orderString.section(QStringLiteral("&sign=\""), 0, 0)
                  + QStringLiteral("&success=\"true\"");
        if (m_signer)
            sign = m_signer(content);
    }
    // The merchant notice starts before the app is reopened, so it goes out even when returnToApp
    // fails.
    if (resultStatus == 9000)
        notifyMerchant(request.orderString);
    return sdk::returnToApp(resultUrl(request.scheme, resultStatus, memo, content, sign),
                            QLatin1String(kSourceApplication));
}

QMap<QString, QString> AlipaySDK::notifyFields(const QString& orderString, const QString& tradeNo,
                                               const QDateTime& when) {
    // Matches only lower-case keys with underscores, each with a double-quoted value. A key seen
    // twice keeps its last value, and a key missing from the order gives an empty field.
    static const QRegularExpression pair(QStringLiteral("(?:^|&)([a-z_]+)=\"([^\"]*)\""));
    QMap<QString, QString> order;
    for (auto it = pair.globalMatch(orderString); it.hasNext();) {
        const auto m = it.next();
        order.insert(m.captured(1), m.captured(2));
    }
    return {{QStringLiteral("notify_time"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("out_trade_no"), order.value(QStringLiteral("out_trade_no"))},
            {QStringLiteral("subject"), order.value(QStringLiteral("subject"))},
            {QStringLiteral("total_fee"), order.value(QStringLiteral("total_fee"))},
            {QStringLiteral("seller_id"), order.value(QStringLiteral("seller_id"))},
            {QStringLiteral("trade_no"), tradeNo},
            {QStringLiteral("trade_status"), QStringLiteral("TRADE_SUCCESS")}};
}

QString AlipaySDK::notifySignContent(const QMap<QString, QString>& fields) {
    QStringList pairs;
    // QMap iterates in key order, so the pairs come out sorted: {b:2, a:1, sign:s} gives a=1&b=2.
    // The values are not escaped.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.key() != u"sign" && it.key() != u"sign_type")
            pairs << it.key() + u'=' + it.value();
    return pairs.join(u'&');
}

void AlipaySDK::notifyMerchant(const QString& orderString) {
    // As the service does once a payment is made: it tells the merchant's server, signed
    // with its own key, at the address the order names.
    static const QRegularExpression notifyUrl(QStringLiteral("notify_url=\"([^\"]*)\""));
    const QUrl url(notifyUrl.match(orderString).captured(1));
    // Nothing is sent or counted without a signer and an http or https notify_url.
    if (!m_signer || !url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return;
    // A fixed prefix followed by eight zero-padded random digits.
    const QString tradeNo = QStringLiteral("2026%1").arg(QRandomGenerator::system()->bounded(100000000u), 8, 10, QLatin1Char('0'));
    QMap<QString, QString> fields = notifyFields(orderString, tradeNo, QDateTime::currentDateTime());
    // The signature covers every field added before sign and sign_type.
    fields.insert(QStringLiteral("sign"), m_signer(notifySignContent(fields)));
    fields.insert(QStringLiteral("sign_type"), QStringLiteral("RSA"));
    QUrlQuery body;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        body.addQueryItem(it.key(), QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    ++m_notifiesSent;
    // The reply is ignored: nothing retries, and only the count records the notice.
    HttpManager::defaultManager().sendUpload(request, body.toString(QUrl::FullyEncoded).toLatin1(), HttpProgress(),
                                             [](bool, const QJsonObject&) {});
}
