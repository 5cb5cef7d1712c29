// mine-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches the
// app and saves my-page.png, settings.png, myinfo.png, name-alert.png, logo-sheet.png,
// picker.png, cropper.png, mobile-bind.png and password.png of the running app's window;
// 历史订单 in the in-app browser: order-history-loading.png while it loads (the progress bar),
// order-history.png once loaded (scaled to the window's width) and order-history-scrolled.png;
// my-page-long-name.png, the My page of a seller whose name is 46 characters long.
#include "DemoApp.h"
#include "ShotFile.h"
#include "account/MyInfoViewController.h"
#include "core/AppDelegate.h"
#include "core/DravikWebViewController.h"
#include "core/NetApi.h"
#include "demo-backend/DemoServer.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/ImageScaling.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewController.h"
#include "platform/uikit/Window.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kMyTab = 4;

// A made-up photo of goods on a table, to pick and crop.
QImage samplePhoto() {
    QImage image(1280, 960, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 960);
    sky.setColorAt(0, QColor(250, 214, 165));
    sky.setColorAt(1, QColor(232, 150, 120));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 60));
    p.drawRect(0, 700, 1280, 260);
    const QColor bottles[] = {QColor(232, 120, 140), QColor(120, 190, 140), QColor(140, 170, 230)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bottles[i]);
        p.drawRoundedRect(QRectF(380 + i * 190, 380, 140, 330), 30, 30);
        p.setBrush(bottles[i].darker(140));
        p.drawRoundedRect(QRectF(420 + i * 190, 330, 60, 60), 10, 10);
    }
    return image;
}

// The My page after the seller's name became 46 characters long on the back-end: it ends in "…"
// before the ">".
bool shootLongName(shots::DemoApp& demo, Window* window, NavigationController* nav, const QString& out) {
    const QString name = QStringLiteral("欧阳诸葛上官司马东方西门南宫令狐长孙慕容宇文皇甫尉迟公孙轩辕端木独孤百里呼延万俟闻人夏侯赫连");
    demo.server().store().change(QStringLiteral("UPDATE users SET real_name = ? WHERE login_name = ?"),
                                 {name, demo.server().sellerLogin()});
    NetApi::defaultNetApi().createUserInfo123();
    bool ok = shots::waitFor([name] { return ns::text(NetApi::defaultNetApi().real_name()) == name; }, "the long name");
    nav->popToRootViewController(false);
    if (auto* page = qobject_cast<TableViewController*>(nav->rootViewController()))
        page->tableView()->reloadData();
    return shots::save(window, out, "my-page-long-name.png", 400) && ok;
}

// 历史订单 of the My page: the browser's progress bar while the page loads, then the page.
bool orderHistoryShots(NavigationController* nav, ViewController* page, Window* window, const QString& out) {
    nav->popToRootViewController(false);
    if (auto* table = page->findChild<TableView*>())
        table->tapRow({3, 4});
    auto* browser = qobject_cast<DravikWebViewController*>(nav->topViewController());
    if (!browser) {
        std::fprintf(stderr, "mine-shots: no browser for 历史订单\n");
        return false;
    }
    bool ok = true;
    // The load is short: the first frame that shows the bar under the navigation bar is kept.
    QImage loading;
    if (!QTest::qWaitFor([window, &loading] {
            loading = window->grab().toImage();
            return loading.pixelColor(30, 45) == QColor(0, 122, 255);
        }, 10000))
        std::fprintf(stderr, "mine-shots: no frame showed the progress bar; the last one is kept\n");
    ok &= loading.save(QDir(out).filePath("order-history-loading.png"));
    std::printf("%s\n", qPrintable(QDir(out).filePath("order-history-loading.png")));
    if (!QTest::qWaitFor([browser] { return !browser->title().isEmpty() && !browser->webView()->isLoading(); },
                         30000))
        std::fprintf(stderr, "mine-shots: 历史订单 did not load\n");
    ok &= shots::save(window, out, "order-history.png", 1500);
    browser->webView()->evaluateJavaScript("window.scrollTo(0, 300)", nullptr);
    ok &= shots::save(window, out, "order-history-scrolled.png", 1500);
    nav->popToRootViewController(false);
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    // The browser engine shares the GUI's GL contexts, as in the app.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A home folder of our own whose Pictures folder holds the photo the picker lists.
    shots::DemoApp demo("mine-shots", argc, argv, shots::DemoApp::OwnHome);
    const QDir home(demo.homePath());
    home.mkpath("Pictures");
    samplePhoto().save(home.filePath("Pictures/货架.jpg"), "JPEG", 85);
    samplePhoto().mirrored(true, false).save(home.filePath("Pictures/新品.jpg"), "JPEG", 85);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-1")}))
        return rc;
    const QString& out = demo.outDir();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(kMyTab);
    if (!nav) {
        std::fprintf(stderr, "mine-shots: no My tab\n");
        return 1;
    }
    QTest::qWait(800);
    bool ok = shots::save(window, out, "my-page.png", 400);

    ViewController* page = nav->rootViewController();
    page->performSegue("setting");
    ok &= shots::save(window, out, "settings.png", 400);
    nav->popToRootViewController(false);

    auto* info = qobject_cast<MyInfoViewController*>(page->performSegue("myinfo"));
    if (!info) {
        std::fprintf(stderr, "mine-shots: no personal-info screen\n");
        return 1;
    }
    ok &= shots::save(window, out, "myinfo.png", 400);

    info->tableView()->tapRow({1, 0});
    ok &= shots::save(window, out, "name-alert.png", 400);
    Alert::clearShown();

    info->editPortrait();
    ok &= shots::save(window, out, "logo-sheet.png", 400);
    ActionSheet::lastShown()->clickButton(1);
    ok &= shots::save(window, out, "picker.png", 400);
    if (ImagePickerController* picker = ImagePickerController::lastShown())
        picker->pickImage(samplePhoto());
    ok &= shots::save(window, out, "cropper.png", 400);
    if (ImageCropperViewController* cropper = ImageCropperViewController::lastShown()) {
        cropper->cancel();
    }

    info->performSegue("mobile_bind");
    ok &= shots::save(window, out, "mobile-bind.png", 400);
    nav->popViewController(false);
    info->performSegue("fixmi");
    ok &= shots::save(window, out, "password.png", 400);
    ok &= orderHistoryShots(nav, page, window, out);
    ok &= shootLongName(demo, window, nav, out);
    return ok ? 0 : 1;
}
