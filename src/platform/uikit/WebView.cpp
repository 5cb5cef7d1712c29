#include "platform/uikit/WebView.h"

#include <QVBoxLayout>

#include <algorithm>

WebView::WebView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WebEngineFactory* factory = WebEngine::factory();
    if (!factory)
        return;
    WebEngineView::Handlers handlers;
    handlers.decide = [this](const QUrl& url, NavigationType type, bool isMainFrame) {
        return decide(url, type, isMainFrame);
    };
    handlers.started = [this] {
        m_loading = true;
        emit didStartLoad();
        m_progress = 0;
        emit progressChanged(0);
        reportProgress(kStartedProgress);
    };
    handlers.progress = [this](int percent) { reportProgress(percent / 100.0); };
    handlers.finished = [this](bool ok) {
        m_loading = false;
        if (ok)
            emit didFinishLoad();
        else
            emit didFailLoad();
        reportProgress(1); // a failed or stopped load ends its bar too
    };
    m_engine = factory->createView(this, std::move(handlers));
    if (m_engine)
        layout->addWidget(m_engine->widget());
}

WebView::~WebView() {
    // The engine's view may still report while it goes, and its page hands every script still
    // waiting an empty result: nothing reaches this half-gone view, nor whoever asked, which
    // may be going too (a screen deletes this view as a child after its own destructor).
    m_alive.reset();
    delete m_engine;
    m_engine = nullptr;
}

void WebView::reportProgress(double progress) {
    // A load under way never goes back and shows at least its start: the engine says 0 until
    // the first bytes arrive, which on a slow server is most of the load.
    if (m_loading && progress < 1)
        progress = std::max({progress, m_progress, kStartedProgress});
    if (progress == m_progress && progress > 0)
        return;
    m_progress = progress;
    emit progressChanged(progress);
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
    if (m_engine && isLoadable(url))
        m_engine->load(url);
}

void WebView::loadBlank() {
    if (m_engine)
        m_engine->load(QUrl(QStringLiteral("about:blank")));
}

void WebView::stopLoading() {
    if (m_engine)
        m_engine->stop();
    m_loading = false;
}

void WebView::reload() {
    if (m_engine)
        m_engine->reload();
}

void WebView::goBack() {
    if (m_engine)
        m_engine->back();
}

void WebView::goForward() {
    if (m_engine)
        m_engine->forward();
}

bool WebView::canGoBack() const { return m_engine && m_engine->canGoBack(); }
bool WebView::canGoForward() const { return m_engine && m_engine->canGoForward(); }

void WebView::clearHistory() {
    if (m_engine)
        m_engine->clearHistory();
}

QUrl WebView::url() const { return m_engine ? m_engine->url() : QUrl(); }

void WebView::setTransparentBackground() {
    if (m_engine)
        m_engine->setTransparentBackground();
}

void WebView::setScalesPageToFit(bool fit) {
    if (m_engine)
        m_engine->setScalesPageToFit(fit);
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done) {
    if (!m_engine)
        return;
    const std::weak_ptr<int> alive = m_alive;
    m_engine->runJavaScript(script, [alive, done = std::move(done)](const QVariant& v) {
        if (done && !alive.expired())
            done(v);
    });
}

QWidget* WebView::renderWidget() const { return m_engine ? m_engine->renderWidget() : nullptr; }
