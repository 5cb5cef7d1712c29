/*
 * Records what the app hands to the push client and queues alias requests with their callbacks. A
 * queued request waits until answerAlias, or an auto-answer posted through Clock, delivers a
 * result, oldest first.
 */
#include "platform/sdk/PushService.h"

#include "platform/foundation/Clock.h"

#include <QCoreApplication>

PushService& PushService::shared() {
    static PushService service;
    return service;
}

void PushService::registerForRemoteNotificationTypes(int types, const QStringList& categories) {
    Q_UNUSED(categories);
    registeredTypes.append(types);
}

void PushService::setupWithOption(const QVariantMap& options) { launchOptions.append(options); }

void PushService::registerDeviceToken(const QByteArray& token) { deviceTokens.append(token); }

void PushService::handleRemoteNotification(const QVariantMap& payload) { payloads.append(payload); }

void PushService::setTags(const QSet<QString>& tags, const QString& alias, AliasCallback callback) {
    const AliasRequest request{tags, alias};
    aliasRequests.append(request);
    m_pending.append({request, std::move(callback)});
    // The code is read here, so a later setAutoAnswer does not change answers already posted. Each
    // request posts one answer and answerAlias takes the oldest, so answers come back in request
    // order; after reset() a posted answer finds nothing and returns false.
    if (m_autoAnswer) {
        const int code = *m_autoAnswer;
        Clock::instance().after(0, QCoreApplication::instance(), [this, code] { answerAlias(code); });
    }
}

bool PushService::answerAlias(int resultCode) {
    if (m_pending.isEmpty())
        return false;
    Pending p = m_pending.takeFirst();
    if (p.callback)
        p.callback(resultCode, p.request.tags, p.request.alias);
    return true;
}

void PushService::reset() {
    registeredTypes.clear();
    launchOptions.clear();
    deviceTokens.clear();
    payloads.clear();
    aliasRequests.clear();
    m_pending.clear();
    m_autoAnswer.reset();
}
