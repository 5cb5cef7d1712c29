#pragma once
// A phone window for screen tests: a tab bar of three tabs, the first a navigation stack
// with a plain root, shown and key so that appearance calls, the HUD and segues run as in
// the app. Screens come from the storyboard "Main" so that their segues resolve.
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

class ScreenHost {
public:
    ScreenHost() {
        nav = new NavigationController(new ViewController);
        nav->rootViewController()->setTitle(QStringLiteral("root"));
        tabs = new TabBarController;
        auto* goods = new ViewController;
        goods->setTitle(QStringLiteral("goods"));
        tabs->setViewControllers({nav, new ViewController, goods});
        tabs->setSelectedIndex(0);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        Hud::reset();
    }
    ~ScreenHost() {
        Hud::reset();
        window.setRootViewController(nullptr);
        delete tabs;
        flushDeletes();
    }

    static Storyboard* main() { return Storyboard::storyboardWithName(QStringLiteral("Main")); }

    // Instantiates the scene and pushes it onto the first tab's stack.
    template <class T> T* push(const QString& scene, const QVariantMap& values = {}) {
        auto* vc = main()->instantiateViewControllerWithIdentifier(scene, values);
        auto* screen = qobject_cast<T*>(vc);
        Q_ASSERT(screen);
        nav->pushViewController(screen, false);
        return screen;
    }

    // Whether the HUD showed this message since the last reset.
    static bool hudShowed(Hud::Kind kind, const QString& text) {
        for (const Hud::Record& r : Hud::shown())
            if (r.kind == kind && r.text == text)
                return true;
        return false;
    }

    // The cells a person sees: laid out and shown by the table, not made by asking it.
    static int shownCells(TableView* table) {
        int shown = 0;
        for (TableViewCell* cell : table->viewport()->findChildren<TableViewCell*>())
            if (cell->isVisible())
                ++shown;
        return shown;
    }

    // A finger on a point of a list (viewport coordinates): the press and the release go to
    // the view under that point, as the window system sends them, and travel up from there.
    static void tapAt(TableView* table, const QPoint& point) {
        QWidget* vp = table->viewport();
        QWidget* under = vp->childAt(point);
        QWidget* target = under ? under : vp;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(vp, point));
    }

    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Window window;
    NavigationController* nav;
    TabBarController* tabs;
};
