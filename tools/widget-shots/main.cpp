// widget-shots OUTDIR: saves brand-bar.png, browser.png and browser-history.png (a second
// page with a long title, so the close button shows) of the shared widgets in a
// phone-sized window, with made-up shop data and a page served on loopback.
#include "ShotFile.h"
#include "core/DravikWebViewController.h"
#include "core/FootView.h"
#include "core/StrikeThroughLabel.h"
#include "core/TamselSegmentControl.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/TableViewController.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLinearGradient>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

// One row of made-up shop data; a stock of 0 shows as sold out, and tint colours the drawn product
// picture.
struct Goods {
    QString name;
    QString price;
    QString oldPrice;
    int stock;
    QColor tint;
};

// The 60 rows of ShopScreen cycle through these six entries, so row 6 shows the same goods as row
// 0.
const QList<Goods> kGoods = {
    {"山茶花保湿精华水 120ml", "128.00", "168.00", 36, QColor(232, 120, 140)},
    {"玉兰净透洁面乳 100g", "69.00", "89.00", 120, QColor(240, 200, 120)},
    {"青木草本修护面膜 10片装", "99.00", "139.00", 58, QColor(120, 190, 140)},
    {"云朵柔肤身体乳 250ml", "88.00", "108.00", 0, QColor(140, 170, 230)},
    {"暖阳防晒喷雾 SPF50", "79.00", "99.00", 14, QColor(250, 170, 90)},
    {"花语香氛护手霜套装", "59.00", "79.00", 203, QColor(200, 140, 210)},
};

// Draws a 140×140 product picture: a diagonal gradient from a lighter tint to the tint, a
// translucent white bottle body and a darker cap above it.
QPixmap productPicture(const QColor& tint) {
    QPixmap pm(140, 140);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 140, 140);
    g.setColorAt(0, tint.lighter(150));
    g.setColorAt(1, tint);
    p.fillRect(pm.rect(), g);
    p.setBrush(QColor(255, 255, 255, 200));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(48, 30, 44, 84), 10, 10);
    p.setBrush(tint.darker(130));
    p.drawRoundedRect(QRectF(58, 18, 24, 16), 4, 4);
    return pm;
}

class GoodsCell : public TableViewCell {
public:
    // Child labels are made once here; their positions are set only in resizeEvent, because some
    // depend on the cell's width.
    explicit GoodsCell(const QString& id) : TableViewCell(id) {
        picture = new QLabel(this);
        picture->setScaledContents(true);
        name = new QLabel(this);
        name->setStyleSheet("font-size:15px;color:#333");
        price = new QLabel(this);
        price->setStyleSheet("font-size:16px;color:rgb(255,59,48);font-weight:bold");
        oldPrice = new StrikeThroughLabel(this);
        oldPrice->setStyleSheet("font-size:12px;color:#999");
        oldPrice->setStrikeThroughEnabled(true);
        stock = new QLabel(this);
        stock->setStyleSheet("font-size:12px;color:#999");
        share = new QLabel("分享", this);
        share->setAlignment(Qt::AlignCenter);
        share->setStyleSheet("font-size:13px;color:rgb(0,122,255);border:1px solid rgb(0,122,255);"
                             "border-radius:4px");
    }
    // Called each time a cell is reused, so every label is set again and the picture is redrawn.
    void fill(const Goods& g) {
        picture->setPixmap(productPicture(g.tint));
        name->setText(g.name);
        price->setText("¥" + g.price);
        oldPrice->setText("¥" + g.oldPrice);
        stock->setText(g.stock == 0 ? QString("已售罄") : QString("库存 %1").arg(g.stock));
    }
    // Offsets fit a 100-pixel row: the picture spans x 12 to 88 and text starts at 100. Name and
    // share follow the width; at 375 wide the name is 263 pixels wide and share starts at 313.
    void resizeEvent(QResizeEvent* e) override {
        TableViewCell::resizeEvent(e);
        picture->setGeometry(12, 12, 76, 76);
        name->setGeometry(100, 12, width() - 112, 22);
        price->setGeometry(100, 42, 90, 22);
        oldPrice->setGeometry(180, 44, 70, 20);
        stock->setGeometry(100, 68, 120, 18);
        share->setGeometry(width() - 62, 64, 50, 24);
    }
    QLabel* picture;
    QLabel* name;
    QLabel* price;
    StrikeThroughLabel* oldPrice;
    QLabel* stock;
    QLabel* share;
};

class ShopScreen : public TableViewController {
public:
    ShopScreen() {
        setTitle("店铺");
        tableView()->registerClass<GoodsCell>("goods");
        // The brand bar sits in a plain widget kept in m_titleView; viewForHeader hands out that
        // same widget for every section.
        m_titleView = new QWidget;
        m_titleView->setAutoFillBackground(true);
        // 375×36 fills a phone-width header; the empty callback makes picking a segment change
        // nothing else.
        auto* bar = new TamselSegmentControl(
            QRectF(0, 0, 375, 36),
            {"全部商品", "山茶集", "玉兰堂", "青木", "云朵", "暖阳", "花语"},
            [](int) {}, m_titleView);
        bar->setAutoFillBackground(true);
        bar->selectIndex(0);
        auto* foot = new FootView;
        foot->resize(375, FootView::kHeight);
        tableView()->setTableFooterView(foot);
        new PullToRefresh(tableView(), "table");
    }
    // Sixty rows in every section make the list longer than the window.
    int numberOfRows(TableView*, int) override { return 60; }
    TableViewCell* cellForRow(TableView* t, const IndexPath& ip) override {
        // The static_cast relies on the "goods" identifier that the constructor registers for
        // GoodsCell.
        auto* cell = static_cast<GoodsCell*>(t->dequeueReusableCell("goods"));
        cell->fill(kGoods[ip.row % kGoods.size()]);
        return cell;
    }
    // 100 matches the layout in GoodsCell::resizeEvent; the header height matches the bar's 36.
    double heightForRow(TableView*, const IndexPath&) override { return 100; }
    double heightForHeader(TableView*, int) override { return 36; }
    QWidget* viewForHeader(TableView*, int) override { return m_titleView; }

private:
    QWidget* m_titleView;
};

// Served at /goods/12.html; it is the first page the browser loads.
QByteArray detailPage() {
    return QByteArrayLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>山茶花保湿精华水</title>
<style>
body{margin:0;font-family:"WenQuanYi Micro Hei",sans-serif;background:#f4f4f4;color:#333}
.pic{height:300px;background:linear-gradient(135deg,#f5b6c2,#e8788c);display:flex;
 align-items:center;justify-content:center}
.bottle{width:90px;height:170px;border-radius:18px;background:rgba(255,255,255,.85);
 box-shadow:0 6px 18px rgba(0,0,0,.15)}
.box{background:#fff;padding:14px 16px;margin-bottom:10px}
h1{font-size:18px;margin:0 0 8px}
.price{color:#ff3b30;font-size:22px;font-weight:bold}
.old{color:#999;text-decoration:line-through;font-size:13px;margin-left:8px}
.row{display:flex;justify-content:space-between;font-size:14px;color:#666;padding:6px 0}
.buy{position:fixed;bottom:0;left:0;right:0;height:50px;display:flex}
.buy div{flex:1;display:flex;align-items:center;justify-content:center;color:#fff;font-size:16px}
</style></head><body>
<div class="pic"><div class="bottle"></div></div>
<div class="box"><h1>山茶花保湿精华水 120ml</h1>
<span class="price">¥128.00</span><span class="old">¥168.00</span></div>
<div class="box"><div class="row"><span>品牌</span><span>山茶集</span></div>
<div class="row"><span>库存</span><span>36 件</span></div>
<div class="row"><span>运费</span><span>包邮</span></div></div>
<div class="box" style="font-size:14px;line-height:1.7;color:#555">
温和补水，清爽不黏腻，适合各种肤质日常使用。早晚洁面后取适量轻拍于面部至吸收。</div>
<div class="buy"><div style="background:#ff9500">加入购物车</div>
<div style="background:#ff3b30">立即购买</div></div>
</body></html>)");
}

// Served at /shop.html and loaded into the same browser after the detail page, so the browser then
// has a page to go back to.
QByteArray shopPage() {
    return QByteArrayLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>山茶集官方旗舰店 · 精选护肤好物 全场包邮 限时特惠进行中</title>
<style>
body{margin:0;font-family:"WenQuanYi Micro Hei",sans-serif;background:#f4f4f4;color:#333}
.head{background:linear-gradient(135deg,#e8788c,#f5b6c2);color:#fff;padding:24px 16px}
.head h1{font-size:20px;margin:0 0 6px}.head p{margin:0;font-size:13px;opacity:.9}
.grid{display:flex;flex-wrap:wrap;padding:8px}
.item{width:calc(50% - 8px);margin:4px;background:#fff;border-radius:6px;overflow:hidden}
.item .pic{height:140px}.item p{margin:8px;font-size:13px}
.item b{display:block;margin:0 8px 10px;color:#ff3b30}
</style></head><body>
<div class="head"><h1>山茶集官方旗舰店</h1><p>正品保障 · 48小时发货 · 7天无理由退换</p></div>
<div class="grid">
<div class="item"><div class="pic" style="background:#f5c2cb"></div><p>山茶花保湿精华水</p><b>¥128.00</b></div>
<div class="item"><div class="pic" style="background:#f7dca8"></div><p>玉兰净透洁面乳</p><b>¥69.00</b></div>
<div class="item"><div class="pic" style="background:#b9e0c5"></div><p>青木草本修护面膜</p><b>¥99.00</b></div>
<div class="item"><div class="pic" style="background:#c6d4f2"></div><p>云朵柔肤身体乳</p><b>¥88.00</b></div>
</div></body></html>)");
}

// Runs a nested event loop for ms milliseconds, so timers, paints and network replies are still
// handled while the tool waits; a plain sleep would hold them all up.
void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Brings the window to the front and lets it paint, then grabs the window's area from the screen;
// a null screen grab falls back to rendering the widget itself.
bool save(Window& window, const QString& path) {
    window.raise();
    waitMs(300);
    QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull())
        shot = window.grab();
    return shot.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    // Application attributes like this one only take effect when set before the QApplication is
    // constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Style::apply(app);
    const QString out = shots::outDir("widget-shots");
    // Exit code 2 for a missing OUTDIR, 1 for a failed shot or page load.
    if (out.isEmpty())
        return 2;

    // 1. The goods tab: brand bar over the list, load-more footer below.
    {
        // Each shot gets its own window inside its own scope, so the first window is gone before
        // the browser shot starts.
        Window window;
        auto* tabs = new TabBarController;
        QList<ViewController*> vcs;
        const QStringList titles = {"首页", "订单", "商品", "客户", "我的"};
        for (int i = 0; i < titles.size(); ++i) {
            // Only index 2, the goods tab, gets ShopScreen; the other tabs get empty controllers
            // that carry only a title.
            ViewController* root = i == 2 ? static_cast<ViewController*>(new ShopScreen)
                                          : new ViewController;
            if (i != 2)
                root->setTitle(titles[i]);
            vcs << new NavigationController(root);
        }
        tabs->setViewControllers(vcs);
        for (int i = 0; i < titles.size(); ++i) {
            TabBarItem* item = tabs->tabBarItems()[i];
            item->setTitle(titles[i]);
            // Icons are loaded from resources by tab number, 1 to 5.
            item->setImage(QPixmap(QString(":/images/tb_icon%1.png").arg(i + 1)));
            item->setSelectedImage(QPixmap(QString(":/images/b_icon%1.png").arg(i + 1)));
        }
        // Selects the goods tab, the one this shot shows.
        tabs->setSelectedIndex(2);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        if (!save(window, out + "/brand-bar.png"))
            return 1;
        // Unhooks the tab controller from the window before deleting it, so the window no longer
        // points at it.
        window.setRootViewController(nullptr);
        delete tabs;
    }

    // 2. The in-app browser on a goods detail page.
    {
        QHttpServer server;
        server.route("/goods/12.html", [] {
            return QHttpServerResponse("text/html; charset=utf-8", detailPage());
        });
        server.route("/shop.html", [] {
            return QHttpServerResponse("text/html; charset=utf-8", shopPage());
        });
        // Port 0 lets the system pick a free port, and listen returns the port it chose. If
        // listening fails the port is 0, the page never loads and waitForPage times out.
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        Window window;
        auto* root = new ViewController;
        root->setTitle("店铺");
        auto* nav = new NavigationController(root);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto* browser = new DravikWebViewController;
        browser->setURL(QString("http://127.0.0.1:%1/goods/12.html").arg(port));
        // Pushed without animation, so the first grab does not catch a transition.
        nav->pushViewController(browser, false);
        // Waits for pageTitleEvaluated or 30 seconds, whichever comes first. The connection is
        // removed before the locals it captures go out of scope, so a later signal cannot reach
        // them.
        auto waitForPage = [browser](const char* what) {
            bool loaded = false;
            QEventLoop loop;
            auto c = QObject::connect(browser, &DravikWebViewController::pageTitleEvaluated,
                                      &loop, [&] {
                                          loaded = true;
                                          loop.quit();
                                      });
            // The timer is tied to this loop object, so it is cancelled with the loop and cannot
            // quit a later wait.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
            QObject::disconnect(c);
            if (!loaded)
                std::fprintf(stderr, "widget-shots: the %s did not load\n", what);
            else
                waitMs(4000); // let the page paint
            return loaded;
        };
        if (!waitForPage("detail page") || !save(window, out + "/browser.png"))
            return 1;
        // Loads the shop page into the same web view, so it follows the detail page in that view's
        // history.
        browser->webView()->loadRequest(QUrl(QString("http://127.0.0.1:%1/shop.html").arg(port)));
        if (!waitForPage("shop page") || !save(window, out + "/browser-history.png"))
            return 1;
        // As with the tabs, the root is cleared before the navigation controller that owns the
        // browser is deleted.
        window.setRootViewController(nullptr);
        delete nav;
    }
    // Reached only when both shots were saved.
    std::printf("saved to %s\n", qPrintable(out));
    return 0;
}
