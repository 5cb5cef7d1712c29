#pragma once
// The application's window: phone-sized, showing one root controller. Swapping the root can
// slide the new one in from the right over 0.8 s (ease in, ease out).
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class ViewController;

class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 375;
    static constexpr int kHeight = 667;
    static constexpr int kTransitionMs = 800;

    // The size of the window a widget sits in, else the key window's, else the phone's. A
    // screen loads before its controller is laid out, when its own size is still a widget's
    // default.
    static QSize screenSizeOf(const QWidget* widget);

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const;
    // The window parents the root but never deletes a replaced one: whoever made it keeps it.
    // A replaced root and every screen in it or presented over it are dropped().
    void setRootViewController(ViewController* vc, bool animated = false);
    bool isTransitioning() const;
    // Jumps a running transition to its end state (tests, or a second swap).
    void finishTransition();

    // Shows the window and makes it the application's key window (HUD, alerts).
    void makeKeyAndVisible();

signals:
    void rootViewControllerChanged(ViewController* root);
    void transitionFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void completeSwap();

    QPointer<ViewController> m_root;
    QPointer<ViewController> m_outgoing;
    QPointer<QPropertyAnimation> m_animation;
    bool m_swapOnScreen = false;
};
