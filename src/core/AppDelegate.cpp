/*
 * Runs the application's life. At launch it drops a signed-out session, builds the window with
 * either the tab bar or the sign-in stack, wires URL schemes and observers, and defers statistics,
 * push registration and network watching until the first frame paints. The tab bar, sign-in stack
 * and help screen are made lazily, kept with auto-delete off and deleted in the destructor. Token
 * refreshes, push alias requests with retries, incoming push messages and returns from Alipay,
 * WeChat and sharing end in named notifications that other screens observe. Defaults keys such as
 * "user_login", "user_NOT" and "user_baocun" turn behaviour on when they hold "1".
 */
#include "core/AppDelegate.h"

#include "core/AppHud.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "core/ShopCar.h"
#include "core/alipay/AlixPayResult.h"
#include "core/alipay/RSADataSigner.h"
#include "core/alipay/RSADataVerifier.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/sdk/ShareService.h"
#include "platform/sdk/StatService.h"
#include "platform/sdk/WXPayClient.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/KeyboardManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Popover.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Short accessors to the shared defaults, the network API and the "Main" storyboard, used
// throughout this file.
UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
NetApi& api() { return NetApi::defaultNetApi(); }
Storyboard* mainStoryboard() { return Storyboard::storyboardWithName(QStringLiteral("Main")); }

// Compares the stored object with a text through ns::isEqualToString; every caller here tests a
// switch against "1", so any other stored value reads as off.
bool defaultsEquals(const char* key, const char* value) {
    return ns::isEqualToString(defaults().objectForKey(QLatin1String(key)), QLatin1String(value));
}

// Reads a configuration value as text; callers test it for emptiness before installing a handler
// that depends on it.
QString config(const char* key) { return AppConfig::instance().string(QLatin1String(key)); }

// The tag given to the alert that shows a push message.
constexpr int kPushAlertTag = 108;
// Both schemes are installed in installUrlHandlers; the second one is answered true in
// applicationHandleOpenURL without any further action.
const QString kAlipayReturnScheme = QStringLiteral("merivo");
const QString kIgnoredScheme = QStringLiteral("Gantrel");

// An empty screen with its title: what a tab shows until its real screen is registered.
class PlaceholderViewController : public ViewController {
public:
    explicit PlaceholderViewController(const QString& title) { setTitle(title); }
};

// Stands in for the sign-in screen until the sign-in subsystem registers its own.
class SignInPlaceholder : public ViewController {
    Q_OBJECT
    Q_PROPERTY(bool introduceEn READ introduceEn WRITE setIntroduceEn)
public:
    SignInPlaceholder() {
        setTitle(QStringLiteral("登录"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new Label(QStringLiteral("登录"), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    // introduceEn is a Qt property so that creatLognViewController2 can set it by name on the
    // placeholder, as it does on a scene made from the storyboard.
    bool introduceEn() const { return m_introduce; }
    void setIntroduceEn(bool on) { m_introduce = on; }

private:
    bool m_introduce = false;
};

} // namespace

// ---- scenes -----------------------------------------------------------------------------------

const QStringList& AppDelegate::tabScenes() {
    // Index i of tabScenes pairs with index i of tabTitles, and with the images b_icon(i+1) and
    // tb_icon(i+1) in createTabbar, so both lists must keep the same length and order.
    static const QStringList scenes{QStringLiteral("tab_home"), QStringLiteral("tab_order"),
                                    QStringLiteral("tab_goods"), QStringLiteral("tab_contacts"),
                                    QStringLiteral("tab_mine")};
    return scenes;
}

const QStringList& AppDelegate::tabTitles() {
    static const QStringList titles{QStringLiteral("首页"), QStringLiteral("下单"),
                                    QStringLiteral("商品"), QStringLiteral("人脉"),
                                    QStringLiteral("我的")};
    return titles;
}

// Registers makers on the "Main" storyboard: one empty titled screen per tab scene, a sign-in
// placeholder, and the tab-bar scene, which is made the initial scene that tabBar() later
// instantiates.
void AppDelegate::registerScenes() {
    Storyboard* sb = mainStoryboard();
    for (int i = 0; i < tabScenes().size(); ++i) {
        const QString title = tabTitles().at(i);
        // The title is copied into the maker, which runs only later, when the scene is
        // instantiated.
        sb->registerScene(tabScenes().at(i), [title] { return new PlaceholderViewController(title); });
    }
    sb->registerScene(QLatin1String(kLoginScene), [] { return new SignInPlaceholder(); });
    sb->registerScene(QLatin1String(kTabBarScene), [] {
        // Each tab is a navigation stack over the scene registered for it, made when the tab
        // is first shown: a start builds the selected tab's screen only. The tab screens
        // register their observers when their views load, as they did when made at start.
        auto* tabs = new TabBarController();
        QList<ViewController*> stacks;
        for (int i = 0; i < tabScenes().size(); ++i) {
            auto* nav = new NavigationController();
            const QString scene = tabScenes().at(i);
            const QString title = tabTitles().at(i);
            // The root maker runs when the tab is first shown, not here; scene and title are
            // captured by value because the loop's locals are gone by then.
            nav->setRootViewControllerMaker([scene, title]() -> ViewController* {
                ViewController* root = mainStoryboard()->instantiateViewControllerWithIdentifier(scene);
                // A tab whose scene cannot be instantiated still shows an empty screen carrying
                // its title, instead of nothing.
                return root ? root : new PlaceholderViewController(title);
            });
            nav->tabBarItem()->setTitle(title);
            stacks.append(nav);
        }
        tabs->setViewControllers(stacks);
        return tabs;
    });
    sb->setInitialScene(QLatin1String(kTabBarScene));
}

// ---- life ---------------------------------------------------------------------------------------

AppDelegate::AppDelegate() = default;

// The filter is removed here too because it stays installed when no first frame ever painted; qApp
// is null once the application object is gone.
AppDelegate::~AppDelegate() {
    if (qApp)
        qApp->removeEventFilter(this);
    Application& app = Application::sharedApplication();
    // A URL that arrives after this delegate has gone must not reach it; a delegate that has
    // taken over since keeps the handlers it installed.
    if (app.delegate() == this || !app.delegate())
        for (const QString& scheme : std::as_const(m_urlSchemes))
            app.removeURLHandler(scheme);
    if (app.delegate() == this)
        app.setDelegate(nullptr);
    // The return handler installed by installUrlHandlers goes with the delegate.
    sdk::setReturnHandler(nullptr);
    m_window.reset(); // hands its roots back
    // These three have auto-delete off, so the delegate owns them and deletes them itself; any
    // that were never made are null, and deleting null does nothing.
    delete m_tabBar;
    delete m_viewCont;
    delete m_novice;
}

// Null when no delegate is set or the application's delegate is not an AppDelegate.
AppDelegate* AppDelegate::shared() {
    return qobject_cast<AppDelegate*>(Application::sharedApplication().delegate());
}

// Made on the first call and kept until the destructor, so later calls return the same sign-in
// stack.
NavigationController* AppDelegate::viewCont() {
    if (!m_viewCont)
        m_viewCont = creatLognViewController();
    return m_viewCont;
}

TabBarController* AppDelegate::tabBar() {
    // The initial scene is the tab-bar scene from registerScenes; if it is missing or is not a
    // TabBarController, an empty one is used. Icons and the cart badge are applied once, right
    // after creation, so callers never see a bare tab bar.
    if (!m_tabBar) {
        m_tabBar =
            qobject_cast<TabBarController*>(mainStoryboard()->instantiateInitialViewController());
        if (!m_tabBar)
            m_tabBar = new TabBarController();
        m_tabBar->setAutoDelete(false);
        createTabbar();
        applyCartBadge();
    }
    return m_tabBar;
}

// Made on the first call from the sign-in scene with introduceEn on, then kept like the sign-in
// stack.
ViewController* AppDelegate::novice() {
    if (!m_novice)
        m_novice = creatLognViewController2();
    return m_novice;
}

// The flag is kept in SessionHooks rather than in a member of this object.
bool AppDelegate::isPostPartners() const { return SessionHooks::isPostPartners(); }
void AppDelegate::setIsPostPartners(bool on) { SessionHooks::setPostPartners(on); }

// ---- launch -------------------------------------------------------------------------------------

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions) {
    // Becoming the delegate first lets shared() find this object for the rest of the launch,
    // including in the URL handlers installed at its end.
    Application& app = Application::sharedApplication();
    app.setDelegate(this);
    m_launchOptions = launchOptions;

    // The recharge, from-outside and post-partners flags start false on every launch.
    setIsFromOut(false);
    setIsChongZhi(false);
    setIsPostPartners(false);
    // From here on SessionHooks reports its errors through AppHud.
    SessionHooks::setErrorPresenter([](const QString& message) { AppHud::showError(message); });

    KeyboardManager& keyboard = KeyboardManager::sharedManager();
    keyboard.setShouldShowTextFieldPlaceholder(false);
    keyboard.setKeyboardDistanceFromTextField(100);

    m_window = std::make_unique<Window>();
    m_window->setWindowTitle(QStringLiteral("Merivo"));

    ShareService::shared().registerApp(config(AppConfig::kShareAppKey));
    WXApi::registerApp(config(AppConfig::kWeChatAppId));
    {
        // The WeChat Pay client tells a recharge from an order payment by this flag.
        QPointer<AppDelegate> self(this);
        // The QPointer makes the flag read false once the delegate has gone, instead of touching a
        // deleted object.
        WXPayClient::shareInstance().setRechargeFlag([self] { return self && self->isChongZhi(); });
    }
    // The statistics start waits for the first frame (runDeferredLaunch).
    ShareService::shared().setDataExchangeEnabled(true);
    ShareService::shared().useAppTrusteeship(true);

    // Unless "stay signed in" is "1", a launch drops the session keys, so api().isLogined() below
    // decides on an emptied session.
    if (!defaultsEquals("user_login", "1")) {
        // A signed-out start that finds nothing to remove leaves the file unwritten.
        bool removed = false;
        for (const char* key : {"user_sid", "user_shopid", "token", "user_mob"}) {
            const QString name = QLatin1String(key);
            // removed turns true as soon as any of the four keys had a value and stays true;
            // removal still runs for every key. For example, with only "token" stored, it turns
            // true at the third key and synchronize runs once.
            removed = removed || !defaults().objectForKey(name).isUndefined();
            defaults().removeObjectForKey(name);
        }
        if (removed)
            defaults().synchronize();
    }

    // Every navigation bar: black title on a clear bar.
    m_window->setStyleSheet(QStringLiteral(
        "NavigationBar { background: transparent; } NavigationBar Label { color: black; }"));

    ShopCar::defaultShopCar().saveArchiver();

    // A signed-in start shows the tabs and refreshes the token; otherwise the window shows the
    // sign-in stack and no refresh is sent.
    if (api().isLogined()) {
        m_window->setRootViewController(tabBar());
        if (defaultsEquals("user_baocun", "1")) {
            // With "reopen the last tab" on, the stored index is clamped into range: with five
            // tabs a stored 7 selects index 4 and -1 selects 0; an empty tab bar selects 0.
            const int count = int(m_tabBar->viewControllers().size());
            const int stored =
                ns::intValue(defaults().objectForKey(QStringLiteral("user_tabbarnum")));
            // A stored index from another build of the tab bar must still name a tab.
            m_tabBar->setSelectedIndex(count > 0 ? qBound(0, stored, count - 1) : 0);
        }
        postRefreshtoken();
    } else {
        m_window->setRootViewController(viewCont());
    }

    // The first frame is whatever widget of the window paints first.
    qApp->installEventFilter(this);
    // The filter is installed before the window is shown, so that its very first paint is seen.
    m_window->makeKeyAndVisible();

    // m_apnkaiji marks a launch by a push message, so the first delivery of that message in
    // applicationDidReceiveRemoteNotification raises no alert.
    m_apnkaiji = false;
    if (launchOptions.contains(QLatin1String(Application::kLaunchOptionsRemoteNotificationKey))) {
        m_apnkaiji = true;
        // The message screen is pushed only when signed in, which is the case in which tabBar()
        // has already been made above.
        if (api().isLogined())
            openMessageScene(false);
        clearNotifications();
    }

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // A user-info change (posted after a successful token refresh) and a settings-switch change
    // both rerun tuisong, which resets the push alias and the stored tab.
    center.addObserver(this, QStringLiteral("user_info_cd"), [this](const Notification&) { tuisong(); });
    center.addObserver(this, QStringLiteral("fixstate"), [this](const Notification&) { tuisong(); });

    connect(&app, &Application::didEnterBackground, this, &AppDelegate::applicationDidEnterBackground);
    connect(&app, &Application::willEnterForeground, this,
            &AppDelegate::applicationWillEnterForeground);
    installUrlHandlers();
    return true;
}

// Sees every object's events in the application until a widget of this window paints, then
// uninstalls itself so later paints pass by unexamined.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_window.get()) {
        // m_painted stops a second emit if another paint arrives before removal takes effect; the
        // queued call then runs after this paint event has returned, not inside it.
        m_painted = true;
        qApp->removeEventFilter(this);
        emit firstFramePainted();
        // What the first frame does not need runs once it is on screen.
        QMetaObject::invokeMethod(this, &AppDelegate::runDeferredLaunch, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::runDeferredLaunch() {
    // m_deferredDone makes any second call do nothing, so the observers and the statistics start
    // are set up once.
    if (m_deferredDone)
        return;
    m_deferredDone = true;
    baidutongji();

    PushService& push = PushService::shared();
    push.registerForRemoteNotificationTypes(PushService::Badge | PushService::Sound |
                                            PushService::Alert);
    // The launch options kept at launch reach the push client only now, after the first frame.
    push.setupWithOption(m_launchOptions);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QLatin1String(PushService::kNetworkDidSetup),
                       [this](const Notification&) { networkDidSetup(); });
    center.addObserver(this, QLatin1String(PushService::kNetworkDidClose),
                       [this](const Notification&) { networkDidClose(); });
    center.addObserver(this, QLatin1String(PushService::kNetworkDidRegister),
                       [this](const Notification&) { networkDidRegister(); });
    center.addObserver(this, QLatin1String(PushService::kNetworkDidLogin),
                       [this](const Notification&) { networkDidLogin(); });
    center.addObserver(this, QLatin1String(PushService::kNetworkDidReceiveMessage),
                       [this](const Notification&) { networkDidReceiveMessage(); });
    // The alias is sent only when signed in; later changes reach setPushAlias through tuisong.
    if (api().isLogined())
        setPushAlias();

    // From here on, not only from the first request: a signed-out start on the sign-in screen
    // sends none and is told of a lost network all the same.
    HttpManager& http = HttpManager::defaultManager();
    // networkjiance shows a message only when the status reads 0; other changes pass silently.
    connect(http.reachability(), &Reachability::reachabilityChanged, this,
            [this] { networkjiance(); });
    http.watchReachability();
}

// Each installed scheme is recorded in m_urlSchemes so the destructor removes exactly these. The
// handlers capture a QPointer, so a URL that arrives after the delegate has gone returns false.
void AppDelegate::installUrlHandlers() {
    Application& app = Application::sharedApplication();
    QPointer<AppDelegate> self(this);
    auto route = [self](const QUrl& url, const QString& source) {
        return self && self->applicationOpenURL(url, source, QVariant());
    };
    auto install = [this, &app](const QString& scheme, Application::URLHandler handler) {
        app.installURLHandler(scheme, std::move(handler));
        m_urlSchemes.append(scheme);
    };
    const QString appId = config(AppConfig::kWeChatAppId);
    // An empty WeChat app id or share key installs no handler for that scheme; the Alipay return
    // scheme and the ignored scheme are always installed.
    if (!appId.isEmpty())
        install(appId, route);
    install(kAlipayReturnScheme, route);
    AlipaySDK::syncInstalledApp();
    install(kIgnoredScheme, [self](const QUrl& url, const QString&) {
        return self && self->applicationHandleOpenURL(url);
    });
    const QString shareKey = config(AppConfig::kShareAppKey);
    if (!shareKey.isEmpty())
        install(QStringLiteral("sb") + shareKey, route);
    // Outside apps come back through the same door.
    sdk::setReturnHandler([](const QUrl& url, const QString& source) {
        return Application::sharedApplication().openURL(url, source);
    });
}

// ---- screens ------------------------------------------------------------------------------------

NavigationController* AppDelegate::creatLognViewController() {
    // The registered sign-in scene if there is one, else SignInPlaceholder; the stack hides its
    // bar and is kept with auto-delete off, so the delegate owns it.
    ViewController* login =
        mainStoryboard()->instantiateViewControllerWithIdentifier(QLatin1String(kLoginScene));
    if (!login)
        login = new SignInPlaceholder();
    auto* nav = new NavigationController(login);
    nav->setNavigationBarHidden(true);
    nav->setAutoDelete(false);
    return nav;
}

ViewController* AppDelegate::creatLognViewController2() {
    // The same sign-in scene with introduceEn set true through the instantiation's property map;
    // the placeholder fallback sets the same property by name.
    ViewController* help = mainStoryboard()->instantiateViewControllerWithIdentifier(
        QLatin1String(kLoginScene), {{QStringLiteral("introduceEn"), true}});
    if (!help) {
        help = new SignInPlaceholder();
        help->setValueForKey("introduceEn", true);
    }
    help->setAutoDelete(false);
    return help;
}

void AppDelegate::createTabbar() {
    if (!m_tabBar)
        return;
    const QList<TabBarItem*> items = m_tabBar->tabBarItems();
    for (int i = 0; i < items.size(); ++i) {
        TabBarItem* item = items.at(i);
        // Image names count from 1: the tab at index 0 uses b_icon1.png and tb_icon1.png.
        const int n = i + 1;
        item->setSelectedImage(QPixmap(QStringLiteral(":/images/tb_icon%1.png").arg(n)));
        item->setImage(QPixmap(QStringLiteral(":/images/b_icon%1.png").arg(n)));
        item->setTitleColor(QColor::fromRgb(kTitleColorNormal), TabBarItem::State::Normal);
        item->setTitleColor(QColor::fromRgb(kTitleColorSelected), TabBarItem::State::Selected);
    }
}

void AppDelegate::applyCartBadge() {
    if (!m_tabBar)
        return;
    const QList<TabBarItem*> items = m_tabBar->tabBarItems();
    // A tab bar with no tab at kCartTab gets no badge at all.
    if (items.size() <= kCartTab)
        return;
    const std::optional<QString> badge = ShopCar::defaultShopCar().badgeValue();
    // A badge value of nullopt from the cart becomes an empty string, which clears the badge.
    items.at(kCartTab)->setBadgeValue(badge ? *badge : QString());
}

void AppDelegate::popTabsToRoots() {
    if (!m_tabBar)
        return;
    if (m_window && m_window->isTransitioning()) {
        // Once the tabs have left the screen: the screens on top get their disappearance
        // calls first, and the roots get none while the tabs are away.
        QPointer<TabBarController> tabs = m_tabBar;
        // The SingleShotConnection drops itself after the first transitionFinished, and the
        // QPointer skips the pop if the tab bar was deleted in the meantime.
        connect(
            m_window.get(), &Window::transitionFinished, this,
            [tabs] {
                if (tabs)
                    tabs->popAllToRootViewControllers();
            },
            Qt::SingleShotConnection);
        return;
    }
    m_tabBar->popAllToRootViewControllers();
}

void AppDelegate::closeWindowOverlays() {
    Alert::clearShown();
    ActionSheet::clearShown();
    // Dismisses the most recent popover, then sheet, until none is left; the loops rely on each
    // dismiss taking it off lastShown.
    while (Popover* popover = Popover::lastShown())
        popover->dismiss();
    ShareService::shared().cancelShareSheet();
    while (SemiModalSheet* sheet = SemiModalSheet::lastShown())
        sheet->dismiss();
}

void AppDelegate::openMessageScene(bool animated) {
    if (!m_tabBar)
        return;
    // Pushes onto the selected tab's stack. Nothing happens when the tab bar has not been made,
    // the selected tab is not a navigation stack, or the message scene is not registered.
    auto* nav = qobject_cast<NavigationController*>(m_tabBar->selectedViewController());
    if (!nav)
        return;
    ViewController* messages =
        mainStoryboard()->instantiateViewControllerWithIdentifier(QLatin1String(kMessageScene));
    if (messages)
        nav->pushViewController(messages, animated);
}

// ---- session events -----------------------------------------------------------------------------

void AppDelegate::postRefreshtoken() {
    // A failed request shows the network error. A success code stores a usable token and posts
    // "user_info_cd" (with or without a token); any other code shows the server's own message.
    api().postRefreshtoken({}, [](bool ok, const QJsonObject& reply) {
        if (!ok) {
            AppHud::showError(Envelope::networkError());
            return;
        }
        if (Envelope::isSuccess(reply, Envelope::Code)) {
            const QJsonValue token = Envelope::data(reply).toObject().value(QStringLiteral("token"));
            // A success without a token keeps the one we have rather than losing the session.
            if (token.isString() && !token.toString().isEmpty()) {
                // Something that is no token is a failed refresh: the session stays as it was.
                if (!NetApi::isAcceptableToken(token)) {
                    AppHud::showError(Envelope::networkError());
                    return;
                }
                defaults().setObject(token, QStringLiteral("token"));
                defaults().synchronize();
            }
            // This reaches tuisong through the observer added at launch, so each successful
            // refresh also resets the push alias.
            NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("user_info_cd"));
            return;
        }
        AppHud::showError(Envelope::message(reply, Envelope::Code));
    });
}

// Resets the alias when signed in, and forgets the stored tab when "reopen the last tab" is not
// "1".
void AppDelegate::tuisong() {
    if (api().isLogined())
        setPushAlias();
    if (!defaultsEquals("user_baocun", "1"))
        defaults().removeObjectForKey(QStringLiteral("user_tabbarnum"));
}

void AppDelegate::setPushAlias() {
    // Each call starts a fresh round with the full retry count; callbacks and timers of older
    // rounds compare their round number and stop.
    m_aliasRetriesLeft = kAliasRetries;
    ++m_aliasRound; // a retry of an older round stops here
    sendAliasRequest();
}

void AppDelegate::sendAliasRequest() {
    // The alias is the stored "user_sid" when push messages are on ("user_NOT" is "1"), else an
    // empty string.
    const QString alias = defaultsEquals("user_NOT", "1")
                              ? ns::text(defaults().objectForKey(QStringLiteral("user_sid")))
                              : QString();
    QPointer<AppDelegate> self(this);
    const quint64 round = m_aliasRound;
    PushService::shared().setTags({}, alias,
                                  [self, round](int code, const QSet<QString>& tags,
                                                const QString& a) {
                                      // The callback is ignored when the delegate has gone or a
                                      // newer round has started since this request.
                                      if (self && round == self->m_aliasRound)
                                          self->tagsAliasCallback(code, tags, a);
                                  });
}

void AppDelegate::tagsAliasCallback(int resultCode, const QSet<QString>& tags, const QString& alias) {
    Q_UNUSED(tags);
    Q_UNUSED(alias);
    // Success (code 0), a signed-out user or no retries left ends the round.
    if (resultCode == 0 || !api().isLogined() || m_aliasRetriesLeft <= 0)
        return;
    // Try again after a pause that grows with each failure, a few times only.
    const int attempt = kAliasRetries - m_aliasRetriesLeft + 1;
    --m_aliasRetriesLeft;
    const quint64 round = m_aliasRound;
    // The timer is tied to this object; the check drops the retry if a new round began or the user
    // signed out during the wait.
    Clock::instance().after(kAliasRetryBaseMs * attempt, this, [this, round] {
        if (round == m_aliasRound && api().isLogined())
            sendAliasRequest();
    });
}

void AppDelegate::baidutongji() {
    StatService& stat = StatService::defaultStatService();
    // The statistics settings are all set before startWithAppId, whose app id comes from the
    // configuration.
    stat.enableExceptionLog = true;
    stat.logStrategy = 0;
    stat.logSendInterval = 1;
    stat.logSendWifiOnly = false;
    stat.sessionResumeInterval = 30;
    stat.enableDebugOn = false;
    stat.startWithAppId(config(AppConfig::kStatsAppId));
}

void AppDelegate::networkjiance() {
    if (HttpManager::networkStatus() == 0)
        AppHud::showError(QStringLiteral("请检查网络"));
}

void AppDelegate::networkDidReceiveMessage() {
    // Any message received over the push connection clears the app icon's badge.
    Application::sharedApplication().setApplicationIconBadgeNumber(0);
}

// ---- background and foreground ------------------------------------------------------------------

void AppDelegate::applicationDidEnterBackground() {
    // A tab bar not made yet was never left on another tab than the first.
    if (defaultsEquals("user_baocun", "1"))
        defaults().setObject(m_tabBar ? m_tabBar->selectedIndex() : 0,
                             QStringLiteral("user_tabbarnum"));
    else
        defaults().removeObjectForKey(QStringLiteral("user_tabbarnum"));
}

void AppDelegate::applicationWillEnterForeground() {
    clearNotifications();
    if (api().isLogined())
        postRefreshtoken();
}

void AppDelegate::clearNotifications() {
    Application& app = Application::sharedApplication();
    // The badge goes to 1 and then to 0, so the last call always changes its value, even when it
    // was already 0.
    app.setApplicationIconBadgeNumber(1);
    app.setApplicationIconBadgeNumber(0);
}

// ---- push messages ------------------------------------------------------------------------------

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
    PushService::shared().registerDeviceToken(token);
}

void AppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap& userInfo,
                                                          std::function<void(int)> completionHandler) {
    PushService::shared().handleRemoteNotification(userInfo);
    // "new_message" is stored as "1" and synchronized before "message" is posted, so observers
    // already read the flag as set.
    defaults().setObject(QStringLiteral("1"), QStringLiteral("new_message"));
    defaults().synchronize();
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("message"));
    if (m_apnkaiji)
        m_apnkaiji = false; // the message that launched us was already opened
    else
        alertReceiveRemoteNotifiction(userInfo);
    // The completion handler may be empty; when present it is called with 0 after the message has
    // been handled.
    if (completionHandler)
        completionHandler(0);
}

void AppDelegate::alertReceiveRemoteNotifiction(const QVariantMap& userInfo) {
    // The alert text is userInfo["aps"]["alert"]; a missing map or key gives an empty text.
    const QString text = userInfo.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
    QPointer<AppDelegate> self(this);
    Alert::showAlert(QStringLiteral("提示"), text, QStringLiteral("取消"), {QStringLiteral("查看")},
                     [self](Alert* alert, int index) {
                         if (self)
                             self->alertViewClickedButtonAtIndex(alert, index);
                     },
                     kPushAlertTag);
    clearNotifications();
}

void AppDelegate::alertViewClickedButtonAtIndex(Alert* alert, int buttonIndex) {
    Q_UNUSED(alert);
    // Only button index 1 opens the message screen, and only while signed in.
    if (buttonIndex == 1 && api().isLogined())
        openMessageScene(true);
}

// ---- URLs ---------------------------------------------------------------------------------------

bool AppDelegate::applicationOpenURL(const QUrl& url, const QString& sourceApplication,
                                     const QVariant& annotation) {
    // handleOpenURL reads the same URL again; only status kPaid with a signature that verifies
    // against the configured public key posts a success, named for a recharge or an order
    // according to isChongZhi.
    if (url.host() == u"safepay") {
        QPointer<AppDelegate> self(this);
        AlipaySDK::defaultService().processOrderWithPaymentResult(url, [self, url](const QVariantMap&) {
            if (!self)
                return;
            // The service's own reading is not trusted: the URL is parsed and verified here.
            const std::optional<AlixPayResult> result = self->handleOpenURL(url);
            if (result && result->statusCode() == AlixPayResult::kPaid) {
                const RSADataVerifier verifier =
                    RSADataVerifierWithPublicKey(config(AppConfig::kAlipayPublicKey));
                if (verifier.verifyString(result->resultString(), result->signString())) {
                    NotificationCenter::defaultCenter().postNotificationName(
                        self->isChongZhi() ? QStringLiteral("ALI_CHONGZHI_SUCCESS")
                                           : QStringLiteral("ALI_PAY_SUCCESS"));
                }
            }
            // The recharge flag is cleared after every Alipay return, paid or not, so the next
            // payment is taken as an order unless the flag is set again.
            self->setIsChongZhi(false);
            // Paid or not, the paying screen frees its buttons.
            NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("HUDDismissNotification"));
        });
    }
    // Authorisation returns go to the service; its result is not used here.
    if (url.host() == u"platformapi")
        AlipaySDK::defaultService().processAuthResult(url, [](const QVariantMap&) {});

    const QString appId = config(AppConfig::kWeChatAppId);
    // Only a scheme equal to the WeChat app id (ignoring case) goes to WXApi; every other URL,
    // Alipay ones included, then falls through to ShareService.
    if (!appId.isEmpty() && url.scheme().compare(appId, Qt::CaseInsensitive) == 0)
        return WXApi::handleOpenURL(url, this);
    return ShareService::shared().handleOpenURL(url, sourceApplication, annotation, this);
}

bool AppDelegate::applicationHandleOpenURL(const QUrl& url) {
    const QString appId = config(AppConfig::kWeChatAppId);
    if (!appId.isEmpty() && url.scheme().compare(appId, Qt::CaseInsensitive) == 0)
        return WXApi::handleOpenURL(url, this);
    // The ignored scheme is claimed as handled without any action.
    if (url.scheme().compare(kIgnoredScheme, Qt::CaseInsensitive) == 0)
        return true;
    return ShareService::shared().handleOpenURL(url, this);
}

std::optional<AlixPayResult> AppDelegate::handleOpenURL(const QUrl& url) const {
    // Only a valid "safepay" URL yields a result; AlixPayResult parses the URL's fully decoded
    // query.
    if (!url.isValid() || url.host() != u"safepay")
        return std::nullopt;
    return resultFromURL(url);
}

std::optional<AlixPayResult> AppDelegate::resultFromURL(const QUrl& url) const {
    return AlixPayResult(url.query(QUrl::FullyDecoded));
}

// ---- WeChat -------------------------------------------------------------------------------------

void AppDelegate::onReq(const BaseReq& req) { Q_UNUSED(req); }

void AppDelegate::onResp(const BaseResp& resp) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // A successful authorisation posts "WXLOGIN_SUCCESS" with the code as object and the state in
    // its user info; a failed one posts nothing.
    if (auto* auth = dynamic_cast<const SendAuthResp*>(&resp)) {
        // The state goes along so that the sign-in screen can match it to its own request.
        if (auth->errCode == 0)
            center.postNotificationName(QStringLiteral("WXLOGIN_SUCCESS"), auth->code,
                                        {{QStringLiteral("state"), auth->state}});
        return;
    }
    // A pay response posts the same success names as an Alipay return, so payment screens observe
    // a single name for each kind of payment.
    if (dynamic_cast<const PayResp*>(&resp)) {
        if (resp.errCode == 0) {
            center.postNotificationName(isChongZhi() ? QStringLiteral("ALI_CHONGZHI_SUCCESS")
                                                     : QStringLiteral("ALI_PAY_SUCCESS"));
        }
        setIsChongZhi(false);
        // A payment that did not go through says so in the client's alert, as its own failures do.
        if (resp.errCode != 0)
            WXPayClient::showError(QStringLiteral("支付失败"));
        center.postNotificationName(QStringLiteral("HUDDismissNotification"));
    }
}

// ---- sharing platforms --------------------------------------------------------------------------

void AppDelegate::initializePlatForTrusteeship() {
    // Each platform takes its keys from the configuration; SMS, Mail and Copy are connected with
    // none.
    ShareService& share = ShareService::shared();
    share.connectPlatform(QStringLiteral("SinaWeibo"),
                          {{QStringLiteral("appKey"), config(AppConfig::kWeiboAppKey)},
                           {QStringLiteral("appSecret"), config(AppConfig::kWeiboAppSecret)},
                           {QStringLiteral("redirectUri"), config(AppConfig::kWeiboRedirectUri)}});
    share.connectPlatform(QStringLiteral("QQ"), {{QStringLiteral("appId"), config(AppConfig::kQQAppId)}});
    share.connectPlatform(QStringLiteral("QZone"),
                          {{QStringLiteral("appId"), config(AppConfig::kQQAppId)},
                           {QStringLiteral("appSecret"), config(AppConfig::kQZoneAppSecret)}});
    share.connectPlatform(QStringLiteral("WeChat"),
                          {{QStringLiteral("appId"), config(AppConfig::kWeChatAppId)},
                           {QStringLiteral("appSecret"), config(AppConfig::kWeChatAppSecret)}});
    share.connectPlatform(QStringLiteral("SMS"), {});
    share.connectPlatform(QStringLiteral("Mail"), {});
    share.connectPlatform(QStringLiteral("Copy"), {});
}

#include "AppDelegate.moc"
