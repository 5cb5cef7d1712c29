#pragma once
// The set-up of the order-screen tests (order list, order detail, markup in names): a fresh
// environment with a session token and the return, purchase-order and payment scenes on a
// cleared main host; a clean slate once a screen has opened; and closing what a test opened,
// the system clock back in place.
#include "account/ScreenHost.h"
#include "orders/PaymentScenes.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/ReturnScenes.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "support/TestEnv.h"

#include <functional>
#include <memory>

// A fresh environment signed in with a token, and the order scenes on a cleared main host;
// beforeScenes runs between the clear and the registration (another storyboard to clear, other
// scenes the test reaches).
inline std::unique_ptr<TestEnv> orderScreensEnv(const std::function<void()>& beforeScenes = {}) {
    auto env = std::make_unique<TestEnv>();
    env->setToken("tk");
    ScreenHost::main()->clear();
    if (beforeScenes)
        beforeScenes();
    ReturnScenes::registerScenes(ScreenHost::main());
    PurchaseOrderScenes::registerScenes(ScreenHost::main());
    PaymentScenes::registerScenes(ScreenHost::main());
    return env;
}

// Once a screen has opened: the back-end forgets the requests and the HUD the messages so far,
// so that a test sees only what it does next.
inline void forgetOpening(TestEnv& env) {
    env.backend().clear();
    Hud::reset();
}

// The alerts shown, the screens and the environment of one test go; a fake clock it set too.
inline void closeOrderScreens(std::unique_ptr<ScreenHost>& host, std::unique_ptr<TestEnv>& env) {
    Alert::clearShown();
    host.reset();
    env.reset();
    Clock::setInstance(nullptr);
}
