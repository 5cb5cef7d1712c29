#pragma once
// Stand-in for the Alipay client library: takes a signed order string and the app's return
// scheme, and answers by reopening the app with "<scheme>://safepay/?<result>", the result
// being the JSON {"memo": {"ResultStatus", "memo", "result"}} text, percent-encoded.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class AlipaySDK {
public:
    using CompletionBlock = std::function<void(const QVariantMap& resultDic)>;

    static AlipaySDK& defaultService();
    // Installs the application's "alipay" URL handler while Alipay counts as installed (the
    // configuration's "installed_apps" or a test), removes it otherwise, so that
    // Application::canOpenURL("Alipay://...") answers as on the phone.
    static void syncInstalledApp();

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

    // What a paid answer tells the merchant's server (the order's "notify_url"): the order's
    // trade number, subject, amount and seller, the service's trade number and status, and
    // "sign" over the other fields sorted by key ("sign_type" "RSA").
    static QMap<QString, QString> notifyFields(const QString& orderString, const QString& tradeNo,
                                               const QDateTime& when);
    static QString notifySignContent(const QMap<QString, QString>& fields);
    int notifiesSent() const { return m_notifiesSent; }

private:
    AlipaySDK() = default;
    void notifyMerchant(const QString& orderString);
    ResultSigner m_signer;
    int m_notifiesSent = 0;
};
