#include "platform/uikit/Window.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"

#include <QPropertyAnimation>
#include <QShowEvent>

namespace {
// What is on screen for a root: the last controller of its presentations.
ViewController* onScreenController(ViewController* root) {
    ViewController* vc = root;
    while (vc && vc->presentedViewController())
        vc = vc->presentedViewController();
    return vc;
}

// A root's presentations are shown, hidden and stacked together with it.
void showPresentations(ViewController* root, bool visible) {
    for (ViewController* vc = root ? root->presentedViewController() : nullptr; vc;
         vc = vc->presentedViewController()) {
        vc->setVisible(visible);
        if (visible)
            vc->raise();
    }
}

// What stands over the whole window (HUD, alerts, sheets, input views) is not a controller;
// it stays over a new root, in its own order, so a message shown just before a swap is seen.
void keepOverlaysOnTop(QWidget* window) {
    const QObjectList children = window->children(); // bottom to top
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !qobject_cast<ViewController*>(widget))
            widget->raise();
    }
}
} // namespace

Window::Window(QWidget* parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

Window::~Window() {
    finishTransition();
    // Roots belong to whoever made them: hand them back rather than delete them with us.
    const auto children = findChildren<ViewController*>(Qt::FindDirectChildrenOnly);
    for (ViewController* vc : children)
        if (vc == m_root || vc->presentingViewController() == nullptr)
            vc->setParent(nullptr);
}

ViewController* Window::rootViewController() const { return m_root; }

bool Window::isTransitioning() const {
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void Window::setRootViewController(ViewController* vc, bool animated) {
    if (vc == m_root)
        return;
    finishTransition();
    ViewController* old = m_root;
    m_root = vc;
    m_outgoing = old;
    m_swapOnScreen = isVisible();
    if (vc) {
        // In the window and at its size before its screens load and appear, so that they
        // lay themselves out for the screen they are on.
        if (vc->parentWidget() != this)
            vc->setParent(this);
        vc->resize(size());
    }
    if (m_swapOnScreen) {
        if (old)
            onScreenController(old)->beginAppearanceTransition(false, animated);
        if (vc)
            onScreenController(vc)->beginAppearanceTransition(true, animated);
    }
    if (vc) {
        vc->raise();
        showPresentations(vc, true);
        keepOverlaysOnTop(this);
    }
    if (old) {
        // The replaced root has left, with the screens inside it and those it presented,
        // even though whoever made it may show it again later.
        QList<QPointer<ViewController>> gone;
        for (ViewController* shown = old; shown; shown = shown->presentedViewController())
            gone.append(shown);
        for (const QPointer<ViewController>& shown : gone)
            if (shown)
                ViewController::announceDropped(shown);
    }
    emit rootViewControllerChanged(vc);
    if (animated && m_swapOnScreen && vc && old) {
        // Move in from the right, over the old root.
        vc->move(width(), 0);
        vc->show();
        auto* animation = new QPropertyAnimation(vc, "pos", this);
        animation->setDuration(kTransitionMs);
        animation->setStartValue(QPoint(width(), 0));
        animation->setEndValue(QPoint(0, 0));
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(animation, &QPropertyAnimation::finished, this, &Window::completeSwap);
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    if (vc) {
        vc->move(0, 0);
        vc->show();
    }
    completeSwap();
}

void Window::finishTransition() {
    if (!isTransitioning())
        return;
    QPropertyAnimation* animation = m_animation;
    disconnect(animation, &QPropertyAnimation::finished, this, &Window::completeSwap);
    animation->stop(); // deletes itself
    completeSwap();
}

void Window::completeSwap() {
    m_animation = nullptr;
    if (m_root)
        m_root->move(0, 0);
    ViewController* old = m_outgoing;
    m_outgoing = nullptr;
    if (old && old != m_root) {
        old->hide();
        showPresentations(old, false);
    }
    if (m_swapOnScreen) {
        if (old && old != m_root)
            onScreenController(old)->endAppearanceTransition();
        if (m_root)
            onScreenController(m_root)->endAppearanceTransition();
    }
    m_swapOnScreen = false;
    emit transitionFinished();
}

void Window::makeKeyAndVisible() {
    Application::sharedApplication().setKeyWindow(this);
    show();
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && m_root) {
        ViewController* vc = onScreenController(m_root);
        vc->beginAppearanceTransition(true, false);
        vc->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_root) {
        finishTransition();
        ViewController* vc = onScreenController(m_root);
        vc->beginAppearanceTransition(false, false);
        vc->endAppearanceTransition();
    }
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->resize(size());
    if (m_outgoing)
        m_outgoing->resize(size());
}

QSize Window::screenSizeOf(const QWidget* widget) {
    const QWidget* top = widget ? widget->window() : nullptr;
    if (top && top != widget && qobject_cast<const Window*>(top) && !top->size().isEmpty())
        return top->size();
    // A controller about to appear may not have joined the window yet (a new root swapped in
    // on screen): its own top-level is then a bare widget of a default size, not the screen.
    const Window* key = Application::sharedApplication().keyWindow();
    if (key && !key->size().isEmpty())
        return key->size();
    return {kWidth, kHeight};
}
