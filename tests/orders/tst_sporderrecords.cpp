// The purchase-order header and lines as "orderdetail" gives them: keys that are not the
// field's own name, values kept as they came, and the size text of a line.
#include "orders/SporderDetail.h"
#include "orders/SporderProduct.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestSporderRecords : public QObject {
    Q_OBJECT
private slots:
    void headerKeys();
    void lines();
    void sizeText_data();
    void sizeText();
    void canReturn_data();
    void canReturn();
    void travelsAsProperty();
};

void TestSporderRecords::headerKeys() {
    // The checks below show each reply value keeping its JSON type (the string "128.00", the
    // number 12.5, the number 42). They also show payment taking order_amount's value and profit
    // taking profit_price's.
    const QJsonObject data{{"order_amount", "128.00"}, {"payment", "1.00"}, {"profit_price", 12.5},
                           {"profit", "99"}, {"consignee", QJsonValue::Null}, {"order_sn", "MV1"},
                           {"order_id", 42}, {"type", "2"}, {"order_type", "待发货"}};
    const SporderDetail d = SporderDetail::setDataSource(data);
    QCOMPARE(d.order_amount, QJsonValue("128.00"));
    QCOMPARE(d.payment, QJsonValue("128.00")); // "payment" of the reply is never read
    QCOMPARE(d.profit, QJsonValue(12.5));       // nor "profit"
    QVERIFY(d.consignee.isNull());
    // "mobile" is absent from the reply, so it stays Undefined, while consignee, sent as an
    // explicit null, stays Null; a caller can tell the two apart.
    QVERIFY(d.mobile.isUndefined());
    QCOMPARE(d.order_id, QJsonValue(42));
    QCOMPARE(d.order_type, QJsonValue("待发货"));
    // A source that is not an object raises nothing and leaves order_sn Undefined.
    QVERIFY(SporderDetail::setDataSource(QJsonValue("oops")).order_sn.isUndefined());
}

void TestSporderRecords::lines() {
    // One line is repeated three times and only the middle copy is renamed, so the checks can see
    // that rows keep the array's order.
    const QJsonObject line{{"product_name", "面膜"}, {"thumb", "http://h/p.png"}, {"profit_price", 12.5},
                           {"profit", "0"}, {"num", "2"}, {"order_product_id", "9"}};
    QJsonArray three{line, line, line};
    QJsonObject second = line;
    second["product_name"] = "精华";
    three[1] = second;
    // setDataSource takes the whole order object and reads its "products" array. "thumb" becomes
    // the QString pic_path, while the other values stay QJsonValue.
    const auto rows = SporderProduct::setDataSource(QJsonObject{{"products", three}});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].product_name, QJsonValue("精华"));
    QCOMPARE(rows[0].pic_path, QString("http://h/p.png"));
    // profit is filled from profit_price (12.5), not from the line's own "profit" ("0").
    QCOMPARE(rows[0].profit, QJsonValue(12.5));
    QCOMPARE(rows[0].true_size, QString()); // no "sku": empty
    // An order without "products" gives an empty list rather than an error.
    QVERIFY(SporderProduct::setDataSource(QJsonObject{{"order_sn", "x"}}).isEmpty());
    // A null thumb becomes an empty QString, not a text form of null.
    const QJsonObject nullThumb{{"thumb", QJsonValue::Null}};
    QCOMPARE(SporderProduct::setDataSource(QJsonObject{{"products", QJsonArray{nullThumb}}})[0].pic_path,
             QString());
}

// Per these rows, style1 is written as is, and a later non-blank value gets a leading slash even
// when style1 is empty ("/B"). An empty, null or missing value is skipped ("A/C"), a
// whitespace-only one is appended without a slash ("A  ", "A\n/C"), a number is written as its
// digits, and a sku that is not an object gives "".
void TestSporderRecords::sizeText_data() {
    QTest::addColumn<QByteArray>("sku");
    QTest::addColumn<QString>("text");
    QTest::newRow("A B empty") << QByteArray(R"({"style1_value":"A","style2_value":"B","style3_value":""})") << "A/B";
    QTest::newRow("A only") << QByteArray(R"({"style1_value":"A","style2_value":"","style3_value":""})") << "A";
    QTest::newRow("empty B empty") << QByteArray(R"({"style1_value":"","style2_value":"B","style3_value":""})") << "/B";
    QTest::newRow("A empty C") << QByteArray(R"({"style1_value":"A","style2_value":"","style3_value":"C"})") << "A/C";
    QTest::newRow("blank kept") << QByteArray(R"({"style1_value":"A","style2_value":"  ","style3_value":""})") << "A  ";
    QTest::newRow("line break blank") << QByteArray(R"({"style1_value":"A","style2_value":"\n","style3_value":"C"})") << "A\n/C";
    QTest::newRow("missing keys") << QByteArray(R"({"style2_value":"B"})") << "/B";
    QTest::newRow("null style") << QByteArray(R"({"style1_value":null,"style2_value":"B","style3_value":null})") << "/B";
    QTest::newRow("number style") << QByteArray(R"({"style1_value":"M","style2_value":38})") << "M/38";
    QTest::newRow("sku not an object") << QByteArray(R"("red")") << "";
}

void TestSporderRecords::sizeText() {
    QFETCH(QByteArray, sku);
    // QJsonDocument parses only an object or array at top level, so each sku is wrapped in an
    // array and its first element is taken. This is how the bare string row reaches sizeText as a
    // string value.
    const QJsonValue value = QJsonDocument::fromJson("[" + sku + "]").array().at(0);
    QTEST(SporderProduct::sizeText(value), "text");
}

// Only an empty, blank or missing is_return together with a can_type of 1, as a string or a
// number, allows a return. A return already requested, or any other can_type, gives false.
void TestSporderRecords::canReturn_data() {
    QTest::addColumn<QJsonValue>("isReturn");
    QTest::addColumn<QJsonValue>("canType");
    QTest::addColumn<bool>("can");
    QTest::newRow("empty, 1") << QJsonValue("") << QJsonValue("1") << true;
    QTest::newRow("blank, 1") << QJsonValue("  ") << QJsonValue(1) << true;
    QTest::newRow("missing, 1") << QJsonValue(QJsonValue::Undefined) << QJsonValue("1") << true;
    QTest::newRow("requested, 1") << QJsonValue("1") << QJsonValue("1") << false;
    QTest::newRow("empty, 0") << QJsonValue("") << QJsonValue("0") << false;
    QTest::newRow("empty, 2") << QJsonValue("") << QJsonValue("2") << false;
    QTest::newRow("requested, 0") << QJsonValue("1") << QJsonValue("0") << false;
}

void TestSporderRecords::canReturn() {
    // Only the two fields the rule reads are set; the rest stay default.
    SporderProduct p;
    QFETCH(QJsonValue, isReturn);
    QFETCH(QJsonValue, canType);
    p.is_return = isReturn;
    p.can_type = canType;
    QTEST(p.canReturn(), "can");
}

void TestSporderRecords::travelsAsProperty() {
    SporderDetail d;
    d.order_id = "7";
    // The round trip through QVariant must keep order_id, so the record can be passed wherever a
    // QVariant property is expected.
    const QVariant v = QVariant::fromValue(d);
    QCOMPARE(v.value<SporderDetail>().order_id, QJsonValue("7"));
}

QTEST_MAIN(TestSporderRecords)
#include "tst_sporderrecords.moc"
