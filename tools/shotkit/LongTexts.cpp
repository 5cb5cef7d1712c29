/*
 * Overwrites rows of the demo store with long texts. lengthenGoods renames a product, then
 * rewrites its spec values by matching those of its lowest-id stock row. lengthenOrderLine
 * rewrites the lowest-id line of an order and the name the order itself carries.
 */
#include "LongTexts.h"

#include "demo-backend/DemoStore.h"

#include <cstdio>

namespace shots {

const QString kLongGoodsName = QStringLiteral(
    "烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用五十毫升装");
const QString kLongSpecValue = QStringLiteral("豪华礼盒装附赠精美手提袋与化妆棉二十片及旅行小样三件套限量版本");
const QString kShortSpecValue = QStringLiteral("午夜深邃经典黑色限定款");

bool lengthenGoods(DemoStore& store, const QString& productId) {
    // change returns the number of rows it touched; anything other than exactly one is reported as
    // missing goods.
    if (store.change(QStringLiteral("UPDATE goods_products SET name = ? WHERE id = ?"), {kLongGoodsName, productId}) != 1) {
        std::fprintf(stderr, "no goods %s to give a long name\n", qPrintable(productId));
        return false;
    }
    const auto first = store.row(
        QStringLiteral("SELECT style1_value, style2_value FROM goods_stocks WHERE product_id = ? ORDER BY id LIMIT 1"),
        {productId});
    // Goods without stock rows keep the long name and still count as done.
    if (!first)
        return true;
    // Matching by value rather than by id changes every stock row that shares the first row's
    // level-1 value, while rows with other values keep theirs.
    store.change(QStringLiteral("UPDATE goods_stocks SET style1_value = ? WHERE product_id = ? AND style1_value = ?"),
                 {kLongSpecValue, productId, first->value(QLatin1String("style1_value")).toString()});
    const QString level2 = first->value(QLatin1String("style2_value")).toString();
    // An empty level-2 value is skipped, so goods with a single spec level get no level-2 text.
    if (!level2.isEmpty())
        store.change(QStringLiteral("UPDATE goods_stocks SET style2_value = ? WHERE product_id = ? AND style2_value = ?"),
                     {kShortSpecValue, productId, level2});
    return true;
}

bool lengthenOrderLine(DemoStore& store, const QString& orderSn) {
    // The subquery picks the order's line with the lowest id, finding the order by order_sn
    // through a join with orders.
    const int changed = store.change(
        QStringLiteral("UPDATE order_products SET product_name = ?, style1 = ?, style2 = ? WHERE id ="
                       " (SELECT p.id FROM order_products p JOIN orders o ON o.id = p.order_id"
                       " WHERE o.order_sn = ? ORDER BY p.id LIMIT 1)"),
        {kLongGoodsName, kLongSpecValue, kShortSpecValue, orderSn});
    if (changed != 1) {
        std::fprintf(stderr, "no line of order %s to give long texts\n", qPrintable(orderSn));
        return false;
    }
    // The name the order list shows for the order.
    store.change(QStringLiteral("UPDATE orders SET product_name = ? WHERE order_sn = ?"), {kLongGoodsName, orderSn});
    return true;
}

} // namespace shots
