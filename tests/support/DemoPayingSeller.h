#pragma once
// The demo back-end with its seller signed in (a DemoSellerSession), for the end-to-end tests
// that move money: the sign-in keeps the seller's user id and the merchant id it gives, requests
// waited on, the balance, and the Alipay stand-in with throwaway keys (WeChat Pay's is the
// server's `useWeChatPay`). What each step answered is the test's to check.
#include "core/NetApi.h"
#include "core/alipay/RSADataSigner.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/Alert.h"
#include "support/Completion.h"
#include "support/DemoSellerSession.h"
#include "support/RsaKeyPair.h"

#include <QJsonObject>
#include <QUrl>

class DemoPayingSeller : public DemoSellerSession {
public:
    using Post = void (NetApi::*)(const QVariantMap&, NetApi::Complete);
    static constexpr int kWait = 30000; // password hashing is slow on a busy machine

    explicit DemoPayingSeller(QString sellerPassword) : DemoSellerSession(std::move(sellerPassword), kWait) {}

    QJsonValue merchantId;

    // A fresh configuration signed in as the seller; the app keeps the seller's user id, as a
    // signed-in app does.
    Outcome signIn() {
        const Outcome login = DemoSellerSession::signIn();
        const QJsonObject data = login.reply.value("data").toObject();
        if (login.reply.value("code").toInt() == 0) {
            UserDefaults::standardUserDefaults().setObject(data.value("user_id"), "user_sid");
            merchantId = data.value("merchant_id");
        }
        return login;
    }
    // Stops what the screens left: shown alerts and requests in flight.
    static void stopRequests() {
        Alert::clearShown();
        HttpManager::defaultManager().cancelAllOperationHttp();
    }
    // The cached profile, the stand-ins' installs and the configuration go.
    void signOut() {
        NetApi::defaultNetApi().clearProfileCache();
        sdk::clearInstalledOverrides();
        DemoSellerSession::signOut();
    }

    QJsonObject ask(Post post, const QVariantMap& params) {
        const Outcome out = requested(NetApi::defaultNetApi(), post, params, kWait);
        [&] { QCOMPARE(out.calls, 1); }();
        return out.reply;
    }
    QString balance() {
        return ask(&NetApi::postAccountpool, {}).value("data").toObject().value("account_money").toString();
    }

    // Alipay answers through its stand-in, installed, signing its results with a throwaway key
    // the demo trusts; the app signs its orders with `merchant`'s private key. False when the
    // server could not be told.
    bool useAlipay(RsaKeyPair& merchant) {
        merchant = RsaKeyPair::generate();
        const RsaKeyPair standIn = RsaKeyPair::generate();
        if (!demo.useAlipay(*env, merchant.privateKey, standIn.publicKey))
            return false;
        AlipaySDK& alipay = AlipaySDK::defaultService();
        alipay.reset();
        signAlipayResultsWith(standIn.privateKey);
        sdk::setAppInstalled("alipay", true);
        return true;
    }
    static void signAlipayResultsWith(const QString& privateKey) {
        AlipaySDK::defaultService().setResultSigner([privateKey](const QString& content) {
            return QUrl::fromPercentEncoding(RSADataSignerWithPrivateKey(privateKey).signString(content).toLatin1());
        });
    }
};
