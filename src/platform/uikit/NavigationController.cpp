/*
 * Keeps a stack of view controllers under a navigation bar and shows only the top one, below the
 * bar. Push, pop and replace all follow the same order: edit m_stack, then run transition(), which
 * places the new top and hands the appearance calls to swapAppearance; its callback relays the
 * content and rebuilds the bar. A root maker can stand in for the root. viewControllers,
 * topViewController, rootViewController and viewDidLoad first call makeWaitingRoot, so the root is
 * built on first demand, while the made* helpers read the stack without building it. watchTop
 * keeps the bar in step with the top controller's navigation item.
 */
#include "platform/uikit/NavigationController.h"

#include "platform/uikit/NavigationBar.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNavigation, "merivo.uikit.navigation")

namespace {
// Where the top screen goes: below the bar unless it is hidden.
QRect contentFrame(const NavigationController* nav) {
    // With the bar hidden the content starts at y 0 and takes the full height. qMax keeps a view
    // shorter than the bar from getting a negative height: 30 high with a 44 bar gives 0, not -14.
    const int barHeight = nav->isNavigationBarHidden() ? 0 : NavigationBar::kHeight;
    return QRect(0, barHeight, nav->width(), qMax(0, nav->height() - barHeight));
}
} // namespace

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent), m_bar(new NavigationBar(this)) {
    // Back pops exactly one level; at the root popViewController returns nullptr and nothing
    // changes.
    connect(m_bar, &NavigationBar::backPressed, this, [this] { popViewController(true); });
    if (root)
        pushViewController(root, false);
    layoutContent();
}

void NavigationController::setRootViewControllerMaker(std::function<ViewController*()> make) {
    // A maker is taken only while the stack is empty and no other maker waits; a later call is
    // logged and ignored, and the first maker is kept.
    if (!m_stack.isEmpty() || m_rootMaker) {
        qCWarning(lcNavigation) << "root maker: the stack already has its root";
        return;
    }
    m_rootMaker = std::move(make);
    // Already on its way to the screen: the root is needed now.
    if (isViewLoaded())
        makeWaitingRoot();
}

void NavigationController::makeWaitingRoot() const {
    if (!m_rootMaker)
        return;
    // The maker is moved out and the member cleared before it runs. The push below calls
    // viewControllers() and topViewController(), which call back here, and they must find no
    // maker. A maker that returns nullptr leaves the stack empty with no maker left.
    const std::function<ViewController*()> make = std::move(m_rootMaker);
    m_rootMaker = nullptr;
    if (ViewController* root = make())
        const_cast<NavigationController*>(this)->pushViewController(root, false);
}

void NavigationController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Loading the view is the last point the root can wait, so it is built once the base class has
    // loaded.
    makeWaitingRoot();
}

// Reads m_stack without touching the maker. Entries whose controller was destroyed read as null
// through QPointer and are skipped, so the list holds only live controllers, bottom first.
QList<ViewController*> NavigationController::madeControllers() const {
    QList<ViewController*> vcs;
    for (const auto& vc : m_stack)
        if (vc)
            vcs.append(vc);
    return vcs;
}

ViewController* NavigationController::madeTop() const {
    // Walks from the top down, so a destroyed top falls back to the highest live controller below
    // it.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QList<ViewController*> NavigationController::viewControllers() const {
    makeWaitingRoot();
    return madeControllers();
}

ViewController* NavigationController::topViewController() const {
    makeWaitingRoot();
    return madeTop();
}

ViewController* NavigationController::rootViewController() const {
    makeWaitingRoot();
    for (const auto& vc : m_stack)
        if (vc)
            return vc;
    return nullptr;
}

ViewController* NavigationController::visibleViewController() const {
    if (ViewController* presented = presentedViewController())
        return presented;
    return topViewController();
}

QList<ViewController*> NavigationController::visibleChildViewControllers() const {
    // Reports the top made controller without building a waiting root.
    if (ViewController* top = madeTop())
        return {top};
    return {};
}

void NavigationController::pushViewController(ViewController* vc, bool animated) {
    if (!vc || vc == this) {
        qCWarning(lcNavigation) << "push: no controller to push";
        return;
    }
    if (qobject_cast<NavigationController*>(vc)) {
        qCWarning(lcNavigation) << "push: a navigation controller cannot be pushed";
        return;
    }
    // Refuses a controller already in this stack, owned by another parent or presented elsewhere.
    // The viewControllers() check also builds a waiting root first, so a push onto a waiting stack
    // lands over its root.
    if (viewControllers().contains(vc) || vc->parentViewController() ||
        vc->presentingViewController()) {
        qCWarning(lcNavigation) << "push: controller is already shown elsewhere";
        return;
    }
    // Read before the append, so this is the old top (nullptr on an empty stack).
    ViewController* from = topViewController();
    adopt(this, vc);
    m_stack.append(vc);
    transition(from, vc, animated);
    emit viewControllersChanged();
}

ViewController* NavigationController::popViewController(bool animated) {
    const auto vcs = viewControllers();
    if (vcs.size() < 2)
        return nullptr;
    // Popping one level is popping to the second from the top. For A,B,C this pops to B and
    // returns C, the last of the popped list.
    const auto popped = popToViewController(vcs.at(vcs.size() - 2), animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated) {
    // Checked before rootViewController(), which would build the waiting root; the stack stays
    // waiting.
    if (isRootWaiting())
        return {}; // nothing was pushed over a root not yet made
    ViewController* root = rootViewController();
    return root ? popToViewController(root, animated) : QList<ViewController*>{};
}

QList<ViewController*> NavigationController::popToViewController(ViewController* vc,
                                                                 bool animated) {
    QList<ViewController*> vcs = viewControllers();
    const qsizetype index = vcs.indexOf(vc);
    // An unknown controller or the top itself pops nothing. For A,B,C,D with vc B (index 1), from
    // is D, popped is C,D and A,B stay.
    if (index < 0 || index == vcs.size() - 1)
        return {};
    ViewController* from = vcs.last();
    const QList<ViewController*> popped = vcs.mid(index + 1);
    // The rebuilt stack also drops entries whose controllers were destroyed.
    m_stack.clear();
    for (ViewController* kept : vcs.mid(0, index + 1))
        m_stack.append(kept);
    transition(from, vc, animated);
    // Released only after the transition, so the old top still exists for its disappearance calls.
    for (ViewController* gone : popped)
        releaseChild(gone);
    emit viewControllersChanged();
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController*>& vcs, bool animated) {
    const QList<ViewController*> old = viewControllers();
    ViewController* from = topViewController();
    QList<ViewController*> next;
    for (ViewController* vc : vcs) {
        // Drops nulls, this, duplicates and navigation controllers. A controller new to the stack
        // is also dropped when it already has a parent or presenter; one already in the stack is
        // kept even though its parent is this.
        if (!vc || vc == this || next.contains(vc) || qobject_cast<NavigationController*>(vc))
            continue;
        if (!old.contains(vc) && (vc->parentViewController() || vc->presentingViewController()))
            continue;
        next.append(vc);
    }
    // Only newcomers are adopted, because kept ones are already children.
    for (ViewController* vc : next)
        if (!old.contains(vc))
            adopt(this, vc);
    m_stack.clear();
    for (ViewController* vc : next)
        m_stack.append(vc);
    ViewController* to = topViewController();
    // With the top unchanged no appearance calls run. Layout and bar are still redone, since the
    // controllers below, and so the back button, may have changed.
    if (from != to)
        transition(from, to, animated);
    else
        layoutContent(), refreshBar();
    for (ViewController* vc : old)
        if (!next.contains(vc))
            releaseChild(vc);
    emit viewControllersChanged();
}

void NavigationController::transition(ViewController* from, ViewController* to, bool animated) {
    // At its place before it loads and appears, so that it lays itself out for it.
    if (to)
        to->setGeometry(contentFrame(this));
    // The callback runs after the swap, relaying the new top and rebuilding the bar for the new
    // stack.
    swapAppearance(from, to, isOnScreen(), animated, [this] {
        layoutContent();
        refreshBar();
    });
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // The bar shows or hides at once, and the content moves to match.
    Q_UNUSED(animated)
    m_barHidden = hidden;
    layoutContent();
}

void NavigationController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    layoutContent();
}

void NavigationController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutContent();
}

void NavigationController::layoutContent() {
    // The bar keeps its size while hidden, so showing it again needs only the visibility change.
    m_bar->setGeometry(0, 0, width(), NavigationBar::kHeight);
    m_bar->setVisible(!m_barHidden);
    ViewController* top = madeTop();
    // Only the top is placed and shown; the controllers below are hidden but stay children.
    for (ViewController* vc : madeControllers()) {
        if (vc == top) {
            vc->setGeometry(contentFrame(this));
            vc->show();
        } else {
            vc->hide();
        }
    }
    // Raised last so the bar stays over the top view, which was shown after it.
    m_bar->raise();
}

void NavigationController::refreshBar() {
    const auto vcs = madeControllers();
    // Uses the made stack, so with a waiting root the bar shows nothing and no back button.
    ViewController* top = vcs.isEmpty() ? nullptr : vcs.last();
    ViewController* previous = vcs.size() > 1 ? vcs.at(vcs.size() - 2) : nullptr;
    m_bar->showItemsOf(top, previous);
    watchTop();
}

void NavigationController::watchTop() {
    // The old connection is dropped first, so a controller that is no longer on top stops
    // refreshing the bar. Each refresh reconnects to the current top.
    disconnect(m_topConnection);
    if (ViewController* top = madeTop())
        m_topConnection =
            connect(top, &ViewController::navigationItemChanged, this, [this] { refreshBar(); });
}
