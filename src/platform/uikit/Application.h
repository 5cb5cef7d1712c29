#pragma once
// The application object: launch options, the icon badge, URL opening, background and
// foreground, the delegate and the key window.
//
// URLs: openURL(url) hands the URL to the handler installed for its scheme (the app installs
// handlers for its own schemes; payment and sharing stand-ins install theirs when "installed"),
// otherwise to the system. Handing to the system goes through one hook, validated first: only
// http, https, mailto, sms, tel and telprompt, a phone number made of dial characters only
// (a message or mail composer may open without a recipient).
#include <QGuiApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QSocketNotifier;
class Window;

class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    using URLHandler = std::function<bool(const QUrl& url, const QString& sourceApplication)>;
    using SystemOpener = std::function<bool(const QUrl& url)>;

    // Launch-option key of the push payload that launched the application.
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "remoteNotification";

    static Application& sharedApplication();

    QVariantMap launchOptions() const { return m_launchOptions; }
    void setLaunchOptions(const QVariantMap& options) { m_launchOptions = options; }

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    Window* keyWindow() const;
    void setKeyWindow(Window* window);

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number); // emits on every set

    // --- URLs ------------------------------------------------------------------------------
    void installURLHandler(const QString& scheme, URLHandler handler); // scheme case-insensitive
    void removeURLHandler(const QString& scheme);
    bool hasURLHandler(const QString& scheme) const;
    bool openURL(const QUrl& url, const QString& sourceApplication = {});
    bool canOpenURL(const QUrl& url) const;

    // Validates and hands the URL to the system hook; records it when handed.
    bool openURLInSystem(const QUrl& url);
    static bool isOpenableInSystem(const QUrl& url);
    void setSystemOpener(SystemOpener opener); // nullptr restores the desktop's default
    QList<QUrl> openedInSystem() const { return m_openedInSystem; }
    void clearOpenedInSystem() { m_openedInSystem.clear(); }

    // --- background and foreground -----------------------------------------------------------
    State applicationState() const { return m_state; }
    void resignActive();     // Active -> Inactive: willResignActive
    void enterBackground();  // -> Background: (willResignActive), didEnterBackground
    void enterForeground();  // Background -> Active: willEnterForeground, didBecomeActive
    void becomeActive();     // Inactive -> Active: didBecomeActive
    // The desktop's equivalents of the calls above. Qt's application state (focus) only makes
    // the application inactive or active again; the key window minimised or hidden by the
    // window system enters the background and its restoring the foreground; closing the key
    // window or the application quitting enters the background before the loop ends.
    void followApplicationState(QGuiApplication* app);
    // SIGTERM and SIGINT quit the application the same way (the background first); a second
    // signal before that is done ends the process at once. False when they cannot be watched.
    bool quitOnTerminationSignals();

    // Tests: forget handlers, options, badge, records and state.
    void reset();

signals:
    void applicationIconBadgeNumberChanged(int number);
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Application() = default;
    void watchKeyWindow(QWidget* old, QWidget* window);
    bool keyWindowIsAway() const; // minimised or hidden
    void quitThroughBackground();
    void terminationSignalReceived();

    QVariantMap m_launchOptions;
    QPointer<QObject> m_delegate;
    // Held as a plain widget: the filter still sees its events while ~QWidget runs, when it is
    // no longer a Window and a typed pointer to it would be a bad downcast.
    QPointer<QWidget> m_keyWindow;
    int m_badge = 0;
    QHash<QString, URLHandler> m_handlers;
    SystemOpener m_opener;
    QList<QUrl> m_openedInSystem;
    State m_state = State::Active;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_quitConnection;
    bool m_followingDesktop = false;
    QSocketNotifier* m_signalNotifier = nullptr;
};
