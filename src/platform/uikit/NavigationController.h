#pragma once
// A stack of controllers with a navigation bar. Pushes and pops are immediate; appearance
// calls follow the phone's order: old top viewWillDisappear, new top viewWillAppear, old top
// viewDidDisappear, new top viewDidAppear (only while the navigation controller is on screen).
#include "platform/uikit/ViewController.h"

#include <functional>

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

    // A stack whose root is made when first needed: when the stack first appears, or when
    // something asks for its controllers or pushes onto it. A tab never shown builds nothing;
    // taking every stack back to its root leaves a waiting one waiting.
    void setRootViewControllerMaker(std::function<ViewController*()> make);
    bool isRootWaiting() const { return bool(m_rootMaker); }

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    NavigationBar* navigationBar() const { return m_bar; }

signals:
    void viewControllersChanged();

protected:
    void viewDidLoad() override;
    QList<ViewController*> visibleChildViewControllers() const override;
    // Lays its content out first: the child about to appear goes to its place before it
    // loads and appears (a hidden container gets its new size only when shown).
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeWaitingRoot() const;
    // What the stack holds now, without making a waiting root.
    QList<ViewController*> madeControllers() const;
    ViewController* madeTop() const;
    void transition(ViewController* from, ViewController* to, bool animated);
    void layoutContent();
    void refreshBar();
    void watchTop();

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar;
    bool m_barHidden = false;
    QMetaObject::Connection m_topConnection;
    mutable std::function<ViewController*()> m_rootMaker;
};
