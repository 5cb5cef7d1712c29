#pragma once
// What the goods tab and the goods search share for a row: opening the editor, the spec sheet,
// a goods page, sharing, and the cart question after the sheet added goods.
#include "goods/GoodManager.h"
#include "goods/Goods.h"

#include <QJsonValue>
#include <QString>
#include <functional>

class QObject;
class TableView;
class TableViewCell;
class ViewController;
struct IndexPath;

namespace GoodsRowActions {

inline constexpr const char* kEditorScene = "fabupro";
inline constexpr const char* kSheetScene = "xianshi123";

// Pushes the goods editor for the product on host's navigation stack.
void openEditor(ViewController* host, const QJsonValue& productId);
// Shows the spec sheet for row semi-modally over host; delegate gets tongZhi.
void openSpecSheet(ViewController* host, QObject* delegate, const GoodManager& row);
// Pushes the in-app browser on the address, bottom bar hidden.
void openPage(ViewController* host, const QJsonValue& address);
void share(const GoodManager& row);
// "商品已加入购物车,是否继续添加?": "完成下单" runs finish, "继续添加商品" only closes.
void askAfterCartAdd(std::function<void()> finish);
// Selects the cart's tab.
void selectCartTab();
// The row cells both lists show: a warehouse row (second button "编辑") and an on-sale row; the
// callbacks get the button's code and the row.
TableViewCell* warehouseCell(TableView* tv, const IndexPath& ip, const Goods& row,
                             std::function<void(int code, const Goods& row)> action);
TableViewCell* shelfCell(TableView* tv, const IndexPath& ip, const GoodManager& row,
                         std::function<void(int code, const GoodManager& row)> action);

} // namespace GoodsRowActions
