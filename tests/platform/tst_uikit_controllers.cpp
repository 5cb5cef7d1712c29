// View controller lifecycle, navigation and tab bar containers, modal presentation, window.
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/AppStyleSheet.h"
#include "support/DeferredDeletes.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Writes "name:event" for every lifecycle call into a shared log.
class AppearanceRecorder : public ViewController {
public:
    // The title is the recorder's name, so bar titles and back titles in these slots show it. The
    // log is not owned and must outlive the recorder.
    AppearanceRecorder(const QString& name, QStringList* log) : m_name(name), m_log(log) { setTitle(name); }
    void viewDidLoad() override { add("load"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }

private:
    // Entries read like "A:load", so slots can compare the whole list and check the order of calls
    // across controllers.
    void add(const char* event) { m_log->append(m_name + ':' + QLatin1String(event)); }
    QString m_name;
    QStringList* m_log;
};

// Notes the size it has when it loads and when it is about to appear.
class SizeRecorder : public ViewController {
public:
    // Both start as an invalid QSize, so a hook that was never called fails the comparison with
    // size().
    QSize atLoad, atWillAppear;
    void viewDidLoad() override { atLoad = size(); }
    void viewWillAppear(bool) override { atWillAppear = size(); }
};

} // namespace

// init clears the shared log before each slot. Containers own the controllers pushed into them.
// flushDeletes() runs before every QPointer check, so controllers released after a pop or dismiss
// are really gone when they are checked.
class TestUikitControllers : public QObject {
    Q_OBJECT
private slots:
    void init() { log.clear(); }

    // Making the container does not load its root. The first show loads it, and hiding and showing
    // again does not load it a second time, so "A:load" appears once and first.
    void viewLoadsOnceAndOnlyWhenFirstShown() {
        auto* a = new AppearanceRecorder("A", &log);
        NavigationController nav(a);
        QVERIFY(!a->isViewLoaded());
        nav.show();
        QVERIFY(a->isViewLoaded());
        nav.hide();
        nav.show();
        QCOMPARE(log.count("A:load"), 1);
        QCOMPARE(log.first(), QString("A:load"));
    }

    // A push interleaves the calls: the old top's willDisappear, then the new one's load and
    // willAppear, then the old one's didDisappear, then the new one's didAppear. A pop follows the
    // same pattern with no load.
    void pushAndPopFollowThePlatformOrder() {
        auto* a = new AppearanceRecorder("A", &log);
        NavigationController nav(a);
        nav.show();
        log.clear();

        // A QPointer lets the slot check after flushDeletes that the popped controller was
        // deleted, without touching a dead pointer.
        QPointer<AppearanceRecorder> b = new AppearanceRecorder("B", &log);
        nav.pushViewController(b, true);
        QCOMPARE(log, QStringList({"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear",
                                   "B:didAppear"}));
        QCOMPARE(nav.topViewController(), b.data());
        QCOMPARE(b->navigationController(), &nav);
        QVERIFY(b->isVisible());
        QVERIFY(!a->isVisible());

        log.clear();
        QCOMPARE(nav.popViewController(true), b.data());
        QCOMPARE(log, QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear",
                                   "A:didAppear"}));
        // The popped controller is detached from the stack at once, before it is deleted.
        QCOMPARE(b->navigationController(), nullptr);
        flushDeletes();
        QVERIFY(b.isNull()); // a popped controller is released
        QCOMPARE(nav.popViewController(true), nullptr); // never pops the root
    }

    // Only the visible top, C, gets disappearance calls. B was never on screen and gets none. The
    // list returned holds the popped controllers from bottom to top.
    void popToRootSkipsTheMiddleControllers() {
        auto* a = new AppearanceRecorder("A", &log);
        NavigationController nav(a);
        nav.show();
        auto* b = new AppearanceRecorder("B", &log);
        auto* c = new AppearanceRecorder("C", &log);
        nav.pushViewController(b, false);
        nav.pushViewController(c, false);
        log.clear();

        const auto popped = nav.popToRootViewController(false);
        QCOMPARE(popped, (QList<ViewController*>{b, c}));
        QCOMPARE(log, QStringList({"C:willDisappear", "A:willAppear", "C:didDisappear",
                                   "A:didAppear"}));
        QCOMPARE(nav.viewControllers(), QList<ViewController*>{a});
        QVERIFY(nav.popToRootViewController(false).isEmpty());
        // popToViewController with a controller no longer on the stack pops nothing and returns an
        // empty list.
        QVERIFY(nav.popToViewController(b, false).isEmpty()); // no longer on the stack
    }

    // Pushes made before the first show call nothing. On the show only the top controller loads
    // and appears, and the root below it is not loaded at all.
    void offScreenPushesWaitForTheFirstAppearance() {
        auto* a = new AppearanceRecorder("A", &log);
        NavigationController nav(a);
        auto* b = new AppearanceRecorder("B", &log);
        nav.pushViewController(b, false);
        QVERIFY(log.isEmpty());
        nav.show();
        QCOMPARE(log, QStringList({"B:load", "B:willAppear", "B:didAppear"}));
        QVERIFY(!a->isViewLoaded());
    }

    void keptControllerSurvivesPopAndCanReturn() {
        NavigationController nav(new ViewController);
        nav.show();
        QPointer<ViewController> help = new ViewController;
        // With autoDelete off, the pop does not delete the controller, so the same instance can be
        // pushed again. The slot deletes it itself after the last pop.
        help->setAutoDelete(false);
        nav.pushViewController(help, true);
        nav.popViewController(true);
        flushDeletes();
        QVERIFY(help);
        nav.pushViewController(help, true);
        QCOMPARE(nav.topViewController(), help.data());
        nav.popViewController(false);
        delete help;
    }

    // Three pushes are refused: a null pointer, a controller already on the stack (the root), and
    // a NavigationController. The stack keeps only its root.
    void refusesWhatCannotBePushed() {
        auto* a = new ViewController;
        NavigationController nav(a);
        nav.pushViewController(nullptr, false);
        nav.pushViewController(a, false);
        NavigationController other;
        nav.pushViewController(&other, false);
        QCOMPARE(nav.viewControllers().size(), 1);
    }

    // The bar follows the top controller even before the container is shown. The back button
    // appears only above the root, with the previous screen's title, and title changes show at
    // once.
    void barShowsTitleBackButtonAndItems() {
        auto* a = new ViewController;
        a->setTitle("订单");
        NavigationController nav(a);
        nav.resize(375, 600);
        NavigationBar* bar = nav.navigationBar();
        QCOMPARE(bar->titleText(), QString("订单"));
        QVERIFY(!bar->isBackButtonShown());

        auto* b = new ViewController;
        b->setTitle("详情");
        nav.pushViewController(b, false);
        QCOMPARE(bar->titleText(), QString("详情"));
        QVERIFY(bar->isBackButtonShown());
        QCOMPARE(bar->backButtonTitle(), QString("订单"));

        auto* save = new BarButtonItem("保存");
        QSignalSpy saved(save, &BarButtonItem::triggered);
        b->setRightBarButtonItem(save);
        b->setTitle("编辑");
        QCOMPARE(bar->titleText(), QString("编辑"));
        QCOMPARE(bar->rightItems(), QList<BarButtonItem*>{save});
        save->setEnabled(false);
        // A disabled item's trigger emits nothing, so two triggers give one signal.
        save->trigger();
        save->setEnabled(true);
        save->trigger();
        QCOMPARE(saved.count(), 1);

        // A left item replaces the back button; so does hiding it.
        auto* cancel = new BarButtonItem("取消");
        b->setLeftBarButtonItem(cancel);
        QVERIFY(!bar->isBackButtonShown());
        QCOMPARE(bar->leftItems(), QList<BarButtonItem*>{cancel});
        b->setLeftBarButtonItem(nullptr);
        QVERIFY(bar->isBackButtonShown());
        b->setHidesBackButton(true);
        QVERIFY(!bar->isBackButtonShown());
        b->setHidesBackButton(false);

        // pressBack pops like a back tap, and the bar shows the root's title again.
        bar->pressBack();
        QCOMPARE(nav.topViewController(), a);
        QCOMPARE(bar->titleText(), QString("订单"));
    }

    // The label cuts from the full title at each width, not from what it showed before. A narrower
    // bar cuts the shorter title, and widening again brings it back whole.
    void aLongTitleEndsInAnEllipsisInsteadOfBeingCut() {
        auto* screen = new ViewController;
        NavigationController nav(screen);
        nav.resize(375, 600);
        nav.show();
        NavigationBar* bar = nav.navigationBar();
        auto* label = bar->findChild<Label*>("navigationTitle");
        QVERIFY(label);
        const QString longTitle = "山茶集官方旗舰店 · 精选护肤好物 全场包邮 限时特惠进行中";
        screen->setTitle(longTitle);
        QCOMPARE(bar->titleText(), longTitle);
        // The check passes when the label shows a "…" after a non-empty start of the title, and
        // its drawn text lies inside the label horizontally.
        const auto showsAStartWithin = [label](const QString& title) {
            const QString shown = label->shownText();
            return shown.endsWith(QChar(0x2026)) && shown.size() > 1 && title.startsWith(shown.chopped(1))
                   && label->shownTextRect().left() >= 0 && label->shownTextRect().right() < label->width();
        };
        QVERIFY2(showsAStartWithin(longTitle), qPrintable(label->shownText()));

        screen->setTitle("订单");
        QCOMPARE(label->shownText(), QString("订单"));
        const QString shorter = "精选护肤好物全场包邮限时";
        screen->setTitle(shorter);
        QCOMPARE(label->shownText(), shorter);
        nav.resize(200, 600); // a narrower bar shortens what it shows again, and a wider one not
        QVERIFY2(showsAStartWithin(shorter), qPrintable(label->shownText()));
        nav.resize(375, 600);
        QCOMPARE(label->shownText(), shorter);
    }

    // The back button keeps to the bar's left quarter at any width: a previous title too long
    // for it gives way to "返回", then to the chevron alone, never to a button wider than its room.
    void theBackButtonKeepsToItsQuarter_data() {
        QTest::addColumn<QString>("previous");
        QTest::newRow("short") << QStringLiteral("订单");
        QTest::newRow("four characters") << QStringLiteral("订单管理");
        QTest::newRow("latin") << QStringLiteral("Orders");
        QTest::newRow("long latin") << QStringLiteral("Shop settings");
        QTest::newRow("long") << QStringLiteral("山茶集官方旗舰店");
        QTest::newRow("ampersand") << QStringLiteral("R&D");
    }
    // At each width from 280 to 430 the button must show one of three forms and must fit its
    // container. It must also never be narrower than its own size hint, so it is not squeezed.
    void theBackButtonKeepsToItsQuarter() {
        QFETCH(QString, previous);
        const auto look = appStyleSheet();
        auto* a = new ViewController;
        a->setTitle(previous);
        NavigationController nav(a);
        nav.pushViewController(new ViewController, false);
        nav.resize(375, 600);
        nav.show();
        NavigationBar* bar = nav.navigationBar();
        auto* back = bar->findChild<QToolButton*>("navigationBackButton");
        QVERIFY(back);
        const QStringList forms{QStringLiteral("‹ ") + previous, QStringLiteral("‹ 返回"), QStringLiteral("‹")};
        for (int width = 280; width <= 430; ++width) {
            nav.resize(width, 600);
            // What the button draws: a '&' of the title stays a character.
            const QString drawn = QString(back->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
            QVERIFY2(forms.contains(drawn), qPrintable(back->text()));
            const QFontMetrics metrics(back->font());
            // Measured with mnemonics on, "&&" draws as one '&'. Equal sizes show that no lone '&'
            // was taken as a marker and dropped from the drawn text.
            QCOMPARE(metrics.size(Qt::TextShowMnemonic, back->text()), metrics.size(0, drawn));
            // Activating the layout first makes the geometry checked below the one for the new
            // width.
            back->parentWidget()->layout()->activate();
            const QString at = QStringLiteral("\"%1\" at %2: %3 wide from %4, room %5")
                                   .arg(back->text()).arg(width).arg(back->width()).arg(back->x())
                                   .arg(back->parentWidget()->width());
            QVERIFY2(back->geometry().right() < back->parentWidget()->width(), qPrintable(at));
            QVERIFY2(back->width() >= back->sizeHint().width(), qPrintable(at));
        }
    }

    // A screen loads and appears at the size its container gives it, so that what it lays
    // out then fits: a tab chosen for the first time, a screen pushed, a root swapped in.
    void screensLoadAtTheSizeTheyAreShownAt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("tab") << "tab";
        QTest::newRow("push") << "push";
        QTest::newRow("new root") << "root";
    }
    // Three ways a screen first shows: a tab chosen, a push, or a new root. In each, the size seen
    // in viewDidLoad and viewWillAppear must equal the final size, and the width must equal the
    // window's.
    void screensLoadAtTheSizeTheyAreShownAt() {
        QFETCH(QString, how);
        Window window;
        auto* recorder = new SizeRecorder;
        auto* first = new NavigationController(new ViewController);
        auto* tabs = new TabBarController;
        // The recorder goes into the second tab only in the "tab" case. Otherwise that tab holds a
        // plain controller.
        tabs->setViewControllers({first, new NavigationController(how == "tab" ? recorder : new ViewController)});
        auto* other = new TabBarController; // swapped in as the window's root, as a sign-in does
        if (how != "root")
            window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        if (how == "tab")
            tabs->setSelectedIndex(1);
        else if (how == "push")
            first->pushViewController(recorder, false);
        else {
            other->setViewControllers({new NavigationController(recorder)});
            window.setRootViewController(other);
        }
        QCOMPARE(recorder->atLoad, recorder->size());
        QCOMPARE(recorder->atWillAppear, recorder->size());
        QCOMPARE(recorder->width(), window.width());
        // The window does not delete roots it lets go, so the root is cleared and both tab
        // controllers are deleted here.
        window.setRootViewController(nullptr);
        delete other;
        delete tabs;
    }

    // A title view keeps the size its screen gave it, centred, as far as the bar's buttons
    // leave room; a wider one fills the room beside them and never runs under them.
    void titleViewKeepsItsOwnSizeWithinTheRoom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pushed"); // a back button on the left
        QTest::addColumn<bool>("rightItem");
        QTest::newRow("narrow, centred") << 94 << true << false;
        QTest::newRow("wider than half the bar") << 240 << false << false;
        QTest::newRow("screen wide less 40, beside back") << 335 << true << false;
        QTest::newRow("screen wide less 40, between buttons") << 335 << true << true;
    }
    // The free room is the bar's rectangle narrowed by each visible button, taken as left or right
    // by its centre. At 94 wide the centred frame is x = (375 − 94) / 2 = 140, and it is kept if
    // the back button ends before it. At 335 wide, x = 20 overlaps the back button, so the view
    // must fill the room within 10 px instead.
    void titleViewKeepsItsOwnSizeWithinTheRoom() {
        QFETCH(int, width);
        QFETCH(bool, pushed);
        QFETCH(bool, rightItem);
        auto* root = new ViewController;
        root->setTitle(QStringLiteral("店铺"));
        NavigationController nav(root);
        nav.resize(375, 600);
        nav.show();
        ViewController* screen = root;
        if (pushed) {
            screen = new ViewController;
            nav.pushViewController(screen, false);
        }
        if (rightItem)
            screen->setRightBarButtonItem(new BarButtonItem(QStringLiteral("保存")));
        auto* view = new QWidget;
        view->resize(width, 44);
        screen->setTitleView(view);
        // Setting the title refreshes the bar. The view must keep the width it was given and not
        // take one from its size hint.
        screen->setTitle(QStringLiteral("再排一次")); // a refresh keeps the size it was given
        NavigationBar* bar = nav.navigationBar();
        // Sending the posted layout requests settles the bar before geometry is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QRect room = bar->rect();
        for (QToolButton* b : bar->findChildren<QToolButton*>()) {
            if (!b->isVisible())
                continue;
            const QRect r(b->mapTo(bar, QPoint(0, 0)), b->size());
            if (r.center().x() < bar->width() / 2)
                room.setLeft(std::max(room.left(), r.right() + 1));
            else
                room.setRight(std::min(room.right(), r.left() - 1));
        }
        const QRect frame = view->geometry();
        QVERIFY2(room.contains(frame), qPrintable(QString("%1,%2 %3 wide in %4..%5")
                                                      .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                      .arg(room.left()).arg(room.right())));
        if (width <= room.width() && room.contains(QRect((375 - width) / 2, 0, width, 44)))
            QCOMPARE(frame, QRect((375 - width) / 2, 0, width, 44));
        else
            QVERIFY(frame.width() >= room.width() - 10); // fills the room
    }

    // Five title changes refresh the bar five times. Afterwards there are still exactly two item
    // buttons, each within 8 px of its own edge.
    void barButtonsStayAtTheEdgesAcrossRefreshes() {
        auto* screen = new ViewController;
        NavigationController nav(screen);
        nav.resize(375, 600);
        nav.show();
        screen->setLeftBarButtonItem(new BarButtonItem("取消"));
        screen->setRightBarButtonItem(new BarButtonItem("保存"));
        for (int i = 0; i < 5; ++i)
            screen->setTitle(QString("第%1页").arg(i)); // each change refreshes the bar
        NavigationBar* bar = nav.navigationBar();
        const auto buttons = bar->findChildren<QToolButton*>("barButtonItem");
        QCOMPARE(buttons.size(), 2);
        // findChildren gives no order by side, so each button is told apart by its text.
        QToolButton* left = buttons[0]->text() == "取消" ? buttons[0] : buttons[1];
        QToolButton* right = left == buttons[0] ? buttons[1] : buttons[0];
        QTRY_VERIFY(left->isVisible() && right->isVisible()); // shown on the next turn
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(left->mapTo(bar, QPoint(0, 0)).x() <= 8);
        QVERIFY(right->mapTo(bar, QPoint(right->width(), 0)).x() >= bar->width() - 8);
    }

    // backButtonTitle keeps the full previous title, while the button shows "‹ 返回" because the
    // title would not fit. After another push the previous screen has no title, so "返回" shows
    // again. Popping makes the renamed first screen the previous one again, and its "订单" fits.
    void aLongBackTitleGivesWayToBack() {
        // The previous screen's long title would be cut off in the bar's left quarter.
        auto* a = new ViewController;
        a->setTitle(QStringLiteral("小明的精品小店的全部商品"));
        NavigationController nav(a);
        nav.resize(375, 600);
        nav.pushViewController(new ViewController, false);
        NavigationBar* bar = nav.navigationBar();
        QCOMPARE(bar->backButtonTitle(), QStringLiteral("小明的精品小店的全部商品"));
        auto* back = bar->findChild<QToolButton*>(QStringLiteral("navigationBackButton"));
        QVERIFY(back);
        QCOMPARE(back->text(), QStringLiteral("‹ 返回"));
        a->setTitle(QStringLiteral("订单"));
        nav.pushViewController(new ViewController, false);
        QCOMPARE(back->text(), QStringLiteral("‹ 返回")); // the new previous screen has none
        nav.popViewController(false);
        QCOMPARE(back->text(), QStringLiteral("‹ 订单"));
    }

    // With an untitled previous screen, backButtonTitle itself is "返回", not only the button's
    // text.
    void backTitleFallsBackWhenThePreviousHasNone() {
        NavigationController nav(new ViewController);
        nav.pushViewController(new ViewController, false);
        QCOMPARE(nav.navigationBar()->backButtonTitle(), QString("返回"));
    }

    // The root starts below the bar. Hiding the bar, even with animation, gives it the full 375 ×
    // 667 by the time the call returns.
    void hiddenBarGivesTheScreenTheFullHeight() {
        auto* a = new ViewController;
        NavigationController nav(a);
        nav.resize(375, 667);
        nav.show();
        QCOMPARE(a->geometry(), QRect(0, NavigationBar::kHeight, 375, 667 - NavigationBar::kHeight));
        nav.setNavigationBarHidden(true, true);
        QVERIFY(nav.isNavigationBarHidden());
        QCOMPARE(a->geometry(), QRect(0, 0, 375, 667));
        QVERIFY(nav.navigationBar()->isHidden());
    }

    // The first tab is selected by default, and only it loads on show. Selecting the current index
    // or one out of range (7, −1) does nothing, so four calls give one signal. Appearance calls
    // reach B through its navigation controller.
    void tabsSelectWithOneSignalAndForwardAppearance() {
        TabBarController tabs;
        auto* a = new AppearanceRecorder("A", &log);
        auto* b = new AppearanceRecorder("B", &log);
        auto* navB = new NavigationController(b);
        tabs.setViewControllers({a, navB});
        QCOMPARE(tabs.selectedIndex(), 0);
        tabs.show();
        QCOMPARE(log, QStringList({"A:load", "A:willAppear", "A:didAppear"}));
        log.clear();

        QSignalSpy changed(&tabs, &TabBarController::selectedIndexChanged);
        tabs.setSelectedIndex(1);
        tabs.setSelectedIndex(1);
        tabs.setSelectedIndex(7);
        tabs.setSelectedIndex(-1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 1);
        QCOMPARE(tabs.selectedViewController(), navB);
        QCOMPARE(log, QStringList({"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear",
                                   "B:didAppear"}));
        QCOMPARE(b->tabBarController(), &tabs);
        QCOMPARE(b->navigationController(), navB);
        QCOMPARE(a->navigationController(), nullptr);

        tabs.tabBar()->pressItem(0); // the user's touch
        QCOMPARE(tabs.selectedIndex(), 0);
    }

    // A tab's root made when the tab is first shown: it gets the same calls as one made at
    // start; taking the stacks back to their roots makes nothing; asking for it makes it.
    void aWaitingRootIsMadeWhenItsTabFirstShows() {
        // Each stack starts without a root and has a maker that is called only when the root is
        // first needed. Only B's runs on show, and it gets the same calls an eager root would. Its
        // frame sits between the navigation bar and the tab bar.
        TabBarController tabs;
        QStringList made;
        auto waiting = [this, &made](const QString& name) {
            auto* nav = new NavigationController;
            nav->setRootViewControllerMaker([this, &made, name]() -> ViewController* {
                made << name;
                return new AppearanceRecorder(name, &log);
            });
            return nav;
        };
        NavigationController* navA = waiting("A");
        NavigationController* navB = waiting("B");
        NavigationController* navC = waiting("C");
        tabs.setViewControllers({navA, navB, navC});
        tabs.setSelectedIndex(1);
        tabs.resize(375, 667);
        QVERIFY(made.isEmpty());
        tabs.show();
        QCOMPARE(made, QStringList{"B"});
        QCOMPARE(log, QStringList({"B:load", "B:willAppear", "B:didAppear"}));
        QCOMPARE(navB->topViewController()->geometry(),
                 QRect(0, NavigationBar::kHeight, 375, 667 - NavigationBar::kHeight - TabBar::kHeight));

        // Taking every stack to its root does not make the waiting roots A and C.
        tabs.popAllToRootViewControllers();
        QVERIFY(navA->isRootWaiting() && navC->isRootWaiting());
        log.clear();
        tabs.tabBar()->pressItem(0);
        QCOMPARE(made, QStringList({"B", "A"}));
        QCOMPARE(log, QStringList({"B:willDisappear", "A:load", "A:willAppear", "B:didDisappear",
                                   "A:didAppear"}));
        QCOMPARE(navA->rootViewController()->navigationController(), navA);

        // Pushing onto a stack never shown puts the screen over its root.
        auto* detail = new ViewController;
        navC->pushViewController(detail, false);
        QCOMPARE(made, QStringList({"B", "A", "C"}));
        QCOMPARE(navC->viewControllers().size(), 2);
        QCOMPARE(navC->topViewController(), detail);
    }

    // Touching the tab already selected pops its stack to the root and sends no selection signal.
    // Only the top, E, disappears, and D and E are deleted. A second touch at the root does
    // nothing, which is why the log stays at 4 entries.
    void touchingTheSelectedTabAgainTakesItsStackToTheRoot() {
        TabBarController tabs;
        auto* rootA = new AppearanceRecorder("A", &log);
        auto* navA = new NavigationController(rootA);
        auto* navB = new NavigationController(new ViewController);
        tabs.setViewControllers({navA, navB});
        tabs.resize(375, 667);
        tabs.show();
        QPointer<ViewController> detail = new AppearanceRecorder("D", &log);
        QPointer<ViewController> deeper = new AppearanceRecorder("E", &log);
        navA->pushViewController(detail, false);
        navA->pushViewController(deeper, false);
        auto* otherDetail = new ViewController;
        navB->pushViewController(otherDetail, false);
        log.clear();

        QSignalSpy changed(&tabs, &TabBarController::selectedIndexChanged);
        tabs.tabBar()->pressItem(0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(navA->viewControllers(), QList<ViewController*>{rootA});
        QCOMPARE(log, QStringList({"E:willDisappear", "A:willAppear", "E:didDisappear",
                                   "A:didAppear"}));
        flushDeletes();
        QVERIFY(!detail && !deeper);
        tabs.tabBar()->pressItem(0); // at the root already: nothing happens
        QCOMPARE(log.size(), 4);

        // Touching another tab only selects it; its stack stays until touched again.
        tabs.tabBar()->pressItem(1);
        QCOMPARE(tabs.selectedIndex(), 1);
        QCOMPARE(navB->topViewController(), otherDetail);
        tabs.tabBar()->pressItem(1);
        QCOMPARE(navB->viewControllers().size(), 1);
    }

    // There is one item per controller, and the bar holds the same items. An empty badge value
    // clears the badge. Images and title colours are kept per state.
    void tabItemsCarryBadgeImagesAndColours() {
        TabBarController tabs;
        tabs.setViewControllers({new ViewController, new ViewController});
        const auto items = tabs.tabBarItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(tabs.tabBar()->items(), items);
        TabBarItem* cart = items.at(1);
        QVERIFY(!cart->hasBadge());
        cart->setBadgeValue("3");
        QVERIFY(cart->hasBadge());
        QCOMPARE(cart->badgeValue(), QString("3"));
        cart->setBadgeValue(QString());
        QVERIFY(!cart->hasBadge());

        QPixmap icon(25, 25);
        icon.fill(Qt::red);
        cart->setSelectedImage(icon);
        cart->setImage(icon);
        QCOMPARE(cart->selectedImage().size(), QSize(25, 25));
        cart->setTitleColor(QColor(94, 100, 110), TabBarItem::State::Normal);
        cart->setTitleColor(QColor(0, 122, 255), TabBarItem::State::Selected);
        QCOMPARE(cart->titleColor(TabBarItem::State::Normal), QColor(94, 100, 110));
        QCOMPARE(cart->titleColor(TabBarItem::State::Selected), QColor(0, 122, 255));
    }

    // While a screen that hides the bottom bar is on top, the tab bar is hidden and the stack
    // grows to the full 667. Popping that screen brings the tab bar back.
    void pushedScreenCanHideTheTabBar() {
        TabBarController tabs;
        auto* nav = new NavigationController(new ViewController);
        tabs.setViewControllers({nav});
        tabs.resize(375, 667);
        tabs.show();
        QVERIFY(tabs.isTabBarShown());
        QCOMPARE(nav->height(), 667 - TabBar::kHeight);
        auto* detail = new ViewController;
        detail->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(detail, false);
        QVERIFY(!tabs.isTabBarShown());
        QCOMPARE(nav->height(), 667);
        nav->popViewController(false);
        QVERIFY(tabs.isTabBarShown());
    }

    // Presenting interleaves the calls as a push does, and the completion has run by the time the
    // call returns, even when animated. The presenting controller recorded is the container nav,
    // not a, and the modal fills nav's rectangle.
    void presentAndDismissSwapAppearance() {
        auto* a = new AppearanceRecorder("A", &log);
        NavigationController nav(a);
        nav.resize(375, 667);
        nav.show();
        log.clear();

        QPointer<AppearanceRecorder> m = new AppearanceRecorder("M", &log);
        auto* modalNav = new NavigationController(m);
        bool presented = false;
        a->presentViewController(modalNav, true, [&] { presented = true; });
        QVERIFY(presented);
        QCOMPARE(log, QStringList({"A:willDisappear", "M:load", "M:willAppear", "A:didDisappear",
                                   "M:didAppear"}));
        QCOMPARE(a->presentedViewController(), modalNav);
        QCOMPARE(m->presentingViewController(), &nav);
        QCOMPARE(m->navigationController(), modalNav);
        QCOMPARE(modalNav->geometry(), nav.rect());

        // A second presentation from the same place is refused.
        QPointer<ViewController> other = new ViewController;
        // A second presentation is refused while one is shown. The refused controller is deleted
        // too, as `other` being null after flushDeletes shows.
        QVERIFY(!nav.presentViewController(other, false));
        QCOMPARE(a->presentedViewController(), modalNav);

        log.clear();
        // Dismissing from a controller inside the presented stack removes that whole stack and
        // gives the screen back to A.
        m->dismissViewController(true); // from inside the presented stack
        QCOMPARE(log, QStringList({"M:willDisappear", "A:willAppear", "M:didDisappear",
                                   "A:didAppear"}));
        QCOMPARE(a->presentedViewController(), nullptr);
        flushDeletes();
        QVERIFY(m.isNull());
        QVERIFY(other.isNull());
    }

    // An animated root swap keeps the old root visible under the new one, which starts off to the
    // right (x > 0). Load and the will- calls come at the start. The did- calls wait for
    // transitionFinished, which must come within 3 s.
    void windowIsPhoneSizedAndSwapsRootsWithTheMoveIn() {
        Window window;
        QCOMPARE(window.size(), QSize(375, 667));
        auto* signIn = new AppearanceRecorder("S", &log);
        auto* tabs = new AppearanceRecorder("T", &log);
        window.setRootViewController(signIn);
        window.show();
        QCOMPARE(signIn->geometry(), window.rect());
        log.clear();

        QSignalSpy finished(&window, &Window::transitionFinished);
        window.setRootViewController(tabs, true);
        QVERIFY(window.isTransitioning());
        QCOMPARE(window.rootViewController(), tabs);
        QVERIFY(signIn->isVisible()); // the old root stays under until the end
        QVERIFY(tabs->x() > 0);
        QCOMPARE(log, QStringList({"S:willDisappear", "T:load", "T:willAppear"}));
        QVERIFY(finished.wait(3000));
        QVERIFY(!window.isTransitioning());
        QCOMPARE(tabs->pos(), QPoint(0, 0));
        QVERIFY(!signIn->isVisible());
        QCOMPARE(log, QStringList({"S:willDisappear", "T:load", "T:willAppear", "S:didDisappear",
                                   "T:didAppear"}));

        // A second swap during a transition first completes the running one.
        window.setRootViewController(signIn, true);
        window.setRootViewController(tabs, false);
        QVERIFY(!window.isTransitioning());
        QCOMPARE(tabs->geometry(), window.rect());
        QVERIFY(tabs->isVisible());
        QVERIFY(!signIn->isVisible());
        QCOMPARE(log.count("T:didAppear"), 2);
        QCOMPARE(tabs->appearance(), ViewController::Appearance::Appeared);
        QCOMPARE(signIn->appearance(), ViewController::Appearance::Disappeared);
        delete signIn; // the window never deletes replaced roots
    }

    // A presentation belongs to its root. Swapping that root out gives the modal disappearance
    // calls and hides it. Swapping it back shows the modal again, full size, on top and Appeared,
    // and it can still be dismissed from signIn.
    void presentationStaysWithItsRootAcrossSwaps() {
        Window window;
        auto* signIn = new AppearanceRecorder("S", &log);
        auto* tabs = new ViewController;
        window.setRootViewController(signIn);
        window.show();
        QPointer<AppearanceRecorder> modal = new AppearanceRecorder("M", &log);
        signIn->presentViewController(modal, false);
        log.clear();

        window.setRootViewController(tabs, false);
        QVERIFY(!modal->isVisible());
        QCOMPARE(log, QStringList({"M:willDisappear", "M:didDisappear"}));

        window.setRootViewController(signIn, false);
        QVERIFY(modal->isVisible());
        QVERIFY(modal->geometry() == window.rect());
        // Still on top of its root, and dismissable from it.
        QCOMPARE(window.childAt(10, 10), modal.data());
        QCOMPARE(modal->appearance(), ViewController::Appearance::Appeared);
        signIn->dismissViewController(false);
        QCOMPARE(signIn->appearance(), ViewController::Appearance::Appeared);
        QCOMPARE(signIn->presentedViewController(), nullptr);
        window.setRootViewController(nullptr);
        delete signIn;
        delete tabs;
    }

    // Deleting the presented controller without a dismiss gives A its willAppear and didAppear
    // calls and clears presentedViewController, so A can present again.
    void presentedDestroyedWithoutDismissGivesBackTheScreen() {
        auto* a = new AppearanceRecorder("A", &log);
        NavigationController nav(a);
        nav.resize(375, 667);
        nav.show();
        auto* m = new AppearanceRecorder("M", &log);
        QVERIFY(a->presentViewController(m, false));
        log.clear();
        delete m;
        QCOMPARE(log, QStringList({"A:willAppear", "A:didAppear"}));
        QVERIFY(a->isAppeared());
        QCOMPARE(a->presentedViewController(), nullptr);
        // The place is free for the next presentation.
        QVERIFY(a->presentViewController(new ViewController, false));
    }

    // performSegue returns the controller it presented. While home is already presenting, the same
    // modal segue returns null and the first presentation stays.
    void refusedPresentationThroughASegueReturnsNothing() {
        Storyboard* board = Storyboard::storyboardWithName(QStringLiteral("ControllersTest"));
        board->registerScene(QStringLiteral("home"), [] { return new ViewController; });
        board->registerScene(QStringLiteral("sheet"), [] { return new ViewController; });
        board->registerSegue(QStringLiteral("home"), QStringLiteral("open"),
                             StoryboardSegue::Kind::Modal, QStringLiteral("sheet"));
        ViewController* home = board->instantiateViewControllerWithIdentifier(QStringLiteral("home"));
        home->resize(375, 667);
        home->show();
        QPointer<ViewController> first = home->performSegue(QStringLiteral("open"));
        QVERIFY(first);
        QCOMPARE(home->presentedViewController(), first.data());
        QCOMPARE(home->performSegue(QStringLiteral("open")), nullptr); // already presenting
        QCOMPARE(home->presentedViewController(), first.data());
        delete home;
        flushDeletes();
    }

    // Setting and clearing an input view twenty times must leave exactly one destroyed()
    // connection on the field while a view is set, and none once it is cleared. Repeated toggles
    // must not pile up watchers.
    void inputViewTogglesKeepOneWatchPerField() {
        // Counts the connections made to its destroyed() signal.
        class Field : public QLineEdit {
        public:
            int watchers = 0;

        protected:
            // Only connections to destroyed() are counted, so the field's other signals do not
            // change the count.
            void connectNotify(const QMetaMethod& signal) override {
                if (signal == QMetaMethod::fromSignal(&QObject::destroyed))
                    ++watchers;
            }
            void disconnectNotify(const QMetaMethod& signal) override {
                if (signal == QMetaMethod::fromSignal(&QObject::destroyed))
                    --watchers;
            }
        };
        Field field;
        InputViewHost& host = InputViewHost::instance();
        for (int i = 0; i < 20; ++i) {
            host.setInputView(&field, new QWidget);
            host.setInputView(&field, nullptr);
        }
        host.setInputView(&field, new QWidget);
        QCOMPARE(field.watchers, 1);
        host.setInputView(&field, nullptr);
        QCOMPARE(field.watchers, 0);
        flushDeletes();
    }

private:
    // The shared log that every recorder writes to. init clears it before each slot.
    QStringList log;
};

QTEST_MAIN(TestUikitControllers)
#include "tst_uikit_controllers.moc"
