#pragma once
// The WeChat Pay client: given a payment request it fetches an access token from WeChat's
// open API, asks for a prepay id with a package it builds and signs itself, and hands a
// signed pay request to the WeChat client library. The answer comes back through the WeChat
// library's response (the application posts the notifications); a failure at any step ends
// in an alert "错误" and "HUDDismissNotification". One payment at a time: a payProduct while
// a chain runs is ignored.
//
// Whether a payment is a recharge is read once, when it starts, from the application's flag
// (setRechargeFlag). Values joined into signature texts are checked first; the price must be
// digits with at most two decimals and above zero. The open-API base must be https, or http
// to a loopback host. Nothing with the secret or the token is logged.
#include "platform/sdk/OrdersDemo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class WXPayClient : public QObject {
    Q_OBJECT
public:
    using Fields = QList<QPair<QString, QString>>;

    // The compiled-in values of the design, read from the configuration.
    struct Settings {
        QString appId, appSecret, partnerId, partnerKey, appKey, notifyBase, openApiBase;
        static Settings fromConfig();
    };

    static WXPayClient& shareInstance();

    void setRechargeFlag(std::function<bool()> flag) { m_rechargeFlag = std::move(flag); }
    // 32 random bits a call (the nonce takes four); the system's source unless a test sets one.
    void setRandomSource(std::function<quint32()> source);
    // The address "spbill_create_ip" names; the machine's own unless a test sets one.
    void setAddressSource(std::function<QString()> source) { m_address = std::move(source); }

    void payProduct(const OrdersDemo& order);
    // The client's failure alert: "错误" with the message and "OK". Also for a payment that
    // WeChat answers as not paid.
    static void showError(const QString& message);
    bool isRunning() const { return m_running; }
    const OrdersDemo& payorder() const { return m_payorder; }

    // ---- the pure pieces ----------------------------------------------------------------------
    // Exact fen of a price ("12.5" → "1250"), or nothing for a price that is not digits with at
    // most two decimals above zero.
    static std::optional<QString> totalFee(const QString& price);
    // Order ids and numbers, shop ids: what may stand in a trade number.
    static bool isSafeIdentifier(const QString& text);
    // Keys compared with digit runs as numbers, otherwise by character.
    static bool numericLess(const QString& a, const QString& b);
    static Fields sorted(const QMap<QString, QString>& fields);
    // key=value& for each, then "key=" + partner key.
    static QString packageSignText(const QMap<QString, QString>& fields, const QString& partnerKey);
    // key=escaped value joined by '&', then "&sign=" + upper-case MD5 of the sign text.
    static QString packageText(const QMap<QString, QString>& fields, const QString& partnerKey);
    // SHA-1 (lower-case hex) of key=value joined by '&' in key order.
    static QString genSign(const QMap<QString, QString>& fields);
    static QString sha1(const QString& text);
    // Package fields of a payment (kind fixed in order.isChongzhi).
    static QMap<QString, QString> packageFields(const OrdersDemo& order, const Settings& s, const QString& tradeNo,
                                                const QString& fee, const QString& address);
    // "(shop)stamp_random" for a recharge, "orderId-yyyyMMddHHmmss" for an order.
    static QString outTradeNo(const OrdersDemo& order, const QString& shopId, const QString& timeStamp,
                              quint32 random, const QDateTime& localNow);
    // The prepay body's fields (the six signed keys plus "app_signature" and "sign_method").
    static QMap<QString, QString> prepayFields(const Settings& s, const QString& nonce, const QString& timeStamp,
                                               const QString& traceId, const QString& package);
    // The seven keys the pay request is signed over.
    static QMap<QString, QString> payRequestSignFields(const Settings& s, const QString& prepayId,
                                                       const QString& nonce, const QString& timeStamp);
    static bool isUsableBase(const QString& base);

signals:
    void finished(bool sent); // the chain ended: pay request sent, or refused with an alert

private:
    WXPayClient() = default;
    void getAccessToken();
    void getPrepayId(const QString& token);
    void sendPayRequest(const QString& prepayId);
    void fail(const QString& message);
    QString genNonceStr();
    quint32 random();

    std::function<bool()> m_rechargeFlag;
    std::function<quint32()> m_random;
    std::function<QString()> m_address;
    Settings m_settings;
    OrdersDemo m_payorder;
    QString m_fee;
    QString m_tradeNo;
    QString m_timeStamp;
    QString m_nonceStr;
    QString m_traceId;
    bool m_running = false;
};
