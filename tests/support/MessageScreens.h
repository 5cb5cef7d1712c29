#pragma once
// The set-up of the message-screen tests (message centre, customer conversation, feedback): a
// fresh environment with a session token and the message scenes on a cleared storyboard, then
// closing the screens so nothing a test left waiting reaches the next one; and the two ways a
// request fails, as rows of a data table.
#include "account/MessageScenes.h"
#include "account/ScreenHost.h"
#include "platform/net/HttpManager.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <QTest>
#include <QVariant>
#include <memory>

// A fresh environment signed in with a token, and the message scenes on a cleared storyboard.
inline std::unique_ptr<TestEnv> messageScreensEnv() {
    auto env = std::make_unique<TestEnv>();
    env->setToken("tok");
    ScreenHost::main()->clear();
    MessageScenes::registerScenes();
    return env;
}

// Nothing a test left waiting reaches the next one.
inline void closeMessageScreens(std::unique_ptr<ScreenHost>& host, std::unique_ptr<TestEnv>& env) {
    HttpManager::defaultManager().cancelAllOperationHttp();
    host.reset();
    env.reset();
}

// Columns "failure" (a FakeReply) and "shown" (what the screen says): the transport failing with
// `httpStatus`, shown as 网络错误, and the server refusing with `code` and `message`, shown as is.
inline void addFailureRows(int httpStatus, int code, const QString& message) {
    QTest::addColumn<QVariant>("failure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("transport") << QVariant::fromValue(FakeReply::httpStatus(httpStatus)) << "网络错误";
    QTest::newRow("refused") << QVariant::fromValue(FakeReply::codeEnvelope(code, {}, message)) << message;
}
