// The application delegate: the launch decision, the cart badge, token refresh, push
// messages and the alias, background and foreground, URL routing with the Alipay result
// check, and WeChat responses. Outside apps are the recording stand-ins; the back-end is the
// loopback fake.
#include "LaunchFixture.h"

#include "core/alipay/RSADataSigner.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Popover.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/Window.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QSignalSpy>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>

namespace {

// Counts notifications by name while alive.
class NotificationLog : public QObject {
public:
    // Registers one observer per listed name on the default center. Each posting appends its name
    // and its object at the same index, so objects[i] belongs to posted[i].
    explicit NotificationLog(const QStringList& names) {
        for (const QString& name : names) {
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) {
                posted.append(n.name);
                objects.append(n.object);
            });
        }
    }
    // Names in the order they were posted, duplicates kept. Tests compare the whole list, so an
    // extra or reordered posting fails them.
    QStringList posted;
    QVariantList objects;
};

// Hashes the UTF-8 bytes with MD5 and returns the 32 hex digits in upper case, so the result
// matches a sign compared as text.
QString upperMd5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// The check sign of a request that carries only "c" and the token.
QString checkSign(const QString& action, const QString& token) {
    // The pieces are joined in this exact order: token, "c", action, "token", token, token. For
    // action "refreshtoken" and token "T1", the hashed text is "T1crefreshtokentokenT1T1".
    return upperMd5(token + QStringLiteral("c") + action + QStringLiteral("token") + token + token);
}

struct KeyPair {
    QString privateB64;
    QString publicB64;
};

// BIO_get_mem_data gives a pointer and a length without a terminating NUL, so the length must
// bound the copy. Empty lines and the dashed armour lines are dropped, and the Base64 body lines
// are joined with no separator.
QString bioPemBody(BIO* bio) {
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    QStringList lines = QString::fromLatin1(data, len).split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith(u"-----"); });
    return lines.join(QString());
}

// The function-local static builds the 1024-bit RSA pair once per process, so every row and test
// that signs or verifies uses the same key. The private key is written in PKCS#8 PEM form and the
// public key as a PUBKEY block. Both go through bioPemBody, so they hold Base64 only. Both BIOs
// and the key are freed once their text is copied out.
const KeyPair& alipayKeys() {
    static const KeyPair pair = [] {
        KeyPair k;
        EVP_PKEY* key = EVP_RSA_gen(1024);
        BIO* priv = BIO_new(BIO_s_mem());
        BIO* pub = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
        PEM_write_bio_PUBKEY(pub, key);
        k.privateB64 = bioPemBody(priv);
        k.publicB64 = bioPemBody(pub);
        BIO_free(priv);
        BIO_free(pub);
        EVP_PKEY_free(key);
        return k;
    }();
    return pair;
}

// The signer's output is percent-decoded before it is returned, so callers get the signature in
// its plain Base64 form.
QString signWith(const QString& privateKey, const QString& content) {
    return QUrl::fromPercentEncoding(
        RSADataSignerWithPrivateKey(privateKey).signString(content).toLatin1());
}

// QList::value returns nullptr instead of asserting when kCartTab is outside the bar's item list.
TabBarItem* cartItem(AppDelegate& app) {
    return app.tabBar()->tabBarItems().value(AppDelegate::kCartTab);
}

// The product id carries the quantity text, so lines built from different nums differ. A num such
// as "x" is kept as the text the cart must cope with.
ShopCarProduct cartLineOf(const QString& num) {
    ShopCarProduct p;
    p.supplier_id = QStringLiteral("s1");
    p.brand_id = QStringLiteral("b1");
    p.product_id = QStringLiteral("p") + num;
    p.sku_id = QStringLiteral("k");
    p.num = num;
    return p;
}

// A screen pushed or presented over a tab; counts its viewDidDisappear calls.
class CountingScreen : public ViewController {
public:
    // The counter is owned by the test and must outlive the screen, because every viewDidDisappear
    // writes through the pointer.
    explicit CountingScreen(int* disappeared) : m_disappeared(disappeared) {}
    void viewDidDisappear(bool) override { ++*m_disappeared; }

private:
    int* m_disappeared;
};

// Yields nullptr when the index is past the last tab or the tab's controller is not a
// NavigationController.
NavigationController* tabStack(AppDelegate& app, int index) {
    return qobject_cast<NavigationController*>(app.tabBar()->viewControllers().value(index));
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that its namesake runs
// once per row.
class TestAppDelegate : public QObject {
    Q_OBJECT
private slots:
    void launchDecision_data();
    void launchDecision();
    void launchDressesTheTabBarAndRegistersServices();
    void cartBadge_data();
    void cartBadge();
    void tokenRefresh_data();
    void tokenRefresh();
    void expiredSessionAtLaunchSignsOut();
    void signingOutTakesEveryTabBackToItsRoot_data();
    void signingOutTakesEveryTabBackToItsRoot();
    void backgroundAndForeground();
    void theDesktopWindowLeavesAndComesBack();
    void pushArrivalWhileRunning();
    void launchByPush_data();
    void launchByPush();
    void pushClientNoticesAndDeviceToken();
    void pushAlias_data();
    void pushAlias();
    void pushAliasRetriesAFewTimesWithPauses();
    void tuisongForgetsTheTab();
    void unreachableNetworkIsShown_data();
    void unreachableNetworkIsShown();
    void alipayResult_data();
    void alipayResult();
    void alipayPaymentThroughTheStandIn();
    void payDialogAnswersThroughTheUrlEntry_data();
    void payDialogAnswersThroughTheUrlEntry();
    void weChatResponses_data();
    void weChatResponses();
    void olderUrlEntry_data();
    void olderUrlEntry();
    void urlAfterTheDelegateIsGone_data();
    void urlAfterTheDelegateIsGone();
};

// ---- launch -------------------------------------------------------------------------------

void TestAppDelegate::launchDecision_data() {
    // stored is written to the defaults before launch. sessionKeysKept says whether the four
    // session keys may still be on disk once launch has decided.
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<bool>("tabBarShown");
    QTest::addColumn<int>("selectedTab");
    QTest::addColumn<bool>("sessionKeysKept");

    // Every row starts from this signed-in record; with() overlays the row's extra keys on a copy
    // of it.
    const QJsonObject session{{"user_sid", "1001"}, {"user_shopid", "77"}, {"token", "T1"},
                              {"user_mob", "13800000000"}, {"username", "seller"}};
    auto with = [&](QJsonObject extra) {
        QJsonObject o = session;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    QTest::newRow("stay signed in") << with({{"user_login", "1"}}) << true << 0 << true;
    // The stored tab counts only when user_baocun is "1"; the next rows vary each part of that
    // rule.
    QTest::newRow("reopen tab 3") << with({{"user_login", "1"}, {"user_baocun", "1"}, {"user_tabbarnum", 3}})
                                  << true << 3 << true;
    QTest::newRow("reopen without a stored tab")
        << with({{"user_login", "1"}, {"user_baocun", "1"}}) << true << 0 << true;
    QTest::newRow("stored tab ignored without baocun")
        << with({{"user_login", "1"}, {"user_baocun", "0"}, {"user_tabbarnum", 3}}) << true << 0 << true;
    // Index 9 is past the bar, and the row expects selection to land on 4 instead of failing.
    QTest::newRow("stored tab beyond the bar")
        << with({{"user_login", "1"}, {"user_baocun", "1"}, {"user_tabbarnum", 9}}) << true << 4 << true;
    // A negative stored index falls back to the first tab.
    QTest::newRow("negative stored tab")
        << with({{"user_login", "1"}, {"user_baocun", "1"}, {"user_tabbarnum", -2}}) << true << 0 << true;
    QTest::newRow("not staying signed in") << with({{"user_login", "0"}}) << false << 0 << false;
    QTest::newRow("no stay switch") << session << false << 0 << false;
    // user_login must be the text "1". A JSON number 1 counts as not staying signed in, so the
    // session keys are wiped.
    QTest::newRow("number 1 is not the text 1") << with({{"user_login", 1}}) << false << 0 << false;
    // Without user_sid the tab bar is not shown, yet the token stays on disk: the wipe follows
    // only from user_login not being "1".
    QTest::newRow("no user id") << QJsonObject{{"token", "T1"}, {"user_login", "1"}} << false << 0 << true;
}

void TestAppDelegate::launchDecision() {
    QFETCH(QJsonObject, stored);
    QFETCH(bool, tabBarShown);
    QFETCH(int, selectedTab);
    QFETCH(bool, sessionKeysKept);
    LaunchFixture f;
    // Seeding must come before launch, because launch reads the defaults to choose its root.
    f.seed(stored);
    AppDelegate& app = f.launch();

    // Signed out, the tab bar is made only when first asked for.
    const QWidgetList widgets = QApplication::allWidgets();
    // This scan must run before any app.tabBar() call. The ternary below touches tabBar() only in
    // the signed-in branch, and the selectedIndex check after it creates the bar in every case.
    QCOMPARE(std::any_of(widgets.begin(), widgets.end(),
                         [](QWidget* w) { return qobject_cast<TabBarController*>(w) != nullptr; }),
             tabBarShown);
    QCOMPARE(app.window()->rootViewController(),
             tabBarShown ? static_cast<ViewController*>(app.tabBar())
                         : static_cast<ViewController*>(app.viewCont()));
    QVERIFY(app.window()->isVisible());
    // When signed out, the bar created on demand by this call starts at index 0, which is what
    // those rows expect.
    QCOMPARE(app.tabBar()->selectedIndex(), selectedTab);
    if (tabBarShown) {
        // The first frame makes the selected tab's screen only; the others wait for their tab.
        const QList<ViewController*> stacks = app.tabBar()->viewControllers();
        // Only the selected index has its root built. Every other stack still reports a waiting
        // root.
        for (int i = 0; i < stacks.size(); ++i)
            QCOMPARE(qobject_cast<NavigationController*>(stacks.at(i))->isRootWaiting(), i != selectedTab);
    }
    // A key is on disk only if the row seeded it and the row keeps session keys. An unseeded key
    // must stay absent either way.
    for (const char* key : {"user_sid", "user_shopid", "token", "user_mob"}) {
        const bool had = stored.contains(QLatin1String(key));
        QCOMPARE(f.storedOnDisk().contains(QLatin1String(key)), had && sessionKeysKept);
    }
    // Only those four go: the login name stays for the sign-in screen.
    QCOMPARE(f.storedOnDisk().contains("username"), stored.contains("username"));

    // settle lets the first frame paint and the deferred launch work run; the request checks below
    // depend on it.
    QVERIFY(f.settle());
    if (tabBarShown) {
        // A signed-in launch sends exactly one refresh and one alias request. A signed-out launch
        // queues no HTTP operation and asks for no alias.
        QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 1);
        QCOMPARE(PushService::shared().aliasRequests.size(), 1);
    } else {
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QVERIFY(PushService::shared().aliasRequests.isEmpty());
    }
}

void TestAppDelegate::launchDressesTheTabBarAndRegistersServices() {
    LaunchFixture f;
    AppDelegate& app = f.launch({{"someOption", 1}});
    // A plain launch sets none of the three routing flags.
    QVERIFY(!app.isFromOut() && !app.isChongZhi() && !app.isPostPartners());

    const QList<TabBarItem*> items = app.tabBar()->tabBarItems();
    QCOMPARE(items.size(), AppDelegate::tabTitles().size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->title(), AppDelegate::tabTitles().at(i));
        // Every item is checked in both states, so one missed item fails the test.
        QCOMPARE(items[i]->titleColor(TabBarItem::State::Normal), QColor(94, 100, 110));
        QCOMPARE(items[i]->titleColor(TabBarItem::State::Selected), QColor(0, 122, 255));
    }
    // The help screen is the sign-in scene in introduction mode.
    QCOMPARE(app.novice()->property("introduceEn").toBool(), true);
    QVERIFY(app.viewCont()->isNavigationBarHidden());

    // The share and WeChat registrations happen during launch itself, before settle.
    QCOMPARE(ShareService::shared().appKey, QStringLiteral("0a1b2c3d4e5f"));
    QVERIFY(ShareService::shared().dataExchangeEnabled && ShareService::shared().trusteeship);
    QCOMPARE(WXApi::record().registeredAppIds, QStringList{kWxAppId});

    // Statistics and push registration wait until the first frame is on screen.
    QSignalSpy painted(&app, &AppDelegate::firstFramePainted);
    // Before the first frame, statistics have no app id and push has no registered types; both are
    // filled only after painting.
    QVERIFY(StatService::defaultStatService().startedAppId().isEmpty());
    QVERIFY(PushService::shared().registeredTypes.isEmpty());
    QVERIFY(f.settle());
    QCOMPARE(painted.size(), 1);
    const StatService& stat = StatService::defaultStatService();
    QCOMPARE(stat.startedAppId(), QStringLiteral("a1b2c3d4e5"));
    QVERIFY(stat.enableExceptionLog && !stat.logSendWifiOnly && !stat.enableDebugOn);
    QCOMPARE(stat.logSendInterval, 1);
    QCOMPARE(stat.sessionResumeInterval, 30);
    QCOMPARE(PushService::shared().registeredTypes, QList<int>{7});
    QCOMPARE(PushService::shared().launchOptions.value(0).value("someOption").toInt(), 1);
}

void TestAppDelegate::cartBadge_data() {
    QTest::addColumn<QStringList>("nums");
    QTest::addColumn<QString>("badge"); // null: no badge
    // Non-numeric quantities are skipped: "2" + "1" gives 3 and "x" adds nothing. A zero sum still
    // shows "0", while an empty cart shows no badge. The null string in the badge column marks the
    // no-badge case apart from "0".
    QTest::newRow("sum skips non-numbers") << QStringList{"2", "1", "x"} << QStringLiteral("3");
    QTest::newRow("zero sum shows 0") << QStringList{"0", "0"} << QStringLiteral("0");
    QTest::newRow("empty cart") << QStringList{} << QString();
}

void TestAppDelegate::cartBadge() {
    QFETCH(QStringList, nums);
    QFETCH(QString, badge);
    LaunchFixture f;
    // The lines go into the shared cart before launch, so the badge is computed from them during
    // launch.
    for (const QString& n : nums)
        ShopCar::defaultShopCar().shopCarArray().append(cartLineOf(n));
    AppDelegate& app = f.launch();
    QCOMPARE(cartItem(app)->hasBadge(), !badge.isNull());
    QCOMPARE(cartItem(app)->badgeValue(), badge);
    // Launch saves the cart: a file while it holds lines, none when empty.
    QCOMPARE(QFile::exists(ShopCar::archivePath()), !nums.isEmpty());
}

// ---- token refresh ------------------------------------------------------------------------

void TestAppDelegate::tokenRefresh_data() {
    // reply is what the backend answers to refreshtoken; token is the value expected in memory and
    // on disk afterwards.
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("token");   // stored afterwards
    QTest::addColumn<QString>("hudError"); // null: none
    QTest::addColumn<bool>("profileAsked");
    QTest::newRow("new token")
        << FakeReply::codeEnvelope(0, QJsonObject{{"token", "T2"}}) << "T2" << QString() << true;
    QTest::newRow("server error")
        << FakeReply::codeEnvelope(5, QJsonValue(), "系统繁忙") << "T1" << "系统繁忙" << false;
    // A transport failure keeps T1 and shows the generic network message.
    QTest::newRow("transport failure") << FakeReply::httpStatus(500) << "T1" << "网络错误" << false;
    // The envelope is read as every reply's is: a code 0 written as text succeeds, a code that
    // only starts like 0 is a refusal, and the error envelope decides when there is no code.
    const QJsonObject withToken{{"token", "T2"}};
    QTest::newRow("code as text")
        << FakeReply::json(QJsonObject{{"code", "0"}, {"msg", ""}, {"data", withToken}}) << "T2" << QString() << true;
    QTest::newRow("code that is no number")
        << FakeReply::json(QJsonObject{{"code", "ERR"}, {"msg", "系统繁忙"}, {"data", withToken}}) << "T1" << "系统繁忙"
        << false;
    // A fractional code such as 0.4 is not taken as 0, so the refresh is refused and the
    // envelope's msg is shown.
    QTest::newRow("code below 1")
        << FakeReply::json(QJsonObject{{"code", 0.4}, {"msg", "系统繁忙"}, {"data", withToken}}) << "T1" << "系统繁忙"
        << false;
    // With no code field, the error envelope's own code 0 makes the refresh succeed.
    QTest::newRow("error envelope") << FakeReply::errorEnvelope(0, withToken) << "T2" << QString() << true;
    QTest::newRow("refused in the error envelope")
        << FakeReply::errorEnvelope(3, QJsonValue(), "系统繁忙") << "T1" << "系统繁忙" << false;
    // Success without a token field keeps T1, yet the profile is still requested.
    QTest::newRow("success without a token keeps ours")
        << FakeReply::codeEnvelope(0, QJsonObject{}) << "T1" << QString() << true;
    // What is no token is a failed refresh: the session stays as it was.
    QTest::newRow("10 KB token")
        << FakeReply::codeEnvelope(0, QJsonObject{{"token", QString(10240, 'A')}}) << "T1"
        << "网络错误" << false;
    // The token's alphabet is the back-end's: signed and Base64 tokens are kept as they come.
    QTest::newRow("dotted token")
        << FakeReply::codeEnvelope(0, QJsonObject{{"token", "ab12.cd34"}}) << "ab12.cd34"
        << QString() << true;
    QTest::newRow("Base64 token")
        << FakeReply::codeEnvelope(0, QJsonObject{{"token", "q+Z/9w=="}}) << "q+Z/9w=="
        << QString() << true;
    // 332 + 1 + 333 + 1 + 333 = 1000 characters, three dot-separated parts; this length must be
    // accepted.
    const QString signedToken = QString(332, 'h') + '.' + QString(333, 'p') + '.' + QString(333, 's');
    QTest::newRow("1,000-character signed token")
        << FakeReply::codeEnvelope(0, QJsonObject{{"token", signedToken}}) << signedToken
        << QString() << true;
    // The padding makes the whole reply too large, so even its valid T2 is ignored and the refresh
    // fails.
    QTest::newRow("20 MB reply")
        << FakeReply::codeEnvelope(0, QJsonObject{{"token", "T2"},
                                                  {"pad", QString(20 * 1024 * 1024, 'p')}})
        << "T1" << "网络错误" << false;
}

void TestAppDelegate::tokenRefresh() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, token);
    QFETCH(QString, hudError);
    QFETCH(bool, profileAsked);
    LaunchFixture f;
    // The session is seeded with T1, which is the token the first refresh must sign with.
    f.seedSession(QStringLiteral("T1"));
    // Replies are set before launch because the refresh is sent as part of launching.
    f.env.backend().setReply("refreshtoken", reply);
    f.env.backend().setReply("userinfo", FakeReply::codeEnvelope(0, QJsonObject{{"user_name", "n"}}));
    f.launch();

    // QTRY waits for the asynchronous send before the request is inspected.
    QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 1);
    const RecordedRequest refresh = f.env.backend().lastRequest("refreshtoken");
    QCOMPARE(refresh.queryValue("sign"), checkSign("refreshtoken", "T1"));
    // The body carries the token alone; any extra field fails this map comparison.
    QCOMPARE(refresh.bodyFields(), (QMap<QString, QString>{{"token", "T1"}}));

    if (profileAsked) {
        QTRY_COMPARE(f.env.backend().requestsFor("userinfo").size(), 1);
        // The profile goes out signed with the token just stored.
        const RecordedRequest info = f.env.backend().lastRequest("userinfo");
        // The profile's sign is recomputed from the expected token. In the keep-ours row that is
        // still T1.
        QCOMPARE(info.queryValue("sign"), checkSign("userinfo", token));
        QCOMPARE(info.param("token"), token);
        QCOMPARE(f.storedOnDisk().value("token").toString(), token);
        // The next start signs with it.
        f.env.backend().setReply("refreshtoken", FakeReply::codeEnvelope(0).held());
        // Relaunch reuses the stored defaults, so the second refresh must sign with the token
        // saved by the first.
        f.relaunch();
        QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 2);
        const RecordedRequest again = f.env.backend().lastRequest("refreshtoken");
        QCOMPARE(again.queryValue("sign"), checkSign("refreshtoken", token));
        QCOMPARE(again.param("token"), token);
    } else {
        // On failure the HUD shows the row's error text.
        QTRY_COMPARE(Hud::lastShown().text, hudError);
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        // Memory and disk both keep T1, and the user stays signed in.
        QCOMPARE(f.stored("token").toString(), token);
        QCOMPARE(f.storedOnDisk().value("token").toString(), token);
        QVERIFY(NetApi::defaultNetApi().isLogined());
        // A failed refresh never requests the profile.
        QVERIFY(f.env.backend().requestsFor("userinfo").isEmpty());
    }
}

void TestAppDelegate::expiredSessionAtLaunchSignsOut() {
    LaunchFixture f;
    f.seedSession();
    f.seed({{"user_baocun", "1"}});
    // Code 403 on the launch refresh is treated as an expired session.
    f.env.backend().setReply("refreshtoken", FakeReply::codeEnvelope(403, QJsonValue(), "expired"));
    ShopCar::defaultShopCar().shopCarArray().append(cartLineOf("2"));
    AppDelegate& app = f.launch();
    // Right after launch the tab bar and the cart badge are shown, before the refresh answer
    // arrives.
    QCOMPARE(app.window()->rootViewController(), app.tabBar());
    QCOMPARE(cartItem(app)->badgeValue(), QStringLiteral("2"));

    QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("登陆信息已过期,请重新登陆!"));
    QTRY_COMPARE(app.window()->rootViewController(), app.viewCont());
    // The root transition is finished first, so the disk checks below see the state after
    // sign-out.
    app.window()->finishTransition();
    const QJsonObject disk = f.storedOnDisk();
    // Every session key is gone, while the listed preferences survive the sign-out.
    for (const QString& key : NetApi::sessionKeys())
        QVERIFY2(!disk.contains(key), qPrintable(key));
    for (const char* key : {"user_login", "user_NOT", "user_baocun", "user_head"})
        QVERIFY2(disk.contains(QLatin1String(key)), key);
    QVERIFY(app.isFromOut());
    QVERIFY(!NetApi::defaultNetApi().isLogined());
    // The badge goes with the session, so it is cleared as well.
    QVERIFY(!cartItem(app)->hasBadge()); // the cart went with the session
}

void TestAppDelegate::signingOutTakesEveryTabBackToItsRoot_data() {
    QTest::addColumn<bool>("expiry");
    QTest::newRow("local sign-out") << false;
    QTest::newRow("session expired on return to the foreground") << true;
}

// The next seller must not meet the previous one's screens.
void TestAppDelegate::signingOutTakesEveryTabBackToItsRoot() {
    QFETCH(bool, expiry);
    LaunchFixture f;
    f.seedSession();
    AppDelegate& app = f.launch();
    QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 1);
    TabBarController* tabs = app.tabBar();
    // The roots are recorded now so each stack can be compared with its own root after sign-out.
    const int tabCount = int(tabs->viewControllers().size());
    QList<ViewController*> roots;
    for (int i = 0; i < tabCount; ++i)
        roots << tabStack(app, i)->rootViewController();

    // Statistics pushed on the home tab, a payment on the order tab, a sheet over the tabs.
    int disappeared = 0;
    QPointer<ViewController> stats = new CountingScreen(&disappeared);
    QPointer<ViewController> payment = new CountingScreen(&disappeared);
    QPointer<ViewController> sheet = new CountingScreen(&disappeared);
    tabStack(app, 0)->pushViewController(stats, false);
    tabStack(app, 1)->pushViewController(payment, false);
    QVERIFY(tabs->presentViewController(sheet, false));
    // Only the visible tab's top screen disappears under the sheet, so the payment screen on tab 1
    // adds nothing.
    QCOMPARE(disappeared, 1); // the statistics went under the sheet
    // Over the whole window: an alert, an action sheet, a popover menu and a sheet slid up over
    // a screen.
    bool answered = false;
    Alert::showAlert(QStringLiteral("提示"), QStringLiteral("删除?"), QStringLiteral("取消"),
                     {QStringLiteral("确定")}, [&answered](Alert*, int) { answered = true; });
    auto* choices = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                    {QStringLiteral("拍照")});
    choices->setHandler([&answered](ActionSheet*, int) { answered = true; });
    choices->showInView(app.window());
    Popover menu;
    auto* entries = new QWidget;
    entries->resize(120, 100);
    menu.showAtPoint(QPoint(300, 0), tabs, entries);
    int slidAway = 0;
    QVERIFY(SemiModalSheet::present(tabStack(app, 2)->rootViewController(),
                                    new CountingScreen(&slidAway)));

    if (expiry) {
        // Here the foreground refresh is answered with 403, so returning to the foreground ends
        // the session.
        f.env.backend().setReply("refreshtoken",
                                 FakeReply::codeEnvelope(403, QJsonValue(), "expired"));
        Application::sharedApplication().enterBackground();
        Application::sharedApplication().enterForeground();
    } else {
        // The other path signs out locally through NetApi::tuiChu.
        NetApi::defaultNetApi().tuiChu();
    }
    QTRY_COMPARE(app.window()->rootViewController(), app.viewCont());
    app.window()->finishTransition();
    // The count rises from 1 to 2 only by the presented sheet disappearing before it is dismissed.
    QCOMPARE(disappeared, 2); // the sheet left the screen before it went
    QCOMPARE(tabs->presentedViewController(), nullptr);
    for (int i = 0; i < tabCount; ++i)
        QCOMPARE(tabStack(app, i)->viewControllers(), QList<ViewController*>{roots.at(i)});
    // QTRY waits because the removed screens may be deleted later in the event loop.
    QTRY_VERIFY(!stats && !payment && !sheet);
    // The same tab bar object is kept for the next sign-in, not rebuilt.
    QCOMPARE(app.tabBar(), tabs);
    // They are closed unanswered, not left over the sign-in screen.
    QVERIFY(Alert::shown().isEmpty());
    QVERIFY(ActionSheet::shown().isEmpty());
    QVERIFY(!menu.isVisible());
    QCOMPARE(Popover::lastShown(), nullptr);
    QCOMPARE(SemiModalSheet::lastShown(), nullptr);
    QVERIFY(!answered);

    // The next sign-in shows the tab bar again, at the root of the selected tab.
    f.seedSession(QStringLiteral("T2"));
    // Setting the bar as root again must show the selected tab at its root and appeared.
    app.window()->setRootViewController(tabs);
    auto* selected = qobject_cast<NavigationController*>(tabs->selectedViewController());
    QVERIFY(selected);
    QCOMPARE(selected->topViewController(), selected->rootViewController());
    QVERIFY(selected->rootViewController()->isAppeared());
}

// ---- background, foreground ---------------------------------------------------------------

void TestAppDelegate::backgroundAndForeground() {
    LaunchFixture f;
    f.seedSession();
    f.seed({{"user_baocun", "1"}});
    AppDelegate& app = f.launch();
    QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 1);
    app.tabBar()->setSelectedIndex(2);

    Application::sharedApplication().enterBackground();
    // With user_baocun "1", entering the background saves the selected index.
    QCOMPARE(f.stored("user_tabbarnum").toInt(), 2);
    // With user_baocun "0", the next background removes the saved index rather than saving it.
    f.seed({{"user_baocun", "0"}});
    Application::sharedApplication().enterForeground();
    Application::sharedApplication().enterBackground();
    QVERIFY(f.stored("user_tabbarnum").isUndefined());

    Application::sharedApplication().setApplicationIconBadgeNumber(5);
    Application::sharedApplication().enterForeground();
    // Entering the foreground resets the icon badge to 0.
    QCOMPARE(Application::sharedApplication().applicationIconBadgeNumber(), 0);
    // Three refreshes: one at launch and one for each of the two foreground entries.
    QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 3);
}

// A real top-level window: minimised, restored and closed as a desktop does it.
void TestAppDelegate::theDesktopWindowLeavesAndComesBack() {
    LaunchFixture f;
    f.seedSession();
    f.seed({{"user_baocun", "1"}});
    Application& application = Application::sharedApplication();
    // Application is tied to Qt's state before launch, so window events drive background and
    // foreground.
    application.followApplicationState(qApp);
    AppDelegate& app = f.launch();
    Window* window = app.window();
    QVERIFY(window->isWindow() && window->isVisible());
    QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 1);
    QStringList order;
    QObject probe;
    connect(&application, &Application::didEnterBackground, &probe, [&] { order << "background"; });
    connect(&application, &Application::willEnterForeground, &probe, [&] { order << "foreground"; });

    // Focus going to another window and coming back is not leaving.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Inactive followed by active, as with focus moving elsewhere, produces neither signal.
    emit gui->applicationStateChanged(Qt::ApplicationInactive);
    emit gui->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(order.isEmpty());

    // Each step lets the window system report it, as a desktop does before the next.
    app.tabBar()->setSelectedIndex(2);
    window->showMinimized();
    // The events are processed after each step so the window system's report is handled before the
    // next check.
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"background"}));
    // toInt(-1) makes a missing key read as -1, not 0, so an absent value cannot pass as index 0.
    QCOMPARE(f.stored("user_tabbarnum").toInt(-1), 2);
    // An active state reported while the window stays minimised does not count as returning to the
    // foreground.
    emit gui->applicationStateChanged(Qt::ApplicationActive); // a dialog of ours, say
    QCOMPARE(order, QStringList({"background"}));

    application.setApplicationIconBadgeNumber(5);
    window->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"background", "foreground"}));
    QCOMPARE(application.applicationState(), Application::State::Active);
    QCOMPARE(application.applicationIconBadgeNumber(), 0);
    // The restore triggers the second refresh.
    QTRY_COMPARE(f.env.backend().requestsFor("refreshtoken").size(), 2);

    app.tabBar()->setSelectedIndex(4);
    // Closing the window counts as entering the background and saves the newly selected tab 4.
    QVERIFY(window->close());
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"background", "foreground", "background"}));
    QCOMPARE(f.stored("user_tabbarnum").toInt(-1), 4);
}

// ---- push ---------------------------------------------------------------------------------

void TestAppDelegate::pushArrivalWhileRunning() {
    LaunchFixture f;
    f.seedSession();
    AppDelegate& app = f.launch();
    NotificationLog log({"message"});
    int fetchResult = -1;
    const QVariantMap payload{{"aps", QVariantMap{{"alert", "新订单"}}}};

    // The completion is called with 0, and the payload is passed on to the push service.
    app.applicationDidReceiveRemoteNotification(payload, [&](int r) { fetchResult = r; });
    QCOMPARE(fetchResult, 0);
    QCOMPARE(PushService::shared().payloads, QList<QVariantMap>{payload});
    // The arrival stores new_message as "1" and posts "message".
    QCOMPARE(f.stored("new_message").toString(), QStringLiteral("1"));
    QCOMPARE(log.posted, QStringList{"message"});
    Alert* alert = Alert::lastShown();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("提示"));
    QCOMPARE(alert->message(), QStringLiteral("新订单"));
    QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "查看"}));
    QCOMPARE(alert->tag(), 108);

    auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
    // The first button dismisses the alert without pushing anything, so the stack keeps only its
    // root.
    alert->clickButton(0); // 取消
    QCOMPARE(nav->viewControllers().size(), 1);

    // A null completion is accepted. The first alert is already gone, so this message's alert is
    // the only one shown.
    app.applicationDidReceiveRemoteNotification(payload, nullptr);
    QCOMPARE(Alert::shown().size(), 1); // one alert per message
    // The second button pushes a MessageScene onto the selected tab.
    Alert::lastShown()->clickButton(1); // 查看
    QVERIFY(dynamic_cast<MessageScene*>(nav->topViewController()));
}

void TestAppDelegate::launchByPush_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("signed in") << true;
    QTest::newRow("signed out") << false;
}

void TestAppDelegate::launchByPush() {
    QFETCH(bool, signedIn);
    LaunchFixture f;
    if (signedIn)
        f.seedSession();
    QList<int> badges;
    QObject context;
    // The connection records every badge change during launch in order.
    connect(&Application::sharedApplication(), &Application::applicationIconBadgeNumberChanged,
            &context, [&](int n) { badges.append(n); });
    AppDelegate& app = f.launch(
        {{Application::kLaunchOptionsRemoteNotificationKey, QVariantMap{{"aps", QVariantMap{{"alert", "x"}}}}}});
    // A launch from a push sets Apnkaiji.
    QVERIFY(app.Apnkaiji());
    auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
    // The message screen is opened only when a session exists.
    QCOMPARE(dynamic_cast<MessageScene*>(nav->topViewController()) != nullptr, signedIn);
    // The badge is set to 1 and then cleared to 0 during the same launch.
    QCOMPARE(badges, (QList<int>{1, 0}));

    // The message that launched us shows no alert; the next one does.
    app.applicationDidReceiveRemoteNotification({{"aps", QVariantMap{{"alert", "a"}}}}, nullptr);
    QVERIFY(Alert::shown().isEmpty());
    QVERIFY(!app.Apnkaiji());
    app.applicationDidReceiveRemoteNotification({{"aps", QVariantMap{{"alert", "b"}}}}, nullptr);
    QCOMPARE(Alert::shown().size(), 1);
}

void TestAppDelegate::pushClientNoticesAndDeviceToken() {
    LaunchFixture f;
    AppDelegate& app = f.launch();
    QVERIFY(f.settle());
    Application& application = Application::sharedApplication();
    // The explicit length of 15 keeps the two leading non-ASCII bytes and the 13 following
    // characters exactly as given.
    const QByteArray token("\x01\xfe device token", 15);
    app.applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
    QCOMPARE(PushService::shared().deviceTokens, QList<QByteArray>{token});

    application.setApplicationIconBadgeNumber(4);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // None of these four network notices touches the icon badge, so it stays 4.
    for (const char* notice : {PushService::kNetworkDidSetup, PushService::kNetworkDidClose,
                               PushService::kNetworkDidRegister, PushService::kNetworkDidLogin})
        center.postNotificationName(QLatin1String(notice));
    QCOMPARE(application.applicationIconBadgeNumber(), 4);
    // A custom message resets the icon badge.
    center.postNotificationName(QLatin1String(PushService::kNetworkDidReceiveMessage));
    QCOMPARE(application.applicationIconBadgeNumber(), 0);
}

void TestAppDelegate::pushAlias_data() {
    QTest::addColumn<QString>("receivePush");
    QTest::addColumn<QString>("alias"); // null: no alias
    QTest::newRow("push on: alias is the user id") << "1" << "1001";
    QTest::newRow("push off: alias cleared") << "0" << QString();
}

void TestAppDelegate::pushAlias() {
    QFETCH(QString, receivePush);
    QFETCH(QString, alias);
    LaunchFixture f;
    // seedSession supplies the user id 1001 that becomes the alias.
    f.seedSession();
    // With user_NOT "1" the alias is the user id; any other value sends a null alias.
    f.seed({{"user_NOT", receivePush}});
    f.launch();
    QVERIFY(f.settle());
    const auto& requests = PushService::shared().aliasRequests;
    QCOMPARE(requests.size(), 1);
    // No tags are sent either way.
    QVERIFY(requests[0].tags.isEmpty());
    // The null check is separate because QCOMPARE treats a null and an empty QString as equal.
    QCOMPARE(requests[0].alias.isNull(), alias.isNull());
    QCOMPARE(requests[0].alias, alias);
}

void TestAppDelegate::pushAliasRetriesAFewTimesWithPauses() {
    // The scope makes retry timers follow the manual clock, so no real time passes.
    FakeClockScope clock;
    LaunchFixture f;
    f.seedSession();
    f.launch();
    QVERIFY(f.settle());
    PushService& push = PushService::shared();
    QCOMPARE(push.aliasRequests.size(), 1);

    for (int attempt = 1; attempt <= AppDelegate::kAliasRetries; ++attempt) {
        // A refused answer schedules the next try. Nothing is sent until the clock moves.
        QVERIFY(push.answerAlias(6002));
        QCOMPARE(push.aliasRequests.size(), attempt); // nothing without a pause
        // The wait grows linearly: attempt n waits kAliasRetryBaseMs * n, so attempt 2 waits twice
        // the base.
        clock->advance(AppDelegate::kAliasRetryBaseMs * attempt);
        QCOMPARE(push.aliasRequests.size(), attempt + 1);
    }
    QVERIFY(push.answerAlias(6002));
    // After kAliasRetries retries one more refusal schedules nothing, even an hour later.
    clock->advance(3600 * 1000);
    QCOMPARE(push.aliasRequests.size(), AppDelegate::kAliasRetries + 1); // gave up

    // Success ends it; a failure while signed out sends nothing more.
    NotificationCenter::defaultCenter().postNotificationName("fixstate");
    QCOMPARE(push.aliasRequests.size(), AppDelegate::kAliasRetries + 2);
    // user_sid is removed before the answer, so the session counts as signed out.
    UserDefaults::standardUserDefaults().removeObjectForKey("user_sid");
    QVERIFY(push.answerAlias(1));
    clock->advance(3600 * 1000);
    QCOMPARE(push.aliasRequests.size(), AppDelegate::kAliasRetries + 2);
}

void TestAppDelegate::tuisongForgetsTheTab() {
    LaunchFixture f;
    f.seedSession();
    f.seed({{"user_tabbarnum", 2}, {"user_baocun", "1"}});
    f.launch();
    QVERIFY(f.settle());
    NotificationCenter::defaultCenter().postNotificationName("fixstate");
    // With user_baocun "1", "fixstate" stores the current tab and sends another alias request.
    QCOMPARE(f.stored("user_tabbarnum").toInt(), 2);
    QCOMPARE(PushService::shared().aliasRequests.size(), 2);
    f.seed({{"user_baocun", "0"}});
    NotificationCenter::defaultCenter().postNotificationName("fixstate");
    // With user_baocun "0", the same notice removes the stored tab.
    QVERIFY(f.stored("user_tabbarnum").isUndefined());
}

void TestAppDelegate::unreachableNetworkIsShown_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("signed out, nothing sent") << false;
    QTest::newRow("signed in") << true;
}

// The network is watched from the first frame on, whether or not anything was sent yet.
void TestAppDelegate::unreachableNetworkIsShown() {
    QFETCH(bool, signedIn);
    LaunchFixture f;
    if (signedIn)
        f.seedSession();
    ManualReachability reach(ManualReachability::ReachableViaWiFi);
    // The manual reachability is installed before launch so the delegate watches it, not the
    // default one.
    HttpManager::defaultManager().setReachability(&reach);
    f.launch();
    // Watching starts only after the first frame.
    QVERIFY(!reach.isWatching()); // not before the first frame
    QVERIFY(f.settle());
    QVERIFY(reach.isWatching());
    if (!signedIn) {
        // Signed out, the watch starts with no request queued or sent.
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QVERIFY(f.env.backend().requests().isEmpty());
    }
    reach.setStatus(ManualReachability::NotReachable);
    // Losing the network shows the HUD message at once, without waiting for a request.
    QCOMPARE(Hud::lastShown().text, QStringLiteral("请检查网络"));
    Hud::reset();
    // After the reset, regaining the network through WWAN shows nothing.
    reach.setStatus(ManualReachability::ReachableViaWWAN);
    QCOMPARE(Hud::lastShown().kind, Hud::Kind::None);
    // The shared manager is detached from this stack object before it goes out of scope.
    HttpManager::defaultManager().setReachability(nullptr);
}

// ---- URLs ---------------------------------------------------------------------------------

void TestAppDelegate::alipayResult_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<bool>("recharge");
    QTest::addColumn<QString>("expected"); // null: no notification

    // Status 9000 with a valid signature posts one notification, named according to the recharge
    // flag.
    QTest::newRow("paid order") << 9000 << true << false << false << "ALI_PAY_SUCCESS";
    QTest::newRow("paid recharge") << 9000 << true << false << true << "ALI_CHONGZHI_SUCCESS";
    // Tampered, unsigned or cancelled results post nothing.
    QTest::newRow("changed result string") << 9000 << true << true << false << QString();
    QTest::newRow("changed result, recharge") << 9000 << true << true << true << QString();
    QTest::newRow("unsigned") << 9000 << false << false << false << QString();
    QTest::newRow("cancelled") << 6001 << true << false << false << QString();
    QTest::newRow("cancelled recharge") << 6001 << true << false << true << QString();
}

void TestAppDelegate::alipayResult() {
    QFETCH(int, status);
    QFETCH(bool, isSigned);
    QFETCH(bool, tampered);
    QFETCH(bool, recharge);
    QFETCH(QString, expected);
    LaunchFixture f;
    // The public key must be configured before launch, because it is what verifies the signature.
    f.env.setConfig(AppConfig::kAlipayPublicKey, alipayKeys().publicB64);
    AppDelegate& app = f.launch();
    NotificationLog log({"ALI_PAY_SUCCESS", "ALI_CHONGZHI_SUCCESS"});
    app.setIsChongZhi(recharge);
    // The sharing library is told to answer true, so openURL's result is that answer.
    ShareService::shared().urlAnswer = true;

    const QString content =
        QStringLiteral("partner=\"2088\"&out_trade_no=\"9-20240101\"&total_fee=\"1.00\"&success=\"true\"");
    const QString sign = isSigned ? signWith(alipayKeys().privateB64, content) : QString();
    // The fee is changed after signing, so the signature no longer matches the text that was sent.
    const QString sent = tampered ? QString(content).replace("1.00", "0.01") : content;
    const QUrl url = AlipaySDK::resultUrl("merivo", status, QString(), sent, sign);

    const bool answer =
        Application::sharedApplication().openURL(url, AlipaySDK::kSourceApplication);
    QCOMPARE(log.posted, expected.isNull() ? QStringList() : QStringList{expected});
    // The recharge flag is cleared in every row, whatever the result.
    QVERIFY(!app.isChongZhi());
    // The URL still goes on to the sharing library, whose answer is returned.
    QCOMPARE(AlipaySDK::defaultService().processedOrderUrls, QList<QUrl>{url});
    QCOMPARE(ShareService::shared().openedUrls.size(), 1);
    QCOMPARE(ShareService::shared().openedUrls[0].url, url);
    QVERIFY(answer);
}

void TestAppDelegate::alipayPaymentThroughTheStandIn() {
    LaunchFixture f;
    f.env.setConfig(AppConfig::kAlipayPublicKey, alipayKeys().publicB64);
    AppDelegate& app = f.launch();
    NotificationLog log({"ALI_PAY_SUCCESS", "ALI_CHONGZHI_SUCCESS"});
    AlipaySDK& alipay = AlipaySDK::defaultService();
    // Results are signed with the configured pair's private key, so they verify.
    alipay.setResultSigner([](const QString& c) { return signWith(alipayKeys().privateB64, c); });

    app.setIsChongZhi(true);
    alipay.payOrder(QStringLiteral("partner=\"2088\"&total_fee=\"5\"&sign=\"x\"&sign_type=\"RSA\""),
                    QStringLiteral("merivo"), nullptr);
    // The recharge flag set above makes a verified 9000 post the recharge notification.
    alipay.answerPay(9000);
    QCOMPARE(log.posted, QStringList{"ALI_CHONGZHI_SUCCESS"});

    // An answer signed by a key the app was not configured with is not a payment.
    alipay.setResultSigner([](const QString& c) {
        // A second key generated once gives a signature that fails against the configured public
        // key.
        static const QString other = [] {
            EVP_PKEY* k = EVP_RSA_gen(1024);
            BIO* b = BIO_new(BIO_s_mem());
            PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
            const QString text = bioPemBody(b);
            BIO_free(b);
            EVP_PKEY_free(k);
            return text;
        }();
        return signWith(other, c);
    });
    alipay.answerPay(9000);
    // The count stays 1: the differently signed answer posts nothing.
    QCOMPARE(log.posted.size(), 1);
}

void TestAppDelegate::payDialogAnswersThroughTheUrlEntry_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("wechat paid") << "wechat" << true
                                 << QStringList{"ALI_PAY_SUCCESS", "HUDDismissNotification"};
    // A failed WeChat payment posts only the HUD dismissal.
    QTest::newRow("wechat failed") << "wechat" << false << QStringList{"HUDDismissNotification"};
    // Alipay's return, paid or not, also frees the paying screen.
    QTest::newRow("alipay paid") << "alipay" << true
                                 << QStringList{"ALI_PAY_SUCCESS", "HUDDismissNotification"};
    QTest::newRow("alipay failed") << "alipay" << false << QStringList{"HUDDismissNotification"};
}

// In the running app a small dialog plays the outside app: the person's choice comes back
// through the application's URL entry, as the real service's answer would.
void TestAppDelegate::payDialogAnswersThroughTheUrlEntry() {
    QFETCH(QString, service);
    QFETCH(bool, paid);
    QFETCH(QStringList, expected);
    LaunchFixture f;
    f.env.setConfig(AppConfig::kAlipayPublicKey, alipayKeys().publicB64);
    // Interactive mode makes both services show a dialog rather than answer by themselves.
    sdk::setInteractive(true);
    AppDelegate& app = f.launch();
    NotificationLog log({"ALI_PAY_SUCCESS", "ALI_CHONGZHI_SUCCESS", "HUDDismissNotification"});
    AlipaySDK& alipay = AlipaySDK::defaultService();
    alipay.setResultSigner([](const QString& c) { return signWith(alipayKeys().privateB64, c); });

    if (service == u"wechat") {
        WXApi::safeSendReq(PayReq());
    } else {
        alipay.payOrder(QStringLiteral("partner=\"2088\"&total_fee=\"5\"&sign=\"x\"&sign_type=\"RSA\""),
                        QStringLiteral("merivo"), nullptr);
    }
    Alert* dialog = Alert::lastShown();
    QVERIFY(dialog);
    QVERIFY(log.posted.isEmpty()); // nothing until the person chooses
    // The button is found by its title, so this does not depend on button order.
    const int choice =
        int(dialog->buttonTitles().indexOf(paid ? QStringLiteral("支付成功") : QStringLiteral("支付失败")));
    QVERIFY(choice >= 0);
    dialog->clickButton(choice);

    // QTRY waits for the answer to come back through the URL entry.
    QTRY_COMPARE(log.posted, expected);
    QVERIFY(!app.isChongZhi());
    // A WeChat payment that did not go through ends in the client's "错误" alert; Alipay's
    // result only frees the screen.
    const bool weChatFailed = service == u"wechat" && !paid;
    const Alert* after = Alert::lastShown();
    // Only a failed WeChat payment leaves an error alert, with the failure text as its message.
    QCOMPARE(after && after->title() == QStringLiteral("错误"), weChatFailed);
    if (weChatFailed)
        QCOMPARE(after->message(), QStringLiteral("支付失败"));
    // The answer is handled once, by the library of the service that was used.
    if (service == u"wechat")
        QCOMPARE(WXApi::record().handledUrls.size(), 1);
    else
        QCOMPARE(alipay.processedOrderUrls.size(), 1);
}

void TestAppDelegate::weChatResponses_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("errCode");
    QTest::addColumn<bool>("recharge");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("sign-in") << "auth" << 0 << false << QStringList{"WXLOGIN_SUCCESS"};
    // A denied sign-in posts nothing.
    QTest::newRow("sign-in denied") << "auth" << -4 << false << QStringList{};
    QTest::newRow("paid order") << "pay" << 0 << false
                                << QStringList{"ALI_PAY_SUCCESS", "HUDDismissNotification"};
    QTest::newRow("paid recharge") << "pay" << 0 << true
                                   << QStringList{"ALI_CHONGZHI_SUCCESS", "HUDDismissNotification"};
    // A cancelled payment still posts the HUD dismissal.
    QTest::newRow("pay cancelled") << "pay" << -2 << true << QStringList{"HUDDismissNotification"};
}

void TestAppDelegate::weChatResponses() {
    QFETCH(QString, kind);
    QFETCH(int, errCode);
    QFETCH(bool, recharge);
    QFETCH(QStringList, expected);
    LaunchFixture f;
    AppDelegate& app = f.launch();
    NotificationLog log({"WXLOGIN_SUCCESS", "ALI_PAY_SUCCESS", "ALI_CHONGZHI_SUCCESS",
                         "HUDDismissNotification"});
    app.setIsChongZhi(recharge);

    // The answer comes back as WeChat would send it: a URL into the app's entry.
    if (kind == u"auth") {
        WXApi::sendReq(SendAuthReq());
        // The auth code is passed on as the notification's object.
        QVERIFY(WXApi::answerAuth(errCode, QStringLiteral("CODE-9")));
    } else {
        WXApi::safeSendReq(PayReq());
        QVERIFY(WXApi::answerPay(errCode));
    }
    QCOMPARE(log.posted, expected);
    if (kind == u"auth" && errCode == 0)
        QCOMPARE(log.objects.value(0).toString(), QStringLiteral("CODE-9"));
    // A payment answer clears the recharge flag; a sign-in leaves it as set.
    if (kind == u"pay")
        QVERIFY(!app.isChongZhi());
    else
        QCOMPARE(app.isChongZhi(), recharge);
    // WeChat answers never reach the sharing library.
    QVERIFY(ShareService::shared().openedUrls.isEmpty());
}

void TestAppDelegate::olderUrlEntry_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("toWeChat");
    QTest::addColumn<int>("toSharing");
    // The "Gantrel" scheme is answered true but routed nowhere.
    QTest::newRow("ignored scheme") << QUrl("Gantrel://anything") << true << 0 << 0;
    QTest::newRow("wechat") << WXApi::payAnswerUrl(kWxAppId, 0) << true << 1 << 0;
    QTest::newRow("sharing") << QUrl("tencent1104567890://qzapp") << true << 0 << 1;
    // Unknown schemes go to the sharing library, whose false answer is returned.
    QTest::newRow("unknown") << QUrl("other://x") << false << 0 << 1;
}

void TestAppDelegate::olderUrlEntry() {
    QFETCH(QUrl, url);
    QFETCH(bool, answer);
    QFETCH(int, toWeChat);
    QFETCH(int, toSharing);
    LaunchFixture f;
    AppDelegate& app = f.launch();
    // The older entry point returns the routed answer directly.
    QCOMPARE(app.applicationHandleOpenURL(url), answer);
    QCOMPARE(WXApi::record().handledUrls.size(), toWeChat);
    QCOMPARE(ShareService::shared().openedUrls.size(), toSharing);
    if (toSharing)
        QVERIFY(ShareService::shared().openedUrls[0].fromOlderEntry);
}

void TestAppDelegate::urlAfterTheDelegateIsGone_data() {
    QTest::addColumn<QUrl>("url");
    QTest::newRow("payment return") << QUrl("merivo://safepay/?memo=x");
    QTest::newRow("WeChat") << QUrl(kWxAppId + "://oauth?code=c&state=s");
    QTest::newRow("older entry") << QUrl("Gantrel://x");
}

void TestAppDelegate::urlAfterTheDelegateIsGone() {
    // A URL that arrives after the delegate has gone (shutdown, a second launch in one
    // process) reaches no freed delegate; the sanitize build reports any such read.
    QFETCH(QUrl, url);
    LaunchFixture f;
    f.launch();
    Application& application = Application::sharedApplication();
    // Launch registered a handler for each of these schemes.
    QVERIFY(application.hasURLHandler(url.scheme()));

    // A second launch takes over: the first delegate going leaves the second one's handlers.
    auto second = std::make_unique<AppDelegate>();
    // The second delegate registers its own handlers; resetting the first must not remove them.
    second->applicationDidFinishLaunchingWithOptions({});
    f.app.reset();
    QVERIFY(application.hasURLHandler(url.scheme()));

    second.reset();
    // Once the second delegate is gone no handler remains, and openURL reports false.
    QVERIFY(!application.hasURLHandler(url.scheme()));
    QVERIFY(!application.openURL(url, QStringLiteral("com.example.other")));
}

// Generates main, which builds the application object and runs the private slots.
QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
