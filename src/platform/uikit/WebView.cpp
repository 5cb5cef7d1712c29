#include "platform/uikit/WebView.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

class WebPage : public QWebEnginePage {
public:
    WebPage(QWebEngineProfile* profile, WebView* owner) : QWebEnginePage(profile, owner), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        WebView::NavigationType t = WebView::NavigationType::Other;
        switch (type) {
        case NavigationTypeLinkClicked: t = WebView::NavigationType::LinkClicked; break;
        case NavigationTypeFormSubmitted: t = WebView::NavigationType::FormSubmitted; break;
        case NavigationTypeBackForward: t = WebView::NavigationType::BackForward; break;
        case NavigationTypeReload: t = WebView::NavigationType::Reload; break;
        case NavigationTypeTyped: t = WebView::NavigationType::Typed; break;
        case NavigationTypeRedirect: t = WebView::NavigationType::Redirect; break;
        default: break;
        }
        return m_owner->decide(url, t, isMainFrame);
    }
    // A link that asks for a new window opens here, as the phone's web view does.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    WebView* m_owner;
};

namespace {
// One profile for every in-app page, kept in memory only: nothing a page stores outlives the run.
QWebEngineProfile* sharedProfile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return profile;
}
} // namespace

WebView::WebView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_page = new WebPage(sharedProfile(), this);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        emit didStartLoad();
    });
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int percent) { emit progressChanged(percent / 100.0); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        if (ok)
            emit didFinishLoad();
        else
            emit didFailLoad();
    });
}

WebView::~WebView() {
    // The page goes before the view that shows it.
    m_view->setPage(nullptr);
    delete m_page;
}

bool WebView::isLoadable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty();
    return url == QUrl(QStringLiteral("about:blank"));
}

bool WebView::decide(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (m_policy && !m_policy(url, type, isMainFrame))
        return false;
    return isLoadable(url);
}

void WebView::loadRequest(const QUrl& url) {
    if (!isLoadable(url))
        return;
    m_page->load(url);
}

void WebView::loadBlank() { m_page->load(QUrl(QStringLiteral("about:blank"))); }
void WebView::stopLoading() {
    m_page->triggerAction(QWebEnginePage::Stop);
    m_loading = false;
}
void WebView::reload() { m_page->triggerAction(QWebEnginePage::Reload); }
void WebView::goBack() { m_page->triggerAction(QWebEnginePage::Back); }
void WebView::goForward() { m_page->triggerAction(QWebEnginePage::Forward); }
bool WebView::canGoBack() const { return m_page->history()->canGoBack(); }
bool WebView::canGoForward() const { return m_page->history()->canGoForward(); }
void WebView::clearHistory() { m_page->history()->clear(); }
QUrl WebView::url() const { return m_page->url(); }

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done) {
    m_page->runJavaScript(script, [done](const QVariant& v) {
        if (done)
            done(v);
    });
}

QWidget* WebView::renderWidget() const { return m_view->focusProxy(); }
