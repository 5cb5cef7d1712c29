/*
 * Checks three small views, two of them against a fake clock. Inside each FakeClockScope,
 * advancing the clock fires due timers at once, so step counts and positions can be read at exact
 * milliseconds. ROllLabel is driven through its period, its slide length, its label positions
 * after each step, and pause and restart. IconHud is checked for where it attaches and when it
 * goes away. StatusBarView is checked as a shared, hidden strip on the key window.
 */
#include "core/IconHud.h"
#include "core/ROllLabel.h"
#include "core/StatusBarView.h"
#include "platform/uikit/Window.h"
#include "support/FakeClock.h"

#include <QTest>

class AuxiliaryViewsTest : public QObject {
    Q_OBJECT

private slots:
    // The period is the interval's whole seconds, or 3000 ms when the interval is 0. The slide is
    // the period minus 200 ms with two copies, or minus 100 ms with one. For example, 2.5 s gives
    // 2000 and 1800 ms, and 5 s with one copy gives 5000 and 4900 ms.
    void stepTiming_data() {
        QTest::addColumn<float>("interval");
        QTest::addColumn<bool>("twoCopies");
        QTest::addColumn<qint64>("period");
        QTest::addColumn<qint64>("slide");
        QTest::newRow("unset: 3 s, two copies slide 2.8 s") << 0.0f << true << 3000LL << 2800LL;
        QTest::newRow("unset: 3 s, one copy slides 2.9 s") << 0.0f << false << 3000LL << 2900LL;
        QTest::newRow("2.5 s uses its whole seconds") << 2.5f << true << 2000LL << 1800LL;
        QTest::newRow("5 s, one copy") << 5.0f << false << 5000LL << 4900LL;
    }
    void stepTiming() {
        QFETCH(float, interval);
        QFETCH(bool, twoCopies);
        QFETCH(qint64, period);
        QFETCH(qint64, slide);
        FakeClockScope clock;
        ROllLabel roll(QRectF(0, 0, 200, 30), Qt::black);
        roll.setTimeInterval(interval);
        if (twoCopies)
            roll.rollLabelTitle("公告：新品上架", Qt::white, QFont(), 20);
        else
            roll.rollOnlyOneTitle("公告：新品上架", Qt::white, QFont());
        QCOMPARE(roll.stepCount(), 1); // the first step starts at once
        QCOMPARE(roll.periodMs(), period);
        QCOMPARE(roll.lastSlideMs(), slide);
        QCOMPARE(roll.animationOption(), 0u); // "not chosen" became 0 at the first step
        // One millisecond short of the period fires nothing. The next millisecond fires step 2,
        // and three more periods bring the count to 2 + 3 = 5.
        clock->advance(period - 1);
        QCOMPARE(roll.stepCount(), 1);
        clock->advance(1);
        QCOMPARE(roll.stepCount(), 2);
        clock->advance(3 * period);
        QCOMPARE(roll.stepCount(), 5);
    }

    // The second copy sits one text width plus the 20 px gap to the right. After the 2800 ms slide
    // both labels are back on their frames, and 200 ms later the 3000 ms period starts the next
    // step. Widget x is an int, hence lround.
    void twoCopiesReturnToTheirFramesAfterEachStep() {
        FakeClockScope clock;
        ROllLabel roll(QRectF(0, 0, 200, 30), Qt::black);
        roll.rollLabelTitle("滚动的文字", Qt::white, QFont(), 20);
        const double w = roll.frame1().width();
        QVERIFY(w > 0);
        QCOMPARE(roll.frame2().x(), w + 20);
        QCOMPARE(roll.label1X(), -(w + 20)); // sliding: the second copy heads for x = 0
        QCOMPARE(roll.label2X(), 0.0);
        for (int i = 0; i < 3; ++i) {
            clock->advance(2800);
            QVERIFY(!roll.isSliding());
            QCOMPARE(roll.label1()->x(), 0);
            QCOMPARE(roll.label2()->x(), int(std::lround(w + 20)));
            clock->advance(200); // next step
            QVERIFY(roll.isSliding());
        }
    }

    // The single copy is parked at x = 200, the right edge of the 200 px frame, once its 2900 ms
    // slide ends. The next step begins 100 ms later.
    void oneCopyCrossesFromTheRightEdge() {
        FakeClockScope clock;
        ROllLabel roll(QRectF(0, 0, 200, 30), Qt::black);
        roll.rollOnlyOneTitle("一条消息", Qt::white, QFont());
        const double w = roll.frame1().width();
        QCOMPARE(roll.label1X(), -w); // first step: out to the left from its place
        clock->advance(2900);
        QCOMPARE(roll.label1()->x(), 200);
        clock->advance(100);
        QCOMPARE(roll.label1X(), -w); // later steps: from the right edge across and out
        QCOMPARE(roll.rollFrame(), QRectF(0, 0, 200, 30));
    }

    // reStart on a running label adds no timer, so 3000 ms yields only step 2. After a pause, 9000
    // ms pass with no step.
    void pauseAndRestart() {
        FakeClockScope clock;
        ROllLabel idle(QRectF(0, 0, 200, 30), Qt::black);
        idle.reStart(); // no text ever set: nothing starts
        QVERIFY(!idle.isRunning());
        idle.pause();
        idle.pause(); // harmless

        ROllLabel roll(QRectF(0, 0, 200, 30), Qt::black);
        roll.rollLabelTitle("文字", Qt::white, QFont(), 10);
        roll.reStart(); // running: no second timer
        clock->advance(3000);
        QCOMPARE(roll.stepCount(), 2);
        roll.pause();
        roll.pause();
        QVERIFY(!roll.isRunning());
        clock->advance(9000);
        QCOMPARE(roll.stepCount(), 2);
        roll.reStart(); // steps at once, then on its period
        QCOMPARE(roll.stepCount(), 3);
        clock->advance(3000);
        QCOMPARE(roll.stepCount(), 4);

        // Setting a text again replaces the running timer instead of adding one.
        roll.rollLabelTitle("新的文字", Qt::white, QFont(), 10);
        QCOMPARE(roll.stepCount(), 5);
        clock->advance(3000);
        QCOMPARE(roll.stepCount(), 6);
    }

    // A hud with no parent attaches to the key window and lasts 700 ms. Its removal only completes
    // when the event loop runs, so QTRY spins the loop until the guard clears.
    void iconHudGoesOnTheKeyWindowAndAwayAfterAMoment() {
        FakeClockScope clock;
        Window window;
        window.makeKeyAndVisible();
        QPointer<IconHud> hud = IconHud::showError("上传失败");
        QVERIFY(hud);
        QCOMPARE(hud->parentWidget(), &window);
        QCOMPARE(hud->icon(), QString("error.png"));
        QVERIFY(hud->isVisible());
        clock->advance(699);
        QVERIFY(hud && hud->isVisible());
        clock->advance(1);
        QTRY_VERIFY(!hud); // hidden and removed

        QWidget panel(&window);
        QPointer<IconHud> ok = IconHud::showSuccess("已保存", &panel);
        QCOMPARE(ok->parentWidget(), &panel);
        QCOMPARE(ok->icon(), QString("success.png"));

        // The message hud dims the background and has no timer, so 10 s later it is still there.
        QPointer<IconHud> msg = IconHud::showMessag("请稍候");
        QVERIFY(msg->dimsBackground());
        clock->advance(10000);
        QVERIFY(msg); // stays until its caller hides it
        msg->hide();
        QTRY_VERIFY(!msg);
    }

    void statusBarViewIsOneHiddenStrip() {
        Window window;
        window.makeKeyAndVisible();
        StatusBarView* bar = StatusBarView::shared();
        QCOMPARE(StatusBarView::shared(), bar);
        QCOMPARE(bar->parentWidget(), &window);
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(0, 0, window.width(), 20));
        delete bar; // goes with its window in the app; here before the window on the stack
    }
};

// The widgets and the key window need a full QApplication.
QTEST_MAIN(AuxiliaryViewsTest)
#include "tst_AuxiliaryViews.moc"
