// What a purchase order offers by state and kind, and the order row that shows it.
#include "customers/MySporderListViewCell.h"
#include "customers/SporderActions.h"

#include <QJsonObject>
#include <QTest>

using SporderActions::Action;
using SporderActions::Buttons;

// Lets Action be a QTest column type, so actions_data can store it and QTEST can compare it.
Q_DECLARE_METATYPE(SporderActions::Action)

class TestSporderRow : public QObject {
    Q_OBJECT
private slots:
    void buttons_data();
    void buttons();
    void actions_data();
    void actions();
    void cellTexts();
    void cellButtonsCallBlockWithRow();
};

// Each state maps to a left and a right title, to whether the address may be edited, and to
// whether the bar is hidden. Only the to-ship state also depends on type: 1, as a string or a
// number, ships it, and anything else asks for a reminder.
void TestSporderRow::buttons_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QJsonValue>("type");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("editAddress");
    QTest::addColumn<bool>("barHidden");
    QTest::newRow("unpaid") << "待付款" << QJsonValue("2") << "取消订单" << "去支付" << true << false;
    QTest::newRow("to purchase") << "待采购" << QJsonValue("1") << "" << "采购" << true << false;
    QTest::newRow("to ship own") << "待发货" << QJsonValue("1") << "" << "发货" << true << false;
    QTest::newRow("to ship own number") << "待发货" << QJsonValue(1) << "" << "发货" << true << false;
    QTest::newRow("to ship consigned") << "待发货" << QJsonValue("2") << "" << "提醒发货" << true << false;
    // A missing type is not treated as 1, so it falls to the reminder, as with "2".
    QTest::newRow("to ship no type") << "待发货" << QJsonValue(QJsonValue::Undefined) << ""
                                     << "提醒发货" << true << false;
    QTest::newRow("shipped") << "已发货" << QJsonValue("1") << "查看物流" << "确认收货" << false << false;
    QTest::newRow("done") << "交易成功" << QJsonValue("2") << "" << "查看物流" << false << false;
    QTest::newRow("signed") << "已签收" << QJsonValue("1") << "" << "查看物流" << false << false;
    QTest::newRow("gift") << "待送出" << QJsonValue("2") << "" << "通知收礼" << true << false;
    // States with no buttons, including an empty or unknown one, hide the whole bar.
    QTest::newRow("cancelled") << "已取消" << QJsonValue("1") << "" << "" << false << true;
    QTest::newRow("empty") << "" << QJsonValue("1") << "" << "" << false << true;
}

void TestSporderRow::buttons() {
    QFETCH(QString, state);
    QFETCH(QJsonValue, type);
    const Buttons b = SporderActions::buttonsFor(state, type);
    QTEST(b.left, "left");
    QTEST(b.right, "right");
    QTEST(b.editAddress, "editAddress");
    QTEST(b.barHidden, "barHidden");
}

// Button 1 is the left one and 2 the right; the action follows the same state and type split as
// the titles. Done and signed both track, unknown states give None, and any other button number
// gives None.
void TestSporderRow::actions_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("type");
    QTest::addColumn<Action>("action");
    QTest::newRow("left unpaid") << 1 << "待付款" << "1" << Action::Cancel;
    QTest::newRow("left shipped") << 1 << "已发货" << "1" << Action::Track;
    QTest::newRow("right unpaid") << 2 << "待付款" << "2" << Action::Pay;
    QTest::newRow("right gift") << 2 << "待送出" << "2" << Action::ShareGift;
    QTest::newRow("right purchase") << 2 << "待采购" << "1" << Action::Purchase;
    QTest::newRow("right ship own") << 2 << "待发货" << "1" << Action::Ship;
    QTest::newRow("right remind") << 2 << "待发货" << "2" << Action::Remind;
    QTest::newRow("right confirm") << 2 << "已发货" << "2" << Action::ConfirmReceipt;
    QTest::newRow("right done") << 2 << "交易成功" << "1" << Action::Track;
    QTest::newRow("right signed") << 2 << "已签收" << "2" << Action::Track;
    QTest::newRow("right other") << 2 << "已取消" << "1" << Action::None;
    QTest::newRow("no such button") << 3 << "待付款" << "1" << Action::None;
}

void TestSporderRow::actions() {
    QFETCH(int, button);
    QFETCH(QString, state);
    QFETCH(QString, type);
    // type reaches actionFor as a JSON string, the form a reply carries.
    QTEST(SporderActions::actionFor(button, state, QJsonValue(type)), "action");
}

void TestSporderRow::cellTexts() {
    MySporderListViewCell cell;
    cell.resize(375, int(MySporderListViewCell::kRowHeight));
    SporderList o;
    o.order_sn = "MV1001";
    o.order_type = "待发货";
    o.order_amount = "128.00";
    // profit is a number here and the string "12.5" later; both are shown with two decimals (3.00,
    // 12.50).
    o.profit = QJsonValue(3);
    o.order_time = "2024-03-01 09:30";
    o.consignee = "李娜";
    o.product_name = QJsonValue(QJsonValue::Null);
    o.type = "2";
    // An empty block is passed, so the button clicks have nothing to call.
    cell.setDataWith(o, {0, 4}, {});
    QCOMPARE(cell.order_num->text(), QString("MV1001"));
    QCOMPARE(cell.order_state->text(), QString("待发货"));
    // The amount is shown as given, after the price prefix.
    QCOMPARE(cell.oreder_price->text(), QString("总价:￥128.00"));
    QCOMPARE(cell.order_sell->text(), QString("收益:￥3.00"));
    // The shijian label shows the consignee, not order_time.
    QCOMPARE(cell.shijian->text(), QString("李娜"));
    QCOMPARE(cell.product_name->text(), QString()); // null: empty, never "<null>"
    // type "2" picks one label text; type "1" later picks the other.
    QCOMPARE(cell.ziYingLabel->text(), QString("代销商品"));
    // To-ship with type "2" has no left title, so the left button is hidden rather than shown
    // blank.
    QVERIFY(cell.no1Button->isHidden());
    QCOMPARE(cell.no2Button->text(), QString("提醒发货"));

    // A reused cell shows both buttons again when the next order offers two.
    o.order_type = "已发货";
    o.type = "1";
    o.profit = "12.5";
    // The same cell is filled again to check that hidden state and texts left over from the
    // previous order are replaced.
    cell.setDataWith(o, {0, 5}, {});
    QVERIFY(!cell.no1Button->isHidden());
    QCOMPARE(cell.no1Button->text(), QString("查看物流"));
    QCOMPARE(cell.no2Button->text(), QString("确认收货"));
    QCOMPARE(cell.ziYingLabel->text(), QString("自营商品"));
    QCOMPARE(cell.order_sell->text(), QString("收益:￥12.50"));
}

void TestSporderRow::cellButtonsCallBlockWithRow() {
    MySporderListViewCell cell;
    SporderList o;
    o.order_type = "待付款";
    cell.no1Button->click(); // no block yet: nothing happens
    QList<std::pair<int, IndexPath>> calls;
    // The block receives the button number (1 left, 2 right) and the IndexPath given to
    // setDataWith, so one block can serve every row.
    cell.setDataWith(o, {0, 7}, [&calls](int button, const IndexPath& ip) { calls.append({button, ip}); });
    cell.no1Button->click();
    cell.no2Button->click();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].first, 1);
    QCOMPARE(calls[1].first, 2);
    QCOMPARE(calls[1].second, (IndexPath{0, 7}));
}

QTEST_MAIN(TestSporderRow)
#include "tst_sporderrow.moc"
