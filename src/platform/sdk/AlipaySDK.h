#pragma once
// Stand-in for the Alipay client library: takes a signed order string and the app's return
// scheme, and answers by reopening the app with "<scheme>://safepay/?<result>", the result
// being the JSON {"memo": {"ResultStatus", "memo", "result"}} text, percent-encoded.
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class AlipaySDK {
public:
    using CompletionBlock = std::function<void(const QVariantMap& resultDic)>;

    static AlipaySDK& defaultService();

    void payOrder(const QString& orderString, const QString& scheme, CompletionBlock callback);
    // Reads the result out of a "safepay" URL and hands it to the callback as
    // {"resultStatus", "memo", "result"} (empty when unreadable).
    void processOrderWithPaymentResult(const QUrl& url, CompletionBlock standbyCallback);
    void processAuthResult(const QUrl& url, CompletionBlock standbyCallback);

    struct PayRequest {
        QString orderString;
        QString scheme;
    };
    QList<PayRequest> payRequests;
    QList<QUrl> processedOrderUrls;
    QList<QUrl> processedAuthUrls;
    void reset();

    // Plays Alipay's part for the last pay request: builds the result, signs it when a
    // result signer is set, and reopens the app with the result URL. The signer stands for
    // the service's own key: the app only trusts it when configured with its public half.
    bool answerPay(int resultStatus, const QString& memo = QString());
    using ResultSigner = std::function<QString(const QString& content)>; // Base64 signature
    void setResultSigner(ResultSigner signer) { m_signer = std::move(signer); }

    // The result URL as the real service shapes it; sign empty leaves the result unsigned.
    static QUrl resultUrl(const QString& scheme, int resultStatus, const QString& memo,
                          const QString& signedContent, const QString& sign);
    static constexpr const char* kSourceApplication = "com.alipay.iphoneclient";

private:
    AlipaySDK() = default;
    ResultSigner m_signer;
};
