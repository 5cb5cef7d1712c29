// The back-end client: signatures, one row per action of the catalogue checked on the wire,
// session expiry, cached write actions, the picture upload's bytes and the order-history
// address.
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/uikit/UIDevice.h"
#include "support/Completion.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QNetworkCookie>
#include <QTest>

namespace {

using Fields = QMap<QString, QString>;

// The signature as the server checks it, written independently of the client.
QString expectedSign(Fields set, const QString& token, bool withToken) {
    // The stored token replaces any token the caller passed; with no token stored, the caller's
    // token is removed.
    if (withToken) {
        if (token.isNull())
            set.remove("token");
        else
            set.insert("token", token);
    }
    // Fields is a QMap, so pairs join in QString order, which compares UTF-16 code units: 'B' (66)
    // comes before '_' (95), which comes before 'a' (97).
    QString joined;
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        joined += it.key() + it.value();
    // With no token stored, the literal text "(null)" wraps the pairs. For {c: stat} with token
    // tk, the text is "tk" + "cstattokentk" + "tk".
    const QString outer = token.isNull() ? QStringLiteral("(null)") : token;
    const QString text = withToken ? outer + joined + outer : joined;
    // The MD5 digest is written as uppercase hex, which is 32 characters for 16 bytes.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// Hashes a row's text exactly as written, so the signature rows spell out the whole string before
// hashing.
QString md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// Turns query items into a map: order is lost, and a repeated key keeps its last value.
Fields asFields(const QList<QPair<QString, QString>>& items) {
    Fields out;
    for (const auto& item : items)
        out.insert(item.first, item.second);
    return out;
}

// Encodes at JPEG quality 50, the same as the client, so the expected upload body can be compared
// byte for byte.
QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 50);
    return bytes;
}

// Form is how a catalogue row looks on the wire. Signed and Upload put c, a and a token-wrapped
// sign in the address and the token in the body. Open signs without the token, Query is a GET with
// everything in the address, and Unsigned is a POST with c in the body and no query.
enum Form { Signed, Open, Upload, Query, Unsigned };

using Call = std::function<void(NetApi&, const QVariantMap&, NetApi::Complete)>;

} // namespace

// Lets QTest data columns hold the call wrappers and the field maps.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Fields)
class TestNetApi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signatures_data();
    void signatures();
    void tokenBody();

    void catalogue_data();
    void catalogue();

    void sessionExpiry_data();
    void sessionExpiry();
    void cachedWriteActionsAreNeverAnsweredFromTheCache_data();
    void cachedWriteActionsAreNeverAnsweredFromTheCache();
    void pictureUploadBytes_data();
    void pictureUploadBytes();
    void pictureUploadReplies_data();
    void pictureUploadReplies();
    void orderHistoryAddress();
    void partnerFlagLengthensTimeouts();

private:
    std::unique_ptr<TestEnv> m_env;
    // The reachability the shared HttpManager reads; the cache test switches it to NotReachable.
    ManualReachability m_reach;
    // These counters are filled by the recording hooks and zeroed by init before each test.
    int m_signOuts = 0;
    int m_profileRefreshes = 0;
    QStringList m_errors;
};

void TestNetApi::initTestCase() {
    // The client installs the session's own hooks when it is made; these replace them so the
    // test sees exactly what the client asks of the session.
    NetApi::defaultNetApi();
    // Installed once for the whole run; init sets its status back to Wi-Fi before each test.
    HttpManager::defaultManager().setReachability(&m_reach);
    // The client installs the session's own hooks when it is created; create it first so
    // these recording hooks replace them.
    NetApi::defaultNetApi();
    SessionHooks::setSignOutHandler([this] { ++m_signOuts; });
    SessionHooks::setProfileRefreshHandler([this] { ++m_profileRefreshes; });
    SessionHooks::setErrorPresenter([this](const QString& message) { m_errors << message; });
}

void TestNetApi::init() {
    m_env = std::make_unique<TestEnv>();
    // Each test starts with token "tk" stored, Wi-Fi reachable and an empty response cache, so a
    // cached reply from one test never answers another test.
    m_env->setToken("tk");
    m_reach.setStatus(Reachability::ReachableViaWiFi);
    HttpManager::defaultManager().removeAllCachedResponses();
    m_signOuts = 0;
    m_profileRefreshes = 0;
    m_errors.clear();
}

void TestNetApi::cleanup() {
    // Held replies are released before the fake back-end is destroyed. The partner flag is cleared
    // so that a test failing midway does not leave the longer timeout for the next one.
    m_env->backend().releaseAll();
    SessionHooks::setPostPartners(false);
    m_env.reset();
}

// ---- signatures --------------------------------------------------------------------------

void TestNetApi::signatures_data() {
    // Each row gives the parameters, the stored token (null for none), whether the token-wrapped
    // check signature is used, and the exact text that must be hashed.
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("token"); // null: none stored
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("hashed");

    const QVariantMap example{{"c", "productlist"}, {"page_num", "1"}, {"per_num", "20"}};
    QTest::newRow("worked example, signed") << example << "T0k" << true
        << "T0kcproductlistpage_num1per_num20tokenT0kT0k";
    QTest::newRow("worked example, open") << example << "T0k" << false
        << "cproductlistpage_num1per_num20";
    QTest::newRow("nothing but the action") << QVariantMap{{"c", "stat"}} << "tk" << true
        << "tkcstattokentktk";
    // Even with no parameters, the token pair is added and the token wraps the text.
    QTest::newRow("no parameters at all") << QVariantMap() << "tk" << true << "tktokentktk";
    QTest::newRow("no token stored") << QVariantMap{{"c", "stat"}} << QString() << true
        << "(null)cstat(null)";
    QTest::newRow("caller's token replaced") << QVariantMap{{"c", "x"}, {"token", "evil"}} << "tk"
        << true << "tkcxtokentktk";
    QTest::newRow("caller's token dropped without one stored")
        << QVariantMap{{"c", "x"}, {"token", "evil"}} << QString() << true << "(null)cx(null)";
    QTest::newRow("capitals, then _, then small letters")
        << QVariantMap{{"a", "1"}, {"_c", "3"}, {"B", "2"}, {"Z", "4"}} << "tk" << false
        << "B2Z4_c3a1";
    QTest::newRow("empty value keeps its key") << QVariantMap{{"x", ""}, {"y", "1"}} << "tk"
        << false << "xy1";
    // Numbers are written in plain decimal: 12345678901 in full, not in exponent form, and 2.5 as
    // "2.5". The keys sort as big, d, n.
    QTest::newRow("numbers in decimal") << QVariantMap{{"n", 5}, {"d", 2.5}, {"big", 12345678901LL}}
        << "tk" << false << "big12345678901d2.5n5";
    // The hash is taken over the UTF-8 bytes of the text.
    QTest::newRow("utf-8 text") << QVariantMap{{"name", QString::fromUtf8("张三")}} << "tk"
        << false << QString::fromUtf8("name张三");
}

void TestNetApi::signatures() {
    QFETCH(QVariantMap, params);
    QFETCH(QString, token);
    QFETCH(bool, check);
    QFETCH(QString, hashed);
    // A null token column removes the stored key entirely rather than storing an empty string.
    if (token.isNull())
        UserDefaults::standardUserDefaults().removeObjectForKey("token");
    else
        m_env->setToken(token);
    const QString sign =
        check ? NetApi::createCheckSignString(params) : NetApi::createSignString(params);
    QCOMPARE(sign, md5Hex(hashed));
    QCOMPARE(sign.size(), 32);
}

void TestNetApi::tokenBody() {
    const QVariantMap params{{"k", "v"}, {"token", "evil"}};
    // The body map gets the stored token in place of the caller's token, or no token at all when
    // none is stored.
    QCOMPARE(NetApi::createCheckSign(params), (QVariantMap{{"k", "v"}, {"token", "tk"}}));
    UserDefaults::standardUserDefaults().removeObjectForKey("token");
    QCOMPARE(NetApi::createCheckSign(params), (QVariantMap{{"k", "v"}}));
    QCOMPARE(params.value("token").toString(), QString("evil")); // the caller's map is untouched
}

// ---- the catalogue -------------------------------------------------------------------------

void TestNetApi::catalogue_data() {
    // noParams marks an action that takes no parameters from its caller, so only c, a and token
    // are expected.
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("a");
    QTest::addColumn<Fields>("extra"); // what the operation adds besides c, a and token
    QTest::addColumn<bool>("noParams");

    using P = const QVariantMap&;
    using K = NetApi::Complete;
    // a, extra and noParams default to empty, empty and false.
    auto row = [](const char* name, Call call, Form form, const QString& c,
                  const QString& a = QString(), const Fields& extra = {}, bool noParams = false) {
        QTest::newRow(name) << call << int(form) << c << a << extra << noParams;
    };
// Makes a row named after the method, whose wrapper passes the parameters and completion straight
// through.
#define SIGNED(fn, c) row(#fn, [](NetApi& n, P p, K k) { n.fn(p, k); }, Signed, c)
    // Signed actions named after their "c".
    SIGNED(postCount, "count");
    SIGNED(postPurchase, "purchase");
    SIGNED(postExpress, "express");
    SIGNED(postComplete, "complete");
    SIGNED(postChoosesuppliers, "choosesuppliers");
    SIGNED(postAgentbrands, "agentbrands");
    SIGNED(postAgentlevel, "agentlevel");
    SIGNED(postInvitecode, "invitecode");
    SIGNED(postShortlink, "shortlink");
    SIGNED(postUseinvitecode, "useinvitecode");
    SIGNED(postAccountinfo, "accountinfo");
    SIGNED(postRebatedetail, "rebatedetail");
    SIGNED(postBindingcard, "bindingcard");
    SIGNED(postBanklist, "banklist");
    SIGNED(postCustomer, "customer");
    SIGNED(postBrandlist, "brandlist");
    SIGNED(postMysuppliers, "mysuppliers");
    SIGNED(postMypartners, "mypartners");
    SIGNED(postMysupplierdetail, "mysupplierdetail");
    SIGNED(postMypartnerdetail, "mypartnerdetail");
    SIGNED(postProductlist, "productlist");
    SIGNED(postGetcats, "getcats");
    SIGNED(postCatstylebrands, "catstylebrands");
    SIGNED(postMerchantinfo, "merchantinfo");
    SIGNED(postProductdetail, "productdetail");
    SIGNED(postProductpicdel, "productpicdel");
    SIGNED(postOrders, "orders");
    SIGNED(postOrderdetail, "orderdetail");
    SIGNED(postOrdercancel, "ordercancel");
    SIGNED(postStat, "stat");
    SIGNED(postAccountpool, "accountpool");
    SIGNED(postCollection, "collection");
    SIGNED(postDeliverytype, "deliverytype");
    SIGNED(postLogisticscompany, "logisticscompany");
    SIGNED(postShipment, "shipment");
    SIGNED(postFreight, "freight");
    SIGNED(postUserinfo, "userinfo");
    SIGNED(postAccountlist, "accountlist");
    SIGNED(postFeedback, "feedback");
    // Signed actions whose "c" differs from their name.
    SIGNED(postLogout, "logout");
    SIGNED(postRefreshtoken, "refreshtoken");
    SIGNED(postContents_action, "contents");
    SIGNED(postMykehu, "myaddress");
    SIGNED(postSupplierproducts, "productgranted");
    SIGNED(postSpOrderPay, "orderpay");
    SIGNED(postSporderModify, "ordermodify");
    SIGNED(postSetingShopping, "useredit");
    SIGNED(postspMakeOrder, "orderadd");
    SIGNED(postUpdateGoods, "agentproduct");
    SIGNED(postSpapplyCash, "cashapply");
    SIGNED(postSpdropproduct, "delproduct");
    SIGNED(postChangepaostatus, "changeprostatus");
    SIGNED(bindRepass, "repass");
    SIGNED(postMemberInfoadd, "memberinfoadd");
    SIGNED(postMemberInfoModify, "memberinfomodify");
    SIGNED(postReturnInfo, "returninfo");
    SIGNED(postExpressModify, "expressmodify");
#undef SIGNED
    row("postOrderreturn", [](NetApi& n, P p, K k) { n.postOrderreturn(p, k); }, Signed,
        "orderreturn", "index");
    row("postOrderreturnChange", [](NetApi& n, P p, K k) { n.postOrderreturnChange(p, k); },
        Signed, "orderreturn", "change_return");
    // This action takes no parameters, so the wrapper drops them, and noParams empties the
    // expected fields.
    row("postExchangeReasoncomplete",
        [](NetApi& n, P, K k) { n.postExchangeReasoncomplete(k); }, Signed, "orderreturn",
        "get_reason_list", {}, true);
    // The bool argument chooses between the signed and open forms of msg/index; the open one
    // follows below.
    row("postMsgindex signed", [](NetApi& n, P p, K k) { n.postMsgindex(p, true, k); }, Signed,
        "msg", "index");

    // Signed uploads.
    const QVariantList files{QVariantMap{{"file", QByteArray("img")}, {"name", "a.jpg"}}};
    row("postOrderreturnProduct",
        [files](NetApi& n, P p, K k) { n.postOrderreturnProduct(p, files, {}, k); }, Upload,
        "orderreturn", "return_product");
    row("postAddproduct", [files](NetApi& n, P p, K k) { n.postAddproduct(p, files, {}, k); },
        Upload, "addproduct");
    row("postMerchantedit",
        [files](NetApi& n, P p, K k) { n.postMerchantedit(p, files, {}, k); }, Upload,
        "merchantedit");
    row("postReturnApply", [files](NetApi& n, P p, K k) { n.postReturnApply(p, files, k); },
        Upload, "returnapply");

    // Open actions.
    const Fields device{{"device", UIDevice::platformString()}};
    row("postMobile", [](NetApi& n, P p, K k) { n.postMobile(p, k); }, Open, "checkmobile");
    row("postLoginparams", [](NetApi& n, P p, K k) { n.postLoginparams(p, false, k); }, Open,
        "login", {}, device);
    row("postLoginparams from WeChat", [](NetApi& n, P p, K k) { n.postLoginparams(p, true, k); },
        Open, "login", {}, device);
    row("postRegisterparams", [](NetApi& n, P p, K k) { n.postRegisterparams(p, false, k); },
        Open, "register", {}, device);
    row("postModifyMiMa", [](NetApi& n, P p, K k) { n.postModifyMiMa(p, k); }, Open, "repass");
    row("postMsgindex open", [](NetApi& n, P p, K k) { n.postMsgindex(p, false, k); }, Open,
        "msg", "index");

    // Unsigned actions.
    row("checkWxIstRegister", [](NetApi& n, P p, K k) { n.checkWxIstRegister(p, k); }, Unsigned,
        "weixincheck", {}, Fields{{"device", UIDevice::platformString()}, {"platform", "ios"}});
    row("setMobile", [](NetApi& n, P p, K k) { n.setMobile(p, k); }, Unsigned, "setloginname",
        {}, Fields{{"token", "tk"}});
    row("bindWxID", [](NetApi& n, P p, K k) { n.bindWxID(p, k); }, Unsigned, "setagent");
    row("postDistributorRegister",
        [](NetApi& n, P p, K k) { n.postDistributorRegister(p, k); }, Unsigned,
        "distributorregister");
    row("postZhiFuMiMa", [](NetApi& n, P p, K k) { n.postZhiFuMiMa(p, k); }, Unsigned,
        "checkpaypwd");

    // Cached queries: the caller names the action.
    row("getData", [](NetApi& n, P p, K k) { n.getData(p, k); }, Query, "membergroup");
    row("getData with a", [](NetApi& n, P p, K k) { n.getData(p, k); }, Query, "memberinfo",
        "search");
    row("getChannelsListparams", [](NetApi& n, P p, K k) { n.getChannelsListparams(p, k); },
        Query, "channels");
}

void TestNetApi::catalogue() {
    QFETCH(Call, call);
    QFETCH(int, form);
    QFETCH(QString, c);
    QFETCH(QString, a);
    QFETCH(Fields, extra);
    QFETCH(bool, noParams);

    // Capitals before "_" before small letters, a number, an empty value and text that must
    // survive form encoding.
    QVariantMap params{{"page_num", "1"}, {"Brand", "B"}, {"_x", ""}, {"n", 5},
                       {"q", QString::fromUtf8("a+b&c=d 中")}};
    // The same set as text, because the number 5 is sent and signed as "5".
    Fields paramFields{{"page_num", "1"}, {"Brand", "B"}, {"_x", ""}, {"n", "5"},
                       {"q", QString::fromUtf8("a+b&c=d 中")}};
    if (form == Query) {
        params.insert("c", c);
        paramFields.insert("c", c);
        if (!a.isEmpty()) {
            params.insert("a", a);
            paramFields.insert("a", a);
        }
    }
    // An action that ignores its parameters sends none of them.
    if (noParams)
        paramFields.clear();
    // A copy kept to prove that the call leaves the caller's map unchanged.
    const QVariantMap before = params;

    FakeBackend& backend = m_env->backend();
    // recorder(out) shares the Outcome with the completion, so the test can read it after the
    // callback has run.
    auto out = std::make_shared<Outcome>();
    call(NetApi::defaultNetApi(), params, recorder(out));
    // QTRY_COMPARE processes events until the completion has run exactly once, or until its
    // default timeout expires.
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(out->ok);
    QCOMPARE(params, before);
    QCOMPARE(backend.requests().size(), 1);
    const RecordedRequest r = backend.lastRequest();
    QCOMPARE(r.path, QString("/wsapi.php"));
    // No action sends a cookie.
    QVERIFY(!r.hasHeader("cookie"));

    Fields signedSet = paramFields;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    // The extra fields enter the sign too; insert(map) overwrites keys that are already present.
    signedSet.insert(extra); // "device" of sign-in is signed too

    // Address: c, a and sign in that order for signed, open and upload forms.
    QList<QPair<QString, QString>> expectedQuery{{"c", c}};
    if (!a.isEmpty())
        expectedQuery.append({"a", a});

    switch (Form(form)) {
    case Signed:
    case Upload: {
        // The sign covers the parameters, c, a, the extras and the stored token, wrapped in tk.
        expectedQuery.append({"sign", expectedSign(signedSet, "tk", true)});
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.queryItems, expectedQuery);
        // The body holds the parameters plus the token; c and a appear only in the address.
        Fields body = paramFields;
        body.insert("token", "tk");
        QCOMPARE(r.bodyFields(), body);
        if (form == Signed) {
            QCOMPARE(r.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        } else {
            // Uploads are multipart, and the file's bytes arrive unchanged in the "file" part.
            QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
            QVERIFY(r.part("file"));
            QCOMPARE(r.part("file")->data, QByteArray("img"));
        }
        break;
    }
    case Open: {
        // Open forms sign the plain joined pairs, with no token inside or around them.
        expectedQuery.append({"sign", expectedSign(signedSet, QString(), false)});
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.queryItems, expectedQuery);
        Fields body = paramFields;
        // The open body carries extras such as the device, but no token.
        body.insert(extra);
        QCOMPARE(r.bodyFields(), body);
        break;
    }
    case Query: {
        QCOMPARE(r.method, QByteArray("GET"));
        Fields query = paramFields;
        query.insert("token", "tk");
        // The query is compared as a map, so the order of address items does not matter; the token
        // goes in the address and the body stays empty.
        QCOMPARE(asFields(r.queryItems), query);
        QVERIFY(r.body.isEmpty());
        break;
    }
    case Unsigned: {
        QCOMPARE(r.method, QByteArray("POST"));
        // Unsigned requests have no address query at all: c and the extras go in the body, with no
        // sign.
        QVERIFY(r.rawQuery.isEmpty());
        Fields body = paramFields;
        body.insert("c", c);
        body.insert(extra);
        QCOMPARE(r.bodyFields(), body);
        break;
    }
    }
}

// ---- session expiry ----------------------------------------------------------------------

void TestNetApi::sessionExpiry_data() {
    // Only refreshtoken and logout end the session, and only with code 403, as a number or as
    // text; any other action's 403 is handed to its caller.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QJsonValue>("code");
    QTest::addColumn<bool>("expires");
    QTest::newRow("refreshtoken 403") << "refreshtoken" << QJsonValue(403) << true;
    QTest::newRow("refreshtoken \"403\"") << "refreshtoken" << QJsonValue("403") << true;
    QTest::newRow("logout 403") << "logout" << QJsonValue(403) << true;
    QTest::newRow("logout 0") << "logout" << QJsonValue(0) << false;
    QTest::newRow("refreshtoken 1") << "refreshtoken" << QJsonValue(1) << false;
    QTest::newRow("userinfo 403 is only handed on") << "userinfo" << QJsonValue(403) << false;
    QTest::newRow("orders 403 is only handed on") << "orders" << QJsonValue(403) << false;
}

void TestNetApi::sessionExpiry() {
    QFETCH(QString, action);
    QFETCH(QJsonValue, code);
    QFETCH(bool, expires);
    FakeBackend& backend = m_env->backend();
    NetApi& api = NetApi::defaultNetApi();
    backend.setReply(action, FakeReply::json(QJsonObject{{"code", code}, {"msg", "m"}}));
    // The count reply is held, so that request stays pending while the tested action runs.
    backend.setReply("count", FakeReply::codeEnvelope(0).held());

    // A request still waiting when the session ends is cancelled and fails.
    auto waiting = std::make_shared<Outcome>();
    api.postCount({}, recorder(waiting));
    // Waits until the back-end holds the count request, so it is in flight before the
    // session-ending reply arrives.
    QTRY_COMPARE(backend.heldCount("count"), 1);

    auto out = std::make_shared<Outcome>();
    if (action == "refreshtoken")
        api.postRefreshtoken({}, recorder(out));
    else if (action == "logout")
        api.postLogout({}, recorder(out));
    else if (action == "userinfo")
        api.postUserinfo({}, recorder(out));
    else
        api.postOrders({}, recorder(out));

    if (expires) {
        QTRY_COMPARE(m_signOuts, 1);
        QCOMPARE(m_errors, QStringList{QString::fromUtf8("登陆信息已过期,请重新登陆!")});
        // The pending count request is cancelled and reports failure.
        QTRY_COMPARE(waiting->calls, 1);
        QVERIFY(!waiting->ok);
        // Lets any queued completion run before checking that the session-ending caller got none.
        QCoreApplication::processEvents();
        QCOMPARE(out->calls, 0);
    } else {
        QTRY_COMPARE(out->calls, 1);
        QVERIFY(out->ok);
        QCOMPARE(out->reply.value("code"), code);
        QCOMPARE(m_signOuts, 0);
        QVERIFY(m_errors.isEmpty());
        // When the session continues, the held request stays pending until cleanup releases it.
        QCOMPARE(waiting->calls, 0);
    }
}

// ---- cached queries that change data --------------------------------------------------------

void TestNetApi::cachedWriteActionsAreNeverAnsweredFromTheCache_data() {
    // Member-group write actions are never answered from the cache; reads may be.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("cached");
    for (const char* write : {"membergroupadd", "membergroupmodify", "membergroupdel",
                              "groupmemberadd", "groupmemberdel", "memberstatusmodify"})
        QTest::newRow(write) << write << false;
    for (const char* read : {"membergroup", "memberinfo", "channels", "deliverytype"})
        QTest::newRow(read) << read << true;
}

void TestNetApi::cachedWriteActionsAreNeverAnsweredFromTheCache() {
    QFETCH(QString, action);
    QFETCH(bool, cached);
    // The client's own list of uncached actions agrees with the row.
    QCOMPARE(NetApi::isUncachedQueryAction(action), !cached);
    FakeBackend& backend = m_env->backend();
    const QVariantMap params{{"c", action}, {"agent_member_id", "7"}};
    backend.setReply(action, FakeReply::errorEnvelope(0, "done"));

    auto online = std::make_shared<Outcome>();
    NetApi::defaultNetApi().getData(params, recorder(online));
    QTRY_COMPARE(online->calls, 1);
    QVERIFY(online->ok);

    // Offline, with the back-end dropping the connection, a read gets the earlier online reply
    // from the cache while a write fails.
    m_reach.setStatus(Reachability::NotReachable);
    backend.setReply(action, FakeReply::dropped());
    auto offline = std::make_shared<Outcome>();
    NetApi::defaultNetApi().getData(params, recorder(offline));
    QTRY_COMPARE(offline->calls, 1);
    QCOMPARE(offline->ok, cached);
    if (cached)
        QCOMPARE(offline->reply, online->reply);
}

// ---- picture upload ----------------------------------------------------------------------

void TestNetApi::pictureUploadBytes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("file");
    // Kind 1 sends a portrait part named image.jpg; the other kinds tested, 0 and 2, send a
    // background part named image_bg.jpg.
    QTest::newRow("head picture") << 1 << "tk" << QByteArray("portrait") << QByteArray("image.jpg");
    QTest::newRow("background, kind 0") << 0 << "tk" << QByteArray("background")
                                        << QByteArray("image_bg.jpg");
    QTest::newRow("background, kind 2") << 2 << "tk" << QByteArray("background")
                                        << QByteArray("image_bg.jpg");
    QTest::newRow("no token stored") << 1 << QString() << QByteArray("portrait")
                                     << QByteArray("image.jpg");
}

void TestNetApi::pictureUploadBytes() {
    QFETCH(int, kind);
    QFETCH(QString, token);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, file);
    if (token.isNull())
        UserDefaults::standardUserDefaults().removeObjectForKey("token");
    FakeBackend& backend = m_env->backend();
    backend.setReply("useredit", FakeReply::errorEnvelope(0));

    // A cookie in the store must not be sent with this request.
    const QUrl site(backend.baseUrl());
    QNetworkCookie cookie("sid", "x");
    cookie.setDomain(site.host());
    cookie.setPath("/");
    // A cookie for the fake back-end's host is put in the shared store before the upload.
    HttpManager::defaultManager().cookieStore()->setCookiesFromUrl({cookie}, site);

    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    auto out = std::make_shared<Outcome>();
    NetApi::defaultNetApi().postSpresetPic(picture, kind, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(out->ok);

    // The fixed multipart boundary the client uses; the expected body is built from it byte for
    // byte.
    const QByteArray boundary = "QobcwmZafwfmzh3MojOgE7hM4bGjWm";
    QByteArray expected;
    // With no token stored, the token part is left out entirely, not sent empty.
    if (!token.isNull())
        expected += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" +
                    token.toUtf8() + "\r\n";
    // The part header reads "Content-Type:image/jpeg" with no space after the colon, and it is
    // checked exactly as written.
    expected += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
                "\"; filename=\"" + file + "\"\r\nContent-Type:image/jpeg\r\n\r\n" +
                jpegOf(picture) + "\r\n--" + boundary + "--\r\n";

    const RecordedRequest r = backend.lastRequest("useredit");
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.header("content-type"), "multipart/form-data; boundary=" + boundary);
    QCOMPARE(r.body, expected);
    QVERIFY(!r.hasHeader("cookie"));
    const QList<QPair<QString, QString>> query{
        {"c", "useredit"}, {"sign", expectedSign({{"c", "useredit"}}, token, true)}};
    QCOMPARE(r.queryItems, query);
    // A successful upload asks the session to refresh the profile once.
    QCOMPARE(m_profileRefreshes, 1);
}

void TestNetApi::pictureUploadReplies_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("200 object") << FakeReply::errorEnvelope(0) << true << 1;
    // Only status 200 with a JSON object counts: a 201 with a valid body fails and triggers no
    // profile refresh.
    QTest::newRow("201 is not 200") << FakeReply::json(QJsonObject{{"error", 0}}, 201) << false << 0;
    QTest::newRow("500") << FakeReply::httpStatus(500) << false << 0;
    QTest::newRow("200 not json") << FakeReply::raw("oops") << false << 0; // no answer to act on
    QTest::newRow("dropped") << FakeReply::dropped() << false << 0;
}

void TestNetApi::pictureUploadReplies() {
    QFETCH(FakeReply, reply);
    QFETCH(bool, ok);
    QFETCH(int, refreshes);
    m_env->backend().setReply("useredit", reply);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    auto out = std::make_shared<Outcome>();
    NetApi::defaultNetApi().postSpresetPic(picture, 1, recorder(out));
    QTRY_COMPARE(out->calls, 1);
    QCOMPARE(out->ok, ok);
    QCOMPARE(m_profileRefreshes, refreshes);
    // A null picture sends no picture part at all.
    m_env->backend().setReply("useredit", FakeReply::errorEnvelope(0));
    auto none = std::make_shared<Outcome>();
    NetApi::defaultNetApi().postSpresetPic(QImage(), 1, recorder(none));
    QTRY_COMPARE(none->calls, 1);
    // A null picture sends only the token part.
    QCOMPARE(m_env->backend().lastRequest("useredit").parts.size(), 1);
    QCOMPARE(m_env->backend().lastRequest("useredit").parts.first().name, QString("token"));
}

// ---- order history -----------------------------------------------------------------------

void TestNetApi::orderHistoryAddress() {
    const QString endpoint = m_env->backend().endpoint();
    // A token full of form-encoding characters tests the escaping in the address.
    m_env->setToken("a+b&c=d");
    // The sign is made over the raw token a+b&c=d, while the address carries it escaped as
    // a%2Bb%26c%3Dd.
    QCOMPARE(NetApi::defaultNetApi().loadUrl(),
             endpoint + "?c=orderhistory&sign=" +
                 expectedSign({{"c", "orderhistory"}}, "a+b&c=d", true) + "&token=a%2Bb%26c%3Dd");
    QCOMPARE(QUrlQuery(QUrl(NetApi::defaultNetApi().loadUrl())).queryItemValue(
                 "token", QUrl::FullyDecoded),
             QString("a+b&c=d"));

    UserDefaults::standardUserDefaults().removeObjectForKey("token");
    // With no token stored, the literal text "(null)" goes both into the sign and into the address
    // as the token.
    QCOMPARE(NetApi::defaultNetApi().loadUrl(),
             endpoint + "?c=orderhistory&sign=" +
                 expectedSign({{"c", "orderhistory"}}, QString(), true) + "&token=(null)");
    // loadUrl only builds the address; no request reaches the back-end.
    QCOMPARE(m_env->backend().requests().size(), 0);
}

void TestNetApi::partnerFlagLengthensTimeouts() {
    NetApi::defaultNetApi();
    // The request timeout is 30 s normally and 100 s while the partner flag is set, and it returns
    // to 30 s when the flag is cleared.
    QCOMPARE(HttpManager::defaultManager().currentRequestTimeoutMs(), qint64(30000));
    SessionHooks::setPostPartners(true);
    QCOMPARE(HttpManager::defaultManager().currentRequestTimeoutMs(), qint64(100000));
    SessionHooks::setPostPartners(false);
    QCOMPARE(HttpManager::defaultManager().currentRequestTimeoutMs(), qint64(30000));
}

QTEST_GUILESS_MAIN(TestNetApi)
#include "tst_netapi.moc"
