/*
 * Builds the order screens' rows: order lists over groups of states, the placed-order and detail
 * screens folded and unfolded, the spec sheet, returns, exchanges, shipping, logistics and quick
 * ordering. longOrder is the single order record from which the list, detail, placed-order and
 * address rows all derive. Its number kOrderSn, its lines and its long texts therefore match
 * across those screens. Each row scripts the fake back-end, pushes a scene by name with the values
 * it needs, and sometimes drives the screen further before settling. The quick-order row fills the
 * shared ShopCar just before its push and empties it just after.
 */
#include "app/screentexts/ScreenTexts.h"

#include "core/KehuHolder.h"
#include "core/ShopCar.h"
#include "orders/DingDanView.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/KuaiSuXiaDanController.h"
#include "orders/MySporderViewController.h"
#include "orders/ProductListView.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/ReturnActions.h"
#include "orders/ReturnProduct.h"
#include "orders/SporderDetail.h"
#include "orders/SkuView.h"
#include "orders/XiaDanScuessController.h"
#include "orders/XianShiController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SemiModalSheet.h"

#include <QJsonArray>
#include <QTest>

namespace ScreenTexts {
namespace {

// The one order number used by every order, by every return, and as order_id in the scene values.
const QString kOrderSn = QStringLiteral("MV2024052012345678");

// An order line with a long goods name and spec values; `afterSales` lines offer 换货 and 售后申请.
QJsonObject productLine(const Texts& t, int i, bool afterSales) {
    return {{"product_name", t.remark}, {"selling_price", "12345.00"}, {"num", "12"}, {"profit_price", "1234.5"},
            {"thumb", ""}, {"is_return", ""}, {"can_type", afterSales ? "1" : "0"},
            {"order_product_id", QString::number(500 + i)},
            {"sku", QJsonObject{{"style1_value", t.word}, {"style2_value", t.word}, {"style3_value", t.word}}}};
}

// An order in `state` of three lines (the first two offering after-sales), its consignee,
// address, delivery and waybill long.
QJsonObject longOrder(const Texts& t, const QString& state) {
    // Three lines; i < 2 holds only for indexes 0 and 1, so the third line offers no after-sales.
    QJsonArray products;
    for (int i = 0; i < 3; ++i)
        products.append(productLine(t, i, i < 2));
    // pay_status follows the state: 待付款 gives 未支付 and every other state gives 已支付. The waybill is
    // the phone text twice, which makes it longer still.
    return {{"order_sn", kOrderSn}, {"order_id", "77"}, {"order_type", state}, {"order_status", state},
            {"type", "1"}, {"pay_status", state == QLatin1String("待付款") ? "未支付" : "已支付"},
            {"order_amount", "123456.00"}, {"express_fee", "1234.00"}, {"profit_price", "1234.5"},
            {"selling_prices", "123456.00"}, {"purchase_price", "100000.00"},
            {"consignee", t.name}, {"mobile", t.phone}, {"province", "广东省"}, {"city", "深圳市"},
            {"district", "南山区"}, {"detail_address", t.address}, {"delivery_type_name", t.word},
            {"logistics_company_id", "4"}, {"logistics_company_name", t.bank}, {"logistics_order", t.phone + t.phone},
            {"delivery_date", "2024-05-20 12:34:56"}, {"order_time", "2024-05-20 12:00:00"},
            {"pay_type", t.word}, {"pay_time", "2024-05-20 12:01:00"}, {"pay_url", t.url}, {"products", products}};
}

// A return record of the lists, every text long.
QJsonObject longReturn(const Texts& t, int status) {
    // status is written as a decimal string; the return-list row passes 5 and 1.
    return {{"order_return_id", "31"}, {"order_id", "77"}, {"order_sn", kOrderSn}, {"return_sn", t.phone},
            {"return_status", QString::number(status)}, {"return_money", "12345.00"}, {"express_fee", "1234.00"},
            {"reason_msg", t.remark}, {"logistics_company_name", t.bank}, {"delivery_sn", t.phone},
            {"create_date", "2024-05-20 12:00:00"}, {"update_date", "2024-05-21 12:00:00"}, {"operate_name", t.name},
            {"product_name", t.remark}, {"style_value", t.word + QLatin1Char('/') + t.word}, {"consignee", t.name},
            {"mobile", t.phone}, {"pic", ""}, {"num", "12"}, {"return_status_name", t.word},
            {"return_mode_name", t.word}};
}

// An exchange record, waiting ("申请") or handled.
QJsonObject longExchange(const Texts& t, const QString& status) {
    // status is stored as given. The waiting row passes 申请 and the handled row passes the word
    // text. exchange_reason_id "5" matches the one reason that exchangeReasons offers.
    return {{"exchange_id", "9"}, {"return_status", status}, {"consignee", t.name}, {"telephone", t.phone},
            {"message", t.remark}, {"exchange_reason_id", "5"}, {"create_time", "2024-05-20 05:55:00"},
            {"express_num", t.phone}, {"handle_msg", t.remark}, {"num", "12"}, {"product_name", t.remark},
            {"problem_pic", QJsonArray()}};
}

// One reason, id "5", with return_type "2"; the return form's own reason uses "1".
QJsonArray exchangeReasons(const Texts& t) {
    return {QJsonObject{{"id", "5"}, {"reason_name", t.word}, {"return_type", "2"}}};
}

SporderProduct orderLine(const Texts& t) {
    // Parses a one-line order through SporderProduct::setDataSource and takes the first result. If
    // parsing yields nothing, value(0) gives a default-constructed line.
    return SporderProduct::setDataSource(QJsonObject{{"products", QJsonArray{productLine(t, 0, true)}}}).value(0);
}

// The placed order as it shows once read: folded, or with every line.
bool placedOrder(Stage& s, bool expanded) {
    // The placed-order screen reads both the order and the account balance, so both are scripted
    // before the push.
    s.env.backend().setReply("orderdetail", FakeReply::codeEnvelope(0, longOrder(s.texts, "待付款")));
    s.env.backend().setReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"account_money", "1234567.89"}}));
    auto* placed = qobject_cast<XiaDanScuessController*>(
        push(s, QString::fromUtf8(PurchaseOrderScenes::kPlacedOrder), {{"order_id", kOrderSn}}));
    if (!placed)
        return false;
    // Unfolding needs the product view and its expand button. If either is missing, the row fails
    // instead of passing folded.
    if (expanded) {
        ProductListView* lines = placed->productView();
        if (!lines || !lines->expandButton())
            return false;
        lines->zhankai();
        // The settle result is not checked; once the lines are unfolded the row passes.
        settle();
    }
    return true;
}

// The order detail in `state`, folded or with every line.
bool orderDetail(Stage& s, const QString& state, bool expanded) {
    // The state is passed through to longOrder, so 待发货 and 交易成功 differ in the status fields and in
    // pay_status.
    s.env.backend().setReply("orderdetail", FakeReply::codeEnvelope(0, longOrder(s.texts, state)));
    auto* detail = qobject_cast<DingdanDetailViewController*>(
        push(s, QLatin1String(PurchaseOrderScenes::kDetail), {{"order_id", kOrderSn}}));
    if (!detail)
        return false;
    if (expanded) {
        // zhankai is called on the product view straight after the push, and settle follows before
        // the row passes.
        detail->productView()->zhankai();
        settle();
    }
    return true;
}

// The order list showing orders in `states`, their buttons all shown.
bool orderList(Stage& s, const QList<OrderState>& states) {
    // Each listed order is longOrder without its lines, with the state's type and a single
    // product_name added in their place.
    QJsonArray orders;
    for (const OrderState& state : states) {
        QJsonObject o = longOrder(s.texts, state.state);
        o.remove("products");
        o.insert("type", state.type);
        o.insert("product_name", s.texts.remark);
        orders.append(o);
    }
    // total equals the number of orders sent, so the list has no further page to ask for.
    s.env.backend().setReply("orders", FakeReply::codeEnvelope(0, QJsonObject{{"orders", orders}, {"total", orders.size()}}));
    return push(s, QLatin1String(PurchaseOrderScenes::kOrderList)) != nullptr;
}

// The spec sheet of goods with a long name, over the screen it was opened from: two colours of
// long values, the first with stock and long prices, the second without; `second` chooses it.
bool specSheet(Stage& s, bool second) {
    // Builds one stock row. Only the colour, the sku and the usable quantity vary between the two
    // rows.
    const auto row = [&s](const QString& colour, const QString& sku, int usable) {
        return QJsonObject{{"style1_name", s.texts.word}, {"style1_value", colour}, {"style2_name", s.texts.word},
                           {"style2_value", s.texts.word}, {"style3_value", ""}, {"sku_id", sku},
                           {"price", "123456789.50"}, {"selling_price", "123456780.25"}, {"usable_qty", usable}};
    };
    // Two stock rows: the name text as colour with sku k1 and 99999 usable, then the word text
    // with k2 and 0 usable.
    s.env.backend().setReply("productdetail", FakeReply::codeEnvelope(0, QJsonObject{{"stocks", QJsonArray{
        row(s.texts.name, "k1", 99999), row(s.texts.word, "k2", 0)}}}));
    // The sheet is created here rather than pushed, and shown over the top screen of the host's
    // navigation controller.
    auto* sheet = new XianShiController;
    GoodManager goods;
    goods.product_id = QStringLiteral("7");
    // The goods name joins the name and remark texts, so the sheet's title is longer than either
    // text alone.
    goods.name = s.texts.name + s.texts.remark;
    goods.merchant_id = QStringLiteral("9001");
    goods.brand_id = QStringLiteral("201");
    sheet->setSp_productid(goods);
    // The options are passed as they stand; the row fails if present returns false.
    if (!SemiModalSheet::present(s.host.nav->topViewController(), sheet, SemiModalSheet::Options{true, 0, 0.3}))
        return false;
    // Waits up to 5000 ms for addStock() to hold a value; if it never does, the row fails.
    if (!QTest::qWaitFor([sheet] { return sheet->addStock().has_value(); }, 5000))
        return false;
    settle();
    if (second) {
        // clickButton(0, 1) selects the second colour, the one with no stock, and settle lets the
        // sheet update.
        sheet->size_view()->clickButton(0, 1);
        settle();
    }
    return true;
}

} // namespace

// One list row per group of states from orderStatesTwoByTwo, named by orderRowName. states is
// captured by value, so each lambda keeps its own group.
QList<Row> orderRows() {
    QList<Row> lists;
    for (const QList<OrderState>& states : orderStatesTwoByTwo())
        lists.append({orderRowName(QStringLiteral("订单列表"), states), [states](Stage& s) { return orderList(s, states); }});
    return lists + QList<Row>{
        {QStringLiteral("订单确认"), [](Stage& s) { return placedOrder(s, false); }},
        {QStringLiteral("订单确认, 展开"), [](Stage& s) { return placedOrder(s, true); }},
        {QStringLiteral("订单详情"), [](Stage& s) { return orderDetail(s, QStringLiteral("待发货"), false); }},
        {QStringLiteral("订单详情, 售后"), [](Stage& s) { return orderDetail(s, QStringLiteral("交易成功"), true); }},
        {QStringLiteral("规格选择"), [](Stage& s) { return specSheet(s, false); }},
        {QStringLiteral("规格选择, 无库存"), [](Stage& s) { return specSheet(s, true); }},
        {QStringLiteral("补全地址"),
         [](Stage& s) {
             // The address form receives a SporderDetail parsed from a 待发货 order, wrapped in a
             // QVariant under "order_Detail".
             const SporderDetail detail = SporderDetail::setDataSource(longOrder(s.texts, QStringLiteral("待发货")));
             return push(s, QLatin1String(PurchaseOrderScenes::kFixAddress), {{"order_Detail", QVariant::fromValue(detail)}}) !=
                    nullptr;
         }},
        {QStringLiteral("退货列表"),
         [](Stage& s) {
             // Two returns with status 5 and then 1; total is sent as the string "2".
             const QJsonArray rows{longReturn(s.texts, 5), longReturn(s.texts, 1)};
             s.env.backend().setReply("orderreturn",
                                      FakeReply::codeEnvelope(0, QJsonObject{{"data", rows}, {"total", "2"}}));
             return push(s, QStringLiteral("returnList")) != nullptr;
         }},
        {QStringLiteral("退款详情"),
         [](Stage& s) {
             // The record is parsed the way the list parses it, with a data object nesting a
             // second data array. If no record results, the row fails before any push.
             const QList<ReturnProduct> records =
                 ReturnProduct::setDataSource(QJsonObject{{"data", QJsonObject{{"data", QJsonArray{longReturn(s.texts, 5)}}}}});
             return !records.isEmpty() &&
                    push(s, QStringLiteral("tuihuoDetail"), {{"dataArr", ReturnActions::detailRows(records.first())}}) !=
                        nullptr;
         }},
        {QStringLiteral("换货申请"),
         [](Stage& s) {
             // This reply is keyed by both the endpoint and its get_reason_list action.
             s.env.backend().setReply("orderreturn", "get_reason_list",
                                      FakeReply::codeEnvelope(0, exchangeReasons(s.texts)));
             // type "1" opens the form for a new exchange of the after-sales line, with consignee
             // and phone passed in.
             return push(s, QStringLiteral("rejected"),
                         {{"type", "1"}, {"product", QVariant::fromValue(orderLine(s.texts))}, {"order_id", "77"},
                          {"userName", s.texts.name}, {"mob_Tele", s.texts.phone}}) != nullptr;
         }},
        {QStringLiteral("换货, 等待处理"),
         [](Stage& s) {
             // type "0" with exchange_id "9" opens the existing exchange that longExchange
             // describes; its status 申请 is the waiting one.
             s.env.backend().setReply("returninfo", FakeReply::errorEnvelope(0, QJsonArray{longExchange(s.texts, "申请")}));
             s.env.backend().setReply("orderreturn", "get_reason_list",
                                      FakeReply::codeEnvelope(0, exchangeReasons(s.texts)));
             return push(s, QStringLiteral("rejected"), {{"type", "0"}, {"exchange_id", "9"}}) != nullptr;
         }},
        {QStringLiteral("换货, 处理完成"),
         [](Stage& s) {
             // The same exchange, but with the word text as status instead of 申请.
             s.env.backend().setReply("returninfo", FakeReply::errorEnvelope(0, QJsonArray{longExchange(s.texts, s.texts.word)}));
             s.env.backend().setReply("orderreturn", "get_reason_list",
                                      FakeReply::codeEnvelope(0, exchangeReasons(s.texts)));
             return push(s, QStringLiteral("rejected"), {{"type", "0"}, {"exchange_id", "9"}}) != nullptr;
         }},
        {QStringLiteral("退货申请"),
         [](Stage& s) {
             // The return form's reason has return_type "1", while exchange reasons use "2".
             s.env.backend().setReply("orderreturn", "get_reason_list",
                                      FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{
                                                                     {"id", "1"}, {"reason_name", s.texts.word}, {"return_type", "1"}}}));
             // The amount and freight are passed as strings, matching the figures on the order
             // lines.
             return push(s, QStringLiteral("tuihuo"),
                         {{"order_product_id", "504"}, {"returnMoney", "12345.00"}, {"returnYunfei", "1234.00"}}) !=
                    nullptr;
         }},
        {QStringLiteral("发货"),
         [](Stage& s) {
             // One logistics company, named with the bank text.
             s.env.backend().setReply("logisticscompany",
                                      FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{{"logistics_company_id", "1"},
                                                                                        {"name", s.texts.bank}}}));
             return push(s, QStringLiteral("FaHuo"), {{"order_sn", kOrderSn}}) != nullptr;
         }},
        {QStringLiteral("物流"),
         [](Stage& s) {
             // Each event is a [time, text] pair, listed newest first.
             const QJsonArray events{QJsonArray{"2024-03-03 09:12:00", s.texts.remark},
                                     QJsonArray{"2024-03-02 19:12:00", s.texts.address}};
             s.env.backend().setReply("express", FakeReply::codeEnvelope(0, events));
             return push(s, QStringLiteral("KuaiDi"), {{"logistics_company_id", "1"}, {"logistics_order", s.texts.phone}}) !=
                    nullptr;
         }},
        {QStringLiteral("快速下单, 选了客户"),
         [](Stage& s) {
             // ShopCar::defaultShopCar() is shared, so whatever this row puts in it must be taken
             // out again.
             ShopCar& car = ShopCar::defaultShopCar();
             ShopCarProduct line;
             line.supplier_id = QStringLiteral("9001");
             line.brand_id = QStringLiteral("201");
             line.product_id = QStringLiteral("7");
             line.sku_id = QStringLiteral("SKU7-0");
             line.num = QStringLiteral("12");
             line.selling_price = QStringLiteral("12345.00");
             line.size = s.texts.word + QLatin1Char('/') + s.texts.word;
             // The whole car is replaced by one line, so no earlier content reaches the screen.
             car.shopCarArray() = {line};
             s.env.backend().setReply("deliverytype",
                                      FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{{"delivery_type_name", s.texts.word},
                                                                                        {"delivery_type_id", "7"}}}));
             auto* order = qobject_cast<KuaiSuXiaDanController*>(push(s, QLatin1String(KuaiSuXiaDanController::kScene)));
             // The car is cleared before the null check, so it is emptied even when the cast
             // fails.
             car.shopCarArray().clear(); // the screen has read it; the next row starts without
             if (!order)
                 return false;
             // A customer with long name, phone and street text is handed over through passKehu,
             // and the screen is then settled.
             KehuHolder k;
             k.name = s.texts.name;
             k.mobile = s.texts.phone;
             k.sheng = QStringLiteral("广东省");
             k.shi = QStringLiteral("深圳市");
             k.qu = QStringLiteral("南山区");
             k.xiqngxi = s.texts.address;
             order->passKehu(k);
             settle();
             return true;
         }},
    };
}

} // namespace ScreenTexts
