/*
 * Keeps a RepeatingTimer running only while start() is in force and the screen reports being on
 * screen. update() recomputes this from m_wanted and isOnScreen() after each start, stop and
 * on-screen change.
 */
#include "platform/uikit/ScreenTimer.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/ViewController.h"

ScreenTimer::ScreenTimer(ViewController* screen, qint64 intervalMs, std::function<void()> tick)
    : QObject(screen), m_screen(screen), m_tick(std::move(tick)), m_interval(intervalMs) {
    connect(screen, &ViewController::onScreenChanged, this, [this] { update(); });
}

void ScreenTimer::start() {
    m_wanted = true;
    update();
}

void ScreenTimer::stop() {
    m_wanted = false;
    update();
}

void ScreenTimer::setInterval(qint64 intervalMs) {
    m_interval = intervalMs;
    if (m_timer)
        m_timer->setInterval(intervalMs);
}

bool ScreenTimer::isRunning() const { return m_timer && m_timer->isActive(); }

void ScreenTimer::update() {
    const bool run = m_wanted && m_screen->isOnScreen();
    if (!run) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    // Created lazily on the first run, with the interval current at that moment.
    if (!m_timer)
        m_timer = new RepeatingTimer(m_interval, this, [this] { m_tick(); });
    if (!m_timer->isActive())
        m_timer->start();
}
