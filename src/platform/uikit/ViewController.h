#pragma once
// A screen: a QWidget with the phone's view-controller lifecycle.
//
// viewDidLoad runs once, lazily, before the first appearance (or on loadViewIfNeeded()/view()).
// Appearance calls (viewWillAppear ... viewDidDisappear) come only while the screen is on
// screen: inside a shown Window, a shown container, or shown itself as a top-level widget.
// Containers (NavigationController, TabBarController, Window, presentation) forward them to
// the child that is visible, container first.
//
// Requests a screen sends from its lifecycle calls belong to it (RequestOwner): when the screen
// is destroyed they end without calling back, so nothing it asked for stays in flight.
//
// Ownership: a container that drops a controller (pop, dismiss, replaced stack) deletes it later
// when autoDelete() is true (the default), the way the phone releases it. A controller that its
// creator keeps and shows again sets autoDelete false. The Window never deletes its roots.
//
// Timers and animations run only while the screen is shown: use ScreenTimer for anything that
// repeats or waits, so a screen kept alive but not on screen costs nothing.
#include "platform/uikit/BarButtonItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class NavigationController;
class Storyboard;
class StoryboardSegue;
class TabBarController;
class TabBarItem;

class ViewController : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool hidesBottomBarWhenPushed READ hidesBottomBarWhenPushed WRITE
                   setHidesBottomBarWhenPushed)
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // --- lifecycle -------------------------------------------------------------------------
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();
    QWidget* view(); // loads the view first; the controller is its own view
    Appearance appearance() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }
    bool isOnScreen() const {
        return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    }

    // Used by containers; begin + end make one appearance change. Repeated calls are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // `from` gives way to `to` (either may be null): when onScreen, both get their appearance
    // calls around `change`, which swaps the views; otherwise only `change` runs.
    static void swapAppearance(ViewController* from, ViewController* to, bool onScreen,
                               bool animated, const std::function<void()>& change);

    // --- title and bar buttons -------------------------------------------------------------
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    BarButtonItem* leftBarButtonItem() const { return m_leftItem; }
    void setLeftBarButtonItem(BarButtonItem* item); // takes ownership when the item has none
    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);
    QList<BarButtonItem*> rightBarButtonItems() const; // first is outermost (right edge)
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    QWidget* titleView() const { return m_titleView; }
    void setTitleView(QWidget* view); // shown in the bar in place of the title text
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }
    TabBarItem* tabBarItem(); // created on first use, titled with the controller's title

    // --- relations -------------------------------------------------------------------------
    ViewController* parentViewController() const { return m_parent; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;

    // --- modal presentation (immediate; completion runs after the appearance calls) ---------
    // Returns false when the presentation is refused (something is already presented here, or
    // vc is shown elsewhere); a refused autoDelete controller is deleted later and the
    // completion does not run.
    bool presentViewController(ViewController* vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or its container) presented; without one, dismisses
    // the controller that is itself presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});

    // --- storyboard ------------------------------------------------------------------------
    Storyboard* storyboard() const { return m_storyboard; }
    QString storyboardIdentifier() const { return m_sceneIdentifier; }
    void setStoryboard(Storyboard* storyboard, const QString& sceneIdentifier);
    // Instantiates the segue's destination, calls prepareForSegue on this controller and shows
    // it (push onto navigationController() or present). Returns the destination, or nullptr
    // when the segue or its scene is not known or the presentation was refused.
    ViewController* performSegue(const QString& identifier, const QVariant& sender = {});
    virtual void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
        Q_UNUSED(segue) Q_UNUSED(sender)
    }

    // Sets a value only when this class declares a writable Q_PROPERTY of that name; never
    // creates a dynamic property. Returns whether the value was set.
    bool setValueForKey(const char* key, const QVariant& value);

    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

signals:
    void titleChanged(const QString& title);
    void navigationItemChanged();
    // True as the screen starts to appear, false as it starts to disappear (ScreenTimer
    // follows it).
    void onScreenChanged(bool onScreen);
    // Its container dropped it (popped, taken out of its stack or tabs, dismissed, its sheet
    // closed, its window's root replaced), with the screens inside it: it has left for good,
    // though it may be deleted only later.
    void dropped();

protected:
    // Containers: the children that are on screen with this one.
    virtual QList<ViewController*> visibleChildViewControllers() const { return {}; }
    void setParentViewController(ViewController* parent) { m_parent = parent; }
    // Detaches a child a container dropped and deletes it later when it is autoDelete.
    static void releaseChild(ViewController* child);
    static void adopt(ViewController* container, ViewController* child);
    // Emits dropped() for vc and every screen inside it.
    static void announceDropped(ViewController* vc);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class Window;
    friend class SemiModalSheet;
    ViewController* rootAncestor();
    void endEditingOnLeaving();
    void dismissPresented(bool animated, std::function<void()> completion);
    void layoutPresented();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_viewLoaded = false;
    bool m_autoDelete = true;
    bool m_hidesBackButton = false;
    bool m_hidesBottomBar = false;
    bool m_animatedTransition = false;
    Appearance m_appearance = Appearance::Disappeared;
    QString m_title;
    QPointer<BarButtonItem> m_leftItem;
    QList<QPointer<BarButtonItem>> m_rightItems;
    QPointer<QWidget> m_titleView;
    TabBarItem* m_tabBarItem = nullptr;
    QPointer<ViewController> m_parent;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QWidget> m_presentationHost;
    Storyboard* m_storyboard = nullptr;
    QString m_sceneIdentifier;
};
