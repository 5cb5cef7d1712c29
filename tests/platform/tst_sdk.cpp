// The outside-service stand-ins: the installed-app rule and the answer URLs they send back
// into the app, read again by their own URL entries.
#include "platform/foundation/AppConfig.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/ShareService.h"
#include "platform/sdk/WXApi.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace {

// Records each response's error code, plus the auth code for an auth response or the marker <pay>
// for a pay response, so a test can check both the order and the kind of responses.
class RecordingDelegate : public WXApiDelegate {
public:
    void onReq(const BaseReq&) override {}
    void onResp(const BaseResp& resp) override {
        errCodes.append(resp.errCode);
        if (auto* auth = dynamic_cast<const SendAuthResp*>(&resp))
            codes.append(auth->code);
        else if (dynamic_cast<const PayResp*>(&resp))
            codes.append(QStringLiteral("<pay>"));
    }
    QList<int> errCodes;
    QStringList codes;
};

} // namespace

class TestSdk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void installedApps_data();
    void installedApps();
    void weChatAnswersTravelAsUrls();
    void weChatIgnoresUnknownUrls();
    void alipayResultRoundTrip();
    void pushAliasAnswersInOrder();
    void shareLibraryAnswersOwnSchemes();
};

// Configuration, installed-app overrides, the return handler and the service singletons are all
// process-wide, so each test starts with them empty or reset.
void TestSdk::init() {
    AppConfig::instance().setValues({});
    sdk::clearInstalledOverrides();
    sdk::setReturnHandler(nullptr);
    WXApi::reset();
    AlipaySDK::defaultService().reset();
    PushService::shared().reset();
    ShareService::shared().reset();
}

void TestSdk::installedApps_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("app");
    QTest::addColumn<bool>("installed");
    QTest::newRow("nothing configured") << "" << "wechat" << false;
    // The configured list is comma-separated, blanks are ignored, names compare without case and
    // must match whole: "qq, WeChat" lists wechat, but "wechatx" does not.
    QTest::newRow("listed") << "qq, WeChat" << "wechat" << true;
    QTest::newRow("not listed") << "qq" << "alipay" << false;
    QTest::newRow("no prefix match") << "wechatx" << "wechat" << false;
}

void TestSdk::installedApps() {
    QFETCH(QString, configured);
    QFETCH(QString, app);
    QFETCH(bool, installed);
    AppConfig::instance().setValues({{QLatin1String(AppConfig::kInstalledApps), configured}});
    QCOMPARE(sdk::isAppInstalled(app), installed);
    // Each row sets the opposite answer, so the override is seen to change the result in both
    // directions.
    sdk::setAppInstalled(app, !installed); // a test's word wins over the configuration
    QCOMPARE(sdk::isAppInstalled(app), !installed);
}

void TestSdk::weChatAnswersTravelAsUrls() {
    RecordingDelegate delegate;
    QList<QPair<QUrl, QString>> opened;
    // The return handler receives each answer URL sent back into the app; it records the URL and
    // its source, then passes the URL to WXApi::handleOpenURL with the recording delegate and
    // returns that result.
    sdk::setReturnHandler([&](const QUrl& url, const QString& source) {
        opened.append({url, source});
        return WXApi::handleOpenURL(url, &delegate);
    });
    WXApi::registerApp(QStringLiteral("wx0123456789abcdef"));
    SendAuthReq auth;
    auth.state = QStringLiteral("s1");
    WXApi::sendReq(auth);
    // Each answer goes back as a URL through the return handler and reaches the delegate with the
    // given code.
    QVERIFY(WXApi::answerAuth(WXApi::WXSuccess, QStringLiteral("CODE-1")));
    WXApi::safeSendReq(PayReq());
    QVERIFY(WXApi::answerPay(WXApi::WXErrCodeUserCancel));

    // Two answers mean two opened URLs; the scheme is the registered app id and the source is
    // WXApi's fixed source name.
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0).first.scheme(), QStringLiteral("wx0123456789abcdef"));
    QCOMPARE(opened.at(0).second, QString::fromLatin1(WXApi::kSourceApplication));
    // WXSuccess arrives as 0 and WXErrCodeUserCancel as -2, in the order of the answers.
    QCOMPARE(delegate.errCodes, (QList<int>{0, -2}));
    QCOMPARE(delegate.codes, (QStringList{"CODE-1", "<pay>"}));
    // The pay request sent through safeSendReq is kept in the record.
    QCOMPARE(WXApi::record().payRequests.size(), 1);
}

void TestSdk::weChatIgnoresUnknownUrls() {
    RecordingDelegate delegate;
    // A URL with the app's scheme but an unknown host is refused and never reaches the delegate.
    QVERIFY(!WXApi::handleOpenURL(QUrl(QStringLiteral("wx0123456789abcdef://other?ret=0")),
                                  &delegate));
    QVERIFY(delegate.errCodes.isEmpty());
}

void TestSdk::alipayResultRoundTrip() {
    QUrl returned;
    sdk::setReturnHandler([&](const QUrl& url, const QString&) {
        returned = url;
        return true;
    });
    AlipaySDK& alipay = AlipaySDK::defaultService();
    // The signer returns the content's length, so the expected sign can be computed below.
    alipay.setResultSigner([](const QString& content) { return QString::number(content.size()); });
    const QString order = QStringLiteral("partner=\"2088\"&total_fee=\"1.00\"");
    // The order's own sign and sign_type do not come back: the result is the order plus a success
    // field, followed by sign_type and a fresh sign from the signer.
    alipay.payOrder(order + QStringLiteral("&sign=\"AB%2B\"&sign_type=\"RSA\""),
                    QStringLiteral("merivo"), nullptr);
    QVERIFY(alipay.answerPay(9000));

    // The answer URL uses the scheme passed to payOrder, with host safepay.
    QCOMPARE(returned.scheme(), QStringLiteral("merivo"));
    QCOMPARE(returned.host(), QStringLiteral("safepay"));
    QVariantMap dic;
    alipay.processOrderWithPaymentResult(returned, [&](const QVariantMap& d) { dic = d; });
    const QString content = order + QStringLiteral("&success=\"true\"");
    QCOMPARE(dic.value("resultStatus").toString(), QStringLiteral("9000"));
    // Example: content is the order plus &success="true"; the signer returns its length, so sign
    // is that count in quotes.
    QCOMPARE(dic.value("result").toString(),
             content + QStringLiteral("&sign_type=\"RSA\"&sign=\"")
                 + QString::number(content.size()) + u'"');

    // An unreadable URL still calls back, with nothing in it.
    bool called = false;
    alipay.processOrderWithPaymentResult(QUrl(QStringLiteral("merivo://safepay/?%7Bbroken")),
                                         [&](const QVariantMap& d) {
                                             called = true;
                                             QVERIFY(d.isEmpty());
                                         });
    QVERIFY(called);
}

void TestSdk::pushAliasAnswersInOrder() {
    PushService& push = PushService::shared();
    QStringList answered;
    auto cb = [&](int code, const QSet<QString>&, const QString& alias) {
        // A null alias prints as -, so the second request, sent with QString(), shows as 0:-.
        answered.append(QStringLiteral("%1:%2").arg(code).arg(alias.isNull() ? "-" : alias));
    };
    // Alias requests queue in order; answerAlias answers the oldest pending one and returns false
    // once none remain.
    push.setTags({}, QStringLiteral("42"), cb);
    push.setTags({}, QString(), cb);
    QCOMPARE(push.pendingAliasCount(), 2);
    QVERIFY(push.answerAlias(6002));
    QVERIFY(push.answerAlias(0));
    QVERIFY(!push.answerAlias(0));
    QCOMPARE(answered, (QStringList{"6002:42", "0:-"}));
}

void TestSdk::shareLibraryAnswersOwnSchemes() {
    ShareService& share = ShareService::shared();
    share.registerApp(QStringLiteral("0a1b2c3d4e5f"));
    // The share service claims the sb scheme built from the registered key and a tencent scheme,
    // through both of its handleOpenURL entries, and refuses the app's own payment URL.
    QVERIFY(share.handleOpenURL(QUrl("sb0a1b2c3d4e5f://x"), QString(), {}, nullptr));
    QVERIFY(share.handleOpenURL(QUrl("tencent1104567890://qzapp"), nullptr));
    QVERIFY(!share.handleOpenURL(QUrl("merivo://safepay/?x"), QString(), {}, nullptr));
    // All three URLs are recorded, the refused one included, and the second, passed through the
    // two-argument entry, is marked as coming from the older entry.
    QCOMPARE(share.openedUrls.size(), 3);
    QVERIFY(share.openedUrls.at(1).fromOlderEntry);
}

QTEST_GUILESS_MAIN(TestSdk)
#include "tst_sdk.moc"
