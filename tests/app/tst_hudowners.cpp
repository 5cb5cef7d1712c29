// A screen's late reply while another screen covers it: the HUD of the screen on top (a
// touch-blocking "请等待..." for its own request) stays as it is, whether the reply succeeded
// or failed; and the covered screen's own working message does not stay behind over the top.
// A screen left before its reply takes its working message with it, whatever the reply.
#include "account/ScreenHost.h"
#include "core/ScreenHud.h"
#include "finance/AppScenes.h"
#include "goods/SearchViewController.h"
#include "orders/PurchaseOrderScenes.h"
#include "platform/net/HttpManager.h"
#include "support/HeldReplies.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>

namespace {
// A scene, or "@search" for the goods search, which its tab creates directly.
ViewController* make(const QString& scene, const QVariantMap& values) {
    // Checked before any scene lookup because "@search" names no scene; the values are ignored for
    // it.
    if (scene == u"@search")
        return new SearchViewController;
    return ScreenHost::main()->instantiateViewControllerWithIdentifier(scene, values);
}

// Opens a scene on the host's first tab; "from>segue" opens the scene `from` and follows its
// segue once it has loaded, as a person does.
ViewController* open(ScreenHost& host, const QString& scene, const QVariantMap& values) {
    // For "tab_home>baobiao" the arrow sits at index 8, so "tab_home" is made with the values and
    // "baobiao" is the segue followed; the values reach only the first scene.
    const qsizetype arrow = scene.indexOf(u'>');
    ViewController* first = make(arrow < 0 ? scene : scene.left(arrow), values);
    if (!first)
        return nullptr;
    host.nav->pushViewController(first, false);
    if (arrow < 0)
        return first;
    // The segue waits until the first scene's appearing requests have drained; if they never do,
    // nullptr comes back and the caller's QVERIFY fails.
    if (!QTest::qWaitFor([] { return HttpManager::defaultManager().queuedOperationCount() == 0; }))
        return nullptr;
    // The caller gets the segue's screen, not `first`, so later checks act on the screen the segue
    // brought.
    return first->performSegue(scene.mid(arrow + 1));
}
} // namespace

// Three table-driven checks of whose HUD survives a late reply: the screen covered by one with its
// own blocking HUD, the screen popped before its reply, and the screen covered by a presented
// screen with no HUD. Each row builds its own TestEnv and ScreenHost.
class TestHudOwners : public QObject {
    Q_OBJECT

private slots:
    // Registered once for the whole case, so make() and open() can resolve every identifier used
    // in the rows.
    void initTestCase() { registerAppScenes(); }

    void coveredScreensLateReplyLeavesTheTopHud_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("action"); // the request whose reply comes late
        QTest::addColumn<FakeReply>("reply");
        // Answers that each row holds back: a transport failure (status 502), a refusal with code
        // 7 and a message, and an empty successful page whose total is "0".
        const FakeReply lost = FakeReply::httpStatus(502);
        const FakeReply refused = FakeReply::codeEnvelope(7, {}, QStringLiteral("无权限"));
        const FakeReply page = FakeReply::codeEnvelope(0, QJsonObject{{"total", "0"}});
        const QVariantMap none;
        const QVariantMap order{{"order_id", "SN001"}};
        QTest::newRow("order list, page") << "orderList" << none << "orders" << page;
        QTest::newRow("order list, lost") << "orderList" << none << "orders" << lost;
        QTest::newRow("order detail, lost") << "dingdanDetail" << order << "orderdetail" << lost;
        QTest::newRow("returns, page") << "returnList" << none << "orderreturn" << page;
        QTest::newRow("returns, refused") << "returnList" << none << "orderreturn" << refused;
        QTest::newRow("goods tab, brands lost") << "tab_goods" << none << "brandlist" << lost;
        QTest::newRow("goods search, page") << "@search" << none << "productlist" << page;
        QTest::newRow("goods search, lost") << "@search" << none << "productlist" << lost;
        QTest::newRow("granted goods, brands lost") << "allgoods" << none << "productgranted" << lost;
        // This row answers in the errorEnvelope form with an array, where most rows use
        // codeEnvelope.
        QTest::newRow("partner detail, brands") << "parterdetail" << none << "mypartnerdetail"
                                                << FakeReply::errorEnvelope(0, QJsonArray{});
        QTest::newRow("income, figures") << "myincome" << none << "accountpool"
                                         << FakeReply::codeEnvelope(0, QJsonObject{});
        QTest::newRow("income, lost") << "myincome" << none << "accountpool" << lost;
        QTest::newRow("records, page") << "spaccount" << none << "accountinfo" << page;
        QTest::newRow("statistics, lost") << "biao" << none << "collection" << lost;
        QTest::newRow("statistics, rows") << "biao" << none << "collection"
                                          << FakeReply::codeEnvelope(0, QJsonArray{});
    }
    // Opens the screen with its action held, covers it, puts up the top screen's blocking HUD,
    // then lets the held reply through and checks that the top HUD is untouched.
    void coveredScreensLateReplyLeavesTheTopHud() {
        QFETCH(QString, scene);
        QFETCH(QVariantMap, values);
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        // Holding the reply keeps the screen's request unanswered until releaseAll() below.
        env.backend().setReply(action, reply.held());
        ScreenHost host;
        ViewController* screen = make(scene, values);
        QVERIFY(screen);
        host.nav->pushViewController(screen, false);
        // Waits until the held action has actually arrived; other loads of the screen may still be
        // running.
        QTRY_VERIFY(env.backend().heldCount(action) >= 1);
        // Allowing "<=" lets held requests still count as queued while every other load has
        // finished.
        QTRY_VERIFY(HttpManager::defaultManager().queuedOperationCount() <= env.backend().heldCount());

        // Another screen comes on top and waits behind a blocking HUD of its own.
        auto* covering = new ViewController;
        host.nav->pushViewController(covering, false);
        // Guards the premise of the row: the first screen must be out of sight before the reply
        // arrives.
        QVERIFY(!screen->isOnScreen());
        // Counted before the top HUD is shown, so the check at the end expects exactly one more
        // entry. With before = 3, showWorking makes 4, and after the reply it must still be 4.
        const int before = int(Hud::shown().size());
        const ScreenHud top(covering);
        top.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);

        // Every held reply goes through at once, while the covering screen is on top.
        env.backend().releaseAll();
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        // Runs what the replies posted before the HUD is inspected.
        QCoreApplication::processEvents();
        QVERIFY(top.isShowing());
        QVERIFY(Hud::blocksTouches());
        QCOMPARE(Hud::text(), QStringLiteral("请等待..."));
        QCOMPARE(int(Hud::shown().size()), before + 1); // nothing shown over it
    }

    // Crosses nine screens with four replies and both kept values: 9 × 4 × 2 = 72 rows, named like
    // "order list, dropped, kept".
    void leftScreensWorkingMessageGoesWithIt_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("actions"); // what it loads as it appears, held
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("kept"); // still alive when the reply comes
        const QVariantMap none;
        const QVariantMap order{{"order_id", "SN001"}};
        // "exchange record" and "exchange form" open the same scene; the type value decides which
        // action it loads.
        const struct {
            const char* name;
            QString scene;
            QVariantMap values;
            QStringList actions;
        } screens[] = {
            {"statistics from home", "tab_home>baobiao", none, {"collection"}},
            {"order list", "orderList", none, {"orders"}},
            {"order detail", "dingdanDetail", order, {"orderdetail"}},
            {"placed order", QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder), order,
             {"orderdetail", "accountpool"}},
            {"returns", "returnList", none, {"orderreturn"}},
            {"exchange record", "rejected", {{"type", "0"}, {"exchange_id", "9"}}, {"returninfo"}},
            {"exchange form", "rejected", {{"type", "1"}, {"order_id", "88"}}, {"orderreturn"}},
            {"granted goods", "allgoods", none, {"productgranted"}},
            {"partner detail", "parterdetail", none, {"mypartnerdetail"}},
        };
        const struct {
            const char* name;
            FakeReply reply;
        } replies[] = {
            {"success", FakeReply::codeEnvelope(0, QJsonObject{})},
            {"HTTP error", FakeReply::httpStatus(502)},
            {"dropped", FakeReply::dropped()},
            {"refused", FakeReply::codeEnvelope(7, {}, QStringLiteral("无权限"))},
        };
        for (const auto& screen : screens)
            for (const auto& reply : replies)
                for (const bool kept : {false, true})
                    QTest::addRow("%s, %s%s", screen.name, reply.name, kept ? ", kept" : "")
                        << screen.scene << screen.values << screen.actions << reply.reply << kept;
    }
    // Opens the screen with its loads held, leaves it while its working message shows, and then
    // answers; no HUD may remain, whether the screen was deleted or is still alive.
    void leftScreensWorkingMessageGoesWithIt() {
        QFETCH(QString, scene);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, actions);
        QFETCH(FakeReply, reply);
        QFETCH(bool, kept);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        // All of a screen's actions get the same reply, so a row tests a single outcome.
        for (const QString& action : actions)
            env.backend().setReply(action, reply.held());
        ScreenHost host;
        QPointer<ViewController> screen = open(host, scene, values);
        QVERIFY(screen);
        // With kept false, popping lets the screen be deleted at flushDeletes(); with kept true it
        // outlives the pop and is alive when the reply lands.
        screen->setAutoDelete(!kept);
        // Exactly one held request per listed action must arrive before the screen is left.
        QTRY_COMPARE(env.backend().heldCount(), int(actions.size()));
        QTRY_VERIFY(HttpManager::defaultManager().queuedOperationCount() <= env.backend().heldCount());
        QCOMPARE(Hud::kind(), Hud::Kind::Working);

        host.nav->popViewController(false);
        ScreenHost::flushDeletes();
        // The QPointer is null exactly when the screen was not kept, which confirms that the
        // delete happened before the replies.
        QCOMPARE(screen.isNull(), !kept);
        // Replies come only after the screen is gone from the stack, so any HUD they raise would
        // belong to a screen no one sees.
        answerHeldReplies(env.backend());
        QVERIFY(!Hud::isVisible());
        // Deleting a null QPointer does nothing; a kept screen, not auto-deleted, is freed here.
        delete screen;
    }

    // The covered screen's own working message ends with its reply instead of staying over
    // the screen on top, which showed nothing of its own; whatever the reply brings.
    void coveredScreensWorkingMessageEndsWithItsReply_data() {
        // Each row: the scene, its values, the actions it loads as it appears, and the single
        // failing reply given to all of them.
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("actions"); // what it loads as it appears, held
        QTest::addColumn<FakeReply>("reply");
        const FakeReply lost = FakeReply::httpStatus(502);
        // A refusal in errorEnvelope form is used for the exchange record, while the placed
        // order's refusal uses codeEnvelope inline.
        const FakeReply refused = FakeReply::errorEnvelope(7, {}, QStringLiteral("无权限"));
        const QVariantMap order{{"order_id", "SN001"}};
        const QVariantMap record{{"type", "0"}, {"exchange_id", "9"}};
        const QString placed = QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder);
        QTest::newRow("returns, lost") << "returnList" << QVariantMap() << QStringList{"orderreturn"} << lost;
        QTest::newRow("order detail, lost") << "dingdanDetail" << order << QStringList{"orderdetail"} << lost;
        QTest::newRow("placed order, lost") << placed << order << QStringList{"orderdetail", "accountpool"} << lost;
        QTest::newRow("placed order, refused") << placed << order << QStringList{"orderdetail", "accountpool"}
                                               << FakeReply::codeEnvelope(7, {}, QStringLiteral("无权限"));
        QTest::newRow("exchange record, lost") << "rejected" << record << QStringList{"returninfo"} << lost;
        QTest::newRow("exchange record, refused") << "rejected" << record << QStringList{"returninfo"} << refused;
        QTest::newRow("exchange form, lost") << "rejected" << QVariantMap{{"type", "1"}, {"order_id", "88"}}
                                             << QStringList{"orderreturn"} << lost;
    }
    // Opens the screen with its loads held, presents a plain screen over it, and answers; the
    // covered screen's working message must end and nothing new may appear.
    void coveredScreensWorkingMessageEndsWithItsReply() {
        QFETCH(QString, scene);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, actions);
        QFETCH(FakeReply, reply);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        for (const QString& action : actions)
            env.backend().setReply(action, reply.held());
        ScreenHost host;
        ViewController* screen = make(scene, values);
        QVERIFY(screen);
        host.nav->pushViewController(screen, false);
        QTRY_COMPARE(env.backend().heldCount(), int(actions.size()));
        // The screen's own working message is up while its requests are held.
        QCOMPARE(Hud::kind(), Hud::Kind::Working);

        // Covered by a screen that brings no HUD of its own.
        screen->presentViewController(new ViewController, false);
        QVERIFY(!screen->isOnScreen());
        // The covered screen's working message is still showing, which is the state that the reply
        // must end.
        QVERIFY(Hud::isVisible());
        const int before = int(Hud::shown().size());

        answerHeldReplies(env.backend());
        QVERIFY(!Hud::isVisible());
        // An unchanged count shows that no error message was raised over the presented screen.
        QCOMPARE(int(Hud::shown().size()), before); // no "网络错误" over the presented screen
        // Dismissing the presented screen before returning leaves the host as it was pushed.
        screen->dismissViewController(false);
    }
};

// Q_OBJECT in a .cpp needs its moc output included, hence the include line below.
QTEST_MAIN(TestHudOwners)
#include "tst_hudowners.moc"
