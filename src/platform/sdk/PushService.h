#pragma once
// Stand-in for the push-notification service's client: registration, launch options, the
// device token, payload hand-over and the per-user alias with its result callback. Its
// connection notices are posted on the NotificationCenter under the names below. There is
// no push server here: alias requests wait until answered (a test, or auto-answer with
// success in the running app).
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class PushService {
public:
    // Notices, as NotificationCenter names.
    static constexpr const char* kNetworkDidSetup = "PushNetworkDidSetupNotification";
    static constexpr const char* kNetworkDidClose = "PushNetworkDidCloseNotification";
    static constexpr const char* kNetworkDidRegister = "PushNetworkDidRegisterNotification";
    static constexpr const char* kNetworkDidLogin = "PushNetworkDidLoginNotification";
    static constexpr const char* kNetworkDidReceiveMessage =
        "PushNetworkDidReceiveMessageNotification";

    enum Type { Badge = 1, Sound = 2, Alert = 4 };

    // A null alias asks to clear it.
    using AliasCallback =
        std::function<void(int resultCode, const QSet<QString>& tags, const QString& alias)>;

    static PushService& shared();

    void registerForRemoteNotificationTypes(int types, const QStringList& categories = {});
    void setupWithOption(const QVariantMap& launchOptions);
    void registerDeviceToken(const QByteArray& token);
    void handleRemoteNotification(const QVariantMap& payload);
    void setTags(const QSet<QString>& tags, const QString& alias, AliasCallback callback);

    // Records, for tests.
    struct AliasRequest {
        QSet<QString> tags;
        QString alias; // null: no alias
    };
    QList<int> registeredTypes;
    QList<QVariantMap> launchOptions;
    QList<QByteArray> deviceTokens;
    QList<QVariantMap> payloads;
    QList<AliasRequest> aliasRequests;
    int pendingAliasCount() const { return int(m_pending.size()); }
    void reset();

    // Answers the oldest waiting alias request.
    bool answerAlias(int resultCode);
    // With a value, alias requests are answered with it on the next event-loop turn (Clock).
    void setAutoAnswer(std::optional<int> resultCode) { m_autoAnswer = resultCode; }

private:
    PushService() = default;
    struct Pending {
        AliasRequest request;
        AliasCallback callback;
    };
    QList<Pending> m_pending;
    std::optional<int> m_autoAnswer;
};
