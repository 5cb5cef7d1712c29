/*
 * Implements a manual clock. after() stores each callback with its due time (now plus a
 * non-negative delay) and an increasing sequence number. advance() repeatedly picks the earliest
 * due callback up to the target, moves now to its due time and runs it. Callbacks whose context
 * object has been destroyed are skipped and not counted.
 */
#include "support/FakeClock.h"

#include <algorithm>

// A negative delay counts as 0, and seq breaks ties between equal due times. hasContext is stored
// because a null context means "no context", while a QPointer that becomes null later means the
// context was destroyed.
void FakeClock::after(qint64 ms, QObject* context, std::function<void()> fn) {
    m_pending.push_back(
        Pending{m_now + qMax<qint64>(ms, 0), m_seq++, context != nullptr, context, std::move(fn)});
}

void FakeClock::advance(qint64 ms) {
    const qint64 target = m_now + qMax<qint64>(ms, 0);
    // Rescans on every pass, so callbacks scheduled by a callback also run if they fall due by the
    // target. E.g. from now 0, advance(100) runs a callback due at 30, and the after(50) it
    // schedules then runs at 80.
    for (;;) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->due <= target && (next == m_pending.end() || it->due < next->due ||
                                      (it->due == next->due && it->seq < next->seq)))
                next = it;
        }
        if (next == m_pending.end())
            break;
        // The entry is moved out and erased before the call, because fn may push_back and
        // invalidate the iterators.
        Pending p = std::move(*next);
        m_pending.erase(next);
        // qMax keeps now from moving backward when an overdue callback runs after setNow.
        m_now = qMax(m_now, p.due);
        if (!p.hasContext || !p.context.isNull())
            p.fn();
    }
    m_now = qMax(m_now, target);
}

int FakeClock::pendingCount() const {
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const Pending& p) {
        return !p.hasContext || !p.context.isNull();
    }));
}

qint64 FakeClock::nextDue() const {
    qint64 due = -1;
    for (const Pending& p : m_pending) {
        if ((!p.hasContext || !p.context.isNull()) && (due < 0 || p.due < due))
            due = p.due;
    }
    return due;
}

// The previous instance is captured before installing this clock so the destructor can restore it.
FakeClockScope::FakeClockScope(qint64 startMs) : m_clock(startMs), m_previous(&Clock::instance()) {
    Clock::setInstance(&m_clock);
}

FakeClockScope::~FakeClockScope() {
    Clock::setInstance(m_previous);
}
