#pragma once
// A web page view on the browser engine. Only http and https pages (and about:blank, for
// emptying the view) are ever loaded; every navigation first goes to the policy, which may
// refuse it (and hand it elsewhere). Windows a page opens load in this view instead.
// The engine is loaded with the first view; without it the view stays empty and
// isAvailable() says so.
#include "platform/uikit/WebEngine.h"

#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class WebView : public QWidget {
    Q_OBJECT
public:
    using NavigationType = WebEngineView::NavigationType;
    // Answer true to let the navigation load (it still must be http, https or about:blank).
    using Policy = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;
    static constexpr double kStartedProgress = 0.1;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    bool isAvailable() const { return m_engine != nullptr; }
    void setNavigationPolicy(Policy policy) { m_policy = std::move(policy); }
    static bool isLoadable(const QUrl& url);

    void loadRequest(const QUrl& url);
    void loadBlank();
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    void clearHistory();
    bool isLoading() const { return m_loading; }
    QUrl url() const;
    // Lets the view behind the page show once a page has painted: the page takes its colour
    // where it draws nothing of its own.
    void setTransparentBackground();
    // Zooms pages wider than the view out to its width (off by default).
    void setScalesPageToFit(bool fit);

    // Runs a script in the page; done gets its result on the main thread, never once this
    // view is being deleted (the page answers what is still waiting as it goes).
    void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done);

    // The widget that takes the mouse (tests click links through it).
    QWidget* renderWidget() const;

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad();
    // 0 to 1: 0 as a load starts, then at least kStartedProgress until it ends.
    void progressChanged(double progress);

private:
    bool decide(const QUrl& url, NavigationType type, bool isMainFrame);
    void reportProgress(double progress);

    WebEngineView* m_engine = nullptr; // a child widget
    // Gone before the engine: script results handed back while it goes reach no one.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    Policy m_policy;
    bool m_loading = false;
    double m_progress = 0;
};
