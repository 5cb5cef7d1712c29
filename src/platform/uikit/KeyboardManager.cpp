/*
 * Gives every caller the same KeyboardManager, built on its first call.
 */
#include "platform/uikit/KeyboardManager.h"

KeyboardManager& KeyboardManager::sharedManager() {
    static KeyboardManager manager;
    return manager;
}
