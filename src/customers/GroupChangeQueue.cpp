#include "customers/GroupChangeQueue.h"

#include "core/Envelope.h"
#include "core/SessionHooks.h"
#include "customers/MemberQuery.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RequestOwner.h"
#include "platform/uikit/ViewController.h"

GroupChangeQueue& GroupChangeQueue::shared() {
    static GroupChangeQueue* queue = new GroupChangeQueue;
    return *queue;
}

void GroupChangeQueue::append(const QString& action, const QVariantMap& params, const QString& success,
                              ViewController* screen) {
    m_changes.append({action, params, success, SessionHooks::sessionGeneration(), screen, ScreenHud(screen)});
    if (m_busy)
        return;
    m_failed = false; // a new run
    sendNext();
}

void GroupChangeQueue::sendNext() {
    // What a signed-out session asked for never goes out under the next one.
    while (!m_changes.isEmpty() && m_changes.first().session != SessionHooks::sessionGeneration())
        m_changes.removeFirst();
    if (m_changes.isEmpty()) {
        m_busy = false;
        return;
    }
    m_busy = true;
    const quint64 serial = ++m_serial;
    const Change next = m_changes.takeFirst();
    // An earlier failure's message stays readable; the later changes still go out.
    if (!m_failed && Hud::mayShowFor(next.screen))
        next.hud.showWorking(QStringLiteral("请等待..."));
    // The change belongs to no screen, so closing one does not end it.
    RequestOwner owner(nullptr);
    MemberQuery::send(next.action, next.params, [this, next, serial](bool ok, const QJsonObject& reply) {
        finish(next, serial, ok, reply);
    });
}

void GroupChangeQueue::finish(const Change& change, quint64 serial, bool ok, const QJsonObject& reply) {
    change.hud.dismiss();
    if (change.session != SessionHooks::sessionGeneration()) {
        sendNext(); // signed out meanwhile: nothing to say, and the rest is dropped
        return;
    }
    if (change.hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
        if (change.screen) {
            dispatch::after(400, change.screen, [this, serial, change] {
                // Only the last change of a run that went through says so; a failure stays.
                if (!m_busy && serial == m_serial && !m_failed)
                    change.hud.showSuccess(change.success);
            });
        }
        emit changed();
    } else {
        m_failed = true;
    }
    sendNext();
}
