#pragma once
// Stand-in for the social-sharing library: registration with its app key, data exchange and
// trusteeship switches, platform connection, and the URLs it answers when an outside app
// reopens this one.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class WXApiDelegate;
class ShareSheet;

// The library's target type codes.
enum ShareType {
    ShareTypeSinaWeibo = 1,
    ShareTypeQQSpace = 6,
    ShareTypeMail = 18,
    ShareTypeSMS = 19,
    ShareTypeCopy = 21,
    ShareTypeWeixiSession = 22,
    ShareTypeWeixiTimeline = 23,
    ShareTypeQQ = 24,
    ShareTypeWeixiFav = 37,
};

// What a share reports, once per change.
enum ShareResponseState {
    ShareResponseStateBegan = 0,
    ShareResponseStateSuccess = 1,
    ShareResponseStateFail = 2,
    ShareResponseStateCancel = 3,
};

// The common content of a share and the fields each target overrides. A unit field set to
// ShareContent::inherit() takes the common value that field maps to.
struct ShareContent {
    QString content;
    QString defaultContent;
    QString image; // an address
    QString title;
    QString url;
    QString description;
    int mediaType = 0;
    QHash<int, QVariantMap> units;

    static QVariant inherit();
    static bool isInherit(const QVariant& v);
    void addUnit(int type, const QVariantMap& fields) { units.insert(type, fields); }
    // The fields the target sends: its unit with inherited values filled in; without a unit,
    // the common content.
    QVariantMap fieldsFor(int type) const;
};

struct ShareAuthOptions {
    bool autoAuth = false;
    bool allowCallback = false;
    int authViewStyle = 0;
};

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

    // --- share sheet ------------------------------------------------------------------------
    using ShareResult = std::function<void(int type, int state, const QString& error)>;

    static QString targetName(int type);
    // Shows the sheet of targets (over the key window when container is nullptr). Choosing a
    // target sends the content and reports began, then success or failure; cancelling
    // reports cancel.
    void showShareActionSheet(QWidget* container, const QList<int>& shareList,
                              const ShareContent& content, bool statusBarTips,
                              const ShareAuthOptions& authOptions, ShareResult result);
    bool isShareSheetShown() const;
    QList<int> shownShareList() const { return m_shareList; }
    ShareContent lastShareContent() const { return m_shareContent; }
    ShareAuthOptions lastAuthOptions() const { return m_authOptions; }
    // What the sheet's buttons do (tests answer for the user with these).
    void chooseShareTarget(int type);
    void cancelShareSheet();

    struct SentShare {
        int type;
        QVariantMap fields;
    };
    QList<SentShare> sentShares;

private:
    void closeShareSheet();
    QList<int> m_shareList;
    ShareContent m_shareContent;
    ShareAuthOptions m_authOptions;
    ShareResult m_shareResult;
    QPointer<ShareSheet> m_sheet;
    bool m_sheetOpen = false;

    ShareService() = default;
    bool answerFor(const QUrl& url) const;
};
