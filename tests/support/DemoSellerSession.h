#pragma once
// The demo back-end started with a known seller password, and that seller signed in afresh in
// a fresh configuration for each test: the set-up of the end-to-end tests that walk the order
// screens. What the sign-in answered is the test's to check.
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <memory>

class DemoSellerSession {
public:
    DemoSellerSession(QString sellerPassword, int waitMs)
        : m_password(std::move(sellerPassword)), m_wait(waitMs) {}

    DemoServerProcess demo;
    std::unique_ptr<TestEnv> env;

    bool start() { return demo.start(m_password); }
    Outcome signIn() {
        env = std::make_unique<TestEnv>();
        return signInDemoSeller(demo, *env, m_password, m_wait);
    }
    void signOut() { env.reset(); }

private:
    QString m_password;
    int m_wait;
};
