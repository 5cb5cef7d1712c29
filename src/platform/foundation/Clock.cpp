/*
 * Supplies the replaceable time source and the deferred-work helpers built on it. Clock::instance
 * returns an installed override or a static system clock, and after() defers through a QTimer on a
 * context or the application object. RepeatingTimer chains one-shot after() calls and uses a
 * generation counter to void ticks scheduled before a stop or restart. The dispatch functions
 * forward to Clock or move work between the thread pool and the main thread, and skip callbacks
 * whose context has died.
 */
#include "platform/foundation/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Holds the override set by setInstance. It is not owned, so the caller must keep it alive until
// it sets nullptr again.
Clock*& current() {
    static Clock* clock = nullptr;
    return clock;
}

QObject* mainReceiver() {
    return QCoreApplication::instance();
}

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object every thread counts as main, so onMain then runs fn at once.
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

Clock& Clock::instance() {
    static Clock system;
    return current() ? *current() : system;
}

void Clock::setInstance(Clock* clock) {
    current() = clock;
}

qint64 Clock::msecsSinceEpoch() const {
    return QDateTime::currentMSecsSinceEpoch();
}

void Clock::after(qint64 ms, QObject* context, std::function<void()> fn) {
    // Without a context the callback still needs a main-thread receiver to run on.
    QObject* receiver = context ? context : mainReceiver();
    if (!receiver) {
        qWarning("Clock::after needs a running application or a context object");
        return;
    }
    // A negative delay runs as zero. The timer fires on the receiver's thread and is dropped if
    // the receiver is destroyed first.
    QTimer::singleShot(std::chrono::milliseconds(qMax<qint64>(ms, 0)), receiver, std::move(fn));
}

RepeatingTimer::RepeatingTimer(qint64 intervalMs, QObject* owner, std::function<void()> tick)
    : QObject(owner), m_interval(qMax<qint64>(intervalMs, 1)), m_tick(std::move(tick)) {}

void RepeatingTimer::start() {
    m_active = true;
    ++m_generation; // a restart drops the tick already scheduled
    schedule();
}

void RepeatingTimer::setInterval(qint64 intervalMs) {
    m_interval = qMax<qint64>(intervalMs, 1);
    if (m_active)
        start();
}

void RepeatingTimer::stop() {
    m_active = false;
    ++m_generation;
}

void RepeatingTimer::schedule() {
    // Captured by value so a callback can tell whether a stop or restart came after it was
    // scheduled. For example, a tick scheduled at generation 3 returns early once stop() makes it
    // 4.
    const quint64 generation = m_generation;
    // Passing this as the context ties pending ticks to the timer's lifetime, so the raw this
    // capture is not reached after the timer is destroyed.
    Clock::instance().after(m_interval, this, [this, generation] {
        if (!m_active || generation != m_generation)
            return;
        // Schedule the next tick first, so the tick itself may stop or restart the timer.
        schedule();
        m_tick();
    });
}

namespace dispatch {

void after(qint64 ms, QObject* context, std::function<void()> fn) {
    Clock::instance().after(ms, context, std::move(fn));
}

void background(QObject* context, std::function<QVariant()> work,
                std::function<void(const QVariant&)> done) {
    QPointer<QObject> guard(context);
    // hasContext tells "no context given" from "context destroyed": done runs unconditionally only
    // in the first case.
    const bool hasContext = context != nullptr;
    (void)QtConcurrent::run(
        [work = std::move(work), done = std::move(done), guard, hasContext]() mutable {
            QVariant result = work();
            QObject* receiver = mainReceiver();
            if (!receiver || !done)
                return;
            // Queued on the application object so done runs on the main thread. If no application
            // exists, the result is discarded.
            QMetaObject::invokeMethod(
                receiver,
                [done = std::move(done), guard, hasContext, result = std::move(result)] {
                    if (hasContext && guard.isNull())
                        return;
                    done(result);
                },
                Qt::QueuedConnection);
        });
}

void onMain(QObject* context, std::function<void()> fn) {
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    if (onMainThread()) {
        // On the main thread fn runs synchronously, before onMain returns.
        if (!hasContext || !guard.isNull())
            fn();
        return;
    }
    // mainReceiver() is non-null here, because onMainThread returns false only when an application
    // exists.
    QMetaObject::invokeMethod(
        mainReceiver(),
        [fn = std::move(fn), guard, hasContext] {
            if (hasContext && guard.isNull())
                return;
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace dispatch
