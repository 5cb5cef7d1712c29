/*
 * Drives an in-app browser screen around a WebView. viewDidLoad builds the view, routes each
 * navigation through shouldStartLoad, connects the engine's load signals and sets up the bar
 * buttons; each appearance then loads m_url and each disappearance stops the page and blanks it.
 * The load handlers act only while m_delegateActive is set, so late events from a hidden screen
 * change nothing. m_firstPagePending marks the first page of an appearance: until it finishes,
 * canGoBack is false, and when it finishes the engine's history is cleared. Progress goes to a
 * thin DravikProgressView found by object name, and an optional bottom toolbar's share sheet hands
 * out the address without its token and sign parameters.
 */
#include "core/DravikWebViewController.h"

#include "core/Envelope.h"
#include "core/XToolBar.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QUrlQuery>
#include <cmath>

namespace {
// The one tint shared by the drawn back arrow and the progress bar, both as the bar's default and
// as the colour progress passes in.
const QColor kTint(0, 122, 255);
// Looked up again on every externalPrefixes call, so each navigation checked by isExternal sees
// the current setting.
constexpr const char* kPrefixesKey = "browser_external_prefixes";
// The object name by which setupDravikProgressSubviewWithTintColor and layoutViews find the single
// progress bar among direct children, instead of holding a pointer to it.
constexpr const char* kProgressName = "dravikProgress";

// A video site's embedded player and the platform store's web addresses.
const QStringList kDefaultPrefixes = {
    QStringLiteral("http://player.youku.com/embed/"),
    QStringLiteral("http://itunes.apple.com/"),
    QStringLiteral("http://phobos.apple.com/"),
    QStringLiteral("https://itunes.apple.com/"),
};

// Draws a 24 by 24 left chevron: a round-capped 2.5-pixel stroke from (15,4) to the tip at (7,12)
// and back to (15,20), centred on the height.
QPixmap backArrow() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTint, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(7, 12), QPointF(15, 20)}));
    return pm;
}
} // namespace

// The thin load-progress bar: a tinted line that grows to the value and fades out when full.
class DravikProgressView : public QWidget {
public:
    // Carries the object name and the tag property so it can be found, and lets mouse events
    // through to the page underneath. The animation writes the shown property, which is the width
    // drawn, toward m_progress.
    explicit DravikProgressView(QWidget* parent) : QWidget(parent) {
        setObjectName(kProgressName);
        setProperty("tag", DravikWebViewController::kProgressTag);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_anim = new QPropertyAnimation(this, "shown", this);
    }
    void setTint(const QColor& c) { m_tint = c; update(); }
    double progress() const { return m_progress; }
    // Clamps the value to 0..1 and stops any running animation first, so two never fight over
    // shown. Only a forward move on a visible bar animates, over 250 ms; a drop or a hidden bar
    // jumps at once. Example: shown 0.3 and new 0.7 animates from 0.3 to 0.7, while a new 0.1 sets
    // 0.1 straight away.
    void setProgress(double p, bool animated) {
        m_progress = std::clamp(p, 0.0, 1.0);
        m_anim->stop();
        if (animated && isVisible() && m_progress > m_shown) {
            m_anim->setDuration(250);
            m_anim->setStartValue(m_shown);
            m_anim->setEndValue(m_progress);
            m_anim->start();
        } else {
            setShown(m_progress);
        }
    }

private:
    Q_OBJECT
    Q_PROPERTY(double shown READ shown WRITE setShown)
    double shown() const { return m_shown; }
    // Called by the animation on each frame; the repaint makes the width follow.
    void setShown(double v) {
        m_shown = v;
        update();
    }
    // Paints nothing while the target is 0 or 1, so the bar disappears as soon as the target
    // reaches 1, whatever shown still holds. Otherwise the fill is m_shown times the width: at
    // width 375 and shown 0.4 it is 150 pixels.
    void paintEvent(QPaintEvent*) override {
        if (m_progress <= 0 || m_progress >= 1)
            return; // nothing loading, or done: the bar is gone
        QPainter p(this);
        p.fillRect(QRectF(0, 0, width() * m_shown, height()), m_tint);
    }
    QPropertyAnimation* m_anim;
    QColor m_tint = kTint;
    double m_progress = 0;
    double m_shown = 0;
};

DravikWebViewController::DravikWebViewController(QWidget* parent) : ViewController(parent) {}

// Clears the activity flag, so a screen torn down mid-load leaves it off.
DravikWebViewController::~DravikWebViewController() { setNetworkActivity(false); }

void DravikWebViewController::setURL(const QUrl& url) { m_url = url; }

// StrictMode rejects malformed input. An invalid or relative result, such as "example.com/page"
// with no scheme, leaves m_url empty, and viewWillAppear then loads nothing.
void DravikWebViewController::setURL(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    m_url = url.isValid() && !url.isRelative() ? url : QUrl();
}

// Builds the view once. Each of the four engine signals goes to a handler that checks
// m_delegateActive first. layoutViews runs last, so the web view fills the screen before the first
// appearance.
void DravikWebViewController::viewDidLoad() {
    m_webView = new WebView(this);
    m_webView->setScalesPageToFit(true);
    m_webView->setNavigationPolicy([this](const QUrl& url, WebView::NavigationType type, bool main) {
        return shouldStartLoad(url, type, main);
    });
    connect(m_webView, &WebView::didStartLoad, this, &DravikWebViewController::didStartLoad);
    connect(m_webView, &WebView::didFinishLoad, this, &DravikWebViewController::didFinishLoad);
    connect(m_webView, &WebView::didFailLoad, this, &DravikWebViewController::didFailLoad);
    connect(m_webView, &WebView::progressChanged, this, &DravikWebViewController::progress);
    m_webView->show();
    setpNavBar();
    layoutViews();
}

// The back arrow walks the page history or leaves the screen. The close button is only created
// here; toggleState puts it on the bar once there is history to skip.
void DravikWebViewController::setpNavBar() {
    m_leftBarButton = new BarButtonItem(backArrow(), this);
    connect(m_leftBarButton, &BarButtonItem::triggered, this, &DravikWebViewController::gotoBack);
    setLeftBarButtonItem(m_leftBarButton);
    m_rightBarButton = new BarButtonItem(QStringLiteral("关闭"), this);
    connect(m_rightBarButton, &BarButtonItem::triggered, this, &DravikWebViewController::gotoGuanBi);
}

void DravikWebViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Handlers are switched on before the load starts, so the didStartLoad of this very load is
    // not dropped.
    m_delegateActive = true;
    if (!m_url.isEmpty())
        load();
}

void DravikWebViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    clear();
}

// Returns silently when there is no view yet or when WebView does not accept m_url. When the
// engine module is absent it shows the network error instead. Setting m_firstPagePending before
// the request keeps canGoBack false until finishLoad clears the history.
void DravikWebViewController::load() {
    if (!m_webView || !WebView::isLoadable(m_url))
        return;
    if (!m_webView->isAvailable()) {
        // The browser engine is a module of its own; without it no page can show.
        m_hud.showError(Envelope::networkError());
        return;
    }
    m_firstPagePending = true;
    m_webView->loadRequest(m_url);
}

void DravikWebViewController::clear() {
    if (!m_webView)
        return;
    // Stop first: a stop after the blank load would cancel that too and leave the old page
    // (and whatever it runs) in the hidden view.
    m_webView->stopLoading();
    m_webView->loadBlank();
    // Dropping the title and switching the handlers off means the blank page's own load events
    // change neither the title nor the activity state.
    setTitle(QString());
    m_delegateActive = false;
    setNetworkActivity(false);
}

bool DravikWebViewController::canGoBack() const {
    // False while the first page is pending, so the back arrow pops the screen instead of
    // returning to pages from an earlier appearance that are still in the engine's history.
    return m_webView && !m_firstPagePending && m_webView->canGoBack();
}

// Goes back one page when there is one. Otherwise it pops the screen with animation, and does
// nothing outside a navigation controller.
void DravikWebViewController::gotoBack() {
    if (canGoBack()) {
        m_webView->goBack();
        return;
    }
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

// Leaves the screen whatever the history holds.
void DravikWebViewController::gotoGuanBi() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void DravikWebViewController::toggleState() {
    // The close button shows only while back would go to a page rather than out of the screen.
    setRightBarButtonItem(canGoBack() ? m_rightBarButton : nullptr);
    refreshToolBar();
}

// The shared end of a load, whether it succeeded or failed. Clearing the history only on the first
// finish makes the first page of each appearance the bottom of the history.
void DravikWebViewController::finishLoad() {
    if (m_firstPagePending) {
        // The first page of this appearance starts its history: nothing lies behind it.
        m_firstPagePending = false;
        m_webView->clearHistory();
    }
    toggleState();
    setNetworkActivity(false);
}

// The blank page a disappearance loads can land after the next appearance asked for its page;
// the engine then drops that request, so it is asked again.
bool DravikWebViewController::blankLandedLate() {
    const QUrl blank(QStringLiteral("about:blank"));
    // Acts only when this appearance's first page is pending, the wanted address is not itself
    // blank, and the view sits on the blank page. That finish belongs to the blank load, so m_url
    // is requested again and the caller skips finishLoad.
    if (!m_firstPagePending || m_url == blank || m_webView->url() != blank)
        return false;
    load();
    return true;
}

void DravikWebViewController::didStartLoad() {
    if (!m_delegateActive)
        return;
    setNetworkActivity(true);
    toggleState();
}

void DravikWebViewController::didFinishLoad() {
    if (!m_delegateActive || blankLandedLate())
        return;
    finishLoad();
    // The title arrives later. The QPointer drops the answer if the screen is gone, and the
    // m_delegateActive check drops it if the screen has disappeared in the meantime.
    QPointer<DravikWebViewController> self(this);
    m_webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant& v) {
        if (!self || !self->m_delegateActive)
            return;
        const QString title = v.toString();
        self->setTitle(title);
        emit self->pageTitleEvaluated(title);
    });
    // Keeps the address the view ended on, after redirects or clicked links; the share sheet hands
    // this address out.
    m_url = m_webView->url();
}

void DravikWebViewController::didFailLoad() {
    if (!m_delegateActive || blankLandedLate())
        return;
    finishLoad();
}

// Returns false for every external address, whoever started the navigation, so such a page never
// loads in this view; everything else may load.
bool DravikWebViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType type,
                                              bool isMainFrame) {
    if (isExternal(url)) {
        // Only a person's click in the page itself goes out; scripts and frames get nothing.
        if (type == WebView::NavigationType::LinkClicked && isMainFrame)
            Application::sharedApplication().openURLInSystem(url);
        return false;
    }
    return true;
}

// An empty configured value falls back to the defaults; otherwise the comma-separated list
// replaces them, each entry trimmed. Example: " a/ , ,b/" gives "a/", "" and "b/". The blank entry
// survives as an empty string, which isExternal skips.
QStringList DravikWebViewController::externalPrefixes() {
    const QString configured = AppConfig::instance().string(QLatin1String(kPrefixesKey));
    if (configured.isEmpty())
        return kDefaultPrefixes;
    QStringList out;
    for (const QString& p : configured.split(',', Qt::SkipEmptyParts))
        out << p.trimmed();
    return out;
}

// sms matches by scheme in any case. Other addresses match by a case-sensitive prefix of the fully
// encoded text, so a prefix must be written encoded and with the exact case. The empty check keeps
// a blank entry from matching every address.
bool DravikWebViewController::isExternal(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("sms"), Qt::CaseInsensitive) == 0)
        return true;
    const QString text = url.toString(QUrl::FullyEncoded);
    for (const QString& prefix : externalPrefixes())
        if (!prefix.isEmpty() && text.startsWith(prefix))
            return true;
    return false;
}

QUrl DravikWebViewController::shareableUrl(const QUrl& url) {
    QList<QPair<QString, QString>> kept;
    // Rebuilds the query from its fully encoded items, dropping each one whose key is token or
    // sign in any case. The rest keep their order and encoding. Example: ?a=1&Token=x&b=2 becomes
    // ?a=1&b=2.
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        const bool secret = item.first.compare(QLatin1String("token"), Qt::CaseInsensitive) == 0 ||
                            item.first.compare(QLatin1String("sign"), Qt::CaseInsensitive) == 0;
        if (!secret)
            kept.append(item);
    }
    QUrl out = url;
    QUrlQuery query;
    query.setQueryItems(kept);
    // A null string removes the query entirely, so ?sign=y becomes an address with no '?' at all.
    out.setQuery(kept.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
    return out;
}

// Ignored while the screen is hidden. Activity follows the two ends: it is set at 0, cleared at 1,
// and left unchanged in between.
void DravikWebViewController::progress(double p) {
    if (!m_delegateActive)
        return;
    if (p >= 1)
        m_webView->setTransparentBackground();
    viewUpdatesForPercentage(p, kTint);
    if (p <= 0)
        setNetworkActivity(true);
    else if (p >= 1)
        setNetworkActivity(false);
}

// Reuses the existing bar and only moves it to the web view's current top. Otherwise it creates
// one at that top, 3 pixels tall (the ceiling of 2.5) and as wide as the web view, or as the
// screen before the view exists. Re-tinting and raising on every call keeps the bar above the
// page.
QWidget* DravikWebViewController::setupDravikProgressSubviewWithTintColor(const QColor& tint) {
    const int top = m_webView ? m_webView->y() : 0;
    auto* bar = findChild<DravikProgressView*>(QLatin1String(kProgressName),
                                               Qt::FindDirectChildrenOnly);
    if (bar) {
        bar->move(bar->x(), top);
    } else {
        bar = new DravikProgressView(this);
        bar->setGeometry(0, top, m_webView ? m_webView->width() : width(),
                         int(std::ceil(kProgressHeight)));
        bar->show();
    }
    bar->setTint(tint);
    bar->raise();
    return bar;
}

void DravikWebViewController::viewUpdatesForPercentage(double percentage, const QColor& tint) {
    // The cast holds because setupDravikProgressSubviewWithTintColor only ever returns a
    // DravikProgressView.
    auto* bar = static_cast<DravikProgressView*>(setupDravikProgressSubviewWithTintColor(tint));
    bar->setProgress(percentage, true);
}

// Only records the state, which isNetworkActivityVisible reads.
void DravikWebViewController::setNetworkActivity(bool on) { m_networkActivity = on; }

void DravikWebViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

// The web view fills the screen, and the bar follows its top and width while keeping its own
// height. The toolbar takes the bottom 44 pixels over the page and is raised above it.
void DravikWebViewController::layoutViews() {
    if (!m_webView)
        return;
    m_webView->setGeometry(rect());
    if (auto* bar = findChild<DravikProgressView*>(QLatin1String(kProgressName),
                                                   Qt::FindDirectChildrenOnly))
        bar->setGeometry(0, m_webView->y(), m_webView->width(), bar->height());
    if (m_toolBar) {
        m_toolBar->setGeometry(0, height() - 44, width(), 44);
        m_toolBar->raise();
    }
}

// --- bottom toolbar -----------------------------------------------------------------------

QPixmap DravikWebViewController::leftTriangleImage() {
    // Drawn once, on the first call, at the application's device pixel ratio (1 when there is no
    // application): a filled black 14 by 16 triangle with its tip at the left middle (0,8).
    static const QPixmap image = [] {
        const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
        QPixmap pm(QSize(14, 16) * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(0, 8);
        path.lineTo(14, 0);
        path.lineTo(14, 16);
        path.closeSubpath();
        p.fillPath(path, Qt::black);
        return pm;
    }();
    return image;
}

QPixmap DravikWebViewController::rightTriangleImage() {
    static const QPixmap image = [] {
        // Built from the left image turned 180 degrees, so both arrows share one drawing.
        const QPixmap left = leftTriangleImage();
        return left.transformed(QTransform().rotate(180));
    }();
    return image;
}

void DravikWebViewController::setupToolBarItems() {
    // Runs first because the buttons below connect directly to m_webView; a second call returns
    // once the toolbar exists.
    loadViewIfNeeded();
    if (m_toolBar)
        return;
    m_toolBar = new XToolBar(this);
    // A button shows its image when one is given, and its text otherwise. NoFocus keeps keyboard
    // focus in the page when a button is tapped.
    auto button = [this](const QString& text, const QPixmap& image) {
        auto* b = new QToolButton(m_toolBar);
        if (image.isNull())
            b->setText(text);
        else
            b->setIcon(QIcon(image));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_stopButton = button(QStringLiteral("✕"), {});
    m_reloadButton = button(QStringLiteral("↻"), {});
    m_reloadButton->hide(); // kept, not placed
    m_backButton = button({}, leftTriangleImage());
    m_forwardButton = button({}, rightTriangleImage());
    auto* share = button(QStringLiteral("⇪"), {});
    // The arrows stay off until refreshToolBar finds history in either direction.
    m_backButton->setEnabled(false);
    m_forwardButton->setEnabled(false);
    connect(m_stopButton, &QToolButton::clicked, m_webView, &WebView::stopLoading);
    connect(m_reloadButton, &QToolButton::clicked, m_webView, &WebView::reload);
    connect(m_backButton, &QToolButton::clicked, m_webView, &WebView::goBack);
    connect(m_forwardButton, &QToolButton::clicked, m_webView, &WebView::goForward);
    connect(share, &QToolButton::clicked, this, &DravikWebViewController::action);
    m_toolBar->setItems({nullptr, m_backButton, nullptr, m_stopButton, nullptr, m_forwardButton,
                         nullptr, share, nullptr});
    m_toolBar->show();
    // Uses the bundled image when the resource loads, and falls back to the drawn arrow when it is
    // null. It replaces setpNavBar's left item, so back then always leaves the screen instead of
    // walking the history.
    auto* backItem = new BarButtonItem(QPixmap(QStringLiteral(":/images/navigationbar_back.png")), this);
    if (backItem->image().isNull())
        backItem->setImage(backArrow());
    connect(backItem, &BarButtonItem::triggered, this, &DravikWebViewController::back);
    setLeftBarButtonItem(backItem);
    layoutViews();
}

void DravikWebViewController::refreshToolBar() {
    if (!m_toolBar)
        return;
    // Back follows canGoBack, so it stays off on the first page of an appearance; forward asks the
    // engine directly.
    m_backButton->setEnabled(canGoBack());
    m_forwardButton->setEnabled(m_webView->canGoForward());
}

void DravikWebViewController::back() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void DravikWebViewController::action() {
    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("用Safari打开"), QStringLiteral("复制链接")}, this);
    sheet->setHandler([this](ActionSheet*, int index) { actionSheetClicked(index); });
    // Held in a QPointer, so shownActionSheet reads null once the sheet is destroyed.
    m_sheet = sheet;
    sheet->showInView(this);
}

void DravikWebViewController::actionSheetClicked(int buttonIndex) {
    // The address may carry the session's token and signature: those stay in the app.
    const QUrl out = shareableUrl(m_url);
    if (buttonIndex == 0) {
        Application::sharedApplication().openURLInSystem(out);
    } else if (buttonIndex == 1) {
        QGuiApplication::clipboard()->setText(out.toString(QUrl::FullyEncoded));
    }
}

#include "DravikWebViewController.moc"
