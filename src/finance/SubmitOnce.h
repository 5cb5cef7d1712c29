#pragma once
// The "提交" bar button of a money form that goes through once (binding an account, setting the
// pay password): off while its request runs and for good once it went through, when the
// success is shown and the screen closes a second later.
#include <QObject>
#include <QPointer>
#include <functional>

class BarButtonItem;
class ScreenHud;
class ViewController;

class SubmitOnce : public QObject {
    Q_OBJECT
public:
    // Puts the button on the screen's bar; a press runs submit.
    SubmitOnce(ViewController* screen, std::function<void()> submit);

    BarButtonItem* item() const { return m_item; }
    // Neither running nor gone through: a press may send.
    bool ready() const { return !m_busy && !m_done; }
    void setBusy(bool busy);
    // The form went through: the button stays off, the message shows through the screen's
    // HUD (in place of its working message), and a second later beforeClose runs and the
    // screen closes (when it is still there).
    void succeeded(const ScreenHud& hud, const QString& message, std::function<void()> beforeClose = {});

private:
    QPointer<ViewController> m_screen;
    BarButtonItem* m_item = nullptr;
    bool m_busy = false;
    bool m_done = false;
};
