/*
 * Tests Clock and the dispatch helpers. A FakeClockScope makes Clock::instance() return a fake
 * clock for the scope's lifetime, and restores the previous clock when it ends. Under the fake,
 * time moves only through advance() and setNow(). advance() runs due callbacks in order of due
 * time, with ties in scheduling order. A callback bound to a context object is dropped when that
 * object is destroyed. RepeatingTimer schedules its ticks on the same clock. The last tests use
 * the real clock: background() runs work on the thread pool and hands the result back on the main
 * thread, while onMain() runs at once on the main thread and is queued from other threads.
 */
#include "platform/foundation/Clock.h"
#include "support/FakeClock.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTest>

#include <memory>

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void fakeClockRunsCallbacksInTimeOrder() {
        // Fake time starts at 1000 ms, so secsSinceEpoch truncates it to 1.
        FakeClockScope fake(1000);
        QCOMPARE(Clock::instance().msecsSinceEpoch(), qint64(1000));
        QCOMPARE(Clock::instance().secsSinceEpoch(), qint64(1));
        QObject ctx;
        QList<QPair<QString, qint64>> log;
        // record builds a callback that logs its name and the clock's time at the moment it runs.
        auto record = [&](const QString& name) {
            return [&log, name] { log.append({name, Clock::instance().msecsSinceEpoch()}); };
        };
        Clock::instance().after(300, &ctx, record("c"));
        Clock::instance().after(100, &ctx, record("a"));
        Clock::instance().after(300, &ctx, record("d")); // same due time: scheduling order
        // dispatch::after also goes through Clock::instance(), so this lands in the same fake
        // queue.
        dispatch::after(200, &ctx, record("b"));
        QCOMPARE(fake->pendingCount(), 4);
        // The earliest due time is 1000 + 100 = 1100, for "a".
        QCOMPARE(fake->nextDue(), qint64(1100));

        // 99 ms brings time to 1099, one short of "a".
        fake->advance(99);
        QVERIFY(log.isEmpty());
        fake->advance(1);
        QCOMPARE(log.size(), 1);
        // From 1100, 1000 ms reaches 2100. Each callback sees the clock at its own due time rather
        // than the end time, as the expected list shows.
        fake->advance(1000);
        const QList<QPair<QString, qint64>> expected{
            {"a", 1100}, {"b", 1200}, {"c", 1300}, {"d", 1300}};
        QCOMPARE(log, expected);
        QCOMPARE(fake->msecsSinceEpoch(), qint64(2100));
        QCOMPARE(fake->pendingCount(), 0);
    }

    void callbacksScheduledWhileAdvancingRunIfDue() {
        FakeClockScope fake;
        QObject ctx;
        QStringList log;
        dispatch::after(100, &ctx, [&] {
            log << "first";
            // These are scheduled while the advance is running. The delay-0 and 50 ms callbacks
            // fall within the 200 ms window and run in it, while the 500 ms one stays pending.
            dispatch::after(0, &ctx, [&] { log << "immediate"; });
            dispatch::after(50, &ctx, [&] { log << "within"; });
            dispatch::after(500, &ctx, [&] { log << "beyond"; });
        });
        fake->advance(200);
        QCOMPARE(log, QStringList({"first", "immediate", "within"}));
        QCOMPARE(fake->pendingCount(), 1);
    }

    void setNowDoesNotRunOverdueCallbacksUntilAdvanced() {
        FakeClockScope fake(0);
        QObject ctx;
        int calls = 0;
        dispatch::after(100, &ctx, [&] { ++calls; });
        // setNow jumps forward without running the callback that is now overdue.
        fake->setNow(5000);
        QCOMPARE(calls, 0);
        // advance(0) runs what is already due without moving time.
        fake->advance(0);
        QCOMPARE(calls, 1);
        QCOMPARE(fake->msecsSinceEpoch(), qint64(5000)); // time never runs backwards
    }

    void destroyedContextCancelsTheCallback() {
        FakeClockScope fake;
        auto ctx = std::make_unique<QObject>();
        int calls = 0;
        dispatch::after(10, ctx.get(), [&] { ++calls; });
        dispatch::after(10, nullptr, [&] { calls += 10; }); // no context: always runs
        // Destroying the context removes its callback from the queue, so only the context-free one
        // adds 10.
        ctx.reset();
        QCOMPARE(fake->pendingCount(), 1);
        fake->advance(10);
        QCOMPARE(calls, 10);
    }

    void scopeRestoresThePreviousClock() {
        Clock* system = &Clock::instance();
        {
            FakeClockScope outer(10);
            {
                // Scopes stack: the inner one's end restores the outer fake, and the outer one's
                // end restores the system clock.
                FakeClockScope inner(20);
                QCOMPARE(Clock::instance().msecsSinceEpoch(), qint64(20));
            }
            QCOMPARE(Clock::instance().msecsSinceEpoch(), qint64(10));
        }
        QCOMPARE(&Clock::instance(), system);
        // The restored clock reports real time, checked to within a minute.
        QVERIFY(qAbs(Clock::instance().msecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) <
                60000);
    }

    void repeatingTimerTicksEveryInterval() {
        FakeClockScope fake(0);
        QObject owner;
        QList<qint64> ticks;
        // The owner deletes the timer, which starts out inactive.
        auto* timer = new RepeatingTimer(1000, &owner, [&] { ticks << fake->msecsSinceEpoch(); });
        QVERIFY(!timer->isActive());
        fake->advance(5000);
        QVERIFY(ticks.isEmpty()); // nothing before start()

        // Started at 5000, it ticks at 6000, 7000 and 8000 within the advance to 8500.
        timer->start();
        QVERIFY(timer->isActive());
        fake->advance(3500);
        QCOMPARE(ticks, QList<qint64>({6000, 7000, 8000}));

        // A restart begins a fresh interval from now; the old phase is dropped.
        timer->start();
        // Restarted at 8500, the next tick is due at 9500, so 999 ms brings no tick.
        fake->advance(999);
        QCOMPARE(ticks.size(), 3);
        fake->advance(1);
        QCOMPARE(ticks.last(), qint64(9500));

        timer->stop();
        QVERIFY(!timer->isActive());
        fake->advance(10000);
        QCOMPARE(ticks.size(), 4);
    }

    // A countdown stops itself from inside its tick, as the SMS-code buttons do.
    void repeatingTimerMayStopItselfInATick() {
        FakeClockScope fake(0);
        QObject owner;
        int remaining = 3;
        RepeatingTimer* timer = nullptr;
        // timer is declared first so the lambda can capture it and stop it from its own tick.
        timer = new RepeatingTimer(1000, &owner, [&] {
            if (--remaining == 0)
                timer->stop();
        });
        timer->start();
        // The ticks at 1000, 2000 and 3000 count down to zero, and the third tick stops the timer.
        fake->advance(60000);
        QCOMPARE(remaining, 0);
        QVERIFY(!timer->isActive());
        QCOMPARE(fake->pendingCount(), 0);
    }

    void repeatingTimerStopsWithItsOwner() {
        FakeClockScope fake(0);
        int ticks = 0;
        auto owner = std::make_unique<QObject>();
        (new RepeatingTimer(100, owner.get(), [&] { ++ticks; }))->start();
        fake->advance(250);
        QCOMPARE(ticks, 2);
        // Deleting the owner deletes the timer with it, and the timer's pending tick goes too.
        owner.reset();
        fake->advance(1000);
        QCOMPARE(ticks, 2);
        QCOMPARE(fake->pendingCount(), 0);
    }

    void systemClockRunsAfterOnTheEventLoop() {
        QObject ctx;
        bool ran = false;
        // With no fake scope, the callback runs from the event loop, never inside this call;
        // QTRY_VERIFY spins the loop until it does.
        dispatch::after(0, &ctx, [&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    void backgroundWorksOffMainAndHandsBackOnMain() {
        QObject ctx;
        QThread* workThread = nullptr;
        QThread* doneThread = nullptr;
        QVariant result;
        dispatch::background(
            &ctx,
            [&] {
                workThread = QThread::currentThread();
                return QVariant(QStringList{"张三 13800000000"});
            },
            [&](const QVariant& r) {
                doneThread = QThread::currentThread();
                result = r;
            });
        QTRY_VERIFY(doneThread != nullptr);
        QCOMPARE(doneThread, QThread::currentThread());
        QVERIFY(workThread != QThread::currentThread());
        QCOMPARE(result.toStringList(), QStringList{"张三 13800000000"});
    }

    void backgroundResultIsDroppedWhenContextIsGone() {
        auto ctx = std::make_unique<QObject>();
        QSemaphore release;
        bool done = false;
        dispatch::background(
            ctx.get(),
            [&] {
                // The work blocks here so that the context is destroyed before any result exists.
                release.acquire();
                return QVariant(1);
            },
            [&](const QVariant&) { done = true; });
        ctx.reset();
        release.release();
        // Waiting for the pool and then flushing posted events would run a queued completion; it
        // stays uncalled because the context is gone.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!done);
    }

    void onMainRunsNowOnMainAndQueuesFromWorkers() {
        QObject ctx;
        bool now = false;
        // Called from the main thread, onMain runs the callback synchronously.
        dispatch::onMain(&ctx, [&] { now = true; });
        QVERIFY(now);

        QThread* ranOn = nullptr;
        // From a worker thread the callback is queued, so QTRY_COMPARE spins the event loop until
        // it runs on the main thread.
        std::unique_ptr<QThread> worker(QThread::create(
            [&] { dispatch::onMain(&ctx, [&] { ranOn = QThread::currentThread(); }); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QTRY_COMPARE(ranOn, QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
