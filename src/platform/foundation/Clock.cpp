#include "platform/foundation/Clock.h"

#include <QTimer>

namespace {
Clock*& current() {
    static Clock* clock = nullptr;
    return clock;
}
} // namespace

Clock& Clock::instance() {
    static Clock system;
    return current() ? *current() : system;
}

void Clock::setInstance(Clock* clock) { current() = clock; }

qint64 Clock::msecsSinceEpoch() const { return QDateTime::currentMSecsSinceEpoch(); }

void Clock::after(qint64 ms, QObject* context, std::function<void()> fn) {
    QTimer::singleShot(std::chrono::milliseconds(ms), context, std::move(fn));
}
