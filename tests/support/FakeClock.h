#pragma once
// A clock that only moves when a test moves it. Clock::after and RepeatingTimer schedule on
// it while it is installed; advance() runs what falls due, in time order, synchronously.
#include "platform/foundation/Clock.h"

#include <QPointer>
#include <vector>

class FakeClock : public Clock {
    Q_OBJECT
public:
    // 2015-06-01 08:00:00 +08:00: a fixed, plausible "now".
    static constexpr qint64 kDefaultStart = 1433116800000;

    explicit FakeClock(qint64 startMs = kDefaultStart) : m_now(startMs) {}

    qint64 msecsSinceEpoch() const override { return m_now; }
    void after(qint64 ms, QObject* context, std::function<void()> fn) override;

    // Moves "now" without running anything; a later advance() runs what is overdue.
    void setNow(qint64 ms) { m_now = ms; }
    // Moves "now" forward by ms, running every callback due by then (including those the
    // callbacks schedule), each with "now" set to its own due time.
    void advance(qint64 ms);
    // Callbacks waiting whose context is still alive.
    int pendingCount() const;
    // Time of the earliest live callback, or -1 when nothing waits.
    qint64 nextDue() const;

private:
    struct Pending {
        qint64 due;
        quint64 seq;
        bool hasContext;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    qint64 m_now;
    quint64 m_seq = 0;
    std::vector<Pending> m_pending;
};

// Installs a FakeClock as Clock::instance() for the scope's lifetime and restores the
// previous clock afterwards.
class FakeClockScope {
public:
    explicit FakeClockScope(qint64 startMs = FakeClock::kDefaultStart);
    ~FakeClockScope();
    FakeClockScope(const FakeClockScope&) = delete;
    FakeClockScope& operator=(const FakeClockScope&) = delete;

    FakeClock& clock() { return m_clock; }
    FakeClock* operator->() { return &m_clock; }

private:
    FakeClock m_clock;
    Clock* m_previous;
};
