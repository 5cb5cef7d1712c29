// A screen's HUD record: a reply's message shows only while its screen is on top; otherwise
// the screen's own working message ends and whatever another screen shows stays.
#include "core/ScreenHud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "support/HudTestAccess.h"

#include <QPointer>
#include <QTest>

// Qt Test runs each private slot as a test, and each slot ending in _data supplies the rows for
// the test slot of the same name.
class TestScreenHud : public QObject {
    Q_OBJECT

private slots:
    // Builds fifteen rows: each of the three outcomes is crossed with five cases that set where
    // the screen is and whether another screen has shown a HUD since.
    void replyOutcome_data() {
        QTest::addColumn<QString>("where");   // "top", "covered" or "gone"
        QTest::addColumn<bool>("othersHud");  // another screen showed something since
        QTest::addColumn<QString>("outcome"); // "error", "success" or "refused reply"
        for (const char* outcome : {"error", "success", "refused reply"}) {
            QTest::addRow("on top, %s", outcome) << "top" << false << outcome;
            QTest::addRow("covered, %s", outcome) << "covered" << false << outcome;
            QTest::addRow("covered under another's HUD, %s", outcome) << "covered" << true << outcome;
            QTest::addRow("gone, %s", outcome) << "gone" << false << outcome;
            QTest::addRow("gone under another's HUD, %s", outcome) << "gone" << true << outcome;
        }
    }
    void replyOutcome() {
        QFETCH(QString, where);
        QFETCH(bool, othersHud);
        QFETCH(QString, outcome);
        Window window;
        // The stack's root is a separate controller, so popping the screen under test still leaves
        // a screen on top for `other` to attach to.
        auto* nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QPointer<ViewController> screen = new ViewController;
        nav->pushViewController(screen, false);
        // Clears the HUD record so that the counts and visibility checked below come only from
        // this row.
        Hud::reset();

        const ScreenHud hud(screen);
        // The copy stands for what a reply callback captures. The checks below use both `hud` and
        // `reply`, so both copies must refer to the same record.
        const ScreenHud reply = hud; // what a reply holds
        hud.showWorking(QStringLiteral("加载中..."), Hud::Touches::Block);
        if (where == u"covered")
            nav->pushViewController(new ViewController, false);
        else if (where == u"gone")
            nav->popViewController(false);
        // Flushing deferred deletes lets a popped screen actually be destroyed. The QPointer then
        // reads null only in the "gone" rows, which the next line checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(screen.isNull(), where == u"gone");
        const ScreenHud other(nav->topViewController()); // the screen now on top
        if (othersHud)
            other.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);
        // Counts the HUDs shown so far, so the checks below can tell whether the reply added
        // exactly one.
        const int before = int(Hud::shown().size());

        if (outcome == u"error")
            reply.showError(QStringLiteral("网络错误"));
        else if (outcome == u"success")
            reply.showSuccess(QStringLiteral("设置成功"));
        else
            QVERIFY(!reply.acceptOrShowError(true, {{"code", 3}, {"msg", "无权限"}}, QStringLiteral("网络错误")));

        // On top, the reply adds one HUD whose kind matches the outcome. Otherwise nothing is
        // added, and visibility equals othersHud: the screen's own working message has already
        // ended, and only the other screen's message can remain.
        if (where == u"top") {
            QCOMPARE(int(Hud::shown().size()), before + 1);
            QCOMPARE(Hud::kind(), outcome == u"success" ? Hud::Kind::Success : Hud::Kind::Error);
            QVERIFY(hud.isShowing()); // the screen can still end what it shows now
        } else {
            QCOMPARE(int(Hud::shown().size()), before);
            QCOMPARE(Hud::isVisible(), othersHud);
            if (othersHud)
                QVERIFY(other.isShowing());
        }
        Hud::reset();
        window.setRootViewController(nullptr);
        delete nav;
    }

    // The screen going ends its working message then and there, reply or not; a screen that
    // is only covered keeps it for its reply to end. What anyone else showed since stays.
    void goingScreenEndsItsWorkingMessage_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("othersHud"); // another screen showed something before
        QTest::addColumn<bool>("ends");
        // There are eleven ways for the screen to leave, and each runs with and without another
        // HUD, giving 22 rows. The "covered" row brings the total to 23. ends is true only when no
        // other HUD keeps something visible.
        const char* going[] = {"popped", "popped and kept", "destroyed", "dismissed",
                               "in a dismissed stack", "taken out of the tabs",
                               "its sheet dismissed", "its sheet dismissed and kept",
                               "in a dismissed sheet's stack", "in a replaced root",
                               "presented over a replaced root"};
        for (const char* how : going) {
            QTest::addRow("%s", how) << how << false << true;
            QTest::addRow("%s under another's HUD", how) << how << true << false;
        }
        QTest::newRow("covered") << "covered" << false << false;
    }
    void goingScreenEndsItsWorkingMessage() {
        QFETCH(QString, how);
        QFETCH(bool, othersHud);
        QFETCH(bool, ends);
        Window window;
        auto* tabs = new TabBarController;
        auto* nav = new NavigationController(new ViewController);
        auto* other = new ViewController;
        tabs->setViewControllers({nav, other});
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        QPointer<ViewController> screen = new ViewController;
        // With auto-delete off, the screen outlives its removal. This shows that the message ends
        // when the screen leaves, not when it is destroyed.
        if (how == u"popped and kept")
            screen->setAutoDelete(false);
        if (how == u"its sheet dismissed and kept")
            screen->setAutoDelete(false);
        NavigationController* stack = nullptr;
        SemiModalSheet* sheet = nullptr;
        if (how == u"dismissed" || how == u"presented over a replaced root") {
            nav->presentViewController(screen, false);
        } else if (how == u"in a dismissed stack") {
            stack = new NavigationController(screen);
            // The test owns this stack and deletes it at the end, whether or not the dismissal
            // keeps it.
            stack->setAutoDelete(false);
            nav->presentViewController(stack, false);
        } else if (how == u"its sheet dismissed" || how == u"its sheet dismissed and kept") {
            sheet = SemiModalSheet::present(nav, screen, {.animationDurationMs = 0});
        } else if (how == u"in a dismissed sheet's stack") {
            stack = new NavigationController(screen);
            stack->setAutoDelete(false);
            sheet = SemiModalSheet::present(nav, stack, {.animationDurationMs = 0});
        } else if (how == u"taken out of the tabs") {
            tabs->setViewControllers({nav, other, screen});
            tabs->setSelectedIndex(2);
        } else {
            nav->pushViewController(screen, false);
        }
        // Each case must start with the screen visible; otherwise "leaving" would prove nothing.
        QVERIFY(screen->isOnScreen());
        Hud::reset();

        const ScreenHud hud(screen);
        const ScreenHud reply = hud; // what a reply holds, which may never come
        hud.showWorking(QStringLiteral("加载中..."), Hud::Touches::Block);
        // Left default when othersHud is false, and checked only when it is true.
        Hud::Token others;
        if (othersHud)
            others = HudTestAccess::showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);

        // Declared outside the branches so it stays alive while it is the window's root, until the
        // root is cleared in teardown.
        ViewController replacement;
        if (how == u"destroyed")
            delete screen;
        else if (sheet)
            sheet->dismiss();
        else if (how == u"in a replaced root" || how == u"presented over a replaced root")
            window.setRootViewController(&replacement);
        else if (how == u"dismissed" || how == u"in a dismissed stack")
            nav->dismissViewController(false);
        else if (how == u"taken out of the tabs")
            tabs->setViewControllers({nav, other});
        else if (how == u"covered")
            nav->pushViewController(new ViewController, false);
        else
            nav->popViewController(false);
        QVERIFY(!screen || !screen->isOnScreen());
        // Without another HUD, a leaving screen's message ends at once and nothing stays visible.
        // A covered screen keeps its message, and so does any other HUD.
        QCOMPARE(Hud::isVisible(), !ends);
        if (othersHud)
            QVERIFY(Hud::isShowing(others));
        else if (!ends)
            QVERIFY(reply.isShowing());

        // The deferred deletion changes none of it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Hud::isVisible(), !ends);
        Hud::reset();
        window.setRootViewController(nullptr);
        // Closes a presentation still open from the tabs before they are deleted.
        if (tabs->presentedViewController())
            tabs->dismissViewController(false);
        delete tabs;
        // stack is null unless a stack row created it, and deleting null does nothing.
        delete stack;
        delete screen;
    }

    // Ending only what it showed: a later HUD of anyone else stays.
    void dismissEndsOnlyItsOwn() {
        // The ScreenHud is built with a null screen, yet showing, checking and ending still work
        // for it.
        const ScreenHud hud(nullptr);
        hud.showWorking(QStringLiteral("加载中..."));
        QVERIFY(hud.isShowing());
        hud.dismiss();
        QVERIFY(!Hud::isVisible());
        hud.showWorking(QStringLiteral("加载中..."));
        const ScreenHud other(nullptr);
        other.showWorking(QStringLiteral("请等待..."));
        // The second dismiss ends only this ScreenHud's message, so the message `other` showed
        // afterwards remains.
        hud.dismiss();
        QVERIFY(other.isShowing());
        Hud::reset();
    }
};

// Generates main(), which runs every test slot in this class.
QTEST_MAIN(TestScreenHud)
#include "tst_screenhud.moc"
