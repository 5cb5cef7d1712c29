// The session: the profile cache and its fetch, the local sign-out and what it must leave
// behind, replies that arrive after a sign-out, and the day texts.
#include "LaunchFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/Window.h"
#include "support/Completion.h"
#include "support/FakeClock.h"

#include <QJsonArray>
#include <QTimeZone>
#include <ctime>

namespace {

// Counts how many times the named notification is delivered while action runs, through an observer
// tied to a local QObject that is destroyed when the call returns. Only posts delivered before
// action returns are counted, so callers put their waits inside action.
int countOf(const QString& name, std::function<void()> action) {
    QObject observer;
    int n = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, name, [&](const Notification&) { ++n; });
    action();
    return n;
}

// One cart line with quantity "2"; localSignOut relies on that number when it expects the cart tab
// badge to read "2" before the sign-out.
ShopCarProduct cartLine() {
    ShopCarProduct p;
    p.supplier_id = QStringLiteral("s");
    p.brand_id = QStringLiteral("b");
    p.product_id = QStringLiteral("p");
    p.sku_id = QStringLiteral("k");
    p.num = QStringLiteral("2");
    return p;
}

} // namespace

// Each slot builds its own LaunchFixture and seeds a session, so the cached profile, the cart and
// the backend replies start over in every test.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void profileFetch();
    void failedProfileFetchKeepsTheCache();
    void localSignOut();
    void repliesAfterSignOutCarryNoData();
    void anEndedSessionLeavesNothingInTheUrlCache();
    void thePictureUploadAsksForTheProfileOnlyAfterAJsonAnswerInItsSession_data();
    void thePictureUploadAsksForTheProfileOnlyAfterAJsonAnswerInItsSession();
    void signOutCancelsRunningUploads();
    void dayTexts_data();
    void dayTexts();
};

// Before any fetch, the profile cache holds an empty bank text while name and mobile are
// undefined. Posting "user_info_cd" must send one userinfo request and, once the reply is cached,
// post "image_resh".
void TestSession::profileFetch() {
    LaunchFixture f;
    f.seedSession();
    NetApi& api = NetApi::defaultNetApi();
    QCOMPARE(api.bank(), QJsonValue(QStringLiteral("")));
    QVERIFY(api.user_name().isUndefined() && api.mobile().isUndefined());

    // The reply mixes types: a null email, a numeric mobile, and is_set_pay 1, which the cache
    // exposes as tixianCode 1.
    f.env.backend().setReply("userinfo", FakeReply::codeEnvelope(0, QJsonObject{
        {"user_name", "seller"}, {"email", QJsonValue::Null}, {"mobile", 13800000000.0},
        {"real_name", "王五"}, {"is_set_pay", 1}, {"bank", "工商银行"}}));
    QObject observer;
    int refreshed = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, "image_resh",
                                                    [&](const Notification&) { ++refreshed; });
    NotificationCenter::defaultCenter().postNotificationName("user_info_cd");
    // The fetch is answered through the event loop, so the count is polled until the refresh
    // notice arrives.
    QTRY_COMPARE(refreshed, 1);

    // Exactly one userinfo request, so the single post did not fetch twice.
    QCOMPARE(f.env.backend().requestsFor("userinfo").size(), 1);
    QCOMPARE(api.user_name(), QJsonValue("seller"));
    QVERIFY(api.email().isNull());                  // kept as sent
    QCOMPARE(api.mobile(), QJsonValue(13800000000.0));
    QCOMPARE(api.real_name(), QJsonValue("王五"));
    QCOMPARE(api.tixianCode(), QJsonValue(1));
    QCOMPARE(api.bank(), QJsonValue("工商银行"));
    QCOMPARE(api.user_head(), QJsonValue("(null)")); // no "portrait" in the reply
}

void TestSession::failedProfileFetchKeepsTheCache() {
    LaunchFixture f;
    f.seedSession();
    NetApi& api = NetApi::defaultNetApi();
    api.setUser_name(QStringLiteral("kept"));
    // Two ways a fetch fails: a code envelope with code 1 that carries a new name, and a bare HTTP
    // 502. Neither may replace "kept" or post "image_resh".
    for (const FakeReply& reply : {FakeReply::codeEnvelope(1, QJsonObject{{"user_name", "x"}}),
                                   FakeReply::httpStatus(502)}) {
        // Clearing the backend between rounds makes requestsFor count only this round's request.
        f.env.backend().clear();
        f.env.backend().setReply("userinfo", reply);
        // The waits sit inside the counted action: the request must be sent and the HTTP queue
        // drained, so any refresh notice caused by this reply would already have been counted.
        const int refreshed = countOf("image_resh", [&] {
            api.createUserInfo123();
            QTRY_COMPARE(f.env.backend().requestsFor("userinfo").size(), 1);
            QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        });
        QCOMPARE(refreshed, 0);
        QCOMPARE(api.user_name(), QJsonValue("kept"));
    }
}

// Fills every place a session leaves data (cart, contacts archive, profile fields, URL cache),
// then checks which of them tuiChu empties and which disk values it keeps.
void TestSession::localSignOut() {
    LaunchFixture f;
    f.seedSession();
    ShopCar::defaultShopCar().shopCarArray().append(cartLine());
    // The contact is archived at once, so both archive files exist before the sign-out and their
    // removal can be checked.
    ContactApi::shareInstance().group->contacts.append(std::make_shared<ContactHolder>());
    ContactApi::shareInstance().consaveArchiver();
    AppDelegate& app = f.launch();
    NetApi& api = NetApi::defaultNetApi();
    api.setUser_name(QStringLiteral("previous seller"));
    api.setMobile(QStringLiteral("13800000000"));
    api.setBank(QStringLiteral("bank"));
    HttpManager::defaultManager().urlCache().store(QStringLiteral("http://x/?c=memberinfo"), "{}");
    QCOMPARE(app.tabBar()->tabBarItems()[AppDelegate::kCartTab]->badgeValue(), QStringLiteral("2"));
    QVERIFY(QFile::exists(ShopCar::archivePath()));
    QVERIFY(QFile::exists(ContactApi::archivePath()));

    api.tuiChu();
    // finishTransition completes the window's root switch, so rootViewController can be compared
    // with viewCont.
    app.window()->finishTransition();

    QVERIFY(!api.isLogined());
    QVERIFY(app.isFromOut());
    QCOMPARE(app.window()->rootViewController(), app.viewCont());
    QVERIFY(ShopCar::defaultShopCar().shopCarArray().isEmpty());
    QVERIFY(!QFile::exists(ShopCar::archivePath()));
    QVERIFY(ContactApi::shareInstance().group->contacts.isEmpty());
    QVERIFY(!QFile::exists(ContactApi::archivePath()));
    QVERIFY(!app.tabBar()->tabBarItems()[AppDelegate::kCartTab]->hasBadge());
    // The stored settings lose every key listed by sessionKeys, while the four values checked
    // below stay on disk with exactly these texts.
    const QJsonObject disk = f.storedOnDisk();
    for (const QString& key : NetApi::sessionKeys())
        QVERIFY2(!disk.contains(key), qPrintable(key));
    QCOMPARE(disk.value("user_login"), QJsonValue("1"));
    QCOMPARE(disk.value("user_NOT"), QJsonValue("1"));
    QCOMPARE(disk.value("user_baocun"), QJsonValue("0"));
    QCOMPARE(disk.value("user_head"), QJsonValue("http://h/p.png"));
    // The next seller must not see this one's name, mobile or cached pages.
    QVERIFY(api.user_name().isUndefined());
    QVERIFY(api.mobile().isUndefined());
    // bank returns to an empty text, the same value profileFetch finds before any fetch, not to
    // undefined like name and mobile.
    QCOMPARE(api.bank(), QJsonValue(QStringLiteral("")));
    QCOMPARE(HttpManager::defaultManager().urlCache().size(), 0);
}

void TestSession::repliesAfterSignOutCarryNoData() {
    LaunchFixture f;
    f.seedSession();
    NetApi& api = NetApi::defaultNetApi();
    FakeBackend& backend = f.env.backend();
    // held() replies wait in the backend until releaseAll, so the test decides whether they arrive
    // before or after the sign-out.
    backend.setReply("userinfo",
                     FakeReply::codeEnvelope(0, QJsonObject{{"user_name", "old seller"}}).held());
    backend.setReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"today_order", 3}}).held());

    // A queued request is cancelled by the sign-out and reports failure.
    QList<bool> statResults;
    // Only the call's ok flag is recorded; the cancelled request must call back exactly once, with
    // false.
    api.postStat({}, [&](bool ok, const QJsonObject&) { statResults.append(ok); });
    QTRY_COMPARE(backend.heldCount("stat"), 1);
    api.tuiChu();
    QTRY_COMPARE(statResults, QList<bool>{false});
    // Releasing here keeps the held stat reply from reaching the second phase.
    backend.releaseAll();

    // One sent before a sign-out that cancels nothing (the settings screen's) and answered
    // after it: failure, and the profile stays empty.
    f.seedSession();
    // A new session is seeded first. The userinfo fetch and the return upload are both held, hence
    // heldCount 2 below.
    api.createUserInfo123();
    backend.setReply("orderreturn", "return_product", FakeReply::codeEnvelope(0).held());
    QList<bool> uploadResults;
    api.postOrderreturnProduct({}, {}, nullptr, [&](bool ok, const QJsonObject& reply) {
        // ok alone is not enough: a success that carries an empty reply object is also recorded as
        // false.
        uploadResults.append(ok && !reply.isEmpty());
    });
    QTRY_COMPARE(backend.heldCount(), 2);
    // clearSession leaves both held requests running, so their replies are released into a session
    // that has ended. The held userinfo reply carries "old seller", yet the name must stay
    // undefined.
    api.clearSession();
    backend.releaseAll();
    QTRY_COMPARE(uploadResults, QList<bool>{false});
    // Waiting for the queue to drain puts the name check below after every released reply has been
    // handled.
    QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
    QVERIFY(api.user_name().isUndefined());
}

// The reply held across clearSession is an error envelope with a list. After release the caller
// sees one failed call, and the URL cache stays empty, so nothing from the ended session is
// stored.
void TestSession::anEndedSessionLeavesNothingInTheUrlCache() {
    LaunchFixture f;
    f.seedSession();
    FakeBackend& backend = f.env.backend();
    backend.setReply("membergroup", FakeReply::errorEnvelope(0, QJsonArray{"old"}).held());
    auto out = std::make_shared<Outcome>();
    NetApi::defaultNetApi().getData({{"c", "membergroup"}}, recorder(out));
    QTRY_COMPARE(backend.heldCount("membergroup"), 1);
    NetApi::defaultNetApi().clearSession(); // a sign-out that cancels nothing
    backend.releaseAll();
    QTRY_COMPARE(out->calls, 1);
    QVERIFY(!out->ok);
    QCOMPARE(HttpManager::defaultManager().urlCache().size(), 0);
}

// Three cases. A JSON envelope answered in the same session asks for the profile. An HTML answer
// does not, and neither does a JSON answer that arrives after clearSession; in both of these the
// upload's outcome reports failure.
void TestSession::thePictureUploadAsksForTheProfileOnlyAfterAJsonAnswerInItsSession_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("signOutFirst");
    QTest::addColumn<bool>("asks");
    QTest::newRow("json answer") << FakeReply::errorEnvelope(0) << false << true;
    QTest::newRow("not json") << FakeReply::raw("<html>", "text/html") << false << false;
    QTest::newRow("after sign-out") << FakeReply::errorEnvelope(0) << true << false;
}

void TestSession::thePictureUploadAsksForTheProfileOnlyAfterAJsonAnswerInItsSession() {
    QFETCH(FakeReply, reply);
    QFETCH(bool, signOutFirst);
    QFETCH(bool, asks);
    LaunchFixture f;
    f.seedSession();
    FakeBackend& backend = f.env.backend();
    // The picture upload is answered by the "useredit" reply, which is held so that clearSession
    // can come between sending and answering. The userinfo reply is ready in case a follow-up
    // profile request is made.
    backend.setReply("useredit", reply.held());
    backend.setReply("userinfo", FakeReply::codeEnvelope(0, QJsonObject{{"user_name", "s"}}));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto out = std::make_shared<Outcome>();
    NetApi::defaultNetApi().postSpresetPic(picture, 1, recorder(out));
    QTRY_COMPARE(backend.heldCount("useredit"), 1);
    if (signOutFirst)
        NetApi::defaultNetApi().clearSession();
    backend.releaseAll();
    QTRY_COMPARE(out->calls, 1);
    QCOMPARE(out->ok, asks);
    if (asks)
        QTRY_COMPARE(backend.requestsFor("userinfo").size(), 1);
    // One more event pass before the exact count, so a profile request posted late, or a second
    // one, would still be seen.
    QCoreApplication::processEvents();
    QCOMPARE(backend.requestsFor("userinfo").size(), asks ? 1 : 0);
}

// The server must not carry out an upload of a session the user has left: a sign-out ends it
// and the screen hears of a failure.
void TestSession::signOutCancelsRunningUploads() {
    // Two uploads, a product with one file part and a picture, are held with two open backend
    // connections. After tuiChu each callback fires once with failure, and the backend sees both
    // connections closed.
    LaunchFixture f;
    f.seedSession();
    FakeBackend& backend = f.env.backend();
    backend.setReply("addproduct", FakeReply::codeEnvelope(0).held());
    backend.setReply("useredit", FakeReply::errorEnvelope(0).held());
    auto product = std::make_shared<Outcome>();
    auto picture = std::make_shared<Outcome>();
    NetApi& api = NetApi::defaultNetApi();
    api.postAddproduct({{"name", "tea"}}, {QVariantMap{{"file", QByteArray("jpeg")}}}, nullptr,
                       recorder(product));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    api.postSpresetPic(image, 2, recorder(picture));
    QTRY_COMPARE(backend.heldCount(), 2);
    QTRY_COMPARE(backend.openConnections(), 2);

    api.tuiChu();
    QTRY_COMPARE(product->calls, 1);
    QTRY_COMPARE(picture->calls, 1);
    QVERIFY(!product->ok && !picture->ok);
    // No transfer is still running in the HTTP manager once both callbacks have fired.
    QCOMPARE(HttpManager::defaultManager().runningTransferCount(), 0);
    QTRY_COMPARE(backend.openConnections(), 0); // the connections were closed, not left to finish
}

// Each row gives a zone, an instant, and the texts expected for today, yesterday and the first day
// of the month, all in yyyy-MM-dd form.
void TestSession::dayTexts_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("yesterday");
    QTest::addColumn<QString>("first");
    const QByteArray china = "Asia/Shanghai";
    // at parses a UTC instant and expresses it in the zone. For example, 2015-03-31T02:00Z is
    // 10:00 on the 31st in Asia/Shanghai (UTC+8), so the date does not roll back.
    auto at = [](const char* text, const char* zone) {
        return QDateTime::fromString(QLatin1String(text), Qt::ISODate)
            .toTimeZone(QTimeZone(zone)); // wall time given in UTC below
    };
    QTest::newRow("end of March") << china << at("2015-03-31T02:00:00Z", "Asia/Shanghai")
                                  << "2015-03-31" << "2015-03-30" << "2015-03-01";
    // On March 1st yesterday falls in February, and the first day equals today.
    QTest::newRow("first of March") << china << at("2015-03-01T02:00:00Z", "Asia/Shanghai")
                                    << "2015-03-01" << "2015-02-28" << "2015-03-01";
    // 2016 is a leap year, so the day before March 1st is the 29th, against the 28th in 2015.
    QTest::newRow("leap year") << china << at("2016-03-01T02:00:00Z", "Asia/Shanghai")
                               << "2016-03-01" << "2016-02-29" << "2016-03-01";
    // 00:30 on the day after clocks went forward: exactly 86400 s back is 23:30 two days
    // before; yesterday by the calendar is still the 8th.
    QTest::newRow("after a clock change") << QByteArray("America/New_York")
                                          << at("2015-03-09T04:30:00Z", "America/New_York")
                                          << "2015-03-09" << "2015-03-08" << "2015-03-01";
}

// TZ is set and tzset called so that local-time conversions in this process follow the row's zone.
// The fake clock pins now for the row, and the previous TZ is put back afterwards.
void TestSession::dayTexts() {
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QString, today);
    QFETCH(QString, yesterday);
    QFETCH(QString, first);
    // qgetenv gives an empty array both when TZ is unset and when it is set to empty; both cases
    // are restored as unset.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    // The instant is passed as milliseconds since the epoch, so the zone affects only how the code
    // under test turns it into dates.
    FakeClockScope clock(now.toMSecsSinceEpoch());
    QCOMPARE(NetApi::getToday(), today);
    QCOMPARE(NetApi::getyesterDay(), yesterday);
    QCOMPARE(NetApi::getfristDay(), first);
    if (oldZone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
