#include "platform/uikit/Application.h"

#include "platform/uikit/Window.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {
bool defaultOpener(const QUrl& url) {
    QUrl target = url;
    // A call prompt is a call on the desktop.
    if (target.scheme().compare(QLatin1String("telprompt"), Qt::CaseInsensitive) == 0)
        target.setScheme(QStringLiteral("tel"));
    return QDesktopServices::openUrl(target);
}

bool isDialString(const QString& s) {
    static const QRegularExpression dial(QStringLiteral("^\\+?[0-9*#,;()\\- ]{1,40}$"));
    return dial.match(s).hasMatch() && s.contains(QRegularExpression(QStringLiteral("[0-9]")));
}
} // namespace

Application& Application::sharedApplication() {
    static Application* app = new Application;
    return *app;
}

Window* Application::keyWindow() const { return m_keyWindow; }

void Application::setKeyWindow(Window* window) { m_keyWindow = window; }

void Application::setApplicationIconBadgeNumber(int number) {
    m_badge = qMax(0, number);
    emit applicationIconBadgeNumberChanged(m_badge);
}

// --- URLs --------------------------------------------------------------------------------------

void Application::installURLHandler(const QString& scheme, URLHandler handler) {
    if (scheme.isEmpty())
        return;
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

bool Application::canOpenURL(const QUrl& url) const {
    return url.isValid() &&
           (m_handlers.contains(url.scheme().toLower()) || isOpenableInSystem(url));
}

bool Application::isOpenableInSystem(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // A composer may open without a recipient ("sms:?body=...", "mailto:?subject=...").
    if (scheme == QLatin1String("mailto")) {
        const QString addresses = url.path();
        if (addresses.isEmpty())
            return true;
        for (const QString& address : addresses.split(QLatin1Char(','))) {
            const QString a = address.trimmed();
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
        if (number.isEmpty() && scheme == QLatin1String("sms"))
            return true;
        return isDialString(number);
    }
    return false;
}

bool Application::openURLInSystem(const QUrl& url) {
    if (!isOpenableInSystem(url))
        return false;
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
    disconnect(m_stateConnection);
    if (!app)
        return;
    m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                [this](Qt::ApplicationState state) {
                                    switch (state) {
                                    case Qt::ApplicationActive:
                                        if (m_state == State::Background)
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
}

void Application::reset() {
    disconnect(m_stateConnection);
    m_launchOptions.clear();
    m_delegate = nullptr;
    m_keyWindow = nullptr;
    m_badge = 0;
    m_handlers.clear();
    m_opener = nullptr;
    m_openedInSystem.clear();
    m_state = State::Active;
}
