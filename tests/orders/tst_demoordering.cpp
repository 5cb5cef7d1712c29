// The demo back-end's ordering actions through the app's own client: delivery types of a
// supplier's brand and of the seller's own list, the freight quote, and "orderadd" in both of
// its forms, with every line checked (SKU, stock, price not below the agent price, goods on
// sale to this seller), the freight against the quote, and another seller's records refused.
#include "core/NetApi.h"
#include "orders/XiaDanRules.h"
#include "platform/foundation/AppConfig.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {

// The password the demo server is started with in initTestCase and the seller signs in with in
// init, so every test talks to the one server started for the class.
const QString kOrderingPassword = QStringLiteral("ordering-pass-4");
using Post = void (NetApi::*)(const QVariantMap&, NetApi::Complete);
using Mutation = std::function<void(QVariantMap& params, QList<ShopCarProduct>& lines)>;

} // namespace

// Lets Mutation be a column of QTest data rows, which QFETCH then reads back by value.
Q_DECLARE_METATYPE(Mutation)

class TestDemoOrdering : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    // Made in init and dropped in cleanup, so no environment outlives one test.
    std::unique_ptr<TestEnv> env;
    // Taken from the sign-in reply: m_userId is sent as agent_member_id, m_shopId as supplier_id
    // or channels_id.
    QString m_userId;
    QString m_shopId;

    // Sends one request through the app's default client and hands back the reply object; a failed
    // request fails the test, but the reply is still returned and the caller's checks run on it.
    QJsonObject ask(Post post, const QVariantMap& params) {
        const Outcome out = requested(NetApi::defaultNetApi(), post, params);
        // QVERIFY returns from the enclosing function when it fails, which only compiles in a
        // function returning void; the immediately called lambda gives it one while ask keeps its
        // QJsonObject result.
        [&] { QVERIFY(out.ok); }();
        return out.reply;
    }
    // Same as ask for the cached getData route, whose replies the tests judge by their error
    // field.
    QJsonObject query(const QVariantMap& params) {
        const Outcome out = completed([&](NetApi::Complete done) {
            NetApi::defaultNetApi().getData(params, std::move(done));
        });
        [&] { QVERIFY(out.ok); }();
        return out.reply;
    }
    // Collects delivery_type_name of each data row in reply order, so a comparison with a list
    // also checks the order; a reply without data gives an empty list.
    QStringList typeNames(const QJsonObject& reply) {
        QStringList names;
        for (const auto& v : reply[u"data"].toArray())
            names << v[u"delivery_type_name"].toString();
        return names;
    }
    // The id of the type at position index among those of that supplier and brand; an index past
    // the end reads as an empty string.
    QString typeId(const QString& supplier, const QString& brand, int index = 0) {
        const QJsonObject r = ask(&NetApi::postDeliverytype, {{"supplier_id", supplier}, {"brand_id", brand}});
        return r[u"data"][index][u"delivery_type_id"].toString();
    }
    // A goods row on sale, by position in the list of its brand.
    QJsonObject goods(const QString& brand, int index = 1) {
        // First page of twenty type 1 goods of the brand; the default index 1 picks the second
        // row, and a position past the page gives an empty object.
        const QJsonObject r = ask(&NetApi::postProductlist,
                                  {{"page_num", "1"}, {"per_num", "20"}, {"type", "1"}, {"brand_id", brand}});
        return r[u"data"][u"products"][index].toObject();
    }
    QJsonArray stocks(const QString& product) {
        return ask(&NetApi::postProductdetail, {{"product_id", product}})[u"data"][u"stocks"].toArray();
    }
    // A cart line of that goods row's first spec row at the agent price plus one.
    ShopCarProduct lineOf(const QJsonObject& row, int stockRow, const QString& num) {
        // stockRow picks the spec row in the product's detail; the line's supplier is the goods
        // row's merchant_id.
        const QJsonObject s = stocks(row["product_id"].toString()).at(stockRow).toObject();
        ShopCarProduct l;
        l.supplier_id = row["merchant_id"].toString();
        l.brand_id = row["brand_id"].toString();
        l.product_id = row["product_id"].toString();
        l.sku_id = s["sku_id"].toString();
        l.num = num;
        // The stock row's selling_price as a number plus one, two decimals: "12.50" becomes
        // "13.50"; the plus one keeps the line above the agent price the order checks.
        l.selling_price = QString::number(s["selling_price"].toString().toDouble() + 1, 'f', 2);
        return l;
    }
    // The quick order form: fixed consignee and address, the first line's supplier and brand for
    // the whole order, and products as the encoded order lines.
    QVariantMap quickOrder(const QList<ShopCarProduct>& lines, const QString& type, const QString& freight) {
        return {{"consignee", "张三"}, {"street", "科技园1号"}, {"mobile", "13800138000"},
                {"delivery_type_id", type}, {"province", "广东省"}, {"city", "深圳市"}, {"district", "南山区"},
                {"freight", freight}, {"supplier_id", lines.first().supplier_id},
                {"brand_id", lines.first().brand_id},
                {"products", XiaDanRules::encode(XiaDanRules::orderLines(lines))}};
    }
    // Asks the freight quote for the lines in a province with city and district empty, and returns
    // the data string as given, such as "30.00".
    QString freightOf(const QList<ShopCarProduct>& lines, const QString& type, const QString& province = "广东省") {
        const QJsonObject r = ask(&NetApi::postFreight,
                                  {{"province", province}, {"city", ""}, {"district", ""}, {"delivery_type_id", type},
                                   {"products", XiaDanRules::encode(XiaDanRules::freightLines(lines))}});
        return r[u"data"].toString();
    }
    // Searches the first hundred orders of every status and type for the number; an empty object
    // when it is not among them.
    QJsonObject orderBySn(const QString& sn) {
        const QJsonObject r = ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "100"}, {"status", "0"}, {"type", "0"}});
        for (const auto& v : r[u"data"][u"orders"].toArray())
            if (v[u"order_sn"].toString() == sn)
                return v.toObject();
        return {};
    }

private slots:
    // If the server cannot start, its error text becomes the failure message.
    void initTestCase() { QVERIFY2(m_demo.start(kOrderingPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    // Each test signs the demo seller in afresh in a new environment and keeps the two ids later
    // requests need.
    void init() {
        env = std::make_unique<TestEnv>();
        const Outcome login = signInDemoSeller(m_demo, *env, kOrderingPassword);
        QCOMPARE(login.reply.value("code").toInt(), 0);
        m_userId = login.reply[u"data"][u"user_id"].toString();
        m_shopId = login.reply[u"data"][u"merchant_id"].toString();
        QVERIFY(!m_userId.isEmpty() && !m_shopId.isEmpty());
    }
    void cleanup() { env.reset(); }

    void deliveryTypesBySupplierAndBrand() {
        const auto names = [this](const QString& supplier, const QString& brand) {
            return typeNames(ask(&NetApi::postDeliverytype, {{"supplier_id", supplier}, {"brand_id", brand}}));
        };
        // The third of brand 101's types is the one quoted 0.00 below.
        QCOMPARE(names(m_shopId, "101"), QStringList({"顺丰速运", "中通快递", "到店自提"}));
        QCOMPARE(names(m_shopId, "102"), QStringList()); // a brand without any
        // A supplier other than the seller's own shop, with a brand of its own.
        QCOMPARE(names("9001", "201"), QStringList({"顺丰速运", "中通快递"}));
        // A brand of another supplier, and a supplier that grants the seller nothing.
        QCOMPARE(ask(&NetApi::postDeliverytype, {{"supplier_id", "9001"}, {"brand_id", "202"}})["code"].toInt(), 1);
        // A supplier id with quotes in it is answered like a supplier granting nothing: code 1 in
        // a reply that still arrives.
        QCOMPARE(ask(&NetApi::postDeliverytype, {{"supplier_id", "1' OR '1'='1"}, {"brand_id", "201"}})["code"].toInt(), 1);

        // The seller's own list as a cached query, in the error envelope; only for the seller's ids.
        const QJsonObject own = query({{"c", "deliverytype"}, {"agent_member_id", m_userId}, {"channels_id", m_shopId}});
        // With the seller's own ids the cached route answers error 0 and the same three types as
        // brand 101.
        QCOMPARE(own["error"].toInt(), 0);
        QCOMPARE(typeNames(own), QStringList({"顺丰速运", "中通快递", "到店自提"}));
        // Appending a digit makes an agent id that is not the signed-in seller's, and the route
        // answers error 1.
        const QJsonObject other = query({{"c", "deliverytype"}, {"agent_member_id", m_userId + "9"}, {"channels_id", m_shopId}});
        QCOMPARE(other["error"].toInt(), 1);
    }

    void freightQuotesByTypeAreaAndPieces() {
        // Lines of the second goods row of brand 101: two pieces of its first spec row and one of
        // its second, three pieces in all.
        const QJsonObject row = goods("101");
        const QList<ShopCarProduct> three{lineOf(row, 0, "2"), lineOf(row, 1, "1")};
        const QString shunfeng = typeId(m_shopId, "101", 0);
        QCOMPARE(freightOf(three, shunfeng), QStringLiteral("30.00"));               // 18 + 2 × 6
        // Same lines and type to an outlying province are quoted ten more.
        QCOMPARE(freightOf(three, shunfeng, "新疆维吾尔自治区"), QStringLiteral("40.00")); // outlying
        QCOMPARE(freightOf({lineOf(row, 0, "1")}, typeId(m_shopId, "101", 1)), QStringLiteral("8.00"));
        // The third type costs nothing whatever the pieces.
        QCOMPARE(freightOf(three, typeId(m_shopId, "101", 2)), QStringLiteral("0.00")); // picked up
        // Products that do not decode, with no province, are refused with code 1 rather than
        // quoted.
        const QJsonObject refused = ask(&NetApi::postFreight, {{"delivery_type_id", shunfeng}, {"products", "@@"}});
        QCOMPARE(refused["code"].toInt(), 1);
    }

    void quickOrderIsStoredUnpaidAndListed() {
        const QJsonObject row = goods("101");
        const QList<ShopCarProduct> lines{lineOf(row, 0, "2"), lineOf(row, 1, "1")};
        const QString type = typeId(m_shopId, "101");
        // The freight sent is the server's own quote for these lines and type, which the order is
        // checked against.
        const QJsonObject r = ask(&NetApi::postspMakeOrder, quickOrder(lines, type, freightOf(lines, type)));
        QCOMPARE(r["code"].toInt(), 0);
        // The order reply carries both the code and the error field, each 0 on success.
        QCOMPARE(r["error"].toInt(), 0); // both envelopes
        const QString sn = r[u"data"][u"order_sn"].toString();
        QVERIFY(!sn.isEmpty());
        QVERIFY(!r[u"data"][u"order_id"].toString().isEmpty());
        const QJsonObject listed = orderBySn(sn);
        QCOMPARE(listed["order_type"].toString(), QStringLiteral("待付款"));
        QCOMPARE(listed["type"].toString(), QStringLiteral("1")); // the seller's own goods
        QCOMPARE(listed["consignee"].toString(), QStringLiteral("张三"));
        // The listed fee is the quote for three pieces with the first type: 18 for the first and 6
        // for each of the other two.
        QCOMPARE(listed["express_fee"].toString(), QStringLiteral("30.00"));
        const QJsonObject detail = ask(&NetApi::postOrderdetail, {{"order_sn", sn}});
        QCOMPARE(detail[u"data"][u"products"].toArray().size(), 2);
        QCOMPARE(detail[u"data"][u"pay_status"].toString(), QStringLiteral("未支付"));
    }

    // Each row holds one fault and a part of the refusal message expected for it.
    void orderLinesAreChecked_data() {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QString>("message");
        QTest::newRow("price below the agent price") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) {
            // lineOf set the price one above the agent price, so taking 1.5 off leaves it 0.5
            // below.
            l[0].selling_price = QString::number(l[0].selling_price.toDouble() - 1.5, 'f', 2);
        }) << "售价不能低于代理价";
        QTest::newRow("price not money") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) {
            // A value that parses as a number in exponent form is refused as a badly formed price.
            l[0].selling_price = "9e9";
        }) << "价格格式错误";
        QTest::newRow("no pieces") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) { l[0].num = "0"; })
                                   << "商品数量有误";
        // A fractional count gets the same message as a count of zero.
        QTest::newRow("part of a piece") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) { l[0].num = "1.5"; })
                                         << "商品数量有误";
        // Thirty-one pieces are expected to exceed the stock of the first spec row.
        QTest::newRow("beyond the stock") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) { l[0].num = "31"; })
                                          << "库存不足";
        QTest::newRow("SKU of another product") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) {
            l[0].sku_id = "SKU1-0";
        }) << "商品规格不存在";
        QTest::newRow("goods not on sale to this seller") << Mutation([](QVariantMap&, QList<ShopCarProduct>& l) {
            l[0].product_id = "999999";
        }) << "商品不存在或已下架";
        QTest::newRow("supplier not the goods'") << Mutation([](QVariantMap& p, QList<ShopCarProduct>&) {
            p["supplier_id"] = "9001";
        }) << "供应商或品牌与商品不符";
        QTest::newRow("delivery type of the seller's own list") << Mutation([](QVariantMap& p, QList<ShopCarProduct>&) {
            // "1" is an id from the seller's own delivery list, which the quick order does not
            // take.
            p["delivery_type_id"] = "1";
        }) << "请选择配送方式";
        QTest::newRow("freight not the quote") << Mutation([](QVariantMap& p, QList<ShopCarProduct>&) {
            p["freight"] = "0.01";
        }) << "运费有误";
        QTest::newRow("products not Base64 JSON") << Mutation([](QVariantMap& p, QList<ShopCarProduct>&) {
            // Only a part of the message is expected, since the check uses contains.
            p["products"] = "W3t9";
        }) << "商品";
    }
    // Builds a valid one-line order, spoils it with the row's mutation and expects a refusal that
    // stores nothing.
    void orderLinesAreChecked() {
        QFETCH(Mutation, mutate);
        QFETCH(QString, message);
        const QJsonObject row = goods("101");
        QList<ShopCarProduct> lines{lineOf(row, 0, "2")};
        const QString type = typeId(m_shopId, "101");
        // The freight is quoted before the mutation, so rows that change a line still send the
        // quote for the unchanged line.
        const QString freight = freightOf(lines, type);
        QVariantMap params = quickOrder(lines, type, freight);
        mutate(params, lines);
        // Rows that change lines leave products as first built, so it is encoded again from the
        // changed lines; the Base64 row set products itself, so its value differs and is kept.
        if (params["products"] == quickOrder({lineOf(row, 0, "2")}, type, freight)["products"])
            params["products"] = XiaDanRules::encode(XiaDanRules::orderLines(lines));
        // The totals before and after the refused order must match, so nothing is stored.
        const int before = ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "1"}})[u"data"][u"total"].toString().toInt();
        const QJsonObject r = ask(&NetApi::postspMakeOrder, params);
        QCOMPARE(r["code"].toInt(), 1);
        QVERIFY2(r["msg"].toString().contains(message), qPrintable(r["msg"].toString()));
        QCOMPARE(ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "1"}})[u"data"][u"total"].toString().toInt(), before);
    }

    // The form for a customer: data_type 1, the seller's own delivery list, one of the seller's
    // customers, and field names of its own (address, area, pro_info).
    void orderForCustomerTakesOwnTypesAndOwnCustomers() {
        // Lines from the second and fourth goods rows of brand 101; each goods call asks the
        // server again.
        const QList<ShopCarProduct> lines{lineOf(goods("101", 1), 0, "1"), lineOf(goods("101", 1), 1, "2"),
                                          lineOf(goods("101", 3), 0, "1")};
        const QJsonObject own = query({{"c", "deliverytype"}, {"agent_member_id", m_userId}, {"channels_id", m_shopId}});
        const QString type = own[u"data"][0][u"delivery_type_id"].toString();
        const QJsonObject members = query({{"c", "memberinfo"}, {"agent_member_id", m_userId}});
        // The first of the seller's customers from the cached memberinfo route.
        const QString member = members[u"data"][u"member_info_list"][0][u"member_id"].toString();
        QVERIFY(!member.isEmpty());
        QVariantMap params{{"data_type", "1"}, {"consignee", "李四"}, {"address", "中山路1号"}, {"mobile", "13900000000"},
                           {"delivery_type_id", type}, {"province", "浙江省"}, {"city", "杭州市"}, {"area", "西湖区"},
                           {"pro_info", XiaDanRules::encode(XiaDanRules::orderLines(lines))}, {"member_id", member}};
        const QJsonObject r = ask(&NetApi::postspMakeOrder, params);
        QCOMPARE(r["error"].toInt(), 0);
        const QJsonObject listed = orderBySn(r[u"data"][u"order_sn"].toString());
        QCOMPARE(listed["type"].toString(), QStringLiteral("1")); // the seller's own goods
        // area in the request comes back as district, and address as detail_address.
        QCOMPARE(listed["district"].toString(), QStringLiteral("西湖区"));
        QCOMPARE(listed["detail_address"].toString(), QStringLiteral("中山路1号"));

        // An unknown member is refused with its message in error_info.
        params["member_id"] = "999999"; // nobody's, or another seller's
        QCOMPARE(ask(&NetApi::postspMakeOrder, params)["error_info"].toString(), QStringLiteral("客户不存在"));
        // Member id 0 stands for an order with no customer and is accepted.
        params["member_id"] = "0"; // no customer
        QCOMPARE(ask(&NetApi::postspMakeOrder, params)["error"].toInt(), 0);
    }

    void searchByNameGivesFiftyAtMost() {
        // per_num 50 with no page number; the search is on product_name.
        const QJsonObject r = ask(&NetApi::postProductlist, {{"per_num", "50"}, {"type", "1"}, {"product_name", "号"}});
        const QJsonArray rows = r[u"data"][u"products"].toArray();
        // More than 20 rows shows that per_num, not a page of twenty, sets the size.
        QVERIFY(rows.size() > 20 && rows.size() <= 50);
        for (const auto& v : rows)
            QVERIFY(v[u"name"].toString().contains("号"));
    }
};

QTEST_MAIN(TestDemoOrdering)
#include "tst_demoordering.moc"
