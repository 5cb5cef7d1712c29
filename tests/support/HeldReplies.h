#pragma once
// Answers every held reply and waits until the HTTP layer has no request left (a request whose
// connection dropped may go once more and be held again), then lets what the replies posted
// run.
#include "platform/net/HttpManager.h"
#include "support/FakeBackend.h"

#include <QCoreApplication>
#include <QTest>

inline void answerHeldReplies(FakeBackend& backend) {
    QTRY_VERIFY((backend.releaseAll(), HttpManager::defaultManager().queuedOperationCount() == 0));
    QCoreApplication::processEvents();
}
