/*
 * Shared helpers that turn a goods row's taps into navigation: the editor and the goods page are
 * pushed on the host's navigation stack, the spec sheet is shown semi-modally, and sharing goes to
 * the network layer. The cell builders dequeue the two row cells and adapt each cell's own
 * callback to the (code, row) form that GoodsSegmentRows hands to the screens. A push needs the
 * host to have a navigation controller; without one, those calls do nothing.
 */
#include "goods/GoodsRowActions.h"

#include "goods/AllGoodsViewCell.h"
#include "goods/GoodManagerViewCell.h"

#include "core/AppDelegate.h"
#include "core/DravikWebViewController.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"

namespace GoodsRowActions {

namespace {
Storyboard* mainStoryboard() { return Storyboard::storyboardWithName(QStringLiteral("Main")); }
} // namespace

void openEditor(ViewController* host, const QJsonValue& productId) {
    NavigationController* nav = host->navigationController();
    if (!nav)
        return;
    // The product id goes in as text under "product_id"; a scene that fails to instantiate leaves
    // the stack as it is.
    ViewController* editor = mainStoryboard()->instantiateViewControllerWithIdentifier(
        QLatin1String(kEditorScene), {{QStringLiteral("product_id"), ns::text(productId)}});
    if (editor)
        nav->pushViewController(editor, true);
}

void openSpecSheet(ViewController* host, QObject* delegate, const GoodManager& row) {
    ViewController* sheet = mainStoryboard()->instantiateViewControllerWithIdentifier(
        QLatin1String(kSheetScene),
        {{QStringLiteral("delegate"), QVariant::fromValue(delegate)},
         {QStringLiteral("sp_productid"), QVariant::fromValue(row)}});
    if (!sheet)
        return;
    SemiModalSheet::Options options;
    options.pushParentBack = true;
    options.animationDurationMs = 500;
    options.shadowOpacity = 0.3;
    // When the sheet could not be presented, nothing else holds it, so it is deleted here.
    if (!SemiModalSheet::present(host, sheet, options))
        delete sheet;
}

void openPage(ViewController* host, const QJsonValue& address) {
    NavigationController* nav = host->navigationController();
    if (!nav)
        return;
    // Each tap builds a new browser; the address is read as label text.
    auto* browser = new DravikWebViewController;
    browser->setHidesBottomBarWhenPushed(true);
    browser->setURL(ns::labelText(address));
    nav->pushViewController(browser, true);
}

void share(const GoodManager& row) {
    const QString name = ns::text(row.name);
    // The row's name is passed as both the first and the third argument, and the picture and share
    // address as text.
    NetApi::defaultNetApi().shareNSString(name, ns::text(row.product_pic), name,
                                          ns::text(row.share_url));
}

void askAfterCartAdd(std::function<void()> finish) {
    Alert::showAlert(QStringLiteral("提示"), QStringLiteral("商品已加入购物车,是否继续添加?"),
                     QStringLiteral("完成下单"), {QStringLiteral("继续添加商品")},
                     [finish](Alert*, int index) {
                         // Only the button at index 0 runs finish, and only when one was given;
                         // any other button just closes the alert.
                         if (index == 0 && finish)
                             finish();
                     });
}

void selectCartTab() {
    if (AppDelegate* app = AppDelegate::shared())
        if (TabBarController* tabs = app->tabBar())
            tabs->setSelectedIndex(AppDelegate::kCartTab);
}

TableViewCell* warehouseCell(TableView* tv, const IndexPath& ip, const Goods& row,
                             std::function<void(int code, const Goods& row)> action) {
    // The cast relies on AllGoodsViewCell being registered under this reuse identifier, as
    // GoodsSegmentRows::prepareTable does.
    auto* cell = static_cast<AllGoodsViewCell*>(
        tv->dequeueReusableCell(QLatin1String(AllGoodsViewCell::kReuseIdentifier)));
    cell->setSecondTitle(QStringLiteral("编辑"));
    cell->setDataWith(row, ip, [action = std::move(action)](int code, const QString&, const Goods& g) {
        action(code, g);
    });
    return cell;
}

TableViewCell* shelfCell(TableView* tv, const IndexPath& ip, const GoodManager& row,
                         std::function<void(int code, const GoodManager& row)> action) {
    auto* cell = static_cast<GoodManagerViewCell*>(
        tv->dequeueReusableCell(QLatin1String(GoodManagerViewCell::kReuseIdentifier)));
    // The row is captured by value, so the callback reports the row as it was when the cell was
    // filled; the index path the cell passes is ignored.
    cell->setDataWith(row, ip, [row, action = std::move(action)](int code, const IndexPath&) {
        action(code, row);
    });
    return cell;
}

} // namespace GoodsRowActions
