/*
 * Builds and sends the app's server requests through one process-wide NetApi. Each action goes to
 * the configured endpoint with its action name in "c" and an optional sub-action in "a". The forms
 * differ in signing: signed actions and uploads add the stored token to the body and sign token +
 * pieces + token, open actions sign without a token and may add the device string, and unsigned
 * actions put "c" in the body and send no sign. Every reply callback is first wrapped by
 * SessionHooks::guardReply; the named methods only choose c, a and a form.
 */
#include "core/NetApi.h"

#include "core/SessionHooks.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/UIDevice.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Parameter names shared by the signing, URL and body code, so the signed set and the sent body
// use the same keys.
const QString kC = QStringLiteral("c");
const QString kA = QStringLiteral("a");
const QString kToken = QStringLiteral("token");
const QString kDevice = QStringLiteral("device");

// Keys in QString order, each followed by the text its value travels as.
QString joinedPieces(const QVariantMap& params) {
    // Values are first put into their request-body form, so the signature covers the text that is
    // sent; QVariantMap iterates in key order, so keys "c", "a", "token" join as a, c, token.
    const QVariantMap encoded = HttpManager::getRequestBodyWithParams(params);
    QString joined;
    for (auto it = encoded.cbegin(); it != encoded.cend(); ++it)
        joined += it.key() + HttpManager::valueText(it.value());
    return joined;
}

QString upperMd5(const QString& text) { return StringOps::md5(text).toUpper(); }

// Takes params by value and returns a copy; the caller's map, which later becomes the body, never
// gains "c" or "a".
QVariantMap withAction(QVariantMap params, const QString& c, const QString& a) {
    params.insert(kC, c);
    if (!a.isEmpty())
        params.insert(kA, a);
    return params;
}

} // namespace

NetApi& NetApi::defaultNetApi() {
    // Allocated once and never deleted, so the reference stays valid for the whole process.
    static NetApi* instance = new NetApi;
    return *instance;
}

NetApi::NetApi() {
    // The long timeout is chosen per request by SessionHooks::isPostPartners; startSession runs
    // once, when the singleton is first made.
    http().setLongTimeoutProvider(&SessionHooks::isPostPartners);
    startSession();
}

QString NetApi::endpoint() { return AppConfig::instance().string(AppConfig::kEndpoint); }

QString NetApi::storedToken() {
    const QJsonValue token = UserDefaults::standardUserDefaults().objectForKey(kToken);
    // An absent or null stored token yields a null QString, which the signing code tells apart
    // from an empty one.
    if (token.isUndefined() || token.isNull())
        return QString();
    // Non-string stored values are turned into text with ns::text rather than dropped.
    return token.isString() ? token.toString() : ns::text(token);
}

bool NetApi::isAcceptableToken(const QJsonValue& token) {
    if (!token.isString())
        return false;
    const qsizetype size = token.toString().size();
    // Only strings of 1 to kMaxTokenLength characters pass; an empty string or any non-string
    // fails.
    return size > 0 && size <= kMaxTokenLength;
}

// ---- signing -----------------------------------------------------------------------------

QString NetApi::createSignString(const QVariantMap& params) {
    // Hashes only the joined pieces, with no token around them; this is the open-action signature.
    return upperMd5(joinedPieces(params));
}

QVariantMap NetApi::createCheckSign(const QVariantMap& params) {
    QVariantMap body = params;
    const QString token = storedToken();
    // With no stored token, any "token" the caller passed is removed; otherwise the stored token
    // replaces it, so the body always reflects the stored token.
    if (token.isNull())
        body.remove(kToken);
    else
        body.insert(kToken, token);
    return body;
}

QString NetApi::createCheckSignString(const QVariantMap& params) {
    const QString joined = joinedPieces(createCheckSign(params));
    QString token = storedToken();
    if (token.isNull())
        token = QStringLiteral("(null)");
    return upperMd5(token + joined + token);
}

QString NetApi::signedUrl(const QString& c, const QString& a, const QString& sign) const {
    // Without a sub-action the URL carries no "a" parameter at all, matching a signed set that
    // holds no "a".
    if (a.isEmpty())
        return QStringLiteral("%1?c=%2&sign=%3").arg(endpoint(), c, sign);
    return QStringLiteral("%1?c=%2&a=%3&sign=%4").arg(endpoint(), c, a, sign);
}

QString NetApi::loadUrl() const {
    const QString token = storedToken();
    // The token is percent-encoded for the query string, while the signature is computed over the
    // raw token; a null token is sent as "(null)".
    const QString tokenText =
        token.isNull() ? QStringLiteral("(null)")
                       : QString::fromLatin1(QUrl::toPercentEncoding(token));
    return QStringLiteral("%1?c=%2&sign=%3&token=%4")
        .arg(endpoint(), QStringLiteral("orderhistory"),
             createCheckSignString({{kC, QStringLiteral("orderhistory")}}), tokenText);
}

void NetApi::cancelAllOperationHttp() { http().cancelAllOperationHttp(); }

void NetApi::tuiChu() {
    // Cancels pending requests first, then signs out through SessionHooks.
    http().cancelAllOperationHttp();
    SessionHooks::signOut();
}

// ---- the request forms -------------------------------------------------------------------

void NetApi::signedAction(const QString& c, const QString& a, const QVariantMap& params,
                          Complete complete) {
    // Wrapping happens before anything else, so every path below hands the guarded callback to the
    // HTTP layer.
    complete = SessionHooks::guardReply(std::move(complete));
    // The signature covers c, a, the params and the token, but the body carries only the params
    // and the token; c, a and the sign travel in the URL.
    const QString sign = createCheckSignString(withAction(params, c, a));
    http().postRequestToUrl(signedUrl(c, a, sign), createCheckSign(params), std::move(complete));
}

void NetApi::expiringAction(const QString& c, const QVariantMap& params, Complete complete) {
    signedAction(c, QString(), params,
                 [this, complete = std::move(complete)](bool ok, const QJsonObject& reply) {
                     // A transport success whose code is 403 shows a fixed error, cancels
                     // requests, signs out and never calls the caller's callback; every other
                     // reply is passed on unchanged.
                     if (ok && reply.contains(QStringLiteral("code")) &&
                         ns::integerValue(reply.value(QStringLiteral("code"))) == 403) {
                         SessionHooks::showError(
                             QStringLiteral("登陆信息已过期,请重新登陆!"));
                         tuiChu();
                         return;
                     }
                     if (complete)
                         complete(ok, reply);
                 });
}

void NetApi::openAction(const QString& c, const QString& a, const QVariantMap& params,
                        Complete complete, bool withDevice) {
    complete = SessionHooks::guardReply(std::move(complete));
    // The device string, when asked for, is added to both the signed set and the body so that the
    // two agree.
    QVariantMap signedSet = withAction(params, c, a);
    QVariantMap body = params;
    if (withDevice) {
        const QString device = UIDevice::platformString();
        signedSet.insert(kDevice, device);
        body.insert(kDevice, device);
    }
    // No token is involved here, so open actions work before sign-in.
    const QString sign = createSignString(signedSet);
    http().postRequestToUrl(signedUrl(c, a, sign), body, std::move(complete));
}

void NetApi::signedUpload(const QString& c, const QString& a, const QVariantMap& params,
                          const QVariantList& files, Progress process, Complete complete) {
    complete = SessionHooks::guardReply(std::move(complete));
    // Signed exactly like signedAction; the files are sent alongside and are not part of the
    // signature.
    const QString sign = createCheckSignString(withAction(params, c, a));
    http().uploadToUrl(signedUrl(c, a, sign), createCheckSign(params), files, std::move(process),
                       std::move(complete));
}

void NetApi::unsignedAction(const QString& c, const QVariantMap& body, Complete complete) {
    complete = SessionHooks::guardReply(std::move(complete));
    // No signing: c goes into a copy of the body and the URL is the bare endpoint.
    QVariantMap copy = body;
    copy.insert(kC, c);
    http().postRequestToUrl(endpoint(), copy, std::move(complete));
}

bool NetApi::isUncachedQueryAction(const QString& action) {
    // These "c" values change data, so their replies must never come from the cache.
    static const QStringList writes = {
        QStringLiteral("membergroupadd"),  QStringLiteral("membergroupmodify"),
        QStringLiteral("membergroupdel"),  QStringLiteral("groupmemberadd"),
        QStringLiteral("groupmemberdel"),  QStringLiteral("memberstatusmodify"),
    };
    return writes.contains(action);
}

void NetApi::cachedQuery(const QVariantMap& params, Complete complete) {
    complete = SessionHooks::guardReply(std::move(complete));
    // The query carries the stored token; the listed write actions go straight to the network and
    // all others go through the cache.
    const QVariantMap query = createCheckSign(params);
    // A change made offline must fail rather than be "answered" by an earlier reply.
    if (isUncachedQueryAction(HttpManager::valueText(params.value(kC))))
        http().getRequestToUrl(endpoint(), query, std::move(complete));
    else
        http().getCacheToUrl(endpoint(), query, std::move(complete));
}

// ---- signed actions named after their "c" ------------------------------------------------

#define MERIVO_SIGNED(fn, action)                                                              \
    void NetApi::fn(const QVariantMap& params, Complete complete) {                            \
        signedAction(QStringLiteral(action), QString(), params, std::move(complete));          \
    }

// Each line defines a method that posts a signed action with that "c" and no sub-action.
MERIVO_SIGNED(postCount, "count")
MERIVO_SIGNED(postPurchase, "purchase")
MERIVO_SIGNED(postExpress, "express")
MERIVO_SIGNED(postComplete, "complete")
MERIVO_SIGNED(postChoosesuppliers, "choosesuppliers")
MERIVO_SIGNED(postAgentbrands, "agentbrands")
MERIVO_SIGNED(postAgentlevel, "agentlevel")
MERIVO_SIGNED(postInvitecode, "invitecode")
MERIVO_SIGNED(postShortlink, "shortlink")
MERIVO_SIGNED(postUseinvitecode, "useinvitecode")
MERIVO_SIGNED(postAccountinfo, "accountinfo")
MERIVO_SIGNED(postRebatedetail, "rebatedetail")
MERIVO_SIGNED(postBindingcard, "bindingcard")
MERIVO_SIGNED(postBanklist, "banklist")
MERIVO_SIGNED(postCustomer, "customer")
MERIVO_SIGNED(postBrandlist, "brandlist")
MERIVO_SIGNED(postMysuppliers, "mysuppliers")
MERIVO_SIGNED(postMypartners, "mypartners")
MERIVO_SIGNED(postMysupplierdetail, "mysupplierdetail")
MERIVO_SIGNED(postMypartnerdetail, "mypartnerdetail")
MERIVO_SIGNED(postProductlist, "productlist")
MERIVO_SIGNED(postGetcats, "getcats")
MERIVO_SIGNED(postCatstylebrands, "catstylebrands")
MERIVO_SIGNED(postMerchantinfo, "merchantinfo")
MERIVO_SIGNED(postProductdetail, "productdetail")
MERIVO_SIGNED(postProductpicdel, "productpicdel")
MERIVO_SIGNED(postOrders, "orders")
MERIVO_SIGNED(postOrderdetail, "orderdetail")
MERIVO_SIGNED(postOrdercancel, "ordercancel")
MERIVO_SIGNED(postStat, "stat")
MERIVO_SIGNED(postAccountpool, "accountpool")
MERIVO_SIGNED(postCollection, "collection")
MERIVO_SIGNED(postDeliverytype, "deliverytype")
MERIVO_SIGNED(postLogisticscompany, "logisticscompany")
MERIVO_SIGNED(postShipment, "shipment")
MERIVO_SIGNED(postFreight, "freight")
MERIVO_SIGNED(postUserinfo, "userinfo")
MERIVO_SIGNED(postAccountlist, "accountlist")
MERIVO_SIGNED(postFeedback, "feedback")

// ---- other signed actions ----------------------------------------------------------------

MERIVO_SIGNED(postContents_action, "contents")
MERIVO_SIGNED(postMykehu, "myaddress")
MERIVO_SIGNED(postSupplierproducts, "productgranted")
MERIVO_SIGNED(postSpOrderPay, "orderpay")
MERIVO_SIGNED(postSporderModify, "ordermodify")
MERIVO_SIGNED(postSetingShopping, "useredit")
MERIVO_SIGNED(postspMakeOrder, "orderadd")
MERIVO_SIGNED(postUpdateGoods, "agentproduct")
MERIVO_SIGNED(postSpapplyCash, "cashapply")
MERIVO_SIGNED(postSpdropproduct, "delproduct")
MERIVO_SIGNED(postChangepaostatus, "changeprostatus")
MERIVO_SIGNED(bindRepass, "repass")
// Customer and exchange changes carry the session token, so only the signed-in seller can
// make them.
MERIVO_SIGNED(postMemberInfoadd, "memberinfoadd")
MERIVO_SIGNED(postMemberInfoModify, "memberinfomodify")
MERIVO_SIGNED(postReturnInfo, "returninfo")
MERIVO_SIGNED(postExpressModify, "expressmodify")

#undef MERIVO_SIGNED

void NetApi::postLogout(const QVariantMap& params, Complete complete) {
    // Goes through expiringAction, so a 403 reply signs out instead of calling back.
    expiringAction(QStringLiteral("logout"), params, std::move(complete));
}

void NetApi::postRefreshtoken(const QVariantMap& params, Complete complete) {
    // Same 403 handling as logout.
    expiringAction(QStringLiteral("refreshtoken"), params, std::move(complete));
}

void NetApi::postOrderreturn(const QVariantMap& params, Complete complete) {
    // The orderreturn sub-actions share one "c" and differ only in "a", which is both signed and
    // put in the URL.
    signedAction(QStringLiteral("orderreturn"), QStringLiteral("index"), params,
                 std::move(complete));
}

void NetApi::postOrderreturnChange(const QVariantMap& params, Complete complete) {
    signedAction(QStringLiteral("orderreturn"), QStringLiteral("change_return"), params,
                 std::move(complete));
}

void NetApi::postExchangeReasoncomplete(Complete complete) {
    // Sends no params; the signature still covers c, a and the token.
    signedAction(QStringLiteral("orderreturn"), QStringLiteral("get_reason_list"), {},
                 std::move(complete));
}

// ---- signed uploads ----------------------------------------------------------------------

void NetApi::postOrderreturnProduct(const QVariantMap& params, const QVariantList& files,
                                    Progress process, Complete complete) {
    signedUpload(QStringLiteral("orderreturn"), QStringLiteral("return_product"), params, files,
                 std::move(process), std::move(complete));
}

void NetApi::postAddproduct(const QVariantMap& params, const QVariantList& files,
                            Progress process, Complete complete) {
    signedUpload(QStringLiteral("addproduct"), QString(), params, files, std::move(process),
                 std::move(complete));
}

void NetApi::postMerchantedit(const QVariantMap& params, const QVariantList& files,
                              Progress process, Complete complete) {
    signedUpload(QStringLiteral("merchantedit"), QString(), params, files, std::move(process),
                 std::move(complete));
}

void NetApi::postReturnApply(const QVariantMap& params, const QVariantList& files,
                             Complete complete) {
    // This upload reports no progress.
    signedUpload(QStringLiteral("returnapply"), QString(), params, files, Progress(),
                 std::move(complete));
}

// ---- open actions ------------------------------------------------------------------------

void NetApi::postMobile(const QVariantMap& params, Complete complete) {
    openAction(QStringLiteral("checkmobile"), QString(), params, std::move(complete));
}

void NetApi::postLoginparams(const QVariantMap& params, bool, Complete complete) {
    // Login and register add the device string; the bool argument does not change the request.
    openAction(QStringLiteral("login"), QString(), params, std::move(complete), true);
}

void NetApi::postRegisterparams(const QVariantMap& params, bool, Complete complete) {
    openAction(QStringLiteral("register"), QString(), params, std::move(complete), true);
}

void NetApi::postModifyMiMa(const QVariantMap& params, Complete complete) {
    openAction(QStringLiteral("repass"), QString(), params, std::move(complete));
}

void NetApi::postMsgindex(const QVariantMap& params, bool yanzheng, Complete complete) {
    // yanzheng picks the form: signed with the token when true, open without it when false.
    if (yanzheng)
        signedAction(QStringLiteral("msg"), QStringLiteral("index"), params, std::move(complete));
    else
        openAction(QStringLiteral("msg"), QStringLiteral("index"), params, std::move(complete));
}

// ---- unsigned actions --------------------------------------------------------------------

void NetApi::checkWxIstRegister(const QVariantMap& params, Complete complete) {
    QVariantMap body = params;
    // Device and platform are added to the body here, because unsigned actions add only c.
    body.insert(kDevice, UIDevice::platformString());
    body.insert(QStringLiteral("platform"), QStringLiteral("ios"));
    unsignedAction(QStringLiteral("weixincheck"), body, std::move(complete));
}

void NetApi::setMobile(const QVariantMap& params, Complete complete) {
    // Sent unsigned, but the body still carries the stored token through createCheckSign.
    unsignedAction(QStringLiteral("setloginname"), createCheckSign(params), std::move(complete));
}

void NetApi::bindWxID(const QVariantMap& params, Complete complete) {
    unsignedAction(QStringLiteral("setagent"), params, std::move(complete));
}

void NetApi::postDistributorRegister(const QVariantMap& params, Complete complete) {
    unsignedAction(QStringLiteral("distributorregister"), params, std::move(complete));
}

void NetApi::postZhiFuMiMa(const QVariantMap& params, Complete complete) {
    unsignedAction(QStringLiteral("checkpaypwd"), params, std::move(complete));
}

// ---- cached queries ----------------------------------------------------------------------

void NetApi::getData(const QVariantMap& params, Complete complete) {
    // Both queries take params that include their own "c", and that value decides whether the
    // cache is used.
    cachedQuery(params, std::move(complete));
}

void NetApi::getChannelsListparams(const QVariantMap& params, Complete complete) {
    cachedQuery(params, std::move(complete));
}

// ---- picture upload ----------------------------------------------------------------------

QByteArray NetApi::pictureUploadBody(const QByteArray& jpeg, int kind, const QString& token) {
    const QByteArray boundary(kPictureBoundary);
    QByteArray body;
    // A null token leaves out the token part; an empty but non-null token still sends an empty
    // part.
    if (!token.isNull()) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"token\"\r\n\r\n";
        body += token.toUtf8() + "\r\n";
    }
    // Without picture bytes, only the token part and the closing boundary are sent.
    if (!jpeg.isEmpty()) {
        // kind 1 uploads as portrait/image.jpg; any other value uploads as
        // background/image_bg.jpg.
        const bool portrait = kind == 1;
        body += "--" + boundary + "\r\n";
        body += QByteArray("Content-Disposition: form-data; name=\"") +
                (portrait ? "portrait" : "background") + "\"; filename=\"" +
                (portrait ? "image.jpg" : "image_bg.jpg") + "\"\r\n";
        body += "Content-Type:image/jpeg\r\n\r\n";
        body += jpeg;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

void NetApi::postSpresetPic(const QImage& picture, int kind, Complete complete) {
    complete = SessionHooks::guardReply(std::move(complete));
    QByteArray jpeg;
    if (!picture.isNull()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Encoded as JPEG at quality 50; a failed encode sends no picture part rather than partial
        // bytes.
        if (!picture.save(&buffer, "JPG", 50))
            jpeg.clear();
    }
    // Signed as useredit over only c and the token; the multipart body is not part of the
    // signature.
    const QString sign = createCheckSignString({{kC, QStringLiteral("useredit")}});
    QNetworkRequest request(QUrl(signedUrl(QStringLiteral("useredit"), QString(), sign)));
    // This request neither sends nor keeps cookies.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + kPictureBoundary);
    request.setAttribute(QNetworkRequest::User, 200); // any other status is a failure

    // Only a JSON answer in the session that sent the picture asks for the profile again.
    const quint64 session = SessionHooks::sessionGeneration();
    http().sendUpload(request, pictureUploadBody(jpeg, kind, storedToken()), HttpProgress(),
                      [session, complete](bool ok, const QJsonObject& object) {
                          // The profile refresh is started before the caller's callback runs.
                          if (ok && session == SessionHooks::sessionGeneration())
                              SessionHooks::refreshProfile();
                          if (complete)
                              complete(ok, object);
                      });
}
