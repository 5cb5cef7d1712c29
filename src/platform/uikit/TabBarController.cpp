/*
 * Holds child controllers behind a TabBar and shows only the selected one, hiding the rest. The
 * selected child fills the area above the bar, or the whole area while the bar is hidden. The bar
 * hides while the selected tab is a navigation stack with a pushed controller that hides the
 * bottom bar; watchSelected re-runs layout whenever that stack changes. Switching tabs goes
 * through swapAppearance, with layout in its completion. Pressing a bar item either switches tabs
 * or pops the current stack to its root.
 */
#include "platform/uikit/TabBarController.h"

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarItem.h"

namespace {
// The bar shows over a tab unless a screen pushed on it hides the bottom bar.
bool showsTabBar(ViewController* vc) {
    auto* nav = qobject_cast<NavigationController*>(vc);
    // A controller that is not a navigation stack, or a stack whose isRootWaiting is true, always
    // shows the bar.
    if (!nav || nav->isRootWaiting())
        return true;
    // Only pushed controllers hide the bar, not the root.
    const auto stack = nav->viewControllers();
    for (qsizetype i = 1; i < stack.size(); ++i)
        if (stack.at(i)->hidesBottomBarWhenPushed())
            return false;
    return true;
}

QRect contentFrame(const TabBarController* tabs, ViewController* vc) {
    // For example, a 667-px-tall container with the bar shown gives 618 px. A container shorter
    // than the bar gives 0, never a negative height.
    return QRect(0, 0, tabs->width(),
                 showsTabBar(vc) ? qMax(0, tabs->height() - TabBar::kHeight) : tabs->height());
}

// A tab is put at its place before it loads and appears, so that it lays itself out for it.
void placeIncoming(const TabBarController* tabs, ViewController* vc) {
    if (vc)
        vc->setGeometry(contentFrame(tabs, vc));
}
} // namespace

TabBarController::TabBarController(QWidget* parent)
    : ViewController(parent), m_bar(new TabBar(this)) {
    connect(m_bar, &TabBar::itemPressed, this, &TabBarController::itemPressed);
    layoutContent();
}

QList<ViewController*> TabBarController::viewControllers() const {
    QList<ViewController*> vcs;
    for (const auto& vc : m_vcs)
        if (vc)
            vcs.append(vc);
    return vcs;
}

ViewController* TabBarController::selectedViewController() const {
    return m_selected >= 0 && m_selected < m_vcs.size() ? m_vcs.at(m_selected).data() : nullptr;
}

QList<TabBarItem*> TabBarController::tabBarItems() const {
    QList<TabBarItem*> items;
    for (const auto& vc : m_vcs)
        items.append(vc ? vc->tabBarItem() : nullptr);
    return items;
}

QList<ViewController*> TabBarController::visibleChildViewControllers() const {
    if (ViewController* vc = selectedViewController())
        return {vc};
    return {};
}

void TabBarController::setViewControllers(const QList<ViewController*>& vcs) {
    const QList<ViewController*> old = viewControllers();
    ViewController* from = selectedViewController();
    QList<ViewController*> next;
    for (ViewController* vc : vcs) {
        // Null entries, this controller itself and repeats are dropped; the first occurrence is
        // kept.
        if (!vc || vc == this || next.contains(vc))
            continue;
        // A newcomer that already has a parent or presenting controller is skipped, not taken
        // over.
        if (!old.contains(vc) && (vc->parentViewController() || vc->presentingViewController()))
            continue;
        next.append(vc);
    }
    for (ViewController* vc : next)
        if (!old.contains(vc))
            adopt(this, vc);
    m_vcs.clear();
    for (ViewController* vc : next)
        m_vcs.append(vc);
    const int oldIndex = m_selected;
    // The previously selected controller keeps the selection at its new position. For example,
    // with [A,B,C] and B selected, setting [C,B] makes the index 1. Otherwise the first tab is
    // chosen, or -1 for an empty list.
    m_selected = from && next.contains(from) ? int(next.indexOf(from)) : (next.isEmpty() ? -1 : 0);
    ViewController* to = selectedViewController();
    m_bar->setItems(tabBarItems());
    m_bar->setSelectedIndex(m_selected);

    placeIncoming(this, to);
    // Appearance calls run only when on screen and the selected controller actually changes; the
    // layout waits for the swap's completion.
    swapAppearance(from, to, isOnScreen() && from != to, false, [this] {
        watchSelected();
        layoutContent();
    });
    // Controllers missing from the new list are released only after the swap has been handed the
    // outgoing one.
    for (ViewController* vc : old)
        if (!next.contains(vc))
            releaseChild(vc);
    if (oldIndex != m_selected)
        emit selectedIndexChanged(m_selected);
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= m_vcs.size() || index == m_selected)
        return;
    ViewController* from = selectedViewController();
    ViewController* to = m_vcs.at(index);
    placeIncoming(this, to);
    // The stored index and the bar are updated in the completion, while selectedIndexChanged is
    // emitted below with the new index.
    swapAppearance(from, to, isOnScreen(), false, [this, index] {
        m_selected = index;
        m_bar->setSelectedIndex(index);
        watchSelected();
        layoutContent();
    });
    emit selectedIndexChanged(index);
}

void TabBarController::setSelectedViewController(ViewController* vc) {
    // Null or unknown controllers change nothing.
    for (int i = 0; i < m_vcs.size(); ++i)
        if (vc && m_vcs.at(i) == vc)
            setSelectedIndex(i);
}

void TabBarController::itemPressed(int index) {
    // Pressing another tab selects it; pressing the selected tab pops its navigation stack to the
    // root, with animation.
    if (index != m_selected) {
        setSelectedIndex(index);
        return;
    }
    if (auto* nav = qobject_cast<NavigationController*>(selectedViewController()))
        nav->popToRootViewController(true);
}

void TabBarController::popAllToRootViewControllers() {
    if (presentedViewController())
        dismissViewController(false);
    for (ViewController* vc : viewControllers())
        if (auto* nav = qobject_cast<NavigationController*>(vc))
            nav->popToRootViewController(false);
}

bool TabBarController::isTabBarShown() const { return showsTabBar(selectedViewController()); }

void TabBarController::watchSelected() {
    // Only the selected tab's stack is watched; dropping the old connection stops an unselected
    // tab's pushes from re-running layout.
    disconnect(m_stackConnection);
    if (auto* nav = qobject_cast<NavigationController*>(selectedViewController()))
        m_stackConnection = connect(nav, &NavigationController::viewControllersChanged, this,
                                    [this] { layoutContent(); });
}

void TabBarController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    layoutContent();
}

void TabBarController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutContent();
}

void TabBarController::layoutContent() {
    const bool barShown = isTabBarShown();
    // The bar keeps its bottom frame even while hidden. It is raised last so it stays above the
    // shown child.
    m_bar->setGeometry(0, height() - TabBar::kHeight, width(), TabBar::kHeight);
    m_bar->setVisible(barShown);
    ViewController* selected = selectedViewController();
    for (ViewController* vc : viewControllers()) {
        if (vc == selected) {
            vc->setGeometry(contentFrame(this, vc));
            vc->show();
        } else {
            vc->hide();
        }
    }
    m_bar->raise();
}
