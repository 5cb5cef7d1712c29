// The searches of the goods and order screens leave no message behind: a search's working
// message ends when the search is cancelled, replaced by the next text or left with its
// screen, whatever its held reply brings later; and a late failure of a screen that was left
// shows nothing over the screen now on top.
#include "account/ScreenHost.h"
#include "finance/AppScenes.h"
#include "goods/AllGoodsTableViewController.h"
#include "goods/SearchViewController.h"
#include "orders/MySporderViewController.h"
#include "orders/SelectViewController.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/SearchBar.h"
#include "support/HeldReplies.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

struct OrdersSearchScreen {
    QString action; // what its search asks for
    std::function<ViewController*()> make;
    std::function<SearchBar*(ViewController*)> bar;
    std::function<void(ViewController*)> begin; // what a person does before typing
};

OrdersSearchScreen ordersSearchScreen(const QString& name) {
    const auto scene = [](const char* id) {
        return [id] { return ScreenHost::main()->instantiateViewControllerWithIdentifier(QLatin1String(id)); };
    };
    if (name == u"goods picker")
        return {QStringLiteral("productlist"), scene(SelectViewController::kScene),
                [](ViewController* s) { return qobject_cast<SelectViewController*>(s)->searchBar(); }, {}};
    if (name == u"granted goods")
        return {QStringLiteral("productgranted"), scene("allgoods"),
                [](ViewController* s) { return qobject_cast<AllGoodsTableViewController*>(s)->searchBar(); }, {}};
    if (name == u"order list")
        return {QStringLiteral("orders"), scene("orderList"),
                [](ViewController* s) { return qobject_cast<MySporderViewController*>(s)->searchBar(); },
                [](ViewController* s) { qobject_cast<MySporderViewController*>(s)->searchClicked(); }};
    const auto goodsSearch = [] { return new SearchViewController; };
    const auto goodsBar = [](ViewController* s) { return qobject_cast<SearchViewController*>(s)->searchbar(); };
    if (name == u"goods search, on sale")
        return {QStringLiteral("productlist"), goodsSearch, goodsBar, {}};
    // The warehouse segment shows a working message for every text.
    return {QStringLiteral("productgranted"), goodsSearch, goodsBar,
            [](ViewController* s) { qobject_cast<SearchViewController*>(s)->changeType(2); }};
}

bool ordersSettled() { return HttpManager::defaultManager().queuedOperationCount() == 0; }

} // namespace

class TestSearchHudsOrders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerAppScenes(); }

    void searchLeavesNoMessage_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("end"); // "cancelled", "replaced", "left" or "left, kept"
        QTest::addColumn<bool>("fails");
        for (const char* screen : {"goods picker", "granted goods", "order list", "goods search, on sale",
                                   "goods search, warehouse"})
            for (const char* end : {"cancelled", "replaced", "left", "left, kept"})
                for (const bool fails : {false, true})
                    QTest::addRow("%s, %s, %s", screen, end, fails ? "failure" : "success")
                        << QString::fromLatin1(screen) << QString::fromLatin1(end) << fails;
    }
    void searchLeavesNoMessage() {
        QFETCH(QString, screen);
        QFETCH(QString, end);
        QFETCH(bool, fails);
        const OrdersSearchScreen s = ordersSearchScreen(screen);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        ScreenHost host;
        QPointer<ViewController> top = s.make();
        QVERIFY(top);
        top->setAutoDelete(end != u"left, kept");
        host.nav->pushViewController(top, false);
        QVERIFY(QTest::qWaitFor(ordersSettled));
        if (s.begin) {
            s.begin(top);
            QVERIFY(QTest::qWaitFor(ordersSettled));
        }
        QCoreApplication::processEvents();
        Hud::reset(); // what opening the screen showed

        const FakeReply reply = fails ? FakeReply::httpStatus(502)
                                      : FakeReply::codeEnvelope(0, QJsonObject{{"total", "0"}});
        env.backend().setReply(s.action, reply.held());
        SearchBar* bar = s.bar(top);
        QVERIFY(bar);
        bar->typeText(QStringLiteral("a"));
        QTRY_COMPARE(env.backend().heldCount(s.action), 1);
        const bool working = Hud::kind() == Hud::Kind::Working && Hud::isVisible();
        if (screen != u"goods search, on sale")
            QVERIFY(working); // "加载中..."

        if (end == u"cancelled") {
            bar->pressCancel();
        } else if (end == u"replaced") {
            bar->typeText(QStringLiteral("b"));
            QTRY_COMPARE(env.backend().heldCount(s.action), 2);
        } else {
            host.nav->popViewController(false);
            ScreenHost::flushDeletes();
            QCOMPARE(top.isNull(), end == u"left");
        }
        const bool over = end != u"replaced";
        if (over)
            QVERIFY(!Hud::isVisible()); // the search it was about is over
        const int before = int(Hud::shown().size());

        answerHeldReplies(env.backend());
        QVERIFY(!Hud::isVisible() || Hud::kind() != Hud::Kind::Working);
        if (over) {
            QVERIFY(!Hud::isVisible());
            QCOMPARE(int(Hud::shown().size()), before); // nothing over what is on top now
        } else if (fails) {
            // Only the latest text's failure shows, over its own screen.
            QCOMPARE(int(Hud::shown().size()), before + 1);
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
            QCOMPARE(Hud::lastShown().text, QStringLiteral("网络错误"));
        } else {
            QCOMPARE(int(Hud::shown().size()), before);
        }
        delete top;
    }
};

QTEST_MAIN(TestSearchHudsOrders)
#include "tst_searchhuds_orders.moc"
