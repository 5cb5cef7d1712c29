/*
 * Supplies the ScreenTexts rows for the goods screens, each a label and a lambda that sets long
 * backend replies and then pushes a scene on the Stage. longGoods fills every name, price, stock
 * and profit field with the stage's long texts. goodsTab sets the five replies the goods tab reads
 * before pushing it. onGoodsTab runs an action on that tab and settles. The publish and edit rows
 * share the categories, brands and detail replies from publishingReplies. Most replies use a
 * "code" envelope, and the supplier-list and picture rows use an "error" envelope.
 */
#include "app/screentexts/ScreenTexts.h"

#include "platform/uikit/TextView.h"

#include "goods/AllGoodsTableViewController.h"
#include "goods/FaBuTableViewController.h"
#include "goods/GoodsGuiGeTableViewCell.h"
#include "goods/GoodsInfoTableViewCell.h"
#include "goods/GoodsManageViewController.h"
#include "goods/ProductDetailViewController.h"
#include "goods/SearchViewController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SegmentedControl.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ScreenTexts {
namespace {

// A goods row of the lists, every text long.
QJsonObject longGoods(const Texts& t, int id) {
    // The id is stored as a string; brand 101 matches the first entry of longBrands, and every
    // numeric field holds the long phone text.
    return QJsonObject{{"product_id", QString::number(id)}, {"name", t.name + t.remark},
                       {"stocks_num", t.phone},            {"agent_level", "0"},
                       {"is_add", "0"},                    {"merchant_id", "9001"},
                       {"merchant_name", t.name},          {"brand_id", "101"},
                       {"detail_url", t.url},              {"price", t.phone},
                       {"lowest_price", t.phone},          {"highest_price", t.phone},
                       {"min_profit", t.phone},            {"max_profit", t.phone},
                       {"min_agent_price", t.phone},       {"max_agent_price", t.phone}};
}

FakeReply goodsPage(const Texts& t) {
    QJsonArray rows;
    // Three products with ids 1 to 3, and a total of 3 to match.
    for (int id = 1; id <= 3; ++id)
        rows.append(longGoods(t, id));
    return FakeReply::codeEnvelope(0, QJsonObject{{"products", rows}, {"total", 3}});
}

QJsonArray longBrands(const Texts& t) {
    // Two brands, 101 and 102, named by the long name and the long word.
    return QJsonArray{QJsonObject{{"brand_id", "101"}, {"brand_name", t.name}},
                      QJsonObject{{"brand_id", "102"}, {"brand_name", t.word}}};
}

// The goods tab, pushed, with its lists, counts and shop all long.
GoodsManageViewController* goodsTab(Stage& s) {
    FakeBackend& b = s.env.backend();
    // The same two brands fill both the "up" and "all" lists.
    b.setReply("brandlist", FakeReply::codeEnvelope(0, QJsonObject{{"up", longBrands(s.texts)},
                                                                   {"all", longBrands(s.texts)}}));
    b.setReply("productlist", goodsPage(s.texts));
    b.setReply("productgranted", goodsPage(s.texts));
    b.setReply("count", FakeReply::codeEnvelope(0, QJsonObject{{"in_sale", s.texts.phone},
                                                               {"sold_out", s.texts.phone},
                                                               {"for_sale", s.texts.phone}}));
    b.setReply("merchantinfo", FakeReply::codeEnvelope(0, QJsonObject{{"merchant_name", s.texts.name},
                                                                      {"shop_desc", s.texts.remark},
                                                                      {"url", s.texts.url}}));
    // Null when the push fails or the scene isn't a GoodsManageViewController.
    return qobject_cast<GoodsManageViewController*>(push(s, QLatin1String(GoodsManageViewController::kScene)));
}

// The goods tab after `act` on it.
bool onGoodsTab(Stage& s, const std::function<void(GoodsManageViewController*)>& act) {
    GoodsManageViewController* tab = goodsTab(s);
    // Without the tab, the action never runs and the row fails.
    if (!tab)
        return false;
    act(tab);
    return settle();
}

FakeReply categories(const Texts& t) {
    return FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{{"cid", "1"}, {"name", t.name}},
                                                 QJsonObject{{"cid", "2"}, {"name", t.word}}});
}

// An own product to edit, every text long, specs of two levels.
QJsonObject longDetail(const Texts& t) {
    // The same stock is listed twice, so the edit form shows two identical spec rows.
    const QJsonObject stock{{"stock_id", "7"},         {"outer_id", "O7"},       {"sku_id", "S7"},
                            {"style1_value", t.word},  {"style2_value", t.name}, {"price", t.phone},
                            {"usable_qty", t.phone}};
    // cid 1 and brand 101 match the categories and brand replies, and thumb_pic is empty so no
    // pictures load.
    return QJsonObject{{"cid", "1"},         {"category", t.name}, {"brand_id", "101"},   {"brand_name", t.name},
                       {"name", t.name},     {"price", t.phone},   {"detail", t.remark},
                       {"thumb_pic", QJsonArray{}},                {"stocks", QJsonArray{stock, stock}}};
}

void publishingReplies(Stage& s) {
    FakeBackend& b = s.env.backend();
    b.setReply("getcats", categories(s.texts));
    // Categories, brands and product detail are set together, so both the publish and the edit
    // rows find every reply their form asks for.
    b.setReply("catstylebrands", FakeReply::codeEnvelope(0, QJsonObject{{"brands", longBrands(s.texts)}}));
    b.setReply("productdetail", FakeReply::codeEnvelope(0, longDetail(s.texts)));
}

} // namespace

QList<Row> goodsRows() {
    return {
        {QStringLiteral("商品管理"), [](Stage& s) { return goodsTab(s) != nullptr; }},
        {QStringLiteral("商品管理, 仓库"),
         [](Stage& s) { return onGoodsTab(s, [](GoodsManageViewController* tab) { tab->seg()->selectSegment(2); }); }},
        {QStringLiteral("商品管理, 更多"),
         [](Stage& s) { return onGoodsTab(s, [](GoodsManageViewController* tab) { tab->upData(); }); }},
        {QStringLiteral("商品搜索"),
         [](Stage& s) {
             // Captures the stage by reference to reach its navigation stack; typing happens only
             // when a search screen is on top, and the row also fails unless it is still on top
             // after settling.
             return onGoodsTab(s, [&s](GoodsManageViewController* tab) {
                        tab->searchtoDo();
                        if (auto* search = qobject_cast<SearchViewController*>(s.host.nav->topViewController()))
                            search->searchbar()->typeText(s.texts.word);
                    }) &&
                    qobject_cast<SearchViewController*>(s.host.nav->topViewController()) != nullptr;
         }},
        {QStringLiteral("发布商品"),
         [](Stage& s) {
             publishingReplies(s);
             auto* form = qobject_cast<FaBuTableViewController*>(push(s, QLatin1String(FaBuTableViewController::kScene)));
             if (!form)
                 return false;
             // The cell at section 1, row 0 is used as the goods-info cell; if it is another type
             // it is skipped. handOver() is called once its fields are filled.
             if (auto* info = qobject_cast<GoodsInfoTableViewCell*>(form->tableView()->cellForRow({1, 0}))) {
                 info->pro_name()->setText(s.texts.name + s.texts.remark);
                 info->shiChangPrice()->setText(s.texts.phone);
                 info->pro_info()->setPlainText(s.texts.remark);
                 info->handOver();
             }
             // Adds a spec row, then fills rows 0 and 1 of section 2, each finished by handOver().
             form->addSpecRow();
             for (int row = 0; row < 2; ++row)
                 if (auto* spec = qobject_cast<GoodsGuiGeTableViewCell*>(form->tableView()->cellForRow({2, row}))) {
                     spec->guigeTextField()->setText(s.texts.name);
                     spec->priceTextField()->setText(s.texts.phone);
                     spec->skunumTextField()->setText(s.texts.phone);
                     spec->handOver();
                 }
             return settle();
         }},
        {QStringLiteral("编辑商品"),
         [](Stage& s) {
             publishingReplies(s);
             // Passing product_id "55" opens the form on the product from the productdetail reply.
             return push(s, QLatin1String(FaBuTableViewController::kScene), {{"product_id", QStringLiteral("55")}}) !=
                    nullptr;
         }},
        {QStringLiteral("供应商商品"),
         [](Stage& s) {
             // This list's replies carry "error" in place of "code".
             QJsonArray rows;
             for (int id = 1; id <= 3; ++id)
                 rows.append(longGoods(s.texts, id));
             // The counts field is total_num here, where goodsPage uses total.
             s.env.backend().setReply("brandlist", FakeReply::errorEnvelope(0, QJsonObject{{"up", longBrands(s.texts)},
                                                                                           {"all", longBrands(s.texts)}}));
             s.env.backend().setReply("productgranted",
                                      FakeReply::errorEnvelope(0, QJsonObject{{"products", rows}, {"total_num", 3}}));
             return push(s, QLatin1String(AllGoodsTableViewController::kScene)) != nullptr;
         }},
        {QStringLiteral("商品图片"),
         [](Stage& s) {
             // An empty picture list in an "error" envelope, for product 55.
             s.env.backend().setReply("productdetail",
                                      FakeReply::errorEnvelope(0, QJsonObject{{"product_pic", QJsonArray{}}}));
             return push(s, QLatin1String(ProductDetailViewController::kScene),
                         {{"product_id", QStringLiteral("55")}}) != nullptr;
         }},
    };
}

} // namespace ScreenTexts
