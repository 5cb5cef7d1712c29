#pragma once
// The application delegate: everything between launch and the first screen, then the
// application-level events (background/foreground, push messages, URLs from outside apps,
// WeChat responses). It owns the window, its two roots (the sign-in screen `viewCont` and the
// tab bar `tabBar`), the help screen `novice`, and the run-time flags other screens read.
#include "platform/sdk/WXApi.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/ViewController.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class Alert;
class AlixPayResult;
class Window;

class AppDelegate : public QObject, public WXApiDelegate {
    Q_OBJECT
public:
    // Scenes of the storyboard "Main" that this class reaches. Later subsystems register the
    // real screens under these identifiers; until then plain stand-ins show.
    static constexpr const char* kTabBarScene = "tabbar";   // initial scene
    static constexpr const char* kLoginScene = "login";     // sign-in screen (property introduceEn)
    static constexpr const char* kMessageScene = "message"; // the message list
    // The tab roots, in tab order, and their titles.
    static const QStringList& tabScenes();
    static const QStringList& tabTitles();
    static constexpr int kCartTab = 1;

    // The tab bar title colours, normal and selected.
    static constexpr unsigned kTitleColorNormal = 0x5e646e;   // RGB(94,100,110)
    static constexpr unsigned kTitleColorSelected = 0x007aff; // RGB(0,122,255)

    // Alias retries after a non-zero answer: how many, and the pause before the n-th.
    static constexpr int kAliasRetries = 3;
    static constexpr qint64 kAliasRetryBaseMs = 5000;

    AppDelegate();
    ~AppDelegate() override;

    // The delegate of the running application (nullptr before one is installed).
    static AppDelegate* shared();

    // Registers the placeholder scenes of "Main" (tab bar, empty tabs, sign-in stand-in). Call
    // before the other subsystems register theirs, so theirs replace these.
    static void registerScenes();

    // --- properties -----------------------------------------------------------------------
    Window* window() const { return m_window.get(); }
    // The sign-in screen, the help screen and the tab bar are made when first asked for: a
    // signed-in start shows neither screen, and a signed-out one needs no tab bar for its
    // first frame.
    NavigationController* viewCont();
    ViewController* novice();
    TabBarController* tabBar();
    bool isFromOut() const { return m_isFromOut; }
    void setIsFromOut(bool on) { m_isFromOut = on; }
    bool isChongZhi() const { return m_isChongZhi; }
    void setIsChongZhi(bool on) { m_isChongZhi = on; }
    bool isPostPartners() const;
    void setIsPostPartners(bool on);
    bool Apnkaiji() const { return m_apnkaiji; }

    // --- own operations -------------------------------------------------------------------
    // A new sign-in screen inside a new navigation controller with a hidden bar.
    NavigationController* creatLognViewController();
    // A new help screen: the sign-in screen in introduction mode, not wrapped.
    ViewController* creatLognViewController2();
    void postRefreshtoken();
    void createTabbar();
    // The cart badge of tab item 1 from the cart's lines; none for an empty cart.
    void applyCartBadge();
    // Every tab back at its root screen and nothing presented over the tabs, so that the next
    // sign-in starts there; while the window swaps away from the tabs, once it has. A tab bar
    // not made yet is left unmade.
    void popTabsToRoots();
    // Closes, unanswered, what lies over the whole window: alerts, action sheets, popovers, the
    // share sheet and sheets slid up over a screen. They stay above a new root screen otherwise.
    void closeWindowOverlays();
    // Connects the sharing platforms one by one (not called at launch: trusteeship is used).
    void initializePlatForTrusteeship();
    // Parses a "safepay" URL's query as an Alipay result; nothing for any other URL.
    std::optional<AlixPayResult> handleOpenURL(const QUrl& url) const;
    std::optional<AlixPayResult> resultFromURL(const QUrl& url) const;

    // --- platform entries -----------------------------------------------------------------
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    void applicationWillResignActive() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token);
    // completionHandler receives the fetch result (0 = new data).
    void applicationDidReceiveRemoteNotification(const QVariantMap& userInfo,
                                                 std::function<void(int)> completionHandler);
    bool applicationOpenURL(const QUrl& url, const QString& sourceApplication,
                            const QVariant& annotation);
    bool applicationHandleOpenURL(const QUrl& url); // the older single-argument entry
    void alertViewClickedButtonAtIndex(Alert* alert, int buttonIndex);

    void onReq(const BaseReq& req) override;
    void onResp(const BaseResp& resp) override;

    // The push client's answer to an alias request, and its notices.
    void tagsAliasCallback(int resultCode, const QSet<QString>& tags, const QString& alias);
    void networkDidSetup() {}
    void networkDidClose() {}
    void networkDidRegister() {}
    void networkDidLogin() {}
    void networkDidReceiveMessage();

    // True once the deferred part of the launch (statistics, push, reachability) has run.
    bool deferredLaunchDone() const { return m_deferredDone; }

signals:
    // The window's first frame has been painted.
    void firstFramePainted();

private:
    void baidutongji();
    void tuisong();
    void networkjiance();
    void alertReceiveRemoteNotifiction(const QVariantMap& userInfo);
    void clearNotifications();
    void setPushAlias();
    void sendAliasRequest();
    void openMessageScene(bool animated);
    void runDeferredLaunch();
    void installUrlHandlers();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_apnkaiji = false;
    bool m_isFromOut = false;
    bool m_isChongZhi = false;
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_viewCont;
    QPointer<ViewController> m_novice;
    QStringList m_urlSchemes; // the URL handlers this delegate installed
    QPointer<TabBarController> m_tabBar;
    QVariantMap m_launchOptions;
    bool m_deferredDone = false;
    bool m_painted = false;
    int m_aliasRetriesLeft = 0;
    quint64 m_aliasRound = 0;
};
