#pragma once
// A stack of controllers with a navigation bar. Pushes and pops are immediate; appearance
// calls follow the phone's order: old top viewWillDisappear, new top viewWillAppear, old top
// viewDidDisappear, new top viewDidAppear (only while the navigation controller is on screen).
#include "platform/uikit/ViewController.h"

class NavigationBar;

class NavigationController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(bool navigationBarHidden READ isNavigationBarHidden WRITE setNavigationBarHidden)
public:
    explicit NavigationController(ViewController* root = nullptr, QWidget* parent = nullptr);

    void pushViewController(ViewController* vc, bool animated);
    ViewController* popViewController(bool animated); // nullptr at the root
    QList<ViewController*> popToRootViewController(bool animated);
    QList<ViewController*> popToViewController(ViewController* vc, bool animated);
    void setViewControllers(const QList<ViewController*>& vcs, bool animated = false);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* rootViewController() const;
    // The top controller, or what it (or this) presents.
    ViewController* visibleViewController() const;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    NavigationBar* navigationBar() const { return m_bar; }

signals:
    void viewControllersChanged();

protected:
    QList<ViewController*> visibleChildViewControllers() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void transition(ViewController* from, ViewController* to, bool animated);
    void layoutContent();
    void refreshBar();
    void watchTop();

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar;
    bool m_barHidden = false;
    QMetaObject::Connection m_topConnection;
};
