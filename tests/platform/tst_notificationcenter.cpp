/*
 * Exercises NotificationCenter through its public calls: observers register one handler per name
 * with addObserver, postNotificationName delivers the name, object and userInfo to each matching
 * handler, and observerCount reports what is registered. The tests fix the lifetime rules:
 * handlers go when their QObject is destroyed, and removeObserver drops either one name or all of
 * them. They also cover handlers that edit the list or post again during delivery, and check that
 * inside a handler RequestOwner::current() is that handler's observer, with the poster's scope
 * restored afterwards. A post from a worker thread is expected to be queued and run on the main
 * thread, and defaultCenter() is one shared instance.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RequestOwner.h"

#include <QThread>
#include <QWidget>
#include <QTest>

#include <memory>

class TestNotificationCenter : public QObject {
    Q_OBJECT
private slots:
    void deliversObjectAndUserInfoByName() {
        NotificationCenter center;
        QObject observer;
        QList<Notification> got;
        int otherCalls = 0;
        center.addObserver(&observer, "user_info_cd", [&](const Notification& n) { got << n; });
        // Two names on the same observer show that delivery goes by name: only the first handler
        // may see the post below.
        center.addObserver(&observer, "fixstate", [&](const Notification&) { ++otherCalls; });

        center.postNotificationName("user_info_cd", QString("code-1"), {{"k", 5}});
        // A name nobody observes is a no-op: it must neither reach these handlers nor create an
        // entry, which the zero count below checks.
        center.postNotificationName("unobserved");

        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].name, QString("user_info_cd"));
        QCOMPARE(got[0].object.toString(), QString("code-1"));
        QCOMPARE(got[0].userInfo.value("k").toInt(), 5);
        QCOMPARE(otherCalls, 0);
        QCOMPARE(center.observerCount("user_info_cd"), 1);
        QCOMPARE(center.observerCount("unobserved"), 0);
    }

    void observersGoAwayWithTheirObject() {
        NotificationCenter center;
        int calls = 0;
        auto plain = std::make_unique<QObject>();
        auto widget = std::make_unique<QWidget>();
        // One observer is a plain QObject and one a QWidget with two names, so both kinds of
        // object, and every registration of the widget, must go when the object is destroyed.
        center.addObserver(plain.get(), "n", [&](const Notification&) { ++calls; });
        center.addObserver(widget.get(), "n", [&](const Notification&) { ++calls; });
        center.addObserver(widget.get(), "m", [&](const Notification&) { ++calls; });
        QCOMPARE(center.observerCount("n"), 2);

        plain.reset();
        widget.reset();
        // No event loop runs between the resets and this check, so the counts are expected to drop
        // as soon as each object is destroyed.
        QCOMPARE(center.observerCount("n"), 0);
        QCOMPARE(center.observerCount("m"), 0);
        center.postNotificationName("n");
        center.postNotificationName("m");
        QCOMPARE(calls, 0);

        // A new object may reuse the address: it must not inherit old handlers.
        QObject fresh;
        center.postNotificationName("n");
        QCOMPARE(calls, 0);
    }

    void removeObserverByNameOrEntirely() {
        NotificationCenter center;
        QObject a, b;
        QStringList log;
        center.addObserver(&a, "x", [&](const Notification&) { log << "a.x"; });
        center.addObserver(&a, "y", [&](const Notification&) { log << "a.y"; });
        center.addObserver(&b, "x", [&](const Notification&) { log << "b.x"; });

        // Removing by name drops only a's handler for x, while a.y and b.x stay; the expected
        // order b.x then a.y follows from posting x before y.
        center.removeObserver(&a, "x");
        center.postNotificationName("x");
        center.postNotificationName("y");
        QCOMPARE(log, QStringList({"b.x", "a.y"}));

        log.clear();
        // Removing without a name drops every registration of b, whatever its name.
        center.removeObserver(&b);
        center.postNotificationName("x");
        center.postNotificationName("y");
        QCOMPARE(log, QStringList({"a.y"}));
    }

    // Handlers that change the observer list while a post runs: removed ones are not called,
    // added ones wait for the next post, deleted observers are skipped, nothing crashes.
    void handlersMayChangeObserversDuringPost() {
        NotificationCenter center;
        QObject first, third, late;
        auto second = std::make_unique<QObject>();
        QStringList log;
        // Registration order makes first the first handler called for n, so its edits all happen
        // before second or third would run.
        center.addObserver(&first, "n", [&](const Notification&) {
            log << "first";
            center.removeObserver(&first); // itself
            center.removeObserver(&third); // one not yet called
            second.reset();                // one deleted outright
            center.addObserver(&late, "n", [&](const Notification&) { log << "late"; });
        });
        center.addObserver(second.get(), "n", [&](const Notification&) { log << "second"; });
        center.addObserver(&third, "n", [&](const Notification&) { log << "third"; });

        center.postNotificationName("n");
        QCOMPARE(log, QStringList({"first"}));
        // On the second post first and third are unregistered and second is destroyed, which
        // leaves only late.
        center.postNotificationName("n");
        QCOMPARE(log, QStringList({"first", "late"}));
    }

    void nestedPostFromAHandler() {
        NotificationCenter center;
        QObject o;
        QStringList log;
        center.addObserver(&o, "outer", [&](const Notification&) {
            log << "outer";
            // The inner post completes inside the outer handler, since no event loop runs before
            // the check, so inner is logged straight after outer.
            center.postNotificationName("inner");
        });
        center.addObserver(&o, "inner", [&](const Notification&) { log << "inner"; });
        center.postNotificationName("outer");
        QCOMPARE(log, QStringList({"outer", "inner"}));
    }

    // A screen that posts as it closes does not take the observers' requests with it: each
    // handler sends for its own observer, and the poster's scope is back afterwards.
    void handlersSendForTheirObserverNotThePoster() {
        NotificationCenter center;
        QObject first, second, poster;
        QList<QObject*> owners;
        center.addObserver(&first, "n", [&](const Notification&) { owners << RequestOwner::current(); });
        center.addObserver(&second, "n", [&](const Notification&) { owners << RequestOwner::current(); });
        {
            // RequestOwner acts as a scope: while closing lives, current() is poster, yet each
            // handler below must see its own observer.
            RequestOwner closing(&poster);
            center.postNotificationName("n");
            // After the post returns, the poster's scope is current again, so any per-handler
            // owner change has to be undone.
            QCOMPARE(RequestOwner::current(), &poster);
        }
        // Owners come in registration order, first then second.
        QCOMPARE(owners, (QList<QObject*>{&first, &second}));
    }

    void postFromAnotherThreadArrivesOnMainThread() {
        NotificationCenter center;
        QObject observer;
        QThread* deliveredOn = nullptr;
        QVariantMap info;
        center.addObserver(&observer, "pay", [&](const Notification& n) {
            deliveredOn = QThread::currentThread();
            info = n.userInfo;
        });
        // The worker only posts; the handler captures by reference the thread it runs on and the
        // userInfo it receives.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            center.postNotificationName("pay", {}, {{"status", "9000"}});
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        // The worker has finished but the main thread has processed no events yet, so a queued
        // delivery cannot have run.
        QCOMPARE(deliveredOn, nullptr); // queued, not run on the worker
        // QTRY_COMPARE spins the event loop until the queued delivery runs, then checks it ran on
        // the test's own thread.
        QTRY_COMPARE(deliveredOn, QThread::currentThread());
        QCOMPARE(info.value("status").toString(), QString("9000"));
    }

    void defaultCenterIsShared() {
        // Two calls return the same address, so defaultCenter() is one shared instance.
        QCOMPARE(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
        QObject o;
        bool called = false;
        // o is local, so by the rule checked in observersGoAwayWithTheirObject this registration
        // leaves the shared center when the function returns.
        NotificationCenter::defaultCenter().addObserver(
            &o, "shared", [&](const Notification&) { called = true; });
        NotificationCenter::defaultCenter().postNotificationName("shared");
        QVERIFY(called);
    }
};

QTEST_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
