/*
 * Gives each screen a lifecycle driven by its containers: a one-time load, then appearance
 * transitions through Appearing, Appeared, Disappearing and Disappeared. Each transition is begun,
 * then ended, and passed down to the visible child controllers. Controllers keep their own parent
 * chain, apart from the widget tree, and the root of that chain holds at most one modal
 * presentation, linked both ways, so presenting or dismissing from any controller inside acts on
 * the root. swapAppearance is the shared order for changing what shows: begin both, make the
 * change, end both.
 */
#include "platform/uikit/ViewController.h"

#include "platform/foundation/RequestOwner.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QShowEvent>

Q_LOGGING_CATEGORY(lcController, "merivo.uikit.controller")

namespace {
// The controller that is actually on screen for a root: the last one of its presentations.
ViewController* topPresented(ViewController* vc) {
    // Each step asks the current controller's root for its presentation, so a chain of
    // presentations is followed to its last one.
    while (vc && vc->presentedViewController())
        vc = vc->presentedViewController();
    return vc;
}
} // namespace

ViewController::ViewController(QWidget* parent) : QWidget(parent) {
    // The white window colour only paints because autoFillBackground is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

ViewController::~ViewController() {
    // Still presenting: the presented controller is unlinked, no longer watches the host, is
    // hidden, and is deleted through the event loop when marked auto-delete.
    if (m_presented) {
        ViewController* presented = m_presented;
        presented->m_presenting = nullptr;
        if (presented->m_presentationHost)
            presented->m_presentationHost->removeEventFilter(presented);
        presented->hide();
        if (presented->m_autoDelete)
            presented->deleteLater();
    }
    if (m_presenting) {
        // Gone without a dismiss: what it covered is on screen again.
        ViewController* presenter = m_presenting;
        presenter->m_presented = nullptr;
        if (m_presentationHost)
            m_presentationHost->removeEventFilter(this);
        // Only a controller that had not fully disappeared hands the screen back, and only to a
        // visible presenter, as an unanimated appear.
        if (m_appearance != Appearance::Disappeared && presenter->isVisible()) {
            presenter->beginAppearanceTransition(true, false);
            presenter->endAppearanceTransition();
        }
    }
    // data() gives the raw pointer, null once the title view is gone, and deleting null does
    // nothing.
    delete m_titleView.data(); // it may live in a navigation bar
}

// --- lifecycle ---------------------------------------------------------------------------------

void ViewController::loadViewIfNeeded() {
    if (m_viewLoaded)
        return;
    // Set before viewDidLoad, so a call made from inside viewDidLoad returns at once instead of
    // loading twice.
    m_viewLoaded = true;
    RequestOwner owner(this);
    viewDidLoad();
}

QWidget* ViewController::view() {
    loadViewIfNeeded();
    // The controller is its own view; asking for it is what triggers the load.
    return this;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    RequestOwner owner(this); // what the screen loads now ends with it
    if (appearing) {
        // A repeated begin in the same direction is ignored, which keeps viewWillAppear from
        // running twice when two containers both drive this controller.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        m_animatedTransition = animated;
        viewWillAppear(animated);
        emit onScreenChanged(true);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_animatedTransition = animated;
        // On leaving, editing ends and the signal goes out before viewWillDisappear, the reverse
        // of the appearing order.
        endEditingOnLeaving();
        emit onScreenChanged(false);
        viewWillDisappear(animated);
    }
    // Children are listed after this controller's own callbacks, so a child made visible during
    // viewWillAppear is included.
    const auto children = visibleChildViewControllers();
    for (ViewController* child : children)
        if (child)
            child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endEditingOnLeaving() {
    // A field of a screen that leaves ends its editing, and the window keeps the focus: left on
    // a hidden field, the focus would pass to the next screen's first field (raising its
    // keyboard or picker) when the window is activated again.
    QWidget* focus = QApplication::focusWidget();
    // Acts only when the focused widget lies inside this controller and the controller is not
    // itself a window.
    if (focus && isAncestorOf(focus) && !isWindow())
        window()->setFocus(Qt::OtherFocusReason);
}

void ViewController::swapAppearance(ViewController* from, ViewController* to, bool onScreen,
                                    bool animated, const std::function<void()>& change) {
    // Off screen, neither side gets callbacks and only the change runs.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    change();
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
}

void ViewController::endAppearanceTransition() {
    RequestOwner owner(this);
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_animatedTransition);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_animatedTransition);
    } else {
        // No transition begun: nothing to end, and children are not visited either.
        return;
    }
    const auto children = visibleChildViewControllers();
    for (ViewController* child : children)
        if (child)
            child->endAppearanceTransition();
}

void ViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A controller shown as its own window has no container to drive its lifecycle.
    if (isWindow() && !event->spontaneous()) {
        ViewController* top = topPresented(this);
        top->beginAppearanceTransition(true, false);
        top->endAppearanceTransition();
    }
}

void ViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isWindow() && !event->spontaneous()) {
        ViewController* top = topPresented(this);
        top->beginAppearanceTransition(false, false);
        top->endAppearanceTransition();
    }
}

// --- title and bar buttons ---------------------------------------------------------------------

void ViewController::setTitle(const QString& title) {
    // An unchanged title emits nothing.
    if (title == m_title)
        return;
    m_title = title;
    if (m_tabBarItem)
        m_tabBarItem->setTitle(title);
    emit titleChanged(title);
    emit navigationItemChanged();
}

void ViewController::setLeftBarButtonItem(BarButtonItem* item) {
    // An item with no QObject parent becomes owned by this controller; an item that already has
    // one keeps it.
    if (item && !item->parent())
        item->setParent(this);
    m_leftItem = item;
    emit navigationItemChanged();
}

BarButtonItem* ViewController::rightBarButtonItem() const {
    // Stored entries can read as null later, so the first non-null one is the right item.
    for (const auto& item : m_rightItems)
        if (item)
            return item;
    return nullptr;
}

void ViewController::setRightBarButtonItem(BarButtonItem* item) {
    setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}

QList<BarButtonItem*> ViewController::rightBarButtonItems() const {
    QList<BarButtonItem*> items;
    for (const auto& item : m_rightItems)
        if (item)
            items.append(item);
    return items;
}

void ViewController::setRightBarButtonItems(const QList<BarButtonItem*>& items) {
    // Replaces the whole list, dropping null items, and emits even when the list is unchanged.
    m_rightItems.clear();
    for (BarButtonItem* item : items) {
        if (!item)
            continue;
        if (!item->parent())
            item->setParent(this);
        m_rightItems.append(item);
    }
    emit navigationItemChanged();
}

void ViewController::setHidesBackButton(bool hides) {
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit navigationItemChanged();
}

void ViewController::setTitleView(QWidget* view) {
    if (view == m_titleView)
        return;
    m_titleView = view;
    emit navigationItemChanged();
}

TabBarItem* ViewController::tabBarItem() {
    if (!m_tabBarItem) {
        // Created on first request and seeded with the current title; setTitle keeps it in step
        // afterwards.
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

// --- relations ---------------------------------------------------------------------------------

ViewController* ViewController::rootAncestor() {
    ViewController* vc = this;
    // Follows the controller chain, not the widget tree. A presented controller has no m_parent,
    // so it is its own root.
    while (vc->m_parent)
        vc = vc->m_parent;
    return vc;
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller never finds itself; performSegue
    // casts this first for that case.
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* tab = qobject_cast<TabBarController*>(p))
            return tab;
    return nullptr;
}

ViewController* ViewController::presentedViewController() const {
    // The presentation lives on the root, so any controller inside a container answers for the
    // whole screen.
    return const_cast<ViewController*>(this)->rootAncestor()->m_presented;
}

ViewController* ViewController::presentingViewController() const {
    return const_cast<ViewController*>(this)->rootAncestor()->m_presenting;
}

void ViewController::adopt(ViewController* container, ViewController* child) {
    // The logical parent is set and the widget reparented, but the child stays hidden until its
    // container shows it.
    child->m_parent = container;
    if (child->parentWidget() != container) {
        child->setParent(container);
    }
    child->hide();
}

void ViewController::releaseChild(ViewController* child) {
    if (!child)
        return;
    child->m_parent = nullptr;
    child->hide();
    child->setParent(nullptr);
    // Announced after unlinking and unparenting, so listeners already see the child detached.
    announceDropped(child);
    if (child->m_autoDelete)
        child->deleteLater();
}

void ViewController::announceDropped(ViewController* vc) {
    // Listeners run any code: each screen is asked about only while it still exists.
    QList<QPointer<ViewController>> gone{vc};
    // Guarded pointers are collected before any signal, since a listener may delete screens;
    // findChildren adds nested controllers at any depth.
    for (ViewController* inside : vc->findChildren<ViewController*>())
        gone.append(inside);
    for (const QPointer<ViewController>& screen : gone)
        if (screen)
            emit screen->dropped();
}

// --- modal presentation ------------------------------------------------------------------------

bool ViewController::presentViewController(ViewController* vc, bool animated,
                                           std::function<void()> completion) {
    if (!vc) {
        qCWarning(lcController) << "present: no controller to present";
        return false;
    }
    ViewController* root = rootAncestor();
    // Refused if vc is this screen's root, is already presented, or sits in a container; it is not
    // deleted here, since it belongs elsewhere.
    if (vc == root || vc->m_presenting || vc->m_parent) {
        qCWarning(lcController) << "present: controller is already shown elsewhere";
        return false;
    }
    if (root->m_presented) {
        qCWarning(lcController) << "present: a controller is already presented here";
        // When vc is marked auto-delete, this refusal also disposes of it.
        if (vc->m_autoDelete)
            vc->deleteLater();
        return false;
    }
    // The presented controller covers the root's whole window; the event filter resizes it with
    // the host.
    QWidget* host = root->window();
    root->m_presented = vc;
    vc->m_presenting = root;
    vc->m_presentationHost = host;
    if (vc != host && vc->parentWidget() != host)
        vc->setParent(host);
    host->installEventFilter(vc);
    vc->layoutPresented();
    const bool onScreen = root->isOnScreen();
    // Off screen there are no transitions to load it, so it is loaded here to be ready.
    if (!onScreen)
        vc->loadViewIfNeeded();
    swapAppearance(root, vc, onScreen, animated, [vc] {
        vc->show();
        vc->raise();
    });
    // The completion runs at once, whether or not the presentation was animated.
    if (completion)
        completion();
    return true;
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    ViewController* root = rootAncestor();
    // Called on a root that presents, this dismisses its chain; called from inside a presented
    // controller, its presenter dismisses, which removes that controller and everything above it.
    if (root->m_presented)
        root->dismissPresented(animated, std::move(completion));
    else if (root->m_presenting)
        root->m_presenting->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    if (!m_presented)
        return;
    QList<ViewController*> chain; // presented first, the top one last
    // Each presented controller is a root itself, so m_presented is read directly.
    for (ViewController* vc = m_presented; vc; vc = vc->m_presented)
        chain.append(vc);
    ViewController* top = chain.last();
    // The top of the chain leaves and this controller returns; transitions happen only if the top
    // is on screen.
    swapAppearance(top, this, top->isOnScreen(), animated, [&chain] {
        // Unlinks from the top down, clearing both sides of each link and the host filter before
        // hiding.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            ViewController* vc = *it;
            if (vc->m_presenting)
                vc->m_presenting->m_presented = nullptr;
            vc->m_presenting = nullptr;
            if (vc->m_presentationHost)
                vc->m_presentationHost->removeEventFilter(vc);
            vc->m_presentationHost = nullptr;
            vc->hide();
        }
    });
    // After the swap, each controller is unparented, announced as dropped and deleted later when
    // marked auto-delete.
    for (ViewController* vc : chain) {
        if (vc->parentWidget())
            vc->setParent(nullptr);
        announceDropped(vc);
        if (vc->m_autoDelete)
            vc->deleteLater();
    }
    if (completion)
        completion();
}

void ViewController::layoutPresented() {
    // Skipped when the controller is its own host, as for a controller shown as a window.
    if (m_presentationHost && m_presentationHost != this)
        setGeometry(m_presentationHost->rect());
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_presentationHost && event->type() == QEvent::Resize)
        layoutPresented();
    // The filter never consumes an event.
    return QWidget::eventFilter(watched, event);
}

// --- storyboard --------------------------------------------------------------------------------

void ViewController::setStoryboard(Storyboard* storyboard, const QString& sceneIdentifier) {
    m_storyboard = storyboard;
    m_sceneIdentifier = sceneIdentifier;
}

ViewController* ViewController::performSegue(const QString& identifier, const QVariant& sender) {
    if (!m_storyboard || !m_storyboard->hasSegue(m_sceneIdentifier, identifier)) {
        qCWarning(lcController).noquote()
            << "segue" << identifier << "is not declared for scene" << m_sceneIdentifier;
        return nullptr;
    }
    const auto kind = m_storyboard->segueKind(m_sceneIdentifier, identifier);
    // This controller may itself be the navigation controller, which navigationController() would
    // miss.
    NavigationController* nav = qobject_cast<NavigationController*>(this);
    if (!nav)
        nav = navigationController();
    if (kind == StoryboardSegue::Kind::Push && !nav) {
        qCWarning(lcController).noquote()
            << "push segue" << identifier << "needs a navigation controller";
        return nullptr;
    }
    ViewController* destination = m_storyboard->instantiateViewControllerWithIdentifier(
        m_storyboard->segueDestination(m_sceneIdentifier, identifier));
    if (!destination)
        return nullptr;
    // prepareForSegue may delete the destination; the guard turns that into a null result instead
    // of a push or present of a dead object.
    QPointer<ViewController> guard(destination);
    prepareForSegue(StoryboardSegue(identifier, this, destination, kind), sender);
    if (!guard)
        return nullptr;
    if (kind == StoryboardSegue::Kind::Push)
        nav->pushViewController(destination, true);
    else if (!presentViewController(destination, true))
        return nullptr; // refused: the destination goes away
    return destination;
}

bool ViewController::setValueForKey(const char* key, const QVariant& value) {
    // Only what a controller class declares counts, not the widget's own properties.
    const QMetaObject* mo = metaObject();
    const int index = mo->indexOfProperty(key);
    // Properties inherited from QWidget or QObject have indices below QWidget's count and are
    // refused. An unknown key gives -1, which is also below it, so it is refused too.
    if (index < QWidget::staticMetaObject.propertyCount())
        return false;
    QMetaProperty property = mo->property(index);
    if (!property.isWritable())
        return false;
    // Fails when the value cannot be converted to the property's type.
    return property.write(this, value);
}
