/*
 * Manages one right bar button of a screen. The constructor installs it and routes presses to
 * submit. setBusy and succeeded track m_busy and m_done, and the button is enabled only when
 * neither is set. succeeded schedules the close a second later through Clock, with the screen held
 * weakly.
 */
#include "finance/SubmitOnce.h"

#include "core/ScreenHud.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

SubmitOnce::SubmitOnce(ViewController* screen, std::function<void()> submit) : QObject(screen), m_screen(screen) {
    m_item = new BarButtonItem(QStringLiteral("提交"), screen);
    // The screen is the connection's context, so presses stop reaching submit once the screen is
    // destroyed.
    connect(m_item, &BarButtonItem::triggered, screen, std::move(submit));
    screen->setRightBarButtonItem(m_item);
}

void SubmitOnce::setBusy(bool busy) {
    m_busy = busy;
    m_item->setEnabled(!busy && !m_done);
}

void SubmitOnce::succeeded(const ScreenHud& hud, const QString& message, std::function<void()> beforeClose) {
    // m_done is set first so the following setBusy(false) leaves the button off for good.
    m_done = true;
    setBusy(false);
    QPointer<ViewController> screen = m_screen;
    hud.showSuccess(message);
    Clock::instance().after(1000, screen, [screen, beforeClose] {
        if (beforeClose)
            beforeClose();
        // beforeClose always runs; the pop happens only if the screen still exists, has a
        // navigation controller and is on screen.
        if (screen && screen->navigationController() && screen->isOnScreen())
            screen->navigationController()->popViewController(true);
    });
}
