// The finance screens against a scripted back-end: the home figures and grid, the account
// overview and its hand-overs, the records and details paging to their end, and the sales
// statistics with their kind picker and custom period. Replies that a later request has
// overtaken never reach the screen.
#include "account/ScreenHost.h"
#include "core/ScreenHud.h"
#include "finance/BaoBiaoTypeVC.h"
#include "finance/CollectionController.h"
#include "finance/CustomFindController.h"
#include "finance/EmptyListView.h"
#include "finance/FinanceScenes.h"
#include "finance/HmoeViewController.h"
#include "finance/MyInComeViewController.h"
#include "finance/SpAccountController.h"
#include "finance/SpapplyCashController.h"
#include "finance/TiXianDViewController.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SegmentedControl.h"
#include "support/AppStyleSheet.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// A screen a way on lands on.
class Landing : public ViewController {
    Q_OBJECT
public:
    // The title names the scene that made the screen, so tests read where a tap led from the top
    // screen's title.
    explicit Landing(const QString& title) { setTitle(title); }
};

// Builds page `page` of 20 from `total` items. With total 45, page 3 holds items 41 to 45, and any
// later page is empty. Each item's account_type is the outin it was asked with, so a test can tell
// which filter's reply reached the screen.
QJsonObject records(int page, int total, const QString& outin) {
    QJsonArray list;
    for (int n = (page - 1) * 20 + 1; n <= std::min(total, page * 20); ++n)
        list.append(QJsonObject{{"id", QString::number(n)}, {"account", QString("%1.00").arg(n)},
                                {"account_type", outin}, {"operation_date", "2015-06-01 08:00:00"}});
    return QJsonObject{{"code", 0}, {"msg", ""}, {"data", list}};
}

// Uses the same 20-per-page slicing over `count`. The list goes one level down under data.data. An
// undefined `total` leaves the key out entirely, which is different from sending 0.
QJsonObject details(int page, const QJsonValue& total, int count) {
    QJsonArray list;
    for (int n = (page - 1) * 20 + 1; n <= std::min(count, page * 20); ++n)
        list.append(QJsonObject{{"order_sn", QString::number(n)}, {"profit", "1.00"}});
    QJsonObject data{{"data", list}};
    if (!total.isUndefined())
        data.insert("total", total);
    return QJsonObject{{"code", 0}, {"msg", ""}, {"data", data}};
}

// One brand whose name is chosen by the caller. Responders pass the request's start_time as the
// name, so the table shows which request's reply landed.
QJsonObject brands(const QString& name) {
    return QJsonObject{{"code", 0},
                       {"data", QJsonArray{QJsonObject{{"brand_id", "1"}, {"brand_name", name},
                                                       {"selling_prices", "9.90"}, {"order_num", "1"},
                                                       {"num", "2"}}}}};
}

// Pushing and popping a blank screen without animation gives the screen below a fresh appearance,
// and with it new requests, without rebuilding it.
void reappear(ScreenHost& host) {
    host.nav->pushViewController(new ViewController, false);
    host.nav->popViewController(false);
}

} // namespace

// init gives every test a fresh environment and screen host, and cleanup destroys both, so held
// replies, recorded requests and HUD state do not carry over.
class TestFinanceScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    FakeBackend& backend() { return env->backend(); }
    int requests(const QString& c) const { return int(env->backend().requestsFor(c).size()); }
    // Returns one value per recorded request, oldest first, so the list shows the order in which
    // pages or types were asked for.
    QStringList params(const QString& c, const QString& name) const {
        QStringList out;
        for (const RecordedRequest& r : env->backend().requestsFor(c))
            out << r.param(name);
        return out;
    }
    // Moves to the maximum offset and then begins and ends a drag, as a user's swipe at the bottom
    // does. Screens with a pager load their next page from this.
    template <class T> void scrollToEnd(T* screen) {
        TableView* table = screen->tableView();
        table->setContentOffset(table->maximumOffset());
        table->beginDragging();
        table->endDragging();
    }

    // A new tab bar with the home tab swapped in as the window's root, as a sign-in does.
    HmoeViewController* swapInHomeTab(TabBarController& tabs) {
        // The home screen comes from the main scene registry, as it would at sign-in, and is
        // wrapped in a navigation controller inside the caller's tab bar. It returns null when the
        // scene is not an HmoeViewController. The caller owns `tabs` and must put host->tabs back
        // as root before `tabs` goes out of scope.
        auto* home = qobject_cast<HmoeViewController*>(
            ScreenHost::main()->instantiateViewControllerWithIdentifier(FinanceScenes::kHome));
        if (home) {
            tabs.setViewControllers({new NavigationController(home)});
            host->window.setRootViewController(&tabs);
        }
        return home;
    }

private slots:
    void init() {
        // The token is set first so every request body carries "token".
        env = std::make_unique<TestEnv>();
        env->setToken("tok");
        // The registry is cleared before registering. "orderList" and "message" become Landing
        // screens titled with their names, and the finance scenes follow. The host is made last,
        // after all scenes exist.
        ScreenHost::main()->clear();
        for (const char* scene : {"orderList", "message"})
            ScreenHost::main()->registerScene(scene, [scene] { return new Landing(QLatin1String(scene)); });
        FinanceScenes::registerScenes();
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        // Outstanding HTTP operations are cancelled before the host and the environment go, so no
        // pending or held reply completes into screens or a backend already destroyed.
        HttpManager::defaultManager().cancelAllOperationHttp();
        host.reset();
        env.reset();
    }

    // ---- home -------------------------------------------------------------------------------
    void homeShowsItsFiguresOnEveryAppearance() {
        // today_order comes as the number 3 and sale_product as text. Both labels show plain
        // strings.
        backend().setReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"sale_product", "12"}, {"today_order", 3}}));
        backend().setReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"all_money", "88.50"}}));
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        // The home screen has a fixed title. gridTagsLeadOn uses it to recognise that home is
        // still on top.
        QCOMPARE(home->title(), QString("Merivo"));
        QTRY_COMPARE(home->shouyiLabel()->text(), QString("88.50"));
        QTRY_COMPARE(home->zaishouNum()->text(), QString("12"));
        QCOMPARE(home->dingdanNum()->text(), QString("3"));
        // The "stat" request sends nothing but the token.
        QVERIFY(backend().lastRequest("stat").bodyFields().keys() == QStringList{"token"});

        // A refused or failed "stat" is silent and leaves the counts; a refused pool shows its msg.
        backend().setReply("stat", FakeReply::codeEnvelope(1, QJsonValue(), "no"));
        backend().setReply("accountpool", FakeReply::codeEnvelope(2, QJsonValue(), "账户异常"));
        // Hud::reset clears the HUD record, so hudShowed looks only at this appearance's messages.
        Hud::reset();
        reappear(*host);
        // Waits for the second round of requests from the reappearance before checking that the
        // earlier figures survived it.
        QTRY_COMPARE(requests("accountpool"), 2);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "账户异常"));
        QTRY_COMPARE(requests("stat"), 2);
        QCOMPARE(home->zaishouNum()->text(), QString("12"));
        QCOMPARE(home->shouyiLabel()->text(), QString("88.50"));
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Error, "no"));

        // Both requests now fail at the network level. The pool shows the network error, while
        // "stat" stays silent.
        backend().setReply("stat", FakeReply::dropped());
        backend().setReply("accountpool", FakeReply::dropped());
        Hud::reset();
        reappear(*host);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        QCOMPARE(home->dingdanNum()->text(), QString("3"));
        // Exactly one HUD message, the pool's, was shown in this round.
        QCOMPARE(Hud::shown().size(), 1); // the failed "stat" said nothing
    }

    void homeDropsAnOvertakenAppearancesFigures() {
        // The queued replies answer the first appearance and are held back. The setReply defaults
        // answer every later request, so the reappearance gets "2.00" and "2".
        backend().enqueueReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"all_money", "1.00"}}).held());
        backend().enqueueReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"sale_product", "1"}, {"today_order", "1"}}).held());
        backend().setReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"all_money", "2.00"}}));
        backend().setReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"sale_product", "2"}, {"today_order", "2"}}));
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        // Both first requests must be waiting before the reappearance, so that its requests
        // overtake them.
        QTRY_COMPARE(backend().heldCount(), 2);
        reappear(*host);
        QTRY_COMPARE(home->shouyiLabel()->text(), QString("2.00"));
        QTRY_COMPARE(home->zaishouNum()->text(), QString("2"));
        backend().releaseAll();
        QTRY_COMPARE(backend().heldCount(), 0);
        // The short wait lets the released replies be delivered. They must be dropped, leaving the
        // second appearance's figures in place.
        QTest::qWait(50);
        QCOMPARE(home->shouyiLabel()->text(), QString("2.00"));
        QCOMPARE(home->zaishouNum()->text(), QString("2"));
    }

    // Replies that arrive while another screen is on top still update home's figures, but must not
    // replace or hide that screen's HUD.
    void aReplyOffScreenLeavesTheHudAlone() {
        backend().enqueueReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"all_money", "5.00"}}).held());
        backend().enqueueReply("stat", FakeReply::codeEnvelope(1).held());
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        QTRY_COMPARE(backend().heldCount(), 2);
        auto* next = new Landing("next");
        host->nav->pushViewController(next, false);
        // A working HUD shown for the pushed screen. Home's refused "stat" and its successful pool
        // reply arrive after it.
        ScreenHud(next).showWorking("next screen");
        backend().releaseAll();
        QTRY_COMPARE(home->shouyiLabel()->text(), QString("5.00")); // the figure is taken
        QCOMPARE(Hud::kind(), Hud::Kind::Working);                  // the next screen's HUD stays
        QCOMPARE(Hud::text(), QString("next screen"));
    }

    void gridTagsLeadOn_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("top");
        // Tags 100 to 105 each lead somewhere. 99 and 106, one either side, leave the home screen
        // on top.
        QTest::newRow("99 does nothing") << 99 << "Merivo";
        QTest::newRow("100 all orders") << 100 << "orderList";
        QTest::newRow("101 invite code") << 101 << "使用邀请码";
        QTest::newRow("102 publish") << 102 << "发布商品";
        QTest::newRow("103 statistics") << 103 << "销售统计";
        QTest::newRow("104 invitations") << 104 << "微商邀请";
        QTest::newRow("105 messages") << 105 << "message";
        QTest::newRow("106 does nothing") << 106 << "Merivo";
    }
    void gridTagsLeadOn() {
        QFETCH(int, tag);
        QFETCH(QString, top);
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        // A tag that has a button is clicked through it, checking the button's "tag" property on
        // the way. Tags without a button call BtnAction directly, so out-of-range tags still reach
        // the same handler.
        if (QPushButton* b = home->button(tag)) {
            QCOMPARE(b->property("tag").toInt(), tag);
            b->click();
        } else {
            home->BtnAction(tag);
        }
        QCOMPARE(host->nav->topViewController()->title(), top);
    }

    void figuresLeadOn() {
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        // Each figure is tappable. Income pushes MyInComeViewController and the order count pushes
        // the "orderList" scene.
        QTest::mouseClick(home->shouyiLabel(), Qt::LeftButton);
        QVERIFY(qobject_cast<MyInComeViewController*>(host->nav->topViewController()));
        host->nav->popViewController(false);
        QTest::mouseClick(home->dingdanNum(), Qt::LeftButton);
        QCOMPARE(host->nav->topViewController()->title(), QString("orderList"));
        host->nav->popViewController(false);
        QTest::mouseClick(home->zaishouNum(), Qt::LeftButton);
        // The goods count pushes nothing: it selects the tab bar's goods tab.
        QCOMPARE(host->tabs->selectedIndex(), HmoeViewController::kGoodsTab);
    }

    void figurePanelDividersSitAQuarterIn() {
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        // Both dividers sit width / 4 from their edge. On a 375-point screen that is 93.75.
        QCOMPARE(home->leftFenGetoLeft(), home->width() / 4.0);
        QCOMPARE(home->rightFenGetoRight(), home->width() / 4.0);
        // The screen's distances are exactly those distancesFor gives for the window's height, and
        // the top panel's height is that value truncated to an int.
        QCOMPARE(home->distances(), HmoeViewController::distancesFor(host->window.height()));
        QCOMPARE(home->topbackVIew()->height(), int(home->distances().topBackHeight));
    }

    // The home tab appears while its tab bar is swapped in as the window's root, before the
    // tab bar has joined the window: the panels fit the screen from that first showing.
    void homePanelsFitTheScreenFromTheFirstShowing_data() {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("mid");
        // The same heights and values as in the distances table of the rules suite: 200/84 at 667
        // and 220/94 at 736.
        QTest::newRow("667") << 667 << 200 << 84;
        QTest::newRow("736") << 736 << 220 << 94;
    }
    void homePanelsFitTheScreenFromTheFirstShowing() {
        QFETCH(int, screenHeight);
        QFETCH(int, top);
        QFETCH(int, mid);
        // The window is resized before the swap, so the home screen's first layout already sees
        // the target height.
        host->window.resize(Window::kWidth, screenHeight);
        auto tabs = std::make_unique<TabBarController>();
        HmoeViewController* home = swapInHomeTab(*tabs);
        QVERIFY(home);
        QCOMPARE(home->topbackVIew()->height(), top);
        QCOMPARE(home->midBackView()->height(), mid);
        // Puts the host's own tab bar back as root before `tabs` is destroyed at the end of the
        // slot.
        host->window.setRootViewController(host->tabs);
    }

    // The same first showing under the app's style sheets: the screen's grey shows in the
    // 10-point band between the figures panel and the shortcut grid.
    void homeBandIsGreyFromTheFirstShowing() {
        // The application sheet is saved here and restored at the end, so later tests see it
        // unchanged.
        const QString appSheet = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QWidget { color: #000000; }")); // the app's first rule
        host->window.setStyleSheet(QStringLiteral("NavigationBar { background: transparent; }"));
        auto tabs = std::make_unique<TabBarController>();
        HmoeViewController* home = swapInHomeTab(*tabs);
        QVERIFY(home);
        // The row 5 points below the middle panel lies in the middle of the 10-point band, since
        // the bottom panel starts 10 below the middle panel's bottom.
        const int band = home->midBackView()->y() + home->midBackView()->height() + 5;
        QCOMPARE(home->botomBackView()->y(), band + 5);
        // The window is rendered to an image. The probed point, the screen's horizontal middle on
        // the band row, is mapped from home's coordinates to the window's.
        const QImage shot = host->window.grab().toImage();
        QCOMPARE(QColor(shot.pixel(home->mapTo(&host->window, QPoint(home->width() / 2, band)))),
                 QColor(240, 240, 244));
        // Restores the root, the window sheet and the application sheet in the reverse order of
        // setting them.
        host->window.setRootViewController(host->tabs);
        host->window.setStyleSheet(QString());
        qApp->setStyleSheet(appSheet);
    }

    // ---- account overview -------------------------------------------------------------------
    void overviewFiguresAndHandOvers() {
        // The first fetch fails. Every figure starts as "0" and stays "0" after the network error.
        backend().enqueueReply("accountpool", FakeReply::dropped());
        auto* income = host->push<MyInComeViewController>(FinanceScenes::kIncome);
        QCOMPARE(income->account_money(), QString("0"));
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        QCOMPARE(income->account_money(), QString("0"));
        QCOMPARE(income->coming_money(), QString("0"));
        QCOMPARE(income->all_money(), QString("0"));

        // The queued reply answers the reappearance. Every later fetch gets the refused default
        // with code 3. coming_money arrives as the number 7 and is shown as "7".
        backend().enqueueReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{
            {"account_money", "123.50"}, {"coming_money", 7}, {"all_money", "12886.50"}}));
        backend().setReply("accountpool", FakeReply::codeEnvelope(3, QJsonValue(), "稍后再试"));
        reappear(*host);
        QTRY_COMPARE(income->account_money(), QString("123.50"));
        QCOMPARE(income->coming_money(), QString("7"));
        QCOMPARE(income->all_money(), QString("12886.50"));
        TableView* table = income->tableView();
        // The cell at {0, 0} carries the balance. Its value label, tag 212, uses the balance
        // colour, while the {1, 1} cell keeps the prototype colour, with its title in tag 211.
        auto* balance = qobject_cast<IncomeFigureCell*>(income->cellForRow(table, {0, 0}));
        QCOMPARE(balance->viewWithTag(212)->text(), QString("123.50"));
        QVERIFY(balance->viewWithTag(212)->styleSheet().contains(MyInComeViewController::balanceColor().name()));
        auto* total = qobject_cast<IncomeFigureCell*>(income->cellForRow(table, {1, 1}));
        QCOMPARE(total->viewWithTag(211)->text(), QString("累计收益"));
        QVERIFY(total->viewWithTag(212)->styleSheet().contains(IncomeFigureCell::prototypeColor().name()));

        // A refused fetch keeps what the last good one said.
        Hud::reset();
        reappear(*host);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "稍后再试"));
        QCOMPARE(income->account_money(), QString("123.50"));

        // The cell at {0, 2} opens the withdrawal screen. Its upper limit and shown balance are
        // both the last good balance.
        table->tapRow({0, 2});
        auto* withdrawal = qobject_cast<SpapplyCashController*>(host->nav->topViewController());
        QVERIFY(withdrawal);
        QCOMPARE(withdrawal->moneyMax(), QString("123.50"));
        QCOMPARE(withdrawal->yueMoney(), QString("123.50"));
        host->nav->popViewController(false);

        // Rows 0 and 1 of index 1 open the detail list with selectType "1" and "2", and a title to
        // match.
        for (int row : {0, 1}) {
            income->tableView()->tapRow({1, row});
            auto* list = qobject_cast<TiXianDViewController*>(host->nav->topViewController());
            QVERIFY(list);
            QCOMPARE(list->selectType(), QString::number(row + 1));
            QCOMPARE(list->title(), row == 0 ? QString("未到账明细") : QString("返利明细"));
            host->nav->popViewController(false);
        }
        // {0, 0} opens the records screen, and {0, 1} opens the screen registered for top-ups,
        // recognised here by its title.
        income->tableView()->tapRow({0, 0});
        QVERIFY(qobject_cast<SpAccountController*>(host->nav->topViewController()));
        host->nav->popViewController(false);
        income->tableView()->tapRow({0, 1});
        QCOMPARE(host->nav->topViewController()->title(), QString("充值"));
    }

    // ---- account records --------------------------------------------------------------------
    void recordsPageToAShortPage() {
        // Every page comes from a list of 45, filtered by the request's outin.
        backend().setResponder("accountinfo", [](const RecordedRequest& r) {
            return FakeReply::json(records(r.param("page").toInt(), 45, r.param("outin")));
        });
        auto* screen = host->push<SpAccountController>(FinanceScenes::kRecords);
        // The first page loads with the working HUD showing.
        QTRY_COMPARE(screen->dataSource().size(), 20);
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Working, "加载中..."));
        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 40);
        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 45);
        // The third page held 5, fewer than 20, so the pager has no more. This last scroll sends
        // no fourth request.
        scrollToEnd(screen);
        QCOMPARE(params("accountinfo", "page"), QStringList({"1", "2", "3"}));
        QCOMPARE(params("accountinfo", "per_num"), QStringList({"20", "20", "20"}));
        QVERIFY(!screen->pager().hasMore());
        QVERIFY(screen->tianView()->isHidden());

        // Changing the segment starts again at page 1 with outin "2". The body holds exactly the
        // four fields, sorted as QVariantMap keys.
        screen->segment()->selectSegment(2);
        QTRY_COMPARE(requests("accountinfo"), 4);
        const RecordedRequest r = backend().lastRequest("accountinfo");
        QCOMPARE(r.param("outin"), QString("2"));
        QCOMPARE(r.param("page"), QString("1"));
        QCOMPARE(r.bodyFields().keys(), QStringList({"outin", "page", "per_num", "token"}));
    }

    void recordsPlaceholders_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");
        // An empty first page and a dropped request give different placeholder texts and images.
        // In both cases the refresh control stops.
        QTest::newRow("an empty first page") << FakeReply::json(records(1, 0, "0")) << "现在还没有收入记录!" << "nodingdan";
        QTest::newRow("no network") << FakeReply::dropped() << "请检查网络连接" << "nonet";
    }
    void recordsPlaceholders() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, text);
        QFETCH(QString, image);
        backend().setReply("accountinfo", reply);
        auto* screen = host->push<SpAccountController>(FinanceScenes::kRecords);
        QTRY_VERIFY(screen->tianView()->isVisible());
        QCOMPARE(screen->tianView()->text(), text);
        QCOMPARE(screen->tianView()->imageName(), image);
        QVERIFY(!screen->refreshControl()->isRefreshing());
    }

    void recordsDropOvertakenRepliesAndRetryFailedPages() {
        // The first request, for all records, is held. Every later request is answered at once
        // through the responder.
        backend().enqueueReply("accountinfo", FakeReply::json(records(1, 45, "all")).held());
        backend().setResponder("accountinfo", [](const RecordedRequest& r) {
            return FakeReply::json(records(r.param("page").toInt(), 45, r.param("outin")));
        });
        auto* screen = host->push<SpAccountController>(FinanceScenes::kRecords);
        QTRY_COMPARE(backend().heldCount(), 1);
        // Segment 1 sends outin "1" while the first request is still held, so its reply is the one
        // that must land.
        screen->segment()->selectSegment(1); // income, while "all" still loads
        QTRY_COMPARE(screen->dataSource().size(), 20);
        backend().releaseAll();
        QTRY_COMPARE(backend().heldCount(), 0);
        QTest::qWait(50);
        QCOMPARE(screen->dataSource().size(), 20);
        // records() sets account_type to the request's outin, so "1" proves the income reply
        // stayed after the held one was released.
        QCOMPARE(screen->dataSource().first().account_type, QJsonValue("1"));

        // Page 2 fails once; the next scroll asks for page 2 again, not page 3.
        backend().enqueueReply("accountinfo", FakeReply::dropped());
        scrollToEnd(screen);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        QTRY_VERIFY(!screen->pager().isLoading());
        QVERIFY(screen->tianView()->isHidden()); // the loaded records stay
        scrollToEnd(screen);
        QTRY_COMPARE(screen->dataSource().size(), 40);
        // The two "1"s are the held first request and the segment's. The two "2"s show the failed
        // page being asked again.
        QCOMPARE(params("accountinfo", "page"), QStringList({"1", "1", "2", "2"}));
    }

    // ---- money details ----------------------------------------------------------------------
    void detailsPageToTheTotal_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("placeholder");
        // With total "25", page 2 holds the last 5 items and paging stops. Without a total, paging
        // stops after the first full page of 20. With total 0 the placeholder shows.
        QTest::newRow("total 25") << QJsonValue("25") << 25 << QStringList{"1", "2"} << false;
        QTest::newRow("no total ends after page 1") << QJsonValue(QJsonValue::Undefined) << 25 << QStringList{"1"} << false;
        QTest::newRow("total 0, nothing") << QJsonValue(0) << 0 << QStringList{"1"} << true;
    }
    void detailsPageToTheTotal() {
        QFETCH(QJsonValue, total);
        QFETCH(int, count);
        QFETCH(QStringList, pages);
        QFETCH(bool, placeholder);
        backend().setResponder("rebatedetail", [total, count](const RecordedRequest& r) {
            return FakeReply::json(details(r.param("page_num").toInt(), total, count));
        });
        auto* screen = host->push<TiXianDViewController>(FinanceScenes::kDetails, {{"selectType", "2"}});
        QTRY_VERIFY(!screen->pager().isLoading());
        // Three more scrolls, each waited out, prove no request goes beyond the pages listed.
        for (int i = 0; i < 3; ++i) {
            scrollToEnd(screen);
            QTRY_VERIFY(!screen->pager().isLoading());
        }
        QCOMPARE(params("rebatedetail", "page_num"), pages);
        // selectType "2" is sent as type "3".
        QCOMPARE(params("rebatedetail", "type").first(), QString("3"));
        QCOMPARE(backend().lastRequest("rebatedetail").bodyFields().keys(), QStringList({"page_num", "token", "type"}));
        QCOMPARE(screen->tianView()->isVisible(), placeholder);
        if (placeholder) {
            QCOMPARE(screen->tianView()->text(), QString("还没有记录!"));
            QCOMPARE(screen->tianView()->imageName(), QString("nogood"));
        }
    }

    void detailsStartAgainOnEveryAppearance() {
        // The first appearance's page, from a 25-item list, is held. Later pages come from a
        // 3-item list, so the count shows whose reply landed.
        backend().enqueueReply("rebatedetail", FakeReply::json(details(1, "25", 25)).held());
        backend().setResponder("rebatedetail", [](const RecordedRequest& r) {
            return FakeReply::json(details(r.param("page_num").toInt(), "3", 3));
        });
        auto* screen = host->push<TiXianDViewController>(FinanceScenes::kDetails, {{"selectType", "1"}});
        QTRY_COMPARE(backend().heldCount(), 1);
        // A new appearance starts the list again and overtakes the held first page.
        reappear(*host);
        QTRY_COMPARE(screen->dataSource().size(), 3);
        backend().releaseAll();
        QTRY_COMPARE(backend().heldCount(), 0);
        QTest::qWait(50);
        QCOMPARE(screen->dataSource().size(), 3); // the first appearance's page never lands
        // selectType "1" is sent as type "0" on both appearances.
        QCOMPARE(params("rebatedetail", "type"), QStringList({"0", "0"}));

        // A dropped reload shows the network placeholder on the third appearance.
        backend().enqueueReply("rebatedetail", FakeReply::dropped());
        reappear(*host);
        QTRY_COMPARE(screen->tianView()->text(), QString("请检查网络连接"));
        QCOMPARE(screen->tianView()->imageName(), QString("nonet"));
        QVERIFY(screen->tianView()->isVisible());
    }

    // ---- statistics -------------------------------------------------------------------------
    void statisticsKeepOnlyTheLatestReply() {
        // The fake clock reads 10:00 local on the 17th. Today, yesterday and this month are
        // derived from it.
        FakeClockScope clock(QDateTime(QDate(2015, 6, 17), QTime(10, 0)).toMSecsSinceEpoch());
        bool failing = false;
        // The first request is held and its brand is named differently. Later replies name their
        // brand after the request's start_time.
        backend().enqueueReply("collection", FakeReply::json(brands("今日")).held());
        backend().setResponder("collection", [&failing](const RecordedRequest& r) {
            if (failing)
                return FakeReply::codeEnvelope(1, QJsonValue(), "统计失败");
            return FakeReply::json(brands(r.param("start_time")));
        });
        auto* stats = host->push<CollectionController>(FinanceScenes::kStatistics,
                                                       {{"selectType", "2"}, {"agrme_id", "41"}});
        QTRY_COMPARE(requests("collection"), 1);
        RecordedRequest first = backend().lastRequest("collection");
        QCOMPARE(first.param("type"), QString("1")); // the screen starts with the seller's own
        QCOMPARE(first.param("start_time"), QString("2015-06-17"));
        QCOMPARE(first.param("end_time"), QString("2015-06-17"));
        QCOMPARE(first.param("sub_agent_member_id"), QString("41"));
        QCOMPARE(stats->titleButton()->text(), QString("自己"));

        // Segment 0, yesterday, asks for the 16th and overtakes the held first request.
        stats->segment()->selectSegment(0);
        QTRY_COMPARE(stats->dataSource().size(), 1);
        QCOMPARE(stats->dataSource().first().brand_name, QJsonValue("2015-06-16"));
        backend().releaseAll();
        QTRY_COMPARE(backend().heldCount(), 0);
        // The held first reply, released here, must not replace the newer rows.
        QTest::qWait(50);
        QCOMPARE(stats->dataSource().first().brand_name, QJsonValue("2015-06-16"));

        // Segment 2 asks from the 1st of the month to today.
        stats->segment()->selectSegment(2);
        QTRY_COMPARE(requests("collection"), 3);
        QCOMPARE(backend().lastRequest("collection").param("start_time"), QString("2015-06-01"));
        QCOMPARE(backend().lastRequest("collection").param("end_time"), QString("2015-06-17"));

        // A failure empties the table: the previous period's rows do not stay.
        failing = true;
        stats->segment()->selectSegment(1);
        QTRY_VERIFY(stats->dataSource().isEmpty());
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "统计失败"));
        // The table keeps its header with zero rows.
        QCOMPARE(stats->tableView()->numberOfRows(0), 0);
        QVERIFY(stats->tableView()->headerViewForSection(0)); // only the header
    }

    // Under the app's sheet the title button draws each kind whole beside its arrow.
    void kindTitleShowsWhole_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("自己") << "1";
        QTest::newRow("代理") << "2";
    }
    void kindTitleShowsWhole() {
        QFETCH(QString, kind);
        // The value is kept alive for the whole slot, while the title is laid out and measured.
        const auto sheet = appStyleSheet();
        backend().setReply("collection", FakeReply::json(brands("x")));
        auto* stats = host->push<CollectionController>(FinanceScenes::kStatistics);
        stats->changeTypeWithType(kind);
        auto* title = qobject_cast<Button*>(stats->titleButton());
        QVERIFY(title);
        QVERIFY(title->isVisible());
        // Whatever the title text holds, the drawn title is the whole kind name with nothing
        // elided.
        QCOMPARE(title->shownTitle(), kind == u"1" ? QStringLiteral("自己") : QStringLiteral("代理"));
        // The full text, measured in the font the button fitted, must fit its title area, and the
        // button must end before x 50.
        QVERIFY(QFontMetricsF(title->fittedFont()).horizontalAdvance(title->text()) <= title->titleArea().width());
        QVERIFY(title->geometry().right() < 50);
    }

    void kindPickerChangesTheKind() {
        backend().setReply("collection", FakeReply::json(brands("x")));
        auto* stats = host->push<CollectionController>(FinanceScenes::kStatistics);
        QTRY_COMPARE(requests("collection"), 1);
        // Tapping the title presents a navigation controller with the picker on top. The lambda
        // returns null when anything else is presented.
        auto pickerOf = [&]() -> BaoBiaoTypeVC* {
            stats->clickTitle();
            auto* nav = qobject_cast<NavigationController*>(stats->presentedViewController());
            return nav ? qobject_cast<BaoBiaoTypeVC*>(nav->topViewController()) : nullptr;
        };
        BaoBiaoTypeVC* picker = pickerOf();
        QVERIFY(picker);
        QCOMPARE(picker->title(), QString("统计分类"));
        QCOMPARE(picker->dataArray(), QStringList({"自己", "代理"}));
        auto* own = qobject_cast<BaoBiaoTypeCell*>(picker->cellForRow(picker->tableView(), {0, 0}));
        auto* agents = qobject_cast<BaoBiaoTypeCell*>(picker->cellForRow(picker->tableView(), {0, 1}));
        QVERIFY(own && agents);
        // The chosen kind's row shows mark 102 and a red label 101. The other row hides the mark
        // and uses black.
        QVERIFY(!own->viewWithTag(102)->isHidden());
        QVERIFY(own->viewWithTag(101)->styleSheet().contains("red"));
        QVERIFY(agents->viewWithTag(102)->isHidden());
        QVERIFY(agents->viewWithTag(101)->styleSheet().contains("black"));

        picker->tableView()->tapRow({0, 0}); // the kind already chosen: only closes
        QVERIFY(!stats->presentedViewController());
        // Waits so that a stray request would have arrived before the count is checked.
        QTest::qWait(50);
        QCOMPARE(requests("collection"), 1);

        picker = pickerOf();
        picker->tableView()->tapRow({0, 1});
        QVERIFY(!stats->presentedViewController());
        QCOMPARE(stats->titleButton()->text(), QString("代理"));
        // Picking the other kind closes the picker, renames the title and requests again with type
        // "2". With no agrme_id given, that request has no sub_agent_member_id field at all.
        QTRY_COMPARE(requests("collection"), 2);
        QCOMPARE(backend().lastRequest("collection").param("type"), QString("2"));
        QVERIFY(!backend().lastRequest("collection").hasFormField("sub_agent_member_id"));

        picker = pickerOf();
        // Cancelling closes the picker without choosing a kind.
        picker->cancel();
        QVERIFY(!stats->presentedViewController());
    }

    void customPeriodQueriesTheChosenDays() {
        FakeClockScope clock(QDateTime(QDate(2015, 6, 17), QTime(10, 0)).toMSecsSinceEpoch());
        backend().setReply("collection", FakeReply::json(brands("x")));
        auto* stats = host->push<CollectionController>(FinanceScenes::kStatistics, {{"agrme_id", "41"}});
        QTRY_COMPARE(requests("collection"), 1);
        // The kind change requests at once. The right bar button then opens the custom screen,
        // titled for that kind.
        stats->changeTypeWithType("2");
        stats->rightBarButtonItem()->trigger();
        auto* custom = qobject_cast<CustomFindController*>(host->nav->topViewController());
        QVERIFY(custom);
        QCOMPARE(custom->title(), QString("自定义—代理"));
        QCOMPARE(custom->rightBarButtonItem(), custom->bar1());
        QVERIFY(custom->tableView()->isHidden());
        // The start picker cannot go past today. The table stays hidden until a query is made.
        QCOMPARE(custom->startPicker()->maximumDate(), QDate(2015, 6, 17));
        QTRY_COMPARE(requests("collection"), 2); // the kind change; nothing more until "查询"

        custom->startPicker()->userSelectDate(QDate(2015, 5, 2));
        custom->stopPicker()->userSelectDate(QDate(2015, 7, 1)); // springs back to today
        // bar1 starts the query with a touch-blocking HUD, then swaps itself for bar2 and hides
        // the pickers' scroll view.
        custom->bar1()->trigger();
        QCOMPARE(Hud::lastShown().text, QString("查询中"));
        QVERIFY(Hud::lastShown().blocksTouches);
        QCOMPARE(custom->rightBarButtonItem(), custom->bar2());
        QVERIFY(custom->scrollview()->isHidden());
        QTRY_COMPARE(requests("collection"), 3);
        const RecordedRequest r = backend().lastRequest("collection");
        QCOMPARE(r.param("start_time"), QString("2015-05-02"));
        // end_time is today, not the later date that was picked.
        QCOMPARE(r.param("end_time"), QString("2015-06-17"));
        QCOMPARE(r.param("type"), QString("2"));
        QCOMPARE(r.param("sub_agent_member_id"), QString("41"));
        QTRY_COMPARE(custom->dataSource().size(), 1);
        // Once the reply is in, the working HUD is gone, either hidden or replaced by another
        // kind.
        QVERIFY(!Hud::isVisible() || Hud::kind() != Hud::Kind::Working);

        // bar2 returns to the pickers, which keep the chosen start date, and bar1 comes back.
        custom->bar2()->trigger();
        QVERIFY(!custom->scrollview()->isHidden());
        QVERIFY(custom->tableView()->isHidden());
        QCOMPARE(custom->startPicker()->date(), QDate(2015, 5, 2));
        QCOMPARE(custom->rightBarButtonItem(), custom->bar1());
    }

    // The period goes as chosen: one that ends before it starts is the back-end's to answer.
    void customPeriodIsSentAsChosen_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("stop");
        QTest::newRow("end before start") << QDate(2015, 6, 10) << QDate(2015, 6, 9);
        QTest::newRow("one day") << QDate(2015, 6, 10) << QDate(2015, 6, 10);
    }
    void customPeriodIsSentAsChosen() {
        QFETCH(QDate, start);
        QFETCH(QDate, stop);
        FakeClockScope clock(QDateTime(QDate(2015, 6, 17), QTime(10, 0)).toMSecsSinceEpoch());
        backend().setReply("collection", FakeReply::json(brands("x")));
        auto* stats = host->push<CollectionController>(FinanceScenes::kStatistics);
        QTRY_COMPARE(requests("collection"), 1);
        stats->rightBarButtonItem()->trigger();
        auto* custom = qobject_cast<CustomFindController*>(host->nav->topViewController());
        QVERIFY(custom);
        custom->startPicker()->userSelectDate(start);
        custom->stopPicker()->userSelectDate(stop);
        // An empty list with code 0 is a successful answer with no rows.
        backend().setReply("collection", FakeReply::codeEnvelope(0, QJsonArray{}));
        custom->bar1()->trigger();
        QCOMPARE(Hud::lastShown().text, QString("查询中"));
        QTRY_COMPARE(requests("collection"), 2);
        QCOMPARE(backend().lastRequest("collection").param("start_time"), start.toString("yyyy-MM-dd"));
        QCOMPARE(backend().lastRequest("collection").param("end_time"), stop.toString("yyyy-MM-dd"));
        // The answer, an empty table, is shown.
        QVERIFY(custom->scrollview()->isHidden());
        QVERIFY(!custom->tableView()->isHidden());
        QCOMPARE(custom->rightBarButtonItem(), custom->bar2());
        QTRY_VERIFY(!Hud::isVisible() || Hud::kind() != Hud::Kind::Working);
        QVERIFY(custom->dataSource().isEmpty());
    }

    void customTitleByKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        // Kind "1" gets a hyphen-minus. Every other kind, empty included, gets the agents' title
        // with an em dash.
        QTest::newRow("own: hyphen-minus") << "1" << "自定义-自己";
        QTest::newRow("agents: em dash") << "2" << "自定义—代理";
        QTest::newRow("anything else: em dash") << "" << "自定义—代理";
    }
    void customTitleByKind() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QCOMPARE(CustomFindController::titleFor(kind), title);
    }
};

// QTEST_MAIN builds the application object that the windows, grabs and style sheets above need
// before the slots run.
QTEST_MAIN(TestFinanceScreens)
#include "tst_financescreens.moc"
