/*
 * Holds the process-wide application state behind one instance made on first use. openURL routes a
 * URL to the handler installed for its lower-cased scheme, or otherwise to openURLInSystem, which
 * validates the URL, records it and passes it to the opener hook or to QDesktopServices. The four
 * state methods move between Active, Inactive and Background, and each emits only on a real
 * change. followApplicationState drives them from Qt's application state and, through eventFilter,
 * from the key window; termination signals reach them through a self-pipe that the event loop
 * reads.
 */
#include "platform/uikit/Application.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/PlainTextLabels.h"
#include "platform/uikit/Window.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QWindowStateChangeEvent>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool defaultOpener(const QUrl& url) {
    // The URL is copied so its scheme can be rewritten without touching the caller's URL.
    QUrl target = url;
    // A call prompt is a call on the desktop.
    if (target.scheme().compare(QLatin1String("telprompt"), Qt::CaseInsensitive) == 0)
        target.setScheme(QStringLiteral("tel"));
    return QDesktopServices::openUrl(target);
}

// The self-pipe between the signal handler and the event loop.
int g_signalPipe[2] = {-1, -1};
// This flag is set only in the signal handler; sig_atomic_t keeps that access defined there.
volatile std::sig_atomic_t g_signalSeen = 0;

// Does only signal-safe work: it sets a flag and writes one byte to the pipe, which wakes the
// QSocketNotifier in the event loop.
void onTerminationSignal(int sig) {
    if (g_signalSeen) {
        // The second one: the user means it. End now, by the signal's own default action.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_signalSeen = 1;
    const char byte = char(sig);
    // The pipe is non-blocking, so a full pipe drops the byte instead of stalling; the unread
    // bytes already in it still wake the notifier.
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

bool isDialString(const QString& s) {
    // The pattern allows 1 to 40 dial characters with an optional leading plus. The digit test
    // then rejects strings such as "(-)" or "*#" that pass the pattern on their own.
    static const QRegularExpression dial(QStringLiteral("^\\+?[0-9*#,;()\\- ]{1,40}$"));
    return dial.match(s).hasMatch() && s.contains(QRegularExpression(QStringLiteral("[0-9]")));
}

// Part of every application object's start-up, the app's, its tests' and its tools' alike.
void startUp() {
    PlainTextLabels::install(QCoreApplication::instance());
    Button::takeAmpersandsAsCharacters();
}
} // namespace

// Qt runs startUp right after each QCoreApplication is constructed.
Q_COREAPP_STARTUP_FUNCTION(startUp)

Application& Application::sharedApplication() {
    static Application* app = new Application;
    return *app;
}

// qobject_cast returns null when the watched widget is not, or is no longer, a Window.
Window* Application::keyWindow() const { return qobject_cast<Window*>(m_keyWindow.data()); }

void Application::setKeyWindow(Window* window) {
    QWidget* old = m_keyWindow;
    m_keyWindow = window;
    // The event filter moves from the old window to the new one only while the desktop is being
    // followed.
    if (m_followingDesktop)
        watchKeyWindow(old, window);
}

void Application::setApplicationIconBadgeNumber(int number) {
    // Negative numbers are clamped to 0, so setting -3 stores and emits 0.
    m_badge = qMax(0, number);
    emit applicationIconBadgeNumberChanged(m_badge);
}

// --- URLs --------------------------------------------------------------------------------------

void Application::installURLHandler(const QString& scheme, URLHandler handler) {
    if (scheme.isEmpty())
        return;
    // An empty handler removes the scheme's entry instead of installing one.
    if (handler)
        m_handlers.insert(scheme.toLower(), std::move(handler));
    else
        m_handlers.remove(scheme.toLower());
}

void Application::removeURLHandler(const QString& scheme) { m_handlers.remove(scheme.toLower()); }

bool Application::hasURLHandler(const QString& scheme) const {
    return m_handlers.contains(scheme.toLower());
}

bool Application::openURL(const QUrl& url, const QString& sourceApplication) {
    if (!url.isValid())
        return false;
    const auto it = m_handlers.constFind(url.scheme().toLower());
    if (it != m_handlers.constEnd()) {
        URLHandler handler = *it; // the handler may replace itself
        return handler(url, sourceApplication);
    }
    return openURLInSystem(url);
}

// This asks only the validation, not the opener hook, so true does not promise that the open will
// succeed.
bool Application::canOpenURL(const QUrl& url) const {
    return url.isValid() &&
           (m_handlers.contains(url.scheme().toLower()) || isOpenableInSystem(url));
}

bool Application::isOpenableInSystem(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web URL needs a host; "http:foo" has none and is refused.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // A composer may open without a recipient ("sms:?body=...", "mailto:?subject=...").
    if (scheme == QLatin1String("mailto")) {
        const QString addresses = url.path();
        if (addresses.isEmpty())
            return true;
        for (const QString& address : addresses.split(QLatin1Char(','))) {
            const QString a = address.trimmed();
            // Each comma-separated address needs exactly one '@' with text on both sides, so
            // "a@b,@c" fails on its second part.
            if (a.count(QLatin1Char('@')) != 1 || a.startsWith(QLatin1Char('@')) ||
                a.endsWith(QLatin1Char('@')))
                return false;
        }
        return true;
    }
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("telprompt") ||
        scheme == QLatin1String("sms")) {
        QString number = url.path();
        if (number.startsWith(QLatin1String("//")))
            number = number.mid(2);
        if (number.isEmpty() && !url.host().isEmpty())
            number = url.host();
        // Only sms may go without a number; tel and telprompt with no number fail the dial test.
        if (number.isEmpty() && scheme == QLatin1String("sms"))
            return true;
        return isDialString(number);
    }
    return false;
}

bool Application::openURLInSystem(const QUrl& url) {
    if (!isOpenableInSystem(url))
        return false;
    // The URL is recorded before the hook runs, so an open the hook refuses is still listed in
    // openedInSystem().
    m_openedInSystem.append(url);
    return m_opener ? m_opener(url) : defaultOpener(url);
}

void Application::setSystemOpener(SystemOpener opener) { m_opener = std::move(opener); }

// --- background and foreground -----------------------------------------------------------------

void Application::resignActive() {
    if (m_state != State::Active)
        return;
    m_state = State::Inactive;
    emit willResignActive();
}

void Application::enterBackground() {
    if (m_state == State::Background)
        return;
    // From Active this passes through Inactive, so willResignActive comes before
    // didEnterBackground; from Inactive, only didEnterBackground is emitted.
    resignActive();
    m_state = State::Background;
    emit didEnterBackground();
}

void Application::enterForeground() {
    if (m_state != State::Background)
        return;
    m_state = State::Inactive;
    emit willEnterForeground();
    becomeActive();
}

void Application::becomeActive() {
    if (m_state != State::Inactive)
        return;
    m_state = State::Active;
    emit didBecomeActive();
}

void Application::followApplicationState(QGuiApplication* app) {
    // Any earlier connections and filter are dropped first, so a repeated call does not double
    // them and nullptr simply stops following.
    disconnect(m_stateConnection);
    disconnect(m_quitConnection);
    watchKeyWindow(m_keyWindow, nullptr);
    m_followingDesktop = app != nullptr;
    if (!app)
        return;
    m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                [this](Qt::ApplicationState state) {
                                    switch (state) {
                                    case Qt::ApplicationActive:
                                        // Focus coming back to a minimised window's dialog
                                        // does not bring the application back.
                                        if (m_state == State::Background && !keyWindowIsAway())
                                            enterForeground();
                                        else
                                            becomeActive();
                                        break;
                                    case Qt::ApplicationInactive:
                                        resignActive();
                                        break;
                                    case Qt::ApplicationHidden:
                                    case Qt::ApplicationSuspended:
                                        enterBackground();
                                        break;
                                    }
                                });
    // However the loop is asked to end, the background handlers run before it does. Others
    // may have saved the settings on this signal already: what the handlers changed is saved.
    m_quitConnection = connect(app, &QCoreApplication::aboutToQuit, this, [this] {
        // If the app is already in the background, nothing is emitted and nothing is saved here.
        if (m_state == State::Background)
            return;
        enterBackground();
        UserDefaults::standardUserDefaults().synchronize();
    });
    watchKeyWindow(nullptr, m_keyWindow);
}

void Application::watchKeyWindow(QWidget* old, QWidget* window) {
    if (old)
        old->removeEventFilter(this);
    if (window)
        window->installEventFilter(this);
}

bool Application::keyWindowIsAway() const {
    return m_keyWindow && (m_keyWindow->isMinimized() || !m_keyWindow->isVisible());
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // Only the key window's events matter, and only while following the desktop. Every event is
    // still passed on to QObject::eventFilter.
    if (!m_followingDesktop || watched != m_keyWindow.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only a change of the minimised flag counts; other state changes, such as maximising, do
        // nothing.
        const bool was = change->oldState() & Qt::WindowMinimized;
        const bool is = m_keyWindow->windowState() & Qt::WindowMinimized;
        if (is && !was)
            enterBackground();
        else if (was && !is && m_keyWindow->isVisible())
            enterForeground();
        break;
    }
    // Only the window system's hiding and showing count: a window hidden by the program
    // (or on its way to destruction) is not the user leaving.
    case QEvent::Hide:
        if (event->spontaneous())
            enterBackground();
        break;
    case QEvent::Show:
        if (event->spontaneous() && !m_keyWindow->isMinimized())
            enterForeground();
        break;
    case QEvent::Close:
        // Any close of the key window counts, whether spontaneous or not.
        enterBackground();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool Application::quitOnTerminationSignals() {
    // If already set up, a second call installs nothing more.
    if (m_signalNotifier)
        return true;
    // The notifier needs an application object. On failure, no signal handler is installed and
    // false is returned.
    if (!QCoreApplication::instance() || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this,
            &Application::terminationSignalReceived);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void Application::terminationSignalReceived() {
    char bytes[16];
    // Drains every byte so the notifier does not fire again for the same signals.
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    quitThroughBackground();
}

void Application::quitThroughBackground() {
    enterBackground();
    // Every loop ends, also one a dialog runs.
    QCoreApplication::exit(0);
}

// Tears down desktop following as followApplicationState(nullptr) does, then clears the rest. The
// signal notifier and the installed signal handlers stay in place.
void Application::reset() {
    disconnect(m_stateConnection);
    disconnect(m_quitConnection);
    watchKeyWindow(m_keyWindow, nullptr);
    m_followingDesktop = false;
    m_launchOptions.clear();
    m_delegate = nullptr;
    m_keyWindow = nullptr;
    m_badge = 0;
    m_handlers.clear();
    m_opener = nullptr;
    m_openedInSystem.clear();
    m_state = State::Active;
}
