#pragma once
// The opening and closing of each end-to-end order test: the app's scenes on a cleared
// storyboard and the demo seller signed in afresh; afterwards no alert left, the screen host
// gone and the seller signed out.
#include "account/ScreenHost.h"
#include "finance/AppScenes.h"
#include "platform/uikit/Alert.h"
#include "support/DemoSellerSession.h"

#include <memory>

// The sign-in, for the test to check.
inline Outcome openDemoOrderRun(DemoSellerSession& seller) {
    ScreenHost::main()->clear();
    registerAppScenes();
    return seller.signIn();
}

inline void closeDemoOrderRun(std::unique_ptr<ScreenHost>& host, DemoSellerSession& seller) {
    Alert::clearShown();
    host.reset();
    seller.signOut();
}
