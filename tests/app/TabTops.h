#pragma once
// The screen a tab shows: the top of its navigation stack, or its root.
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

template <typename T>
T* topOf(TabBarController* tabs) {
    auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
    return nav ? qobject_cast<T*>(nav->topViewController()) : nullptr;
}

template <typename T>
T* rootOf(TabBarController* tabs, int index) {
    auto* nav = qobject_cast<NavigationController*>(tabs->viewControllers().value(index));
    return nav ? qobject_cast<T*>(nav->rootViewController()) : nullptr;
}
