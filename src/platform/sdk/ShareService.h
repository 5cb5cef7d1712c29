#pragma once
// Stand-in for the social-sharing library: registration with its app key, data exchange and
// trusteeship switches, platform connection, and the URLs it answers when an outside app
// reopens this one.
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class WXApiDelegate;

class ShareService {
public:
    static ShareService& shared();

    void registerApp(const QString& appKey);
    void connectPlatform(const QString& platform, const QVariantMap& settings);
    void setDataExchangeEnabled(bool on);
    void useAppTrusteeship(bool on);

    // The library's URL entries. They answer true for a URL of one of its own schemes
    // (the sharing service's "sb<key>", QQ's "tencent…"/"QQ…", Weibo's "wb…").
    bool handleOpenURL(const QUrl& url, const QString& sourceApplication,
                       const QVariant& annotation, WXApiDelegate* wxDelegate);
    bool handleOpenURL(const QUrl& url, WXApiDelegate* wxDelegate);

    // Records, for tests.
    QString appKey;
    int registerCount = 0;
    bool dataExchangeEnabled = false;
    bool trusteeship = false;
    QList<QPair<QString, QVariantMap>> connectedPlatforms;
    struct OpenedUrl {
        QUrl url;
        QString sourceApplication;
        bool fromOlderEntry = false;
    };
    QList<OpenedUrl> openedUrls;
    std::optional<bool> urlAnswer; // a test may fix the answer
    void reset();

private:
    ShareService() = default;
    bool answerFor(const QUrl& url) const;
};
