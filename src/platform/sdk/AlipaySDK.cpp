#include "platform/sdk/AlipaySDK.h"

#include "platform/sdk/SdkEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK service;
    return service;
}

void AlipaySDK::payOrder(const QString& orderString, const QString& scheme,
                         CompletionBlock callback) {
    Q_UNUSED(callback); // the real result comes back only as the URL that reopens the app
    payRequests.append({orderString, scheme});
    if (sdk::isInteractive()) {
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

void AlipaySDK::processAuthResult(const QUrl& url, CompletionBlock standbyCallback) {
    processedAuthUrls.append(url);
    if (standbyCallback)
        standbyCallback(QVariantMap());
}

void AlipaySDK::reset() {
    payRequests.clear();
    processedOrderUrls.clear();
    processedAuthUrls.clear();
    m_signer = nullptr;
}

QUrl AlipaySDK::resultUrl(const QString& scheme, int resultStatus, const QString& memo,
                          const QString& signedContent, const QString& sign) {
    QString result = signedContent;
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
    url.setQuery(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json))),
                 QUrl::StrictMode);
    return url;
}

bool AlipaySDK::answerPay(int resultStatus, const QString& memo) {
    if (payRequests.isEmpty())
        return false;
    const PayRequest& request = payRequests.last();
    QString content, sign;
    if (resultStatus == 9000) {
        content = request.orderString.section(QStringLiteral("&sign=\""), 0, 0)
                  + QStringLiteral("&success=\"true\"");
        if (m_signer)
            sign = m_signer(content);
    }
    return sdk::returnToApp(resultUrl(request.scheme, resultStatus, memo, content, sign),
                            QLatin1String(kSourceApplication));
}
