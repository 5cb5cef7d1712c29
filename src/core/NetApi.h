#pragma once
// The app's only client of its back-end: one operation per server action.
//
// Every request goes to the configured endpoint; the action travels in "c" (and a
// sub-action in "a"). The forms:
//   signed action   POST endpoint?c=..[&a=..]&sign=<check sign>; body = params + "token"
//   open action     POST endpoint?c=..[&a=..]&sign=<sign>;       body = params
//   signed upload   multipart POST, address as a signed action;  text parts = params + "token"
//   cached query    GET endpoint?<params incl. "c"> + "token"; offline answered from the URL
//                   cache (write actions excepted)
//   unsigned action POST endpoint; body = params + "c"
// A completion gets (true, reply object) or (false, {}) on any failure, on the main thread,
// at most once; a null completion is allowed. Screens read the reply envelope themselves
// (core/Envelope.h). Parameters are never changed: every addition is made on a copy.
#include "platform/net/HttpManager.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class ViewController;
class Window;

class NetApi : public QObject {
    Q_OBJECT
public:
    using Complete = HttpComplete;   // void(bool ok, const QJsonObject& reply)
    using Progress = HttpProgress;   // void(qint64 done, qint64 total)

    static NetApi& defaultNetApi();

    // ---- signing -------------------------------------------------------------------------
    // Upper-case hex MD5 of the keys in QString order, each followed by its value's text.
    static QString createSignString(const QVariantMap& params);
    // The same over params + the stored "token", with the token written before and after.
    static QString createCheckSignString(const QVariantMap& params);
    // A copy of params with "token" set to the stored token (removed when none is stored).
    static QVariantMap createCheckSign(const QVariantMap& params);
    static QString endpoint();
    static QString storedToken(); // null when none is stored
    // A token from a reply is kept only when it is a text of 1 to kMaxTokenLength characters:
    // it is stored and sent with every request. Its alphabet is the back-end's (a signed or
    // Base64 token holds ".", "+", "/" and "=").
    static bool isAcceptableToken(const QJsonValue& token);
    static constexpr int kMaxTokenLength = 4096;
    // The longest text of a reply that is written to the defaults.
    static constexpr int kMaxStoredTextLength = 2048;

    // The order-history page address (nothing is sent).
    QString loadUrl() const;

    // Cancels every queued request of the HTTP layer; each reports failure.
    void cancelAllOperationHttp();
    // Local sign-out: cancels the queued requests, then runs the session's sign-out.
    void tuiChu();
    // Share sheet for a text, picture address, title and link (NetApiShare.cpp).
    void shareNSString(const QString& text, const QString& image, const QString& title, const QString& url);

    // ---- signed actions named after their "c" ---------------------------------------------
    void postCount(const QVariantMap& params, Complete complete);
    void postPurchase(const QVariantMap& params, Complete complete);
    void postExpress(const QVariantMap& params, Complete complete);
    void postComplete(const QVariantMap& params, Complete complete);
    void postChoosesuppliers(const QVariantMap& params, Complete complete);
    void postAgentbrands(const QVariantMap& params, Complete complete);
    void postAgentlevel(const QVariantMap& params, Complete complete);
    void postInvitecode(const QVariantMap& params, Complete complete);
    void postShortlink(const QVariantMap& params, Complete complete);
    void postUseinvitecode(const QVariantMap& params, Complete complete);
    void postAccountinfo(const QVariantMap& params, Complete complete);
    void postRebatedetail(const QVariantMap& params, Complete complete);
    void postBindingcard(const QVariantMap& params, Complete complete);
    void postBanklist(const QVariantMap& params, Complete complete);
    void postCustomer(const QVariantMap& params, Complete complete);
    void postBrandlist(const QVariantMap& params, Complete complete);
    void postMysuppliers(const QVariantMap& params, Complete complete);
    void postMypartners(const QVariantMap& params, Complete complete);
    void postMysupplierdetail(const QVariantMap& params, Complete complete);
    void postMypartnerdetail(const QVariantMap& params, Complete complete);
    void postProductlist(const QVariantMap& params, Complete complete);
    void postGetcats(const QVariantMap& params, Complete complete);
    void postCatstylebrands(const QVariantMap& params, Complete complete);
    void postMerchantinfo(const QVariantMap& params, Complete complete);
    void postProductdetail(const QVariantMap& params, Complete complete);
    void postProductpicdel(const QVariantMap& params, Complete complete);
    void postOrders(const QVariantMap& params, Complete complete);
    void postOrderdetail(const QVariantMap& params, Complete complete);
    void postOrdercancel(const QVariantMap& params, Complete complete);
    void postStat(const QVariantMap& params, Complete complete);
    void postAccountpool(const QVariantMap& params, Complete complete);
    void postCollection(const QVariantMap& params, Complete complete);
    void postDeliverytype(const QVariantMap& params, Complete complete);
    void postLogisticscompany(const QVariantMap& params, Complete complete);
    void postShipment(const QVariantMap& params, Complete complete);
    void postFreight(const QVariantMap& params, Complete complete);
    void postUserinfo(const QVariantMap& params, Complete complete);
    void postAccountlist(const QVariantMap& params, Complete complete);
    void postFeedback(const QVariantMap& params, Complete complete);

    // ---- other signed actions --------------------------------------------------------------
    // "logout" and "refreshtoken": a reply with code 403 shows the expiry message and signs
    // out locally instead of reaching the completion.
    void postLogout(const QVariantMap& params, Complete complete);       // "logout"
    void postRefreshtoken(const QVariantMap& params, Complete complete); // "refreshtoken"
    void postContents_action(const QVariantMap& params, Complete complete); // "contents"
    void postOrderreturn(const QVariantMap& params, Complete complete); // "orderreturn"/"index"
    void postOrderreturnChange(const QVariantMap& params, Complete complete); // ../"change_return"
    void postExchangeReasoncomplete(Complete complete); // ../"get_reason_list", body only "token"
    void postMykehu(const QVariantMap& params, Complete complete);        // "myaddress"
    void postSupplierproducts(const QVariantMap& params, Complete complete); // "productgranted"
    void postSpOrderPay(const QVariantMap& params, Complete complete);    // "orderpay"
    void postSporderModify(const QVariantMap& params, Complete complete); // "ordermodify"
    void postSetingShopping(const QVariantMap& params, Complete complete); // "useredit"
    void postspMakeOrder(const QVariantMap& params, Complete complete);   // "orderadd"
    void postUpdateGoods(const QVariantMap& params, Complete complete);   // "agentproduct"
    void postSpapplyCash(const QVariantMap& params, Complete complete);   // "cashapply"
    void postSpdropproduct(const QVariantMap& params, Complete complete); // "delproduct"
    void postChangepaostatus(const QVariantMap& params, Complete complete); // "changeprostatus"
    void bindRepass(const QVariantMap& params, Complete complete);        // "repass", signed
    void postMemberInfoadd(const QVariantMap& params, Complete complete);    // "memberinfoadd"
    void postMemberInfoModify(const QVariantMap& params, Complete complete); // "memberinfomodify"
    void postReturnInfo(const QVariantMap& params, Complete complete);       // "returninfo"
    void postExpressModify(const QVariantMap& params, Complete complete);    // "expressmodify"

    // ---- signed uploads (multipart, started at once, not cancelled by cancel-all; a sign-out
    // ends them) --------------------------------------------------------------------------------
    // files: see HttpManager::uploadToUrl (bytes or QImage; paths are refused).
    void postOrderreturnProduct(const QVariantMap& params, const QVariantList& files,
                                Progress process, Complete complete); // "orderreturn"/"return_product"
    void postAddproduct(const QVariantMap& params, const QVariantList& files, Progress process,
                        Complete complete); // "addproduct"
    void postMerchantedit(const QVariantMap& params, const QVariantList& files, Progress process,
                          Complete complete); // "merchantedit"
    void postReturnApply(const QVariantMap& params, const QVariantList& files,
                         Complete complete); // "returnapply"

    // ---- open actions (signed without the token; body = the caller's parameters) -----------
    void postMobile(const QVariantMap& params, Complete complete);    // "checkmobile"
    // "login"/"register": "device" is signed and sent too; the flag changes nothing.
    void postLoginparams(const QVariantMap& params, bool isWxresgister, Complete complete);
    void postRegisterparams(const QVariantMap& params, bool isWxregister, Complete complete);
    void postModifyMiMa(const QVariantMap& params, Complete complete); // "repass"
    // "msg"/"index" (the SMS code): signed with the token when yanzheng, else open.
    void postMsgindex(const QVariantMap& params, bool yanzheng, Complete complete);

    // ---- unsigned actions (POST to the bare endpoint, "c" in the body) ----------------------
    void checkWxIstRegister(const QVariantMap& params, Complete complete); // "weixincheck"
    void setMobile(const QVariantMap& params, Complete complete);     // "setloginname" + token
    void bindWxID(const QVariantMap& params, Complete complete);      // "setagent"
    void postDistributorRegister(const QVariantMap& params, Complete complete); // "distributorregister"
    void postZhiFuMiMa(const QVariantMap& params, Complete complete); // "checkpaypwd"

    // ---- cached queries: the caller puts "c" (and "a") into params ---------------------------
    void getData(const QVariantMap& params, Complete complete);
    void getChannelsListparams(const QVariantMap& params, Complete complete);
    // Write actions sent as cached queries: never answered from the URL cache.
    static bool isUncachedQueryAction(const QString& action);

    // ---- picture upload: "useredit" with the picture as "portrait" (kind 1) or "background" -
    void postSpresetPic(const QImage& picture, int kind, Complete complete);
    // The exact multipart body of the picture upload (token part, picture part, closing line).
    static QByteArray pictureUploadBody(const QByteArray& jpeg, int kind, const QString& token);
    static constexpr const char* kPictureBoundary = "QobcwmZafwfmzh3MojOgE7hM4bGjWm";

    // ---- session (NetApiSession.cpp) -------------------------------------------------------
    // The seven keys a sign-out removes; the switches, "user_head" and the tab stay.
    static const QStringList& sessionKeys();
    QJsonValue getUserSid() const;   // what "user_sid" holds (undefined when none)
    bool isLogined() const;          // a user id is stored
    QJsonValue getWxOpenid() const;  // what "user_openid" holds
    // Fetches the profile ("userinfo") into the cache below and posts "image_resh"; runs on
    // every "user_info_cd". A failed fetch leaves the cache as it was.
    void createUserInfo123();
    // Profile cache: the values as the server sent them (a string, a number or null);
    // undefined until the first profile reply, except bank, which starts as "".
    QJsonValue user_name() const;
    QJsonValue email() const;
    QJsonValue mobile() const;
    QJsonValue real_name() const;
    QJsonValue user_head() const; // the "%@" text of "portrait"
    QJsonValue bank() const;
    QJsonValue tixianCode() const; // "is_set_pay"
    void setUser_name(const QJsonValue& v);
    void setEmail(const QJsonValue& v);
    void setMobile(const QJsonValue& v);
    void setReal_name(const QJsonValue& v);
    void setUser_head(const QJsonValue& v);
    void setBank(const QJsonValue& v);
    void setTixianCode(const QJsonValue& v);
    void clearProfileCache();
    QString wxHeadUrl;               // kept between the company screens
    bool isFromWXresgister = false;  // set by the company screens; nobody reads it

    // Ends the session on this device (what every sign-out shares): replies still on their
    // way are dropped from now on and running uploads are cancelled; the session keys go;
    // cart, partner cache, profile cache and URL cache are emptied; the defaults are saved.
    // The window is left alone.
    void clearSession();
    // The local sign-out behind tuiChu() (after the queued requests are cancelled):
    // isFromOut, the sign-in screen slides in, clearSession(), no cart badge.
    void signOutLocally();
    // Swaps the window's root; "moveIn" slides the new root in from the right over 0.8 s.
    static void setCustomAnimation(Window* window, ViewController* newRoot,
                                   const QString& transitionType = QStringLiteral("moveIn"));
    // "yyyy-MM-dd" of today, of now minus 86400 s, and of the first of this month.
    static QString getToday();
    static QString getyesterDay();
    static QString getfristDay();

private:
    NetApi();
    void startSession(); // observers and session hooks, once, at creation
    HttpManager& http() const { return HttpManager::defaultManager(); }

    QString signedUrl(const QString& c, const QString& a, const QString& sign) const;
    void signedAction(const QString& c, const QString& a, const QVariantMap& params,
                      Complete complete);
    void expiringAction(const QString& c, const QVariantMap& params, Complete complete);
    void openAction(const QString& c, const QString& a, const QVariantMap& params,
                    Complete complete, bool withDevice = false);
    void signedUpload(const QString& c, const QString& a, const QVariantMap& params,
                      const QVariantList& files, Progress process, Complete complete);
    void unsignedAction(const QString& c, const QVariantMap& body, Complete complete);
    void cachedQuery(const QVariantMap& params, Complete complete);
};
