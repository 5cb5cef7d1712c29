#pragma once
// Time and deferred work. Everything that waits reads Clock, so tests can replace it with
// FakeClock and advance time without sleeping.
#include <QDateTime>
#include <QObject>
#include <functional>

class Clock : public QObject {
    Q_OBJECT
public:
    static Clock& instance();
    static void setInstance(Clock* clock); // nullptr restores the system clock

    virtual qint64 msecsSinceEpoch() const;
    qint64 secsSinceEpoch() const { return msecsSinceEpoch() / 1000; }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch()); }

    // Runs fn once after ms on the main thread (the context's thread), unless context is
    // destroyed first.
    virtual void after(qint64 ms, QObject* context, std::function<void()> fn);
};

// A repeating timer owned by a QObject; it stops with its owner. Reads Clock, so it
// follows FakeClock::advance in tests.
class RepeatingTimer : public QObject {
    Q_OBJECT
public:
    RepeatingTimer(qint64 intervalMs, QObject* owner, std::function<void()> tick);
    void start();
    void stop();
    // A running timer starts the new interval at once (safe from inside a tick).
    void setInterval(qint64 intervalMs);
    bool isActive() const { return m_active; }

private:
    void schedule();
    qint64 m_interval;
    std::function<void()> m_tick;
    bool m_active = false;
    quint64 m_generation = 0;
};

namespace dispatch {
// dispatch_after on the main queue.
void after(qint64 ms, QObject* context, std::function<void()> fn);
// Runs work on the global pool and hands the result to done on the main thread.
void background(QObject* context, std::function<QVariant()> work,
                std::function<void(const QVariant&)> done);
// Runs fn on the main thread (now if already there).
void onMain(QObject* context, std::function<void()> fn);
} // namespace dispatch
