/*
 * Runs five registration calls in sequence; moving a call changes which registration of a shared
 * scene takes effect.
 */
#include "account/AccountScenes.h"

#include "account/MessageScenes.h"
#include "account/MyScenes.h"
#include "account/ShopScenes.h"
#include "account/SignInScenes.h"
#include "core/AppDelegate.h"

void registerAccountScenes() {
    AppDelegate::registerScenes();
    registerSignInScenes();
    MessageScenes::registerScenes();
    ShopScenes::registerScenes();
    MyScenes::registerScenes();
}
