// goods-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches the
// app on the goods tab and saves goods-tab.png, goods-tab-end.png, header-long-name.png,
// header-short-name.png, warehouse.png, popover.png, search.png, search-long-name.png,
// goods-tab-after-search.png,
// spec-sheet.png, publish-form.png, publish-picker.png, publish-album.png,
// publish-album-not-a-picture.png, publish-price.png, publish-progress.png, publish-done.png,
// edit-form.png, allgoods.png, allgoods-search.png and pictures.png of the running app's window.
// The first goods on sale, in the warehouse and of the supplier list get a long name first.
#include "DemoApp.h"
#include "LongTexts.h"
#include "PickerChoice.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "core/NetApi.h"
#include "core/TamselSegmentControl.h"
#include "demo-backend/DemoServer.h"
#include "goods/AllGoodsTableViewController.h"
#include "goods/FaBuTableViewController.h"
#include "goods/GoodsGuiGeTableViewCell.h"
#include "goods/GoodsInfoTableViewCell.h"
#include "goods/GoodsManageViewController.h"
#include "goods/ProductDetailViewController.h"
#include "goods/SearchViewController.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/CircleProgressView.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/Popover.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"

#include <QDir>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kGoodsTab = 2;

// Waits for what the shot should show; a shot is still taken when it does not come.
template <class Pred> void waitFor(Pred pred, const char* what) {
    if (!QTest::qWaitFor(pred, 10000))
        std::fprintf(stderr, "goods-shots: %s did not arrive\n", what);
}

// The goods `productId`, the first of a list, take the long name and spec values; the list loads
// again (reload) until its first row (firstName) shows the name.
void lengthenFirst(shots::DemoApp& demo, const QJsonValue& productId, const std::function<void()>& reload,
                   const std::function<QJsonValue()>& firstName, const char* what) {
    if (!shots::lengthenGoods(demo.server().store(), ns::labelText(productId)))
        return;
    reload();
    waitFor([&firstName] { return ns::labelText(firstName()) == shots::kLongGoodsName; }, what);
}

// A photo-like picture for the album: a gradient with a disc.
QImage samplePhoto(const QColor& from, const QColor& to) {
    QImage image(900, 700, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 900, 700);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(450, 350), 180, 180);
    return image;
}

void pickUncropped(FaBuTableViewController* form, const QList<QImage>& images) {
    form->addPictures();
    if (AssetPickerController* picker = AssetPickerController::lastShown())
        picker->pickImages(images);
    waitFor([] { return Alert::lastShown() != nullptr; }, "the crop question");
    if (Alert* question = Alert::lastShown())
        question->clickButton(0);
}

void fillSpec(FaBuTableViewController* form, int row, const QString& spec, const QString& price,
              const QString& stock) {
    if (auto* cell = qobject_cast<GoodsGuiGeTableViewCell*>(form->tableView()->cellForRow({2, row}))) {
        cell->guigeTextField()->setText(spec);
        cell->priceTextField()->setText(price);
        cell->skunumTextField()->setText(stock);
        cell->handOver();
    }
}

// The search for the goods given the long name: search-long-name.png.
bool longNameSearchShot(NavigationController* nav, Window* window, const QString& out) {
    auto* search = qobject_cast<SearchViewController*>(nav->topViewController());
    if (!search)
        return true;
    search->searchbar()->setText(QString());
    search->searchbar()->typeText(shots::kLongGoodsName.left(4));
    waitFor([search] {
        return !search->dataSource().isEmpty() && ns::labelText(search->dataSource().first().name) == shots::kLongGoodsName;
    }, "the long name in the search results");
    return shots::save(window, out, "search-long-name.png", 1200);
}

// The publishing form, its pickers and its progress ring, the editor, the supplier goods list
// and the pictures page.
bool publishingShots(shots::DemoApp& demo, NavigationController* nav, GoodsManageViewController* tab,
                     Window* window, const QString& out) {
    bool ok = true;
    tab->clickBtn1();
    auto* form = qobject_cast<FaBuTableViewController*>(nav->topViewController());
    if (!form) {
        std::fprintf(stderr, "goods-shots: no publishing form\n");
        return false;
    }
    waitFor([form] { return !form->leimuArray().isEmpty(); }, "the categories");
    pickUncropped(form, {samplePhoto(QColor(255, 120, 150), QColor(255, 210, 120)),
                         samplePhoto(QColor(90, 160, 220), QColor(150, 230, 200))});
    auto* info = qobject_cast<GoodsInfoTableViewCell*>(form->tableView()->cellForRow({1, 0}));
    if (info) {
        waitFor([info] { return !info->pinPaiArray().isEmpty(); }, "the brands");
        info->pro_name()->setText(QStringLiteral("玫瑰精华水 限定款"));
        info->shiChangPrice()->setText(QStringLiteral("128"));
        info->pro_info()->setPlainText(QStringLiteral("保加利亚玫瑰,温和补水,敏感肌可用。"));
        info->handOver();
    }
    fillSpec(form, 0, QStringLiteral("100ml"), QStringLiteral("128"), QStringLiteral("20"));
    form->addSpecRow();
    fillSpec(form, 1, QStringLiteral("200ml"), QStringLiteral("198"), QStringLiteral("12"));
    ok &= shots::save(window, out, "publish-form.png", 800);

    if (info) {
        // The category picker as it stands in for the keyboard while its field is edited.
        InputViewHost::instance().showFor(info->pro_lei());
        ok &= shots::save(window, out, "publish-picker.png", 600);
        InputViewHost::instance().hide();
    }

    form->addPictures();
    ok &= shots::save(window, out, "publish-album.png", 800);
    if (AssetPickerController* picker = AssetPickerController::lastShown()) {
        // A file that is not a picture: its error, and the album still up for another choice.
        QTemporaryDir files;
        if (shots::chooseFileNotAPicture(picker, files.path()))
            ok &= shots::save(window, out, "publish-album-not-a-picture.png", 400);
        picker->cancel();
    }
    QTest::qWait(400);

    if (info) {
        // The form's own price goes as typed: one that is not an amount is the back-end's to
        // refuse.
        info->shiChangPrice()->setText(QStringLiteral("abc"));
        info->handOver();
        form->done();
        waitFor([] { return Hud::isVisible() && Hud::kind() == Hud::Kind::Error; }, "the answer to the price");
        ok &= shots::save(window, out, "publish-price.png", 300);
        Hud::reset(); // its message would still fade over the next shot
        // Left empty, it goes through.
        info->shiChangPrice()->clear();
        info->handOver();
    }

    // The ring as an upload shows it, caught before the upload can finish.
    form->done();
    if (CircleProgressView* ring = form->progressView()) {
        ring->setProgress(0.42);
        ok &= window->grab().save(QDir(out).filePath("publish-progress.png"));
        std::printf("%s\n", qPrintable(QDir(out).filePath("publish-progress.png")));
    }
    waitFor([] { return Hud::isVisible() && Hud::kind() == Hud::Kind::Success; }, "the publishing's answer");
    ok &= shots::save(window, out, "publish-done.png");
    waitFor([nav, tab] { return nav->topViewController() == tab; }, "the published form closing");

    // The editor of an own product with three stored pictures and two-level specs.
    tab->goodManagerAction(4, tab->dataSource().first());
    if (auto* editor = qobject_cast<FaBuTableViewController*>(nav->topViewController())) {
        waitFor([editor] { return !editor->imageArray().isEmpty(); }, "the product to edit");
        ok &= shots::save(window, out, "edit-form.png", 1500);
        nav->popViewController(false);
    }

    // The supplier goods list, reached by its identifier, its search and a pictures page.
    auto* all = qobject_cast<AllGoodsTableViewController*>(
        Storyboard::storyboardWithName(QStringLiteral("Main"))
            ->instantiateViewControllerWithIdentifier(QLatin1String(AllGoodsTableViewController::kScene)));
    if (!all)
        return false;
    all->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(all, false);
    waitFor([all] { return all->dataSource().size() >= 20; }, "the supplier goods");
    if (!all->dataSource().isEmpty())
        lengthenFirst(demo, all->dataSource().first().product_id, [all] { all->HandleData(); },
                      [all] { return all->dataSource().isEmpty() ? QJsonValue() : all->dataSource().first().name; },
                      "the long name of the supplier goods");
    ok &= shots::save(window, out, "allgoods.png", 1500);
    all->searchBar()->typeText(QStringLiteral("星河"));
    waitFor([all] { return !all->resultData().isEmpty(); }, "the supplier goods search");
    ok &= shots::save(window, out, "allgoods-search.png", 1200);
    all->searchBar()->pressCancel();
    all->rowAction(2, all->dataSource().first());
    if (auto* page = qobject_cast<ProductDetailViewController*>(nav->topViewController())) {
        waitFor([page] { return !page->imageViews().isEmpty(); }, "the pictures");
        ok &= shots::save(window, out, "pictures.png", 1500);
    }
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    shots::DemoApp demo("goods-shots", argc, argv);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-1"), .attachments = true}))
        return rc;
    const QString& out = demo.outDir();

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(kGoodsTab);
    auto* tab = nav ? qobject_cast<GoodsManageViewController*>(nav->rootViewController()) : nullptr;
    if (!tab) {
        std::fprintf(stderr, "goods-shots: no goods tab\n");
        return 1;
    }
    waitFor([tab] { return tab->dataSource().size() >= 20; }, "the goods on sale");
    if (!tab->dataSource().isEmpty())
        lengthenFirst(demo, tab->dataSource().first().product_id, [tab] { tab->HandleData(); },
                      [tab] { return tab->dataSource().isEmpty() ? QJsonValue() : tab->dataSource().first().name; },
                      "the long name on the goods tab");
    bool ok = shots::save(window, out, "goods-tab.png", 1200);
    // Scrolled to its end, the list stops at its last row.
    tab->tableView()->setContentOffset(tab->tableView()->maximumOffset());
    ok &= shots::save(window, out, "goods-tab-end.png", 600);
    tab->tableView()->setContentOffset(tab->tableView()->minimumOffset());
    // The shop's name over the banner, however long the name.
    if (QLabel* name = tab->headView()->headName()) {
        const QString own = name->text();
        name->setText(QStringLiteral("星河优选美妆护肤旗舰店·官方授权正品保障专营"));
        ok &= shots::save(window, out, "header-long-name.png", 300);
        name->setText(QStringLiteral("小美"));
        ok &= shots::save(window, out, "header-short-name.png", 300);
        name->setText(own);
    }

    tab->upData();
    ok &= shots::save(window, out, "popover.png", 400);
    if (Popover* popover = Popover::lastShown())
        popover->dismiss();

    tab->goodManagerAction(3, tab->dataSource().first());
    ok &= shots::save(window, out, "spec-sheet.png", 1500);
    if (SemiModalSheet* sheet = SemiModalSheet::lastShown())
        sheet->dismiss();

    tab->seg()->selectSegment(2);
    waitFor([tab] { return !tab->allSource().isEmpty(); }, "the warehouse");
    if (!tab->allSource().isEmpty())
        lengthenFirst(demo, tab->allSource().first().product_id, [tab] { tab->HandleData(); },
                      [tab] { return tab->allSource().isEmpty() ? QJsonValue() : tab->allSource().first().name; },
                      "the long name in the warehouse");
    ok &= shots::save(window, out, "warehouse.png", 1200);

    tab->seg()->selectSegment(0);
    waitFor([tab] { return tab->brands().size() > 1 && tab->dataSource().size() >= 20; }, "the on-sale brands");
    // The last brand chosen before the search: closing the search starts the bar again.
    if (TamselSegmentControl* bar = tab->segmentControl())
        bar->transformAction(int(tab->brands().size()) - 1);
    tab->searchtoDo();
    if (auto* search = qobject_cast<SearchViewController*>(nav->topViewController())) {
        search->searchbar()->typeText(QStringLiteral("面膜"));
        waitFor([search] { return !search->dataSource().isEmpty(); }, "the search results");
    }
    ok &= shots::save(window, out, "search.png", 1200);
    ok &= longNameSearchShot(nav, window, out);
    nav->popToRootViewController(false);
    waitFor([tab] { return tab->cat_id() == QLatin1String("0") && tab->dataSource().size() >= 20; },
            "the goods on sale again");
    ok &= shots::save(window, out, "goods-tab-after-search.png", 1200);
    ok &= publishingShots(demo, nav, tab, window, out);
    return ok ? 0 : 1;
}
