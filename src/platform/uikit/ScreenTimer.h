#pragma once
// A repeating timer of a screen that ticks only while the screen is on screen. start() and
// stop() say whether it should run; it pauses as the screen disappears and goes on as it
// appears again (the first tick one interval after that). It reads Clock, so FakeClock drives
// it in tests. A countdown keeps its remaining time across a pause by computing it from
// Clock in its tick rather than counting ticks.
#include <QObject>
#include <functional>

class RepeatingTimer;
class ViewController;

class ScreenTimer : public QObject {
    Q_OBJECT
public:
    // Owned by the screen; stops with it.
    ScreenTimer(ViewController* screen, qint64 intervalMs, std::function<void()> tick);

    void start();
    void stop();
    // Takes effect at once: a running timer starts its interval again.
    void setInterval(qint64 intervalMs);
    qint64 interval() const { return m_interval; }
    bool isActive() const { return m_wanted; }  // started and not stopped
    bool isRunning() const;                      // ticking now: started and on screen

private:
    void update();

    ViewController* m_screen;
    RepeatingTimer* m_timer = nullptr;
    std::function<void()> m_tick;
    qint64 m_interval;
    bool m_wanted = false;
};
