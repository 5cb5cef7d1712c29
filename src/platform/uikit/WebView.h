#pragma once
// A web page view on the browser engine. Only http and https pages (and about:blank, for
// emptying the view) are ever loaded; every navigation first goes to the policy, which may
// refuse it (and hand it elsewhere). Windows a page opens load in this view instead.
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

class QWebEngineView;
class QWebEngineProfile;
class WebPage;

class WebView : public QWidget {
    Q_OBJECT
public:
    enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Typed, Redirect,
                                Other };
    // Answer true to let the navigation load (it still must be http, https or about:blank).
    using Policy = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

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

    // Runs a script in the page; done gets its result on the main thread.
    void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done);

    QWebEngineView* engineView() const { return m_view; }
    // The widget that takes the mouse (tests click links through it).
    QWidget* renderWidget() const;

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad();
    void progressChanged(double progress); // 0 to 1

private:
    friend class WebPage;
    bool decide(const QUrl& url, NavigationType type, bool isMainFrame);

    QWebEngineView* m_view;
    WebPage* m_page;
    Policy m_policy;
    bool m_loading = false;
};
