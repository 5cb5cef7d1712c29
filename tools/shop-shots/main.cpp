// shop-shots OUTDIR: saves shop-settings.png, qr-viewer.png, qr-saved.png, contact.png and
// name-alert.png in a phone-sized window, with a made-up shop whose pictures are served on
// loopback.
#include "ShotFile.h"
#include "account/FixMobileViewController.h"
#include "account/ShopScenes.h"
#include "account/ShopSettingViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ImageViewer.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Encodes an image as PNG bytes in memory; the two server routes return these same bytes for every
// request.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A round shop logo: a flower on a warm tile.
QImage logo() {
    // Five petals, one every 72 degrees, each drawn 44 pixels above the centre of the 240 by 240
    // tile; save and restore keep each rotation from adding to the previous one.
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 240, 240);
    g.setColorAt(0, QColor(255, 143, 120));
    g.setColorAt(1, QColor(222, 64, 104));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(120, 120);
        p.rotate(i * 72);
        p.drawEllipse(QPointF(0, -44), 28, 40);
        p.restore();
    }
    p.setBrush(QColor(255, 196, 80));
    p.drawEllipse(QPointF(120, 120), 24, 24);
    return image;
}

// A shop window banner of 26:9.
QImage background() {
    // 780 by 270 is 26:9. Odd blocks start 20 higher and are 20 taller, so all end at 270: block 0
    // spans 120 to 270, block 1 spans 100 to 270; the last block, at x 620, ends at 730, inside
    // the width.
    QImage image(780, 270, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 270);
    sky.setColorAt(0, QColor(120, 190, 240));
    sky.setColorAt(1, QColor(236, 246, 252));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(232, 120, 140), QColor(240, 200, 120), QColor(120, 190, 140),
                              QColor(140, 170, 230), QColor(250, 170, 90)};
    for (int i = 0; i < 5; ++i) {
        p.setBrush(colours[i]);
        p.drawRoundedRect(QRectF(40 + i * 145, 120 - (i % 2) * 20, 110, 150 + (i % 2) * 20), 12, 12);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(70 + i * 145, 150 - (i % 2) * 20, 50, 70), 8, 8);
    }
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Exits with 2 when shots::outDir gives no folder.
    const QString out = shots::outDir("shop-shots");
    if (out.isEmpty())
        return 2;
    Style::apply(app);
    // App data and the photo album go into a temporary folder removed at exit, so the QR picture
    // saved below is written there.
    QTemporaryDir data;
    Paths::setDataDir(data.path());
    PhotoAlbum::setDirectory(data.filePath("Pictures"));
    // Registers the shop scenes before the Main storyboard is asked for kShopSetting below.
    ShopScenes::registerScenes();

    QHttpServer server;
    const QByteArray logoBytes = png(logo()), backgroundBytes = png(background());
    server.route("/attached/logo.png", [logoBytes] { return QHttpServerResponse("image/png", logoBytes); });
    server.route("/attached/background.png",
                 [backgroundBytes] { return QHttpServerResponse("image/png", backgroundBytes); });
    // Port 0 lets the system choose a free loopback port, and the base URL is built from the one
    // granted.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/attached/").arg(port);

    // The goods tab showed the shop header before, so the loader holds the logo already.
    bool cached = false;
    // cached turns true only when the download succeeds; after 5 seconds without it the run only
    // warns and goes on.
    ImageLoader::shared().downloadImage(base + "logo.png", [&cached](const QImage&, bool ok) { cached = ok; });
    if (!QTest::qWaitFor([&cached] { return cached; }, 5000))
        std::fprintf(stderr, "shop-shots: the logo did not load\n");

    // A five-tab bar built by hand; only tab 2 is a navigation stack, holding the goods screen the
    // settings are pushed onto, and icons b_icon1 to b_icon5 and tb_icon1 to tb_icon5 go to tabs 0
    // to 4.
    Window window;
    auto* goods = new ViewController;
    goods->setTitle("商品管理");
    auto* nav = new NavigationController(goods);
    auto* tabs = new TabBarController;
    const char* titles[] = {"首页", "订单", "商品", "客户", "我的"};
    QList<ViewController*> tabsList;
    for (int i = 0; i < 5; ++i) {
        ViewController* vc = i == 2 ? nav : new ViewController;
        vc->tabBarItem()->setTitle(QString::fromUtf8(titles[i]));
        vc->tabBarItem()->setImage(QPixmap(QStringLiteral(":/images/b_icon%1.png").arg(i + 1)));
        vc->tabBarItem()->setSelectedImage(QPixmap(QStringLiteral(":/images/tb_icon%1.png").arg(i + 1)));
        tabsList << vc;
    }
    tabs->setViewControllers(tabsList);
    tabs->setSelectedIndex(2);
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "shop-shots: the window did not show\n");

    // The logo and background point at the loopback routes, so the settings screen loads them from
    // this process.
    const QJsonObject shop{{"merchant_name", "小花的衣橱"},
                           {"shop_desc", "只卖自己穿过、说好的衣服，每周三上新，七天无理由退换"},
                           {"shop_logo", base + "logo.png"},
                           {"shop_background", base + "background.png"},
                           {"url", "http://wd.merivo.cn/shop.php?id=1024"},
                           {"contactinfo_type", "微信"},
                           {"contactinfo", "xiaohua_88"}};
    auto* settings = qobject_cast<ShopSettingViewController*>(
        Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier(
            ShopScenes::kShopSetting, {{"dict", shop}}));
    nav->pushViewController(settings, false);
    QTest::qWait(400); // the background arrives
    bool ok = shots::save(&window, out, "shop-settings.png");

    // Tapping the QR code row presents an image viewer on the tab bar, and finishTransition() is
    // called on it before the capture.
    settings->tableView()->tapRow({ShopSettingViewController::QRCode, 0});
    auto* viewer = qobject_cast<ImageViewer*>(tabs->presentedViewController());
    if (viewer)
        viewer->finishTransition();
    // A missing viewer fails the run and skips the saved shot and the dismiss.
    ok &= viewer && shots::save(&window, out, "qr-viewer.png");
    if (viewer) {
        // Presses the viewer's first push button; the wait lets the album folder set above receive
        // the picture.
        viewer->findChild<QPushButton*>()->click();
        QTest::qWait(300); // the album writes
        ok &= shots::save(&window, out, "qr-saved.png");
        viewer->dismiss(false);
    }
    QTest::qWait(1200);

    settings->tableView()->tapRow({ShopSettingViewController::Name, 0});
    ok &= shots::save(&window, out, "name-alert.png");
    // Clears what Alert keeps of the shown alert before the contact row is tapped.
    Alert::clearShown();

    settings->tableView()->tapRow({ShopSettingViewController::Contact, 0});
    auto* fix = qobject_cast<FixMobileViewController*>(nav->topViewController());
    if (fix) {
        QTest::qWait(400); // the push slides in
        // The window is made active first so that focusing the type field can bring its picker up;
        // a window that stays inactive is only reported.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            std::fprintf(stderr, "shop-shots: the window is not active\n");
        fix->typeField()->setFocus(); // the kind picker rises
        QTest::qWait(300);
    }
    // contact.png is saved only when the contact row pushed a FixMobileViewController.
    ok &= fix && shots::save(&window, out, "contact.png");
    // Exits 0 only when every shot above was saved.
    return ok ? 0 : 1;
}
