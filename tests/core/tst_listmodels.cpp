/*
 * Checks the static parsers that turn back-end reply JSON into lists of Reason, AddStock and
 * SporderList rows. Each Reason parser reads a list under the reply's data (for the form's brands,
 * data.brands) and maps one id field and one name field of each element onto exchange_reason_id
 * and exchange_reason_name. That mapping lets one table-driven test cover them all through the
 * id=name strings of idsAndNames. Values stay as the JSON gave them, so numbers, nulls and absent
 * keys remain distinct. Any wrong shape, down to one bad element, yields an empty list rather than
 * a partial one.
 */
#include "core/AddStock.h"
#include "core/Reason.h"
#include "core/SporderList.h"
#include "platform/foundation/NSText.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// The text is wrapped in brackets and the first element taken, so any JSON value can be parsed,
// not only an object or array. Invalid text gives an empty array, whose at(0) is undefined.
QJsonValue json(const char* text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return doc.array().at(0);
}

using Parser = QList<Reason> (*)(const QJsonValue&);

// An undefined value renders as "(null)" through ns::text, so a key the parser did not find shows
// up as (null)=(null) instead of disappearing.
QStringList idsAndNames(const QList<Reason>& items) {
    QStringList out;
    for (const Reason& r : items)
        out.append(ns::text(r.exchange_reason_id) + "=" + ns::text(r.exchange_reason_name));
    return out;
}

} // namespace

// Registers the function-pointer type so a QTest data column can hold it.
Q_DECLARE_METATYPE(Parser)

class TestListModels : public QObject {
    Q_OBJECT

private slots:
    void reasonParsers_data() {
        QTest::addColumn<Parser>("parser");
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<QStringList>("items");

        QTest::newRow("reasons") << Parser(&Reason::setDataSource)
            << json(R"({"data":[{"exchange_reason_id":"1","exchange_reason_name":"质量问题"},{"exchange_reason_id":2,"exchange_reason_name":"发错货"}]})")
            << QStringList{"1=质量问题", "2=发错货"};
        QTest::newRow("categories") << Parser(&Reason::setDataSourceLeiMu)
            << json(R"({"data":[{"cid":"7","name":"面膜"}]})") << QStringList{"7=面膜"};
        QTest::newRow("brands of the form") << Parser(&Reason::setDataSourcePinpai)
            << json(R"({"data":{"brands":[{"brand_id":"3","brand_name":"甲"}]}})") << QStringList{"3=甲"};
        QTest::newRow("brands as a plain list") << Parser(&Reason::setDataSourceYaoQingPinpai)
            << json(R"({"data":[{"brand_id":"3","brand_name":"甲"}]})") << QStringList{"3=甲"};
        QTest::newRow("banks") << Parser(&Reason::setDataSourceYinhang)
            << json(R"({"data":[{"id":"1","bank_name":"工商银行"}]})") << QStringList{"1=工商银行"};
        QTest::newRow("suppliers") << Parser(&Reason::setDataSourceGongying)
            << json(R"({"data":[{"merchant_id":"9","merchant_name":"乙"}]})") << QStringList{"9=乙"};
        QTest::newRow("agent levels") << Parser(&Reason::setDataSourceLevel)
            << json(R"({"data":[{"agent_level":"1","agent_level_name":"一级"}]})") << QStringList{"1=一级"};
        QTest::newRow("logistics companies") << Parser(&Reason::setDataSourceCompany)
            << json(R"({"data":[{"logistics_company_id":"5","name":"顺丰"}]})") << QStringList{"5=顺丰"};
        // Only the keys this parser looks for count: an "id" key is ignored here, yet the element
        // still yields one item with both values missing.
        QTest::newRow("missing keys read as missing") << Parser(&Reason::setDataSourceCompany)
            << json(R"({"data":[{"id":"5"}]})") << QStringList{"(null)=(null)"};

        // Malformed replies: nothing half-read.
        QTest::newRow("brands when data is a list") << Parser(&Reason::setDataSourcePinpai)
            << json(R"({"data":[{"brand_id":"3","brand_name":"甲"}]})") << QStringList{};
        QTest::newRow("no data") << Parser(&Reason::setDataSource) << json(R"({"code":0})")
                                 << QStringList{};
        QTest::newRow("data null") << Parser(&Reason::setDataSource) << json(R"({"data":null})")
                                   << QStringList{};
        // An object where a list is expected gives nothing, not a single item.
        QTest::newRow("data an object") << Parser(&Reason::setDataSourceLeiMu)
            << json(R"({"data":{"cid":"7","name":"面膜"}})") << QStringList{};
        QTest::newRow("data a string") << Parser(&Reason::setDataSourceYinhang)
            << json(R"({"data":"1,2"})") << QStringList{};
        // A single non-object element empties the whole result, even with good elements on either
        // side of it.
        QTest::newRow("an element not an object voids the list") << Parser(&Reason::setDataSourceYinhang)
            << json(R"({"data":[{"id":"1","bank_name":"工商银行"},"x",{"id":"2","bank_name":"农业银行"}]})")
            << QStringList{};
        QTest::newRow("a null element voids the list") << Parser(&Reason::setDataSourceLevel)
            << json(R"({"data":[null]})") << QStringList{};
        QTest::newRow("reply not an object") << Parser(&Reason::setDataSource)
            << json(R"([{"exchange_reason_id":"1"}])") << QStringList{};
    }

    void reasonParsers() {
        QFETCH(Parser, parser);
        QFETCH(QJsonValue, reply);
        // QTEST compares the parsed id=name strings against the current row's "items" column.
        QTEST(idsAndNames(parser(reply)), "items");
    }

    void reasonKeepsValuesAsTheyCame() {
        const auto items = Reason::setDataSource(json(
            R"({"data":[{"exchange_reason_id":4,"exchange_reason_name":"其他","sort_order":null,"status":"1"},
                        {"exchange_reason_id":"5","exchange_reason_name":"七天"}]})"));
        QCOMPARE(items.size(), 2);
        // The number 4 stays a JSON double and is not turned into the text "4".
        QVERIFY(items[0].exchange_reason_id.isDouble()); // a number stays a number
        QVERIFY(items[0].sort_order.isNull());
        QCOMPARE(items[0].status, QJsonValue("1"));
        // Null in the first item and undefined in the second keep apart a key sent as null from a
        // key never sent.
        QVERIFY(items[1].sort_order.isUndefined()); // missing, yet id and name are set
        QVERIFY(items[1].status.isUndefined());
        QCOMPARE(items[1].exchange_reason_name, QJsonValue("七天"));
        // Only the reasons parser fills these two.
        const auto categories = Reason::setDataSourceLeiMu(json(R"({"data":[{"cid":"1","name":"a","sort_order":"3"}]})"));
        // A category's sort_order is given in the JSON but still reads as undefined.
        QVERIFY(categories[0].sort_order.isUndefined());
    }

    void stockRows() {
        // This parser takes a bare array of rows; an object, a nested array as an element, or
        // undefined all give an empty list, as the checks below show.
        const auto rows = AddStock::setDataSourcestock(json(R"([
            {"sku_id":"11","price":"99.00","selling_price":80,"usable_qty":5,"occupy_qty":"0",
             "outer_id":"A1","stock_id":"s1","style1_id":"1","style1_name":"颜色","style1_value":"红",
             "style2_id":"2","style2_name":"尺码","style2_value":"XL"},
            {"sku_id":"12","style1_value":"蓝","style2_value":null}])"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].sku_id, QJsonValue("11"));
        QCOMPARE(rows[0].selling_price, QJsonValue(80));
        QCOMPARE(rows[0].style2_name, QJsonValue("尺码"));
        QCOMPARE(rows[0].outer_id, QJsonValue("A1"));
        // Missing stays missing, not "": only a plain new row holds "".
        QVERIFY(rows[0].style3_value.isUndefined());
        QVERIFY(rows[1].style2_value.isNull());
        // Only a default-made row holds "" in its style fields, while its sku_id stays undefined;
        // parsed rows never pick up those defaults.
        QCOMPARE(AddStock().style2_value, QJsonValue(""));
        QVERIFY(AddStock().sku_id.isUndefined());

        QVERIFY(AddStock::setDataSourcestock(json(R"({"sku_id":"11"})")).isEmpty());
        QVERIFY(AddStock::setDataSourcestock(json(R"([{"sku_id":"11"},[]])")).isEmpty());
        QVERIFY(AddStock::setDataSourcestock(QJsonValue()).isEmpty());
    }

    void purchaseOrders() {
        // The orders are read from the "orders" array inside the reply object; "total" does not
        // set the count, as the last check below shows.
        const auto orders = SporderList::setDataSource(json(R"({"total":2,"orders":[
            {"order_id":"1","order_sn":"SN1","order_type":"待付款","type":"1","profit_price":"3.50",
             "profit":"999","consignee":"张三","mobile":"13812345678","province":"广东","city":"深圳市",
             "district":"南山区","detail_address":"科技园","order_amount":12.5,"pay_url":null},
            {"order_id":"2","order_sn":"SN2","profit":"1.00"}]})"), 1);
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders[0].order_sn, QJsonValue("SN1"));
        // The profit comes from profit_price, "3.50", and the order's own "999" profit field is
        // ignored.
        QCOMPARE(orders[0].profit, QJsonValue("3.50"));
        QCOMPARE(orders[0].order_amount, QJsonValue(12.5));
        QVERIFY(orders[0].pay_url.isNull());
        QCOMPARE(orders[0].district, QJsonValue("南山区"));
        QCOMPARE(orders[0].detail_address, QJsonValue("科技园"));
        QVERIFY(orders[1].profit.isUndefined()); // only "profit_price" counts

        QVERIFY(SporderList::setDataSource(json(R"({"orders":{"order_id":"1"}})"), 1).isEmpty());
        QVERIFY(SporderList::setDataSource(json(R"([{"order_id":"1"}])"), 1).isEmpty());
        // One non-object element among the orders empties the whole list.
        QVERIFY(SporderList::setDataSource(json(R"({"orders":[{"order_id":"1"},5]})"), 1).isEmpty());
        QVERIFY(SporderList::setDataSource(json(R"({"total":0})"), 1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestListModels)
#include "tst_listmodels.moc"
