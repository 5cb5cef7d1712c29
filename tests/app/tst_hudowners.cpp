// A screen's late reply while another screen covers it: the HUD of the screen on top (a
// touch-blocking "请等待..." for its own request) stays as it is, whether the reply succeeded
// or failed; and the covered screen's own working message does not stay behind over the top.
#include "account/ScreenHost.h"
#include "finance/AppScenes.h"
#include "goods/SearchViewController.h"
#include "platform/net/HttpManager.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>

namespace {
// A scene, or "@search" for the goods search, which its tab creates directly.
ViewController* make(const QString& scene, const QVariantMap& values) {
    if (scene == u"@search")
        return new SearchViewController;
    return ScreenHost::main()->instantiateViewControllerWithIdentifier(scene, values);
}
} // namespace

class TestHudOwners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerAppScenes(); }

    void coveredScreensLateReplyLeavesTheTopHud_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("action"); // the request whose reply comes late
        QTest::addColumn<FakeReply>("reply");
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
    void coveredScreensLateReplyLeavesTheTopHud() {
        QFETCH(QString, scene);
        QFETCH(QVariantMap, values);
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        env.backend().setReply(action, reply.held());
        ScreenHost host;
        ViewController* screen = make(scene, values);
        QVERIFY(screen);
        host.nav->pushViewController(screen, false);
        QTRY_VERIFY(env.backend().heldCount(action) >= 1);
        QTRY_VERIFY(HttpManager::defaultManager().queuedOperationCount() <= env.backend().heldCount());

        // Another screen comes on top and waits behind a blocking HUD of its own.
        host.nav->pushViewController(new ViewController, false);
        QVERIFY(!screen->isOnScreen());
        const int before = int(Hud::shown().size());
        const Hud::Token top = Hud::showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);

        env.backend().releaseAll();
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(Hud::isShowing(top));
        QVERIFY(Hud::blocksTouches());
        QCOMPARE(Hud::text(), QStringLiteral("请等待..."));
        QCOMPARE(int(Hud::shown().size()), before + 1); // nothing shown over it
    }

    // The covered screen's own working message ends with its reply instead of staying over
    // the screen on top, which showed nothing of its own.
    void coveredScreensWorkingMessageEndsWithItsReply() {
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        env.backend().setReply("orderreturn", FakeReply::httpStatus(502).held());
        ScreenHost host;
        ViewController* list = make(QStringLiteral("returnList"), {});
        host.nav->pushViewController(list, false);
        QTRY_COMPARE(env.backend().heldCount("orderreturn"), 1);
        QCOMPARE(Hud::kind(), Hud::Kind::Working);
        QCOMPARE(Hud::text(), QStringLiteral("加载中..."));

        // Covered by a screen that brings no HUD of its own.
        list->presentViewController(new ViewController, false);
        QVERIFY(!list->isOnScreen());
        QVERIFY(Hud::isVisible());
        const int before = int(Hud::shown().size());

        env.backend().releaseAll();
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!Hud::isVisible());
        QCOMPARE(int(Hud::shown().size()), before); // no "网络错误" over the presented screen
        list->dismissViewController(false);
    }
};

QTEST_MAIN(TestHudOwners)
#include "tst_hudowners.moc"
