// Reading reply envelopes and paging lists: the two helpers every list and form screen uses.
#include "core/Envelope.h"
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Text that is not a JSON object gives an empty object, because fromJson then returns a null
// document.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

class TestEnvelopePager : public QObject {
    Q_OBJECT
private slots:
    // Each row gives whether the request got through, the reply body, whether the reply should be
    // accepted, and the text the HUD should show.
    void acceptOrShowErrorShowsWhyAReplyFailed_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error"); // "" when no error is shown
        // When the request itself failed, the fallback text passed as the third argument is what
        // the HUD shows.
        QTest::newRow("failed request") << false << QByteArray("{}") << false << "网络错误";
        QTest::newRow("refused") << true << QByteArray(R"({"code":2,"msg":"已存在"})") << false
                                 << "已存在";
        // A reply with no code field counts as a failure, yet the msg it carries is still shown.
        QTest::newRow("no envelope") << true << QByteArray(R"({"msg":"x"})") << false << "x";
        QTest::newRow("success") << true << QByteArray(R"({"code":0,"msg":"ok"})") << true << "";
    }
    void acceptOrShowErrorShowsWhyAReplyFailed() {
        QFETCH(bool, ok);
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        // The screen is made root of a shown window, and isOnScreen confirms it, so the HUD has a
        // visible screen to appear over.
        Window window;
        auto* screen = new ViewController;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        QVERIFY(screen->isOnScreen());
        // Clears HUD records left by earlier rows, so shown() and lastShown() reflect this call
        // alone.
        Hud::reset();
        const QJsonObject object = QJsonDocument::fromJson(reply).object();
        QCOMPARE(ScreenHud(screen).acceptOrShowError(ok, object, QStringLiteral("网络错误")), accepted);
        if (error.isEmpty()) {
            QVERIFY(Hud::shown().isEmpty());
        } else {
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
            QCOMPARE(Hud::lastShown().text, error);
        }
        Hud::reset();
        // The root is cleared before the controller is deleted, so the window holds no pointer to
        // it afterwards.
        window.setRootViewController(nullptr);
        delete screen;
    }

    void envelopeSuccess_data();
    void envelopeSuccess();
    void envelopeOfNonObjects();
    void envelopeMessage_data();
    void envelopeMessage();

    void pageAdvancesOnlyWhenAPageArrives();
    void supersededRepliesAreDropped();
    void noMoreDataStopsPaging();
};

// Each row gives the reply, its success when read as a code envelope, its success when read as an
// error envelope, and the status the code reading reports.
void TestEnvelopePager::envelopeSuccess_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("asCode");
    QTest::addColumn<bool>("asError");
    QTest::addColumn<qint64>("status");
    // Code envelope
    QTest::newRow("code 0") << QByteArray(R"({"code":0,"msg":""})") << true << true << qint64(0);
    QTest::newRow("code \"0\"") << QByteArray(R"({"code":"0"})") << true << true << qint64(0);
    QTest::newRow("code 1") << QByteArray(R"({"code":1,"msg":"bad"})") << false << false << qint64(1);
    QTest::newRow("code 403") << QByteArray(R"({"code":403})") << false << false << qint64(403);
    // The status takes the leading number of text, so "2x" reads 2, but success needs the whole
    // value to equal zero.
    QTest::newRow("code \"2x\" reads 2") << QByteArray(R"({"code":"2x"})") << false << false << qint64(2);
    // Error envelope
    QTest::newRow("error 0") << QByteArray(R"({"error":0,"error_info":""})") << true << true << qint64(0);
    QTest::newRow("error 5") << QByteArray(R"({"error":5})") << false << false << qint64(5);
    // Both present: the expected one decides
    QTest::newRow("code 0, error 1") << QByteArray(R"({"code":0,"error":1})") << true << false << qint64(0);
    QTest::newRow("code 1, error 0") << QByteArray(R"({"code":1,"error":0})") << false << true << qint64(1);
    // Neither, or nothing usable: failure, never success by default
    QTest::newRow("empty object") << QByteArray("{}") << false << false << qint64(0);
    QTest::newRow("only data") << QByteArray(R"({"data":[1]})") << false << false << qint64(0);
    QTest::newRow("code null") << QByteArray(R"({"code":null})") << false << false << qint64(0);
    QTest::newRow("code empty text") << QByteArray(R"({"code":""})") << false << false << qint64(0);
    QTest::newRow("code object") << QByteArray(R"({"code":{}})") << false << false << qint64(0);
    // Only a zero is a success: nothing else reads as one, though its leading number may be 0
    QTest::newRow("code \"ERR\"") << QByteArray(R"({"code":"ERR","msg":"x"})") << false << false << qint64(0);
    // 0.4 has leading number 0 and status 0, yet it is not zero and so is not a success, as text
    // or as a number.
    QTest::newRow("code 0.4") << QByteArray(R"({"code":0.4})") << false << false << qint64(0);
    QTest::newRow("code \"0.4\"") << QByteArray(R"({"code":"0.4"})") << false << false << qint64(0);
    QTest::newRow("code \"0x1\"") << QByteArray(R"({"code":"0x1"})") << false << false << qint64(0);
    QTest::newRow("code \" 0\"") << QByteArray(R"({"code":" 0"})") << false << false << qint64(0);
    QTest::newRow("code \"0 \"") << QByteArray(R"({"code":"0 "})") << false << false << qint64(0);
    // These four, -0, 0.0, "00" and "-0", equal zero as numbers and so succeed under both
    // readings.
    QTest::newRow("code -0") << QByteArray(R"({"code":-0})") << true << true << qint64(0);
    QTest::newRow("code 0.0") << QByteArray(R"({"code":0.0})") << true << true << qint64(0);
    QTest::newRow("code \"00\"") << QByteArray(R"({"code":"00"})") << true << true << qint64(0);
    QTest::newRow("code \"-0\"") << QByteArray(R"({"code":"-0"})") << true << true << qint64(0);
    QTest::newRow("error \"ERR\"") << QByteArray(R"({"error":"ERR"})") << false << false << qint64(0);
    // A present but non-zero code decides the Code reading on its own, even though error is 0.
    QTest::newRow("code \"ERR\", error 0") << QByteArray(R"({"code":"ERR","error":0})") << false << true
                                             << qint64(0);
    // A null code counts as absent, so the Code reading falls back to the error field and
    // succeeds.
    QTest::newRow("code null, error 0") << QByteArray(R"({"code":null,"error":0})") << true << true << qint64(0);
}

void TestEnvelopePager::envelopeSuccess() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, asCode);
    QFETCH(bool, asError);
    QFETCH(qint64, status);
    const QJsonObject o = QJsonDocument::fromJson(reply).object();
    QCOMPARE(Envelope::isSuccess(o, Envelope::Code), asCode);
    QCOMPARE(Envelope::isSuccess(o, Envelope::Error), asError);
    QCOMPARE(Envelope::isSuccess(o), asCode); // the code envelope is the usual one
    // Only the code reading's status is checked; the rows above give 0 wherever no leading number
    // can be read.
    QCOMPARE(Envelope::status(o, Envelope::Code), status);
}

// Only a JSON object can be an envelope: an array holding 0, a bare 0, null and undefined all
// fail.
void TestEnvelopePager::envelopeOfNonObjects() {
    QVERIFY(Envelope::isSuccess(QJsonValue(obj(R"({"code":0})"))));
    QVERIFY(!Envelope::isSuccess(QJsonValue(QJsonArray{0})));
    QVERIFY(!Envelope::isSuccess(QJsonValue(0)));
    QVERIFY(!Envelope::isSuccess(QJsonValue()));
    QVERIFY(!Envelope::isSuccess(QJsonValue(QJsonValue::Undefined)));
}

// The message comes from msg for Code and from error_info for Error, and from the other field when
// the expected one is absent. A number is given as its decimal text, and an absent or null message
// gives an empty string.
void TestEnvelopePager::envelopeMessage_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("msg") << QByteArray(R"({"code":1,"msg":"库存不足"})") << int(Envelope::Code)
                         << QString::fromUtf8("库存不足");
    QTest::newRow("error_info") << QByteArray(R"({"error":1,"error_info":"no"})")
                                << int(Envelope::Error) << "no";
    QTest::newRow("code caller, error envelope")
        << QByteArray(R"({"error":1,"error_info":"no"})") << int(Envelope::Code) << "no";
    QTest::newRow("both: expected wins") << QByteArray(R"({"msg":"m","error_info":"e"})")
                                         << int(Envelope::Error) << "e";
    QTest::newRow("number message") << QByteArray(R"({"msg":12})") << int(Envelope::Code) << "12";
    QTest::newRow("none") << QByteArray(R"({"code":1})") << int(Envelope::Code) << "";
    QTest::newRow("null message") << QByteArray(R"({"msg":null})") << int(Envelope::Code) << "";
}

void TestEnvelopePager::envelopeMessage() {
    QFETCH(QByteArray, reply);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QCOMPARE(Envelope::message(QJsonDocument::fromJson(reply).object(), Envelope::Kind(kind)),
             message);
}

// reset returns a ticket for the first page and starts loading, and requestPage gives nothing
// while a page loads. accept(ticket, hasMore) counts the page and moves nextPage on by one.
void TestEnvelopePager::pageAdvancesOnlyWhenAPageArrives() {
    Pager pager;
    const Pager::Ticket first = pager.reset();
    QCOMPARE(first.page, 1);
    QVERIFY(pager.isLoading());
    QVERIFY(!pager.requestPage()); // nothing more while page 1 loads

    QVERIFY(pager.accept(first, true));
    QCOMPARE(pager.nextPage(), 2);
    QCOMPARE(pager.loadedPages(), 1);

    auto second = pager.requestPage();
    QVERIFY(second);
    QCOMPARE(second->page, 2);
    // fail ends loading for the current ticket and leaves nextPage at 2, so the next request asks
    // for page 2 again.
    QVERIFY(pager.fail(*second)); // a failed page is asked for again
    QCOMPARE(pager.nextPage(), 2);
    QVERIFY(!pager.isLoading());
    auto retry = pager.requestPage();
    QVERIFY(retry);
    QCOMPARE(retry->page, 2);
    // The ticket that fail consumed cannot be accepted afterwards, even though its page number
    // matches the retry's.
    QVERIFY(!pager.accept(*second, true)); // the failed request's ticket is spent
    QVERIFY(pager.accept(*retry, true));
    QCOMPARE(pager.nextPage(), 3);
    QVERIFY(!pager.accept(*retry, true)); // one reply counts once

    // The constructor argument sets the first page number; the default Pager above starts at 1.
    Pager zeroBased(0);
    QCOMPARE(zeroBased.reset().page, 0);
}

void TestEnvelopePager::supersededRepliesAreDropped() {
    Pager pager;
    QVERIFY(pager.accept(pager.reset(), true));
    const auto oldPage = pager.requestPage(); // page 2 of the old segment is under way
    QVERIFY(oldPage);

    // reset makes every earlier ticket stale, including one whose request is still under way.
    const Pager::Ticket fresh = pager.reset(); // segment, brand or search changed
    QCOMPARE(fresh.page, 1);
    QVERIFY(!pager.isCurrent(*oldPage));
    QVERIFY(!pager.accept(*oldPage, true)); // the late reply is dropped ...
    QVERIFY(!pager.fail(*oldPage));
    QCOMPARE(pager.nextPage(), 1);          // ... and moves nothing
    // The dropped reply does not end loading, because the fresh page 1 is still under way.
    QVERIFY(pager.isLoading());

    QVERIFY(pager.accept(fresh, true));
    QCOMPARE(pager.nextPage(), 2);

    // A refresh while a refresh runs: only the newest one counts.
    const Pager::Ticket r1 = pager.reset();
    const Pager::Ticket r2 = pager.reset();
    // r1 is stale once r2 exists, so its "no more" flag is not applied and hasMore stays true.
    QVERIFY(!pager.accept(r1, false));
    QVERIFY(pager.hasMore());
    QVERIFY(pager.accept(r2, true));
}

void TestEnvelopePager::noMoreDataStopsPaging() {
    Pager pager;
    // Accepting with false marks the last page: hasMore turns false and requestPage gives nothing
    // until a reset.
    QVERIFY(pager.accept(pager.reset(), false)); // a short first page
    QVERIFY(!pager.hasMore());
    QVERIFY(!pager.requestPage());
    const Pager::Ticket again = pager.reset(); // pull to refresh starts over
    QVERIFY(pager.hasMore());
    QCOMPARE(again.page, 1);
}

QTEST_MAIN(TestEnvelopePager)
#include "tst_envelopepager.moc"
