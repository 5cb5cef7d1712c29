#pragma once
// The in-app browser: loads the page given by setURL when it appears, shows the load progress
// as a thin bar at its top, goes back through the page history (and leaves at the first
// page), shows "关闭" while there is history, and takes the page's title as its own.
// Text-message, video-player and app-store links that a person clicks are handed to the
// system; nothing but http and https is ever loaded.
#include "core/ScreenHud.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/WebView.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include "platform/uikit/ActionSheet.h"
class BarButtonItem;
class DravikProgressView;
class QToolButton;
class XToolBar;

class DravikWebViewController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl URL READ URL WRITE setURL)
public:
    static constexpr int kProgressTag = 222122323;
    static constexpr double kProgressHeight = 2.5;

    explicit DravikWebViewController(QWidget* parent = nullptr);
    ~DravikWebViewController() override;

    QUrl URL() const { return m_url; }
    void setURL(const QUrl& url);
    // The platform's URL-from-string: an address that is not a URL leaves URL empty.
    void setURL(const QString& address);

    WebView* webView() const { return m_webView; }
    BarButtonItem* leftBarButton() const { return m_leftBarButton; }
    BarButtonItem* rightBarButton() const { return m_rightBarButton; }
    XToolBar* toolBar() const { return m_toolBar; }
    bool isNetworkActivityVisible() const { return m_networkActivity; }
    // Whether the page history holds a page to go back to (pages of this appearance only).
    bool canGoBack() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void gotoBack();
    void gotoGuanBi();
    void load();
    void clear();
    void setpNavBar();
    void toggleState();
    void finishLoad();
    bool blankLandedLate();
    QWidget* setupDravikProgressSubviewWithTintColor(const QColor& tint);
    void viewUpdatesForPercentage(double percentage, const QColor& tint);

    // The navigation policy: false for what must not load here.
    bool shouldStartLoad(const QUrl& url, WebView::NavigationType type, bool isMainFrame);
    // Addresses handed to the system instead of loaded: "sms:" and these prefixes (the
    // configuration's "browser_external_prefixes", comma-separated, or the defaults).
    static QStringList externalPrefixes();
    static bool isExternal(const QUrl& url);
    // The address as it may leave the app: without "token" and "sign" in its query.
    static QUrl shareableUrl(const QUrl& url);

    // The bottom toolbar and its share sheet (no screen asks for them).
    void setupToolBarItems();
    void back();
    void action();
    void actionSheetClicked(int buttonIndex);
    ActionSheet* shownActionSheet() const { return m_sheet; }
    QToolButton* stopLoadingButton() const { return m_stopButton; }
    QToolButton* reloadButton() const { return m_reloadButton; }
    QToolButton* backButton() const { return m_backButton; }
    QToolButton* forwardButton() const { return m_forwardButton; }
    static QPixmap leftTriangleImage();
    static QPixmap rightTriangleImage();

signals:
    void pageTitleEvaluated(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad();
    void progress(double p);
    void setNetworkActivity(bool on);
    void layoutViews();
    void refreshToolBar();

    QUrl m_url;
    WebView* m_webView = nullptr;
    BarButtonItem* m_leftBarButton = nullptr;
    BarButtonItem* m_rightBarButton = nullptr;
    XToolBar* m_toolBar = nullptr;
    QToolButton* m_stopButton = nullptr;
    QToolButton* m_reloadButton = nullptr;
    QToolButton* m_backButton = nullptr;
    QToolButton* m_forwardButton = nullptr;
    QPointer<ActionSheet> m_sheet;
    bool m_delegateActive = false;
    ScreenHud m_hud{this}; // the missing browser engine's
    bool m_networkActivity = false;
    bool m_firstPagePending = false; // the history of this appearance starts at its first page
};
