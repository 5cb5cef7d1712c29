// The in-app browser against pages of the loopback fake back-end. One executable: the
// browser engine starts once.
#include "core/DravikWebViewController.h"
#include "core/XToolBar.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/WebEngine.h"
#include "support/FakeBackend.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <utility>

// The engine runs in other processes: on a busy machine a page takes seconds, so every wait
// is on a condition with a generous limit.
constexpr int kPageTimeout = 30000;

// Waits (inside a test function) until the browser shows that page with that title.
#define WAIT_FOR_PAGE(b, path, pageTitle)                                                   \
    do {                                                                                   \
        QTRY_COMPARE_WITH_TIMEOUT((b)->URL(), at(path), kPageTimeout);                     \
        QTRY_COMPARE_WITH_TIMEOUT((b)->title(), QString(pageTitle), kPageTimeout);         \
        QTRY_VERIFY_WITH_TIMEOUT(!(b)->webView()->isLoading(), kPageTimeout);              \
    } while (0)

namespace {
// A page whose links are tall blocks, so a click at (50, 50 + 200 * i) hits link i. It notes
// when it has been on screen for a frame: the engine may drop a click that comes before.
QByteArray page(const QString& title, const QStringList& links, const QString& script = {}) {
    QString html = "<html><head><meta charset='utf-8'>";
    if (!title.isNull())
        html += "<title>" + title + "</title>";
    html += "</head><body style='margin:0'>";
    for (const QString& l : links)
        html += "<a href='" + l + "' style='display:block;height:200px'>" + l + "</a>";
    html += "<script>requestAnimationFrame(function(){requestAnimationFrame(function(){"
            "window.shown=true;});});" + script + "</script>";
    html += "</body></html>";
    return html.toUtf8();
}
// An engine the test drives: it notes each load and reports only what the test tells it to.
// With holdScripts it keeps script callbacks until answerScripts(), and like the real page it
// hands each one still waiting an empty result as it goes.
struct ScriptedView : WebEngineView {
    ScriptedView(QWidget* parent, Handlers h) : view(new QWidget(parent)), handlers(std::move(h)) {}
    ~ScriptedView() override {
        for (const auto& done : std::exchange(heldScripts, {}))
            done(QVariant());
    }
    QWidget* widget() override { return view; }
    QWidget* renderWidget() override { return view; }
    void load(const QUrl& url) override { loads << (current = url); }
    void stop() override {}
    void reload() override {}
    void back() override {}
    void forward() override {}
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void clearHistory() override {}
    QUrl url() const override { return current; }
    void runJavaScript(const QString&, std::function<void(const QVariant&)> done) override {
        if (holdScripts)
            heldScripts << std::move(done);
        else
            done(documentTitle);
    }
    void answerScripts() {
        for (const auto& done : std::exchange(heldScripts, {}))
            done(documentTitle);
    }
    void setTransparentBackground() override {}
    // The engine shows `url` with that title and reports the load as finished.
    void land(const QUrl& url, const QString& title) {
        current = url;
        documentTitle = title;
        handlers.finished(true);
    }

    QWidget* view; // owned by its parent
    Handlers handlers;
    QList<QUrl> loads;
    QUrl current;
    QString documentTitle;
    bool holdScripts = false;
    QList<std::function<void(const QVariant&)>> heldScripts;
};

struct ScriptedFactory : WebEngineFactory {
    WebEngineView* createView(QWidget* parent, WebEngineView::Handlers handlers) override {
        return last = new ScriptedView(parent, std::move(handlers));
    }
    ScriptedView* last = nullptr;
};
} // namespace

class BrowserTest : public QObject {
    Q_OBJECT
    FakeBackend m_backend;
    QList<QUrl> m_opened;
    std::unique_ptr<NavigationController> m_nav;
    QPointer<DravikWebViewController> m_browser;

public:
    // The engine needs this before the application exists; QTEST_MAIN calls it first.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private:

    QUrl at(const QString& path) const { return QUrl(m_backend.baseUrl() + path); }

    // Pushes a browser on a shown navigation stack.
    DravikWebViewController* open(const QUrl& url) {
        auto* root = new ViewController;
        m_nav = std::make_unique<NavigationController>(root);
        m_nav->resize(375, 667);
        m_nav->show();
        auto* browser = new DravikWebViewController;
        browser->setURL(url);
        m_nav->pushViewController(browser, false);
        m_browser = browser;
        return browser;
    }
    // The same on an engine the test drives (engine.last).
    DravikWebViewController* openScripted(ScriptedFactory& engine, const QUrl& url) {
        WebEngine::setFactory(&engine);
        auto* browser = open(url);
        WebEngine::setFactory(nullptr);
        return browser;
    }
    // The value of a script in the page (invalid when it never answered).
    static QVariant evaluate(DravikWebViewController* b, const QString& script) {
        QPointer<DravikWebViewController> guard(b);
        auto answer = std::make_shared<std::optional<QVariant>>();
        b->webView()->evaluateJavaScript(script, [answer](const QVariant& v) { *answer = v; });
        (void)QTest::qWaitFor([&] { return !guard || answer->has_value(); }, kPageTimeout);
        return answer->value_or(QVariant());
    }
    // Whether the page in the browser has been painted (asks the page and waits for its answer).
    static bool pageShown(DravikWebViewController* b) {
        return evaluate(b, QStringLiteral("window.shown === true")).toBool();
    }
    // Clicks link `index` once the page is on screen; returns false when it never showed.
    [[nodiscard]] bool clickLink(DravikWebViewController* b, int index) {
        if (!QTest::qWaitFor([b] { return pageShown(b); }, kPageTimeout))
            return false;
        QTest::mouseClick(b->webView()->renderWidget(), Qt::LeftButton, {},
                          QPoint(50, 50 + 200 * index));
        return true;
    }
    // The paths asked of the back-end from request `from` on, without the engine's icon look-ups.
    QStringList pathsSince(qsizetype from) const {
        QStringList out;
        const auto& all = m_backend.requests();
        for (qsizetype i = from; i < all.size(); ++i)
            if (all[i].path != QLatin1String("/favicon.ico"))
                out << all[i].path;
        return out;
    }

private slots:
    void initTestCase() {
        m_backend.serve("/p1", page("第一页", {"/p2"}), "text/html; charset=utf-8");
        m_backend.serve("/p2", page("第二页", {"/p3"}), "text/html; charset=utf-8");
        m_backend.serve("/p3", page(QString(), {}), "text/html; charset=utf-8");
        m_backend.serve("/ext", page("外链", {"sms:10086", "http://itunes.apple.com/app/id1",
                                              "file:///etc/passwd", "ftp://127.0.0.1/x"}),
                        "text/html; charset=utf-8");
        m_backend.serve("/auto", page("自动", {}, "location.href='sms:10010';"),
                        "text/html; charset=utf-8");
        m_backend.serve("/slow", FakeReply::raw(page("慢", {}), "text/html").held());
        m_backend.serve("/wide", page("宽", {}, "document.body.insertAdjacentHTML('afterbegin',"
                                               "\"<div style='width:750px;height:2000px'></div>\");"),
                        "text/html; charset=utf-8");
        Application::sharedApplication().setSystemOpener([this](const QUrl& u) {
            m_opened.append(u);
            return true;
        });
    }
    void cleanupTestCase() { Application::sharedApplication().setSystemOpener(nullptr); }
    void cleanup() {
        m_nav.reset();
        m_opened.clear();
        Application::sharedApplication().clearOpenedInSystem();
    }

    void historyBackAndCloseFollowThePages() {
        auto* b = open(at("/p1"));
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QCOMPARE(b->rightBarButtonItem(), nullptr); // no history yet
        QVERIFY(!b->isNetworkActivityVisible());

        QVERIFY(clickLink(b, 0));
        WAIT_FOR_PAGE(b, "/p2", "第二页");
        QCOMPARE(b->rightBarButtonItem(), b->rightBarButton());
        QCOMPARE(b->rightBarButton()->title(), QString("关闭"));

        QSignalSpy titled(b, &DravikWebViewController::pageTitleEvaluated);
        QVERIFY(clickLink(b, 0));
        QTRY_VERIFY_WITH_TIMEOUT(titled.size() >= 1, kPageTimeout);
        QCOMPARE(b->URL(), at("/p3"));
        QCOMPARE(b->title(), QString()); // an empty document title stays empty

        b->leftBarButton()->trigger();
        WAIT_FOR_PAGE(b, "/p2", "第二页");
        b->leftBarButton()->trigger();
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QCOMPARE(b->rightBarButtonItem(), nullptr);
        QCOMPARE(m_nav->topViewController(), b);
        b->leftBarButton()->trigger(); // on the first page: leaves the browser
        QVERIFY(m_nav->topViewController() != b);
    }

    void closeLeavesFromAnyPage() {
        auto* b = open(at("/p1"));
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QVERIFY(clickLink(b, 0));
        WAIT_FOR_PAGE(b, "/p2", "第二页");
        b->rightBarButton()->trigger();
        QVERIFY(m_nav->topViewController() != b);
        QTRY_VERIFY_WITH_TIMEOUT(!m_browser, kPageTimeout); // released once popped
    }

    void progressBarIsMadeOnceAndFollowsTheLoad() {
        auto* b = open(at("/p1"));
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QVERIFY(clickLink(b, 0));
        WAIT_FOR_PAGE(b, "/p2", "第二页");
        const auto bars = b->findChildren<QWidget*>("dravikProgress", Qt::FindDirectChildrenOnly);
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0]->property("tag").toInt(), DravikWebViewController::kProgressTag);
        QCOMPARE(bars[0]->y(), b->webView()->y());
        QVERIFY(!b->isNetworkActivityVisible());
    }

    void theProgressBarShowsUnderTheBarWhileAPageLoads() {
        // A page whose answer is held: the engine reports nothing past 0 while it waits, yet
        // the bar shows that a load is under way.
        auto* b = open(at("/slow"));
        QTRY_VERIFY_WITH_TIMEOUT(m_backend.heldCount() > 0, kPageTimeout);
        QWidget* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = b->findChild<QWidget*>("dravikProgress", Qt::FindDirectChildrenOnly)), kPageTimeout);
        QVERIFY(bar->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(b->grab().toImage().pixelColor(3, 1), QColor(0, 122, 255), kPageTimeout);
        m_backend.releaseAll();
        WAIT_FOR_PAGE(b, "/slow", "慢");
        QTRY_VERIFY_WITH_TIMEOUT(b->grab().toImage().pixelColor(3, 1) != QColor(0, 122, 255), kPageTimeout);
    }

    void aPageWiderThanTheViewIsScaledToFitItsWidth() {
        auto* b = open(at("/wide"));
        WAIT_FOR_PAGE(b, "/wide", "宽");
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(b, "document.documentElement.scrollWidth <= document.documentElement.clientWidth").toBool(),
            kPageTimeout); // beside its vertical scroll bar
        QVERIFY(evaluate(b, "document.documentElement.clientWidth").toInt() >= 750); // all of it
    }

    void clickedSmsAndStoreLinksGoToTheSystemOthersAreRefused() {
        auto* b = open(at("/ext"));
        WAIT_FOR_PAGE(b, "/ext", "外链");
        QVERIFY(clickLink(b, 0));
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, kPageTimeout);
        QCOMPARE(m_opened[0], QUrl("sms:10086"));
        QVERIFY(clickLink(b, 1));
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 2, kPageTimeout);
        QCOMPARE(m_opened[1], QUrl("http://itunes.apple.com/app/id1"));
        const qsizetype before = m_backend.requests().size();
        QVERIFY(clickLink(b, 2)); // file: is neither loaded nor handed over
        QVERIFY(clickLink(b, 3)); // nor ftp:
        // A later load proves the clicks above have been handled.
        b->webView()->loadRequest(at("/p1"));
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(pathsSince(before), QStringList{"/p1"});
    }

    void aScriptCannotHandSmsToTheSystem() {
        const qsizetype before = m_backend.requests().size();
        auto* b = open(at("/auto"));
        QTRY_VERIFY_WITH_TIMEOUT(pathsSince(before).contains("/auto"), kPageTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!b->webView()->isLoading(), kPageTimeout);
        b->webView()->loadRequest(at("/p1"));
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QVERIFY(m_opened.isEmpty());
    }

    // A page that cannot be reached leaves the view as it is: no page of the engine's own
    // ("This site can't be reached") and no message.
    void aFailedLoadShowsNoPageOfTheEngine() {
        QTcpServer closed; // a loopback port that refuses: opened, noted, closed again
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl refused(QStringLiteral("http://127.0.0.1:%1/p").arg(closed.serverPort()));
        closed.close();
        Hud::reset();
        auto* b = open(refused);
        QSignalSpy failed(b->webView(), &WebView::didFailLoad);
        QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= 1, kPageTimeout);
        QCOMPARE(evaluate(b, QStringLiteral("document.body ? document.body.innerText : ''")), QVariant(QString()));
        QCOMPARE(b->title(), QString());
        QVERIFY(Hud::shown().isEmpty());
    }

    void leavingWhileLoadingStopsAndHidesTheIndicator() {
        auto* b = open(at("/slow"));
        QTRY_VERIFY_WITH_TIMEOUT(b->isNetworkActivityVisible(), kPageTimeout);
        m_nav->popViewController(false);
        QVERIFY(!b->isNetworkActivityVisible());
        QCOMPARE(b->title(), QString());
        m_backend.releaseAll();
    }

    void aCoveredBrowserEmptiesItsPageAndLoadsItAfreshOnReturn() {
        auto* b = open(at("/p1"));
        WAIT_FOR_PAGE(b, "/p1", "第一页");
        QVERIFY(clickLink(b, 0));
        WAIT_FOR_PAGE(b, "/p2", "第二页");
        m_nav->pushViewController(new ViewController, false);
        QTRY_COMPARE_WITH_TIMEOUT(b->webView()->url(), QUrl("about:blank"), kPageTimeout);
        QCOMPARE(b->title(), QString());

        m_nav->popViewController(false);
        WAIT_FOR_PAGE(b, "/p2", "第二页"); // the last page shown, as a new history
        QCOMPARE(b->rightBarButtonItem(), nullptr);
        b->leftBarButton()->trigger();
        QVERIFY(m_nav->topViewController() != b);
    }

    // The engine drops a load asked for while the blank page of the last cover is on its way;
    // when that blank page lands after the return, the page is asked for again.
    void aBlankPageLandingAfterTheReturnLoadsThePageAgain() {
        ScriptedFactory engine;
        auto* b = openScripted(engine, at("/p2"));
        ScriptedView* view = engine.last;
        QVERIFY(view);
        view->land(at("/p2"), "第二页");
        QCOMPARE(b->title(), QString("第二页"));

        m_nav->pushViewController(new ViewController, false);
        const QUrl blank("about:blank");
        QCOMPARE(view->loads, (QList<QUrl>{at("/p2"), blank}));
        m_nav->popViewController(false);
        QCOMPARE(view->loads.size(), 3); // the return asks for the page
        view->land(blank, QString());     // ... but the blank page lands after it
        QCOMPARE(view->loads, (QList<QUrl>{at("/p2"), blank, at("/p2"), at("/p2")}));
        QCOMPARE(b->title(), QString());
        view->land(at("/p2"), "第二页");
        QCOMPARE(b->title(), QString("第二页"));
        QCOMPARE(view->loads.size(), 4);
    }

    // The page hands a script still waiting an empty result as it goes, and it goes inside the
    // view's deletion: by then whoever asked may be half gone, so nothing is handed on.
    void aScriptAnsweredAsTheViewGoesReachesNoOne() {
        ScriptedFactory engine;
        WebEngine::setFactory(&engine);
        auto* webView = new WebView;
        WebEngine::setFactory(nullptr);
        QVERIFY(engine.last);
        engine.last->holdScripts = true;
        engine.last->documentTitle = QStringLiteral("页");
        QStringList answers;
        webView->evaluateJavaScript(QStringLiteral("document.title"),
                                    [&answers](const QVariant& v) { answers << v.toString(); });
        engine.last->answerScripts();
        QCOMPARE(answers, QStringList{"页"}); // answered while the view lives: handed on
        webView->evaluateJavaScript(QStringLiteral("document.title"),
                                    [&answers](const QVariant& v) { answers << v.toString(); });
        delete webView;
        QCOMPARE(answers, QStringList{"页"});
    }

    // A page that finished loading asks for its title; the browser goes before the answer,
    // which its page then hands over from inside the browser's deletion: nothing of the
    // browser is read or emitted (a sanitizer build sees any read of it).
    void aBrowserGoingWhileItsTitleIsPendingIsNotTouched_data() {
        QTest::addColumn<bool>("leftFirst");
        QTest::newRow("left, then deleted") << true;
        QTest::newRow("deleted while shown") << false;
    }
    void aBrowserGoingWhileItsTitleIsPendingIsNotTouched() {
        QFETCH(bool, leftFirst);
        ScriptedFactory engine;
        auto* b = openScripted(engine, at("/p1"));
        ScriptedView* view = engine.last;
        QVERIFY(view);
        view->holdScripts = true;
        int titledLate = 0;
        connect(b, &DravikWebViewController::pageTitleEvaluated, this, [&titledLate] { ++titledLate; });
        view->land(at("/p1"), "第一页");
        QCOMPARE(view->heldScripts.size(), 1);
        if (leftFirst) {
            m_nav->popViewController(false);
            QVERIFY(m_browser);
            delete m_browser.data();
        } else {
            m_nav.reset();
        }
        QVERIFY(!m_browser);
        QCOMPARE(titledLate, 0);
    }

    void onlyWebAddressesAreLoaded_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("not a URL") << "http://exa mple.com/\x01";
    }
    void onlyWebAddressesAreLoaded() {
        QFETCH(QString, address);
        auto* root = new ViewController;
        NavigationController nav(root);
        auto* b = new DravikWebViewController;
        b->setURL(address);
        const int before = int(m_backend.requests().size());
        nav.resize(375, 667);
        nav.show();
        nav.pushViewController(b, false);
        QVERIFY(!b->webView()->isLoading());
        QCOMPARE(int(m_backend.requests().size()), before);
    }

    void shareableAddressDropsTokenAndSign_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("order history") << "http://h/wsapi.php?c=orderhistory&token=T0K&sign=ABC"
                                       << "http://h/wsapi.php?c=orderhistory";
        QTest::newRow("only secrets") << "http://h/p?token=1&sign=2" << "http://h/p";
        QTest::newRow("any case") << "http://h/p?Token=1&a=b&SIGN=2" << "http://h/p?a=b";
        QTest::newRow("nothing to drop") << "https://h/goods/1.html?id=9" << "https://h/goods/1.html?id=9";
        QTest::newRow("token-like names stay") << "http://h/p?tokens=1&design=2"
                                               << "http://h/p?tokens=1&design=2";
    }
    void shareableAddressDropsTokenAndSign() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(DravikWebViewController::shareableUrl(QUrl(in)), QUrl(out));
    }

    void withoutTheEngineModuleOpeningFailsInTheHud() {
        QTemporaryDir empty;
        WebEngine::setSearchPaths({empty.path()});
        Hud::reset();
        const qsizetype before = m_backend.requests().size();
        auto* b = open(at("/p1"));
        WebEngine::setSearchPaths({});
        QVERIFY(!b->webView()->isAvailable());
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, QStringLiteral("网络错误"));
        b->leftBarButton()->trigger(); // still leaves as usual
        QVERIFY(m_nav->topViewController() != b);
        QCOMPARE(m_backend.requests().size(), before);
    }

    void toolbarShareSheetNeverLeaksTheToken() {
        auto* b = open(at("/p1?token=secret&sign=S1G"));
        QTRY_COMPARE_WITH_TIMEOUT(b->title(), QString("第一页"), kPageTimeout);
        b->setupToolBarItems();
        QVERIFY(b->toolBar()->isVisible());
        QVERIFY(!b->backButton()->isEnabled());
        b->action();
        ActionSheet* sheet = ActionSheet::lastShown();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), (QStringList{"用Safari打开", "复制链接", "取消"}));
        sheet->clickButton(1);
        QCOMPARE(QGuiApplication::clipboard()->text(), at("/p1").toString());
        b->action();
        ActionSheet::lastShown()->clickButton(0);
        QCOMPARE(m_opened, QList<QUrl>{at("/p1")});
    }
};

QTEST_MAIN(BrowserTest)
#include "tst_DravikWebViewController.moc"
