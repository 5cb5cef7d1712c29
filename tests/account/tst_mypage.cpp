// The My page: its figures and header from the server's replies, and where its taps lead.
#include "ScreenHost.h"
#include "account/MyListTableViewCell.h"
#include "account/MyScenes.h"
#include "account/MyTableViewController.h"
#include "core/NetApi.h"
#include "core/ScreenHud.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLayout>
#include <QImage>
#include <QPixmap>
#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {

// Loads the view and runs a full appearing transition by hand, without a window, so the page's
// appearance work, including its requests, runs as it would on screen.
void appear(ViewController* vc) {
    vc->loadViewIfNeeded();
    vc->beginAppearanceTransition(true, false);
    vc->endAppearanceTransition();
}

// The matching disappearing transition; tests pair it with appear() so that a second appear()
// counts as a new appearance.
void disappear(ViewController* vc) {
    vc->beginAppearanceTransition(false, false);
    vc->endAppearanceTransition();
}

// Searches the whole HUD history rather than the current HUD, so a message that a later HUD has
// already replaced still counts.
bool hudShowed(Hud::Kind kind, const QString& text) {
    for (const Hud::Record& r : Hud::shown())
        if (r.kind == kind && r.text == text)
            return true;
    return false;
}

// The My tab as the app builds it: five tabs, the My page at the root of the last one.
struct Tabs {
    // Tab 4 holds the My page's navigation stack; tab 3 is where the micro-merchant figure
    // switches to, and tabs 0 to 2 hold empty placeholder screens.
    TabBarController* tabs = new TabBarController;
    NavigationController* nav = nullptr;
    MyTableViewController* page = nullptr;
    Tabs() {
        // The page comes from the "Main" storyboard under MyScenes::kMyPage, as in the app, rather
        // than being constructed directly.
        Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
        page = qobject_cast<MyTableViewController*>(
            sb->instantiateViewControllerWithIdentifier(QLatin1String(MyScenes::kMyPage)));
        QList<ViewController*> stacks;
        for (int i = 0; i < 4; ++i)
            stacks.append(new NavigationController(new ViewController));
        nav = new NavigationController(page);
        stacks.append(nav);
        tabs->setViewControllers(stacks);
        tabs->setSelectedIndex(4);
    }
    // Only tabs is deleted here; nav and page are kept as plain pointers for the checks.
    ~Tabs() { delete tabs; }
};

// The same tabs in a shown window, so that pushes, pops and tab changes drive the appearance
// calls as in the app.
struct ShownTabs : Tabs {
    // With a window, tab changes, pushes and pops drive the appearance calls, so tests using
    // ShownTabs never call appear() themselves.
    Window window;
    ShownTabs() {
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
    }
    // Detaching the root and flushing deferred deletes runs before the base destructor deletes
    // tabs, so no deleteLater'd object outlives the tab controller.
    ~ShownTabs() {
        window.setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};


} // namespace

class TestMyPage : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestEnv> env;

    // order is a number and distributor a string; the page keeps each as given, which is why the
    // checks read one with toInt() and the other with toString().
    void scriptGoodReplies() {
        env->backend().setReply("merchantinfo",
                                FakeReply::codeEnvelope(0, QJsonObject{{"shop_logo", "logo/a.png"}}));
        env->backend().setReply("stat", FakeReply::codeEnvelope(
                                            0, QJsonObject{{"order", 12}, {"distributor", "5"}}));
        env->backend().setReply("accountpool",
                                FakeReply::codeEnvelope(0, QJsonObject{{"all_money", "88.50"}}));
    }

private slots:
    // The Main storyboard is emptied once and the scenes registered, so Tabs can instantiate the
    // My page by identifier.
    void initTestCase() {
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        MyScenes::registerScenes();
    }

    // Each test starts signed in with token "tok", with no HUD history and no cached profile.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        Hud::reset();
        NetApi::defaultNetApi().clearProfileCache();
    }
    void cleanup() {
        NetApi::defaultNetApi().clearProfileCache();
        Hud::reset();
        env.reset();
    }

    // all_money arrives as total_money, stat's order and distributor as total_order and
    // kehu_weishang, and merchantinfo's shop_logo as picUrl; the figures cell at (0,1) shows the
    // three values.
    void figuresComeFromTheThreeReplies() {
        scriptGoodReplies();
        Tabs t;
        appear(t.page);
        // QTRY because all three replies arrive asynchronously after the appearance.
        QTRY_COMPARE(t.page->accoutDic().value("total_money").toString(), QStringLiteral("88.50"));
        QTRY_COMPARE(t.page->picUrl(), QStringLiteral("logo/a.png"));
        QCOMPARE(t.page->accoutDic().value("total_order").toInt(), 12);
        QCOMPARE(t.page->accoutDic().value("kehu_weishang").toString(), QStringLiteral("5"));

        auto* cell = static_cast<MyListTableViewCell*>(
            t.page->cellForRow(t.page->tableView(), {0, 1}));
        QCOMPARE(cell->total_money()->text(), QStringLiteral("88.50"));
        QCOMPARE(cell->onscale_num()->text(), QStringLiteral("12"));
        QCOMPARE(cell->wuscale_num()->text(), QStringLiteral("5"));
        // "all_money" is the income of all time, not the balance 我的账户 shows.
        QStringList moneyCaptions;
        // The money area holds exactly two labels: the amount and the caption "累计收益".
        for (const QLabel* label : cell->total_moneyView()->findChildren<QLabel*>())
            moneyCaptions << label->text();
        QCOMPARE(moneyCaptions, (QStringList{"88.50", "累计收益"}));

        // Each action goes signed with nothing but the token.
        for (const char* c : {"merchantinfo", "stat", "accountpool"}) {
            const RecordedRequest r = env->backend().lastRequest(QLatin1String(c));
            QVERIFY2(r.index >= 0, c);
            QVERIFY(r.hasQueryItem("sign"));
            QCOMPARE(r.bodyFields().keys(), QStringList{"token"});
        }

        // Coming back to the page asks merchantinfo and stat again.
        disappear(t.page);
        appear(t.page);
        // accountpool is only asked after stat answers, so once it reaches two requests the other
        // two actions' second requests have been sent as well.
        QTRY_COMPARE(env->backend().requestsFor("accountpool").size(), 2);
        QCOMPARE(env->backend().requestsFor("merchantinfo").size(), 2);
        QCOMPARE(env->backend().requestsFor("stat").size(), 2);
    }

    // stat failures leave poolAsked false because accountpool follows a successful stat; a lost
    // stat shows no HUD, while a lost accountpool shows its own longer message.
    void failuresKeepWhatWasShown_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");     // expected HUD error, "" for none
        QTest::addColumn<bool>("poolAsked");    // "accountpool" sent on the second appearance

        QTest::newRow("stat refused") << "stat" << FakeReply::codeEnvelope(3, {}, "无权限")
                                      << "无权限" << false;
        QTest::newRow("stat lost") << "stat" << FakeReply::dropped() << "" << false;
        QTest::newRow("pool refused") << "accountpool" << FakeReply::codeEnvelope(2, {}, "稍后再试")
                                      << "稍后再试" << true;
        QTest::newRow("pool lost") << "accountpool" << FakeReply::dropped()
                                   << "获取信息失败,请检查网络连接" << true;
        QTest::newRow("merchantinfo refused")
            << "merchantinfo" << FakeReply::codeEnvelope(1, {}, "店铺不存在") << "店铺不存在" << true;
        QTest::newRow("merchantinfo lost") << "merchantinfo" << FakeReply::dropped() << "网络错误"
                                           << true;
    }
    void failuresKeepWhatWasShown() {
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        QFETCH(bool, poolAsked);

        // A first appearance with good replies puts known values on the page for the failure to
        // leave untouched.
        scriptGoodReplies();
        Tabs t;
        appear(t.page);
        QTRY_COMPARE(t.page->accoutDic().value("total_money").toString(), QStringLiteral("88.50"));
        QTRY_COMPARE(t.page->picUrl(), QStringLiteral("logo/a.png"));
        disappear(t.page);

        env->backend().setReply(action, reply);
        // When stat is not the failing action it gets new figures, 13 and 6, so it still succeeds
        // and unlocks accountpool.
        env->backend().setReply("stat", action == "stat" ? reply
                                        : FakeReply::codeEnvelope(0, QJsonObject{{"order", 13}, {"distributor", 6}}));
        // The request record is emptied, so the counts below cover only the second appearance; the
        // scripted replies still apply.
        env->backend().clear();
        Hud::reset();
        appear(t.page);
        QTRY_COMPARE(env->backend().requestsFor("merchantinfo").size(), 1);
        QTRY_COMPARE(env->backend().requestsFor("stat").size(), 1);
        if (poolAsked) // a dropped connection may be retried once by the network layer
            QTRY_VERIFY(env->backend().requestsFor("accountpool").size() >= 1);
        if (!error.isEmpty())
            QTRY_VERIFY(hudShowed(Hud::Kind::Error, error));
        // Let every reply land before judging what stayed.
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        if (!poolAsked)
            QCOMPARE(env->backend().requestsFor("accountpool").size(), 0);
        // For the silent case the last HUD must be of kind None, meaning nothing was shown.
        if (error.isEmpty())
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::None);
        // The last figures and logo stay when their request fails.
        QCOMPARE(t.page->accoutDic().value("total_money").toString(), QStringLiteral("88.50"));
        QCOMPARE(t.page->picUrl(), QStringLiteral("logo/a.png"));
        if (action == "stat")
            QCOMPARE(t.page->accoutDic().value("total_order").toInt(), 12);
    }

    // Until stat has once succeeded, taps on the figures do nothing: no push, and the tab stays at
    // 4.
    void figuresIgnoreTapsUntilTheFirstStat() {
        env->backend().setReply("stat", FakeReply::codeEnvelope(1, {}, "x"));
        Tabs t;
        appear(t.page);
        QTRY_VERIFY(hudShowed(Hud::Kind::Error, "x"));
        auto* cell = static_cast<MyListTableViewCell*>(
            t.page->cellForRow(t.page->tableView(), {0, 1}));
        cell->touchNUM(0);
        cell->touchNUM(2);
        QCOMPARE(t.nav->viewControllers().size(), 1);
        QCOMPARE(t.tabs->selectedIndex(), 4);
    }

    // Area 0 pushes the account screen, area 1 the order list, and area 2 switches to tab 3
    // without pushing.
    void figureTapsLeadToTheirScreens_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("pushedTitle"); // "" when nothing is pushed
        QTest::addColumn<int>("tab");
        QTest::newRow("money") << 0 << "我的账户" << 4;
        QTest::newRow("orders") << 1 << "订单列表" << 4;
        QTest::newRow("micro-merchants") << 2 << "" << 3;
    }
    void figureTapsLeadToTheirScreens() {
        QFETCH(int, area);
        QFETCH(QString, pushedTitle);
        QFETCH(int, tab);
        scriptGoodReplies();
        Tabs t;
        appear(t.page);
        // Waiting for total_order means the first stat reply has arrived, which is what enables
        // the taps.
        QTRY_VERIFY(t.page->accoutDic().contains("total_order"));
        auto* cell = static_cast<MyListTableViewCell*>(
            t.page->cellForRow(t.page->tableView(), {0, 1}));
        cell->touchNUM(area);
        QCOMPARE(t.tabs->selectedIndex(), tab);
        if (pushedTitle.isEmpty()) {
            QCOMPARE(t.nav->viewControllers().size(), 1);
        } else {
            QCOMPARE(t.nav->viewControllers().size(), 2);
            QCOMPARE(t.nav->topViewController()->title(), pushedTitle);
        }
    }

    // The settings row's title is spaced out inside the cell, while the screen it pushes is titled
    // plainly "设置"; row 0 of section 3 is not listed.
    void rowsLeadToTheirScreens_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("rowTitle");
        QTest::addColumn<QString>("pushedTitle");
        QTest::newRow("returns") << 1 << 0 << "退款/售后" << "退货列表";
        QTest::newRow("orders") << 1 << 1 << "全部订单" << "订单列表";
        QTest::newRow("account") << 2 << 0 << "我的账户" << "我的账户";
        QTest::newRow("cards") << 2 << 1 << "银行卡/支付密码" << "银行卡/支付密码";
        QTest::newRow("service") << 3 << 1 << "联系客服" << "联系客服";
        QTest::newRow("feedback") << 3 << 2 << "意见反馈" << "意见反馈";
        QTest::newRow("settings") << 3 << 3 << "设       置" << "设置";
    }
    void rowsLeadToTheirScreens() {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, rowTitle);
        QFETCH(QString, pushedTitle);
        Tabs t;
        // Only the view is loaded and no appearance runs, so the page sends no requests and the
        // rows come from the table alone.
        t.page->loadViewIfNeeded();
        auto* cell = static_cast<MyRowCell*>(t.page->cellForRow(t.page->tableView(), {section, row}));
        QCOMPARE(cell->title()->text(), rowTitle);
        // The extra label stays hidden on every listed row.
        QVERIFY(cell->extra()->isHidden());
        t.page->didSelectRow(t.page->tableView(), {section, row});
        QCOMPARE(t.nav->viewControllers().size(), 2);
        QCOMPARE(t.nav->topViewController()->title(), pushedTitle);
    }

    // Absent values show "姓名未设置" and "电话未设置", a name of spaces only counts as unset, and the
    // marker shows for an empty mobile or a null login name but not when nothing is loaded.
    void headerShowsProfileOrPlaceholders_data() {
        QTest::addColumn<QJsonValue>("realName");
        QTest::addColumn<QJsonValue>("mobile");
        QTest::addColumn<QJsonValue>("userName");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QString>("mobileText");
        QTest::addColumn<bool>("marker");
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("not loaded") << none << none << none << "姓名未设置" << "电话未设置" << false;
        QTest::newRow("complete") << QJsonValue("张三") << QJsonValue("13800000000")
                                  << QJsonValue("zs") << "张三" << "13800000000" << false;
        QTest::newRow("blank name") << QJsonValue("   ") << QJsonValue("13800000000")
                                    << QJsonValue("zs") << "姓名未设置" << "13800000000" << false;
        QTest::newRow("empty mobile") << QJsonValue("张三") << QJsonValue("") << QJsonValue("zs")
                                      << "张三" << "电话未设置" << true;
        QTest::newRow("null login") << QJsonValue("张三") << QJsonValue("13800000000")
                                    << QJsonValue(QJsonValue::Null) << "张三" << "13800000000" << true;
    }
    void headerShowsProfileOrPlaceholders() {
        QFETCH(QJsonValue, realName);
        QFETCH(QJsonValue, mobile);
        QFETCH(QJsonValue, userName);
        QFETCH(QString, nameText);
        QFETCH(QString, mobileText);
        QFETCH(bool, marker);
        NetApi& api = NetApi::defaultNetApi();
        api.setReal_name(realName);
        api.setMobile(mobile);
        api.setUser_name(userName);
        // The page is built directly rather than from the storyboard; loading its view is enough
        // for the header cell.
        MyTableViewController page;
        page.loadViewIfNeeded();
        auto* cell = static_cast<MyHeaderCell*>(page.cellForRow(page.tableView(), {0, 0}));
        QCOMPARE(cell->name()->text(), nameText);
        QCOMPARE(cell->mobile()->text(), mobileText);
        QCOMPARE(!cell->marker()->isHidden(), marker);
    }

    // The seller's name keeps its size and clear of the ">" as the other rows' titles do; one
    // too long for the row ends in "…" at a glyph's edge.
    void headerNameEndsInAnEllipsisBeforeTheIndicator_data() {
        QTest::addColumn<QString>("realName");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short") << QStringLiteral("张三") << false;
        QTest::newRow("46 characters")
            << QStringLiteral("欧阳诸葛上官司马东方西门南宫令狐长孙慕容宇文皇甫尉迟公孙轩辕端木独孤百里呼延万俟") << true;
    }
    void headerNameEndsInAnEllipsisBeforeTheIndicator() {
        QFETCH(QString, realName);
        QFETCH(bool, shortened);
        NetApi::defaultNetApi().setReal_name(realName);
        NetApi::defaultNetApi().setMobile(QStringLiteral("13800000000"));
        MyTableViewController page;
        page.loadViewIfNeeded();
        auto* header = static_cast<MyHeaderCell*>(page.cellForRow(page.tableView(), {0, 0}));
        auto* row = static_cast<MyRowCell*>(page.cellForRow(page.tableView(), {1, 0}));
        for (TableViewCell* cell : {static_cast<TableViewCell*>(header), static_cast<TableViewCell*>(row)}) {
            // Both cells get the same 375x88 size and an activated layout, so the geometries of
            // their labels can be compared.
            cell->resize(375, 88);
            cell->layout()->activate();
        }
        Label* name = header->name();
        QCOMPARE(name->text(), realName);
        // The name ends where the other rows' titles end, keeps the 16 px font rather than being
        // shrunk, stays on a single line, ends in U+2026 only when it is too long, and fits the
        // label's contents width.
        QCOMPARE(name->geometry().right(), row->title()->geometry().right());
        QCOMPARE(name->fittedFont().pixelSize(), 16);
        const QStringList lines = name->shownLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().endsWith(QChar(0x2026)), shortened);
        QVERIFY(QFontMetricsF(name->fittedFont()).horizontalAdvance(lines.first()) <= name->contentsRect().width());
    }

    // With every connection refused, the shown page still fills the screen with at least six
    // cells, and neither the error nor a switch to another tab and back removes any of them.
    void rowsShowWhileTheBackEndIsDown() {
        env->refuseConnections();
        ShownTabs t;
        QTRY_VERIFY(t.page->isAppeared());
        TableView* table = t.page->tableView();
        // The header, the figures and the first rows fill the screen.
        QTRY_VERIFY(ScreenHost::shownCells(table) >= 6);
        const int rows = ScreenHost::shownCells(table);
        QTRY_VERIFY(hudShowed(Hud::Kind::Error, QStringLiteral("网络错误")));
        // The queue must be empty before the count is compared, so that no late failure can still
        // change the table.
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCOMPARE(ScreenHost::shownCells(table), rows);

        // Another tab and back: the rows are still there.
        t.tabs->setSelectedIndex(0);
        t.tabs->setSelectedIndex(4);
        QTRY_VERIFY(t.page->isAppeared());
        QCOMPARE(ScreenHost::shownCells(table), rows);
        auto* row = qobject_cast<MyRowCell*>(table->cellForRow({1, 0}));
        QVERIFY(row);
        QCOMPARE(row->title()->text(), QStringLiteral("退款/售后"));
        // The rows are parted by lines of the grey the header row sets.
        const QImage shot = row->grab().toImage();
        // The bottom-middle pixel of the first row is its separator line, which must be the grey
        // 216,216,216.
        QCOMPARE(QColor(shot.pixel(row->width() / 2, shot.height() - 1)), QColor(216, 216, 216));
    }

    // Each row holds back one action's reply until the page is covered: a success, a refusal, or
    // an HTTP 502.
    void coveredPageLeavesTheTopScreensHud_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("figures arrive") << "stat"
                                        << FakeReply::codeEnvelope(0, QJsonObject{{"order", 3}});
        QTest::newRow("figures refused") << "stat" << FakeReply::codeEnvelope(3, {}, "无权限");
        QTest::newRow("shop lost") << "merchantinfo" << FakeReply::httpStatus(502);
        QTest::newRow("pool lost") << "accountpool" << FakeReply::httpStatus(502);
    }
    void coveredPageLeavesTheTopScreensHud() {
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        scriptGoodReplies();
        env->backend().setReply(action, reply.held());
        // In the accountpool case stat gets a quick successful reply, because accountpool is only
        // sent after it.
        if (action == "accountpool") // asked only after the figures
            env->backend().setReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"order", 3}}));
        ShownTabs t;
        // The held request is out before the covering screen is pushed, so its reply arrives while
        // the page is hidden.
        QTRY_COMPARE(env->backend().heldCount(action), 1);

        // Another screen is pushed over the page and waits behind a blocking HUD.
        auto* covering = new ViewController;
        t.nav->pushViewController(covering, false);
        QVERIFY(!t.page->isOnScreen());
        Hud::reset();
        // The covering screen's own blocking working HUD is the one that must survive the late
        // reply.
        const ScreenHud top(covering);
        top.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);

        // After every reply has arrived, the top screen's HUD is still showing and blocking
        // touches, and it is the only HUD since the reset, so the covered page showed none.
        env->backend().releaseAll();
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(top.isShowing());
        QVERIFY(Hud::blocksTouches());
        QCOMPARE(Hud::shown().size(), 1);
    }

    // A second My page pushed in tab 0 and popped with merchantinfo and stat still held has its
    // requests cancelled, and their late replies show no HUD.
    void poppedPageChangesNothing() {
        scriptGoodReplies();
        ShownTabs t;
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QTRY_VERIFY(t.page->accoutDic().contains("total_money"));

        // In the first tab a second My page is pushed; its requests are still out when it is
        // popped.
        for (const char* c : {"merchantinfo", "stat"})
            env->backend().setReply(QLatin1String(c), FakeReply::httpStatus(502).held());
        t.tabs->setSelectedIndex(0);
        auto* first = qobject_cast<NavigationController*>(t.tabs->viewControllers().at(0));
        QPointer<ViewController> pushed = Storyboard::storyboardWithName(QStringLiteral("Main"))
                                              ->instantiateViewControllerWithIdentifier(
                                                  QLatin1String(MyScenes::kMyPage));
        first->pushViewController(pushed, false);
        // Two held requests are merchantinfo and stat; accountpool is not asked because stat has
        // not answered.
        QTRY_COMPARE(env->backend().heldCount(), 2);
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 2);
        Hud::reset();
        first->popViewController(false);
        // Flushing deferred deletes actually destroys the popped page, which the QPointer then
        // confirms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pushed);
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 0); // cancelled

        env->backend().releaseAll();
        // Posted events and pending work are delivered, so any handler left for the released
        // replies would have run before the HUD is checked.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(Hud::shown().size(), 0);
        QVERIFY(!Hud::isVisible());
    }
};

QTEST_MAIN(TestMyPage)
#include "tst_mypage.moc"
