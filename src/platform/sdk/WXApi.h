#pragma once
// Stand-in for the WeChat client library: registration, the installed test, sign-in and pay
// requests, and the URL by which WeChat hands its answer back. It records every call; a test
// (or, in the running app, the paid/failed dialog) answers, and the answer travels back as a
// URL through the app's URL entry, as with the real client.
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

struct BaseReq {
    virtual ~BaseReq() = default;
};

struct SendAuthReq : BaseReq {
    QString scope;
    QString state;
};

struct PayReq : BaseReq {
    QString partnerId;
    QString prepayId;
    QString package;
    QString nonceStr;
    quint32 timeStamp = 0;
    QString sign;
};

struct BaseResp {
    virtual ~BaseResp() = default;
    int errCode = 0; // 0 = success
    QString errStr;
};

struct SendAuthResp : BaseResp {
    QString code;
    QString state;
};

struct PayResp : BaseResp {
    QString returnKey;
};

class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const BaseReq& req) = 0;
    virtual void onResp(const BaseResp& resp) = 0;
};

class WXApi {
public:
    enum ErrCode { WXSuccess = 0, WXErrCodeCommon = -1, WXErrCodeUserCancel = -2,
                   WXErrCodeSentFail = -3, WXErrCodeAuthDeny = -4 };

    static bool registerApp(const QString& appId); // harmless to repeat
    static bool isWXAppInstalled();
    static bool safeSendReq(const PayReq& req);
    static bool sendReq(const SendAuthReq& req);
    // Reads an answer URL ("<appid>://pay/?ret=N" or "<appid>://oauth?code=C&state=S&ret=N")
    // and calls the delegate's onResp. False for a URL it does not know.
    static bool handleOpenURL(const QUrl& url, WXApiDelegate* delegate);

    // What was asked, for tests.
    struct Record {
        QStringList registeredAppIds;
        QList<PayReq> payRequests;
        QList<SendAuthReq> authRequests;
        QList<QUrl> handledUrls;
    };
    static const Record& record();
    static void reset();

    // Plays WeChat's part: reopens the app with the answer URL of the last request.
    static bool answerPay(int errCode);
    static bool answerAuth(int errCode, const QString& code);

    static QUrl payAnswerUrl(const QString& appId, int errCode);
    static QUrl authAnswerUrl(const QString& appId, int errCode, const QString& code,
                              const QString& state);
    static constexpr const char* kSourceApplication = "com.tencent.xin";
};
