#pragma once
// Controllers behind a tab bar; the selected one fills the area above the bar. The bar hides
// while the selected navigation stack holds a controller that hides the bottom bar. Touching
// the selected tab again takes its navigation stack back to its root.
#include "platform/uikit/ViewController.h"

class TabBar;

class TabBarController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY
                   selectedIndexChanged)
public:
    explicit TabBarController(QWidget* parent = nullptr);

    void setViewControllers(const QList<ViewController*>& vcs);
    QList<ViewController*> viewControllers() const;

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index); // out of range: ignored
    ViewController* selectedViewController() const;
    void setSelectedViewController(ViewController* vc);

    TabBar* tabBar() const { return m_bar; }
    QList<TabBarItem*> tabBarItems() const; // one per controller, in order
    bool isTabBarShown() const;
    // Every tab's navigation stack back to its root, and what is presented over the tabs
    // dismissed, without animation. Loads no view that was not loaded.
    void popAllToRootViewControllers();

signals:
    void selectedIndexChanged(int index);

protected:
    QList<ViewController*> visibleChildViewControllers() const override;
    // Lays its content out first: the child about to appear goes to its place before it
    // loads and appears (a hidden container gets its new size only when shown).
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void itemPressed(int index);
    void layoutContent();
    void watchSelected();

    QList<QPointer<ViewController>> m_vcs;
    TabBar* m_bar;
    int m_selected = -1;
    QMetaObject::Connection m_stackConnection;
};
