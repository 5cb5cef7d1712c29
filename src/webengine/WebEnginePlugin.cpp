// The browser engine module: the one place that uses Qt WebEngine. The app loads it when the
// first page view is made (see platform/uikit/WebEngine.h).
#include "platform/uikit/WebEngine.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>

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

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent, const WebEngineView::Handlers* handlers)
        : QWebEnginePage(profile, parent), m_handlers(handlers) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        using T = WebEngineView::NavigationType;
        T t = T::Other;
        switch (type) {
        case NavigationTypeLinkClicked: t = T::LinkClicked; break;
        case NavigationTypeFormSubmitted: t = T::FormSubmitted; break;
        case NavigationTypeBackForward: t = T::BackForward; break;
        case NavigationTypeReload: t = T::Reload; break;
        case NavigationTypeTyped: t = T::Typed; break;
        case NavigationTypeRedirect: t = T::Redirect; break;
        default: break;
        }
        return m_handlers->decide ? m_handlers->decide(url, t, isMainFrame) : false;
    }
    // A link that asks for a new window opens here, as the phone's web view does.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    const WebEngineView::Handlers* m_handlers;
};

class EngineView : public QWidget, public WebEngineView {
public:
    EngineView(QWidget* parent, Handlers handlers) : QWidget(parent), m_handlers(std::move(handlers)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QWebEngineView(this);
        m_page = new Page(sharedProfile(), this, &m_handlers);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // A page that fails to load leaves the view as it is, with no page of the engine's own.
        m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        m_view->setPage(m_page);
        layout->addWidget(m_view);
        QObject::connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
            m_page->setZoomFactor(1.0); // each page is measured afresh
            if (m_handlers.started)
                m_handlers.started();
        });
        QObject::connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
            if (m_handlers.progress)
                m_handlers.progress(percent);
        });
        QObject::connect(m_page, &QWebEnginePage::contentsSizeChanged, this, [this] { fitWidth(); });
        QObject::connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            fitWidth();
            if (m_handlers.finished)
                m_handlers.finished(ok);
        });
    }

    ~EngineView() override {
        // Nothing reaches the owner any more; the page goes before the view that shows it.
        QObject::disconnect(m_page, nullptr, this, nullptr);
        m_handlers = {};
        m_view->setPage(nullptr);
        delete m_page;
    }

    QWidget* widget() override { return this; }
    QWidget* renderWidget() override { return m_view->focusProxy(); }
    void load(const QUrl& url) override { m_page->load(url); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }
    void clearHistory() override { m_page->history()->clear(); }
    QUrl url() const override { return m_page->url(); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override {
        m_page->runJavaScript(script, [done](const QVariant& v) { done(v); });
    }
    void setTransparentBackground() override {
        // A transparent page keeps its earlier frames on screen when it scrolls or zooms (the
        // compositor does not clear under it): it takes the colour of what is behind it
        // instead, which looks the same.
        QColor behind = Qt::white;
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (w->autoFillBackground()) {
                behind = w->palette().color(w->backgroundRole());
                break;
            }
        m_page->setBackgroundColor(behind);
    }
    void setScalesPageToFit(bool fit) override {
        m_fit = fit;
        fitWidth();
    }

private:
    // The page is asked how wide it is against the width it shows (less a scroll bar); a wider
    // page is zoomed out by that ratio. A zoom lays the page out again, which asks again, until
    // it fits.
    void fitWidth() {
        if (!m_fit)
            return;
        QPointer<QWidget> self(this);
        m_page->runJavaScript(
            QStringLiteral("[document.documentElement.scrollWidth, document.documentElement.clientWidth]"),
            [self, this](const QVariant& v) {
                const QVariantList widths = v.toList();
                if (!self || widths.size() != 2)
                    return;
                const double pageWidth = widths[0].toDouble();
                const double shownWidth = widths[1].toDouble();
                if (pageWidth <= shownWidth || shownWidth <= 0)
                    return;
                m_page->setZoomFactor(std::max(0.25, m_page->zoomFactor() * shownWidth / pageWidth));
            });
    }

    bool m_fit = false;
    Handlers m_handlers;
    QWebEngineView* m_view;
    Page* m_page;
};

} // namespace

class WebEnginePlugin : public QObject, public WebEngineFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MerivoWebEngineFactory_iid)
    Q_INTERFACES(WebEngineFactory)
public:
    WebEngineView* createView(QWidget* parent, WebEngineView::Handlers handlers) override {
        return new EngineView(parent, std::move(handlers));
    }
};

#include "WebEnginePlugin.moc"
