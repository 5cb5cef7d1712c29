// The goods models, the cells' texts and states, the count titles and the shelf rules: pure
// functions of the rows the server sends.
#include "goods/AllGoodsViewCell.h"
#include "goods/CatList.h"
#include "goods/GoodManager.h"
#include "goods/GoodManagerViewCell.h"
#include "goods/Goods.h"
#include "goods/GoodsManageViewController.h"
#include "goods/GoodsShelf.h"
#include "goods/SelectViewCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Returns the value stored under the key "v", so each case can put a bare string, an object or
// nothing there. Text that does not parse gives an empty object, and a missing "v" gives an
// undefined value, as the "no data" case relies on.
QJsonValue parse(const char* json) { return QJsonDocument::fromJson(json).object().value("v"); }

// Builds one complete product row whose values are all strings except the stock of 12. Any key in
// extra replaces the default, because insert overwrites an existing key; for example
// {"product_id", 8} turns the id from the text "7" into the number 8.
QJsonObject goodsRow(const QJsonObject& extra = {}) {
    QJsonObject o{{"product_id", "7"}, {"name", "面膜"}, {"spic", "http://127.0.0.1/p.png"},
                  {"detail_url", "http://127.0.0.1/d/7"}, {"stocks_num", 12}, {"agent_level", "0"},
                  {"lowest_price", "9.5"}, {"highest_price", "9.8"}, {"min_profit", "1"},
                  {"max_profit", "1.00"}, {"min_agent_price", "8"}, {"max_agent_price", "8.5"},
                  {"merchant_id", "9001"}, {"brand_id", "201"}, {"is_add", "0"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// QTEST_MAIN runs each private slot as a test; a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestGoodsModels : public QObject {
    Q_OBJECT
private slots:
    // Both parsers read the same "products" array, so one reply checks them side by side.
    void goodsParsersKeepValuesAndOrder() {
        // The second row swaps in a numeric id and a zero stock to show that a value keeps its
        // JSON type.
        const QJsonObject data{{"products", QJsonArray{goodsRow(), goodsRow({{"product_id", 8}, {"stocks_num", 0}})}}};
        const QList<GoodManager> own = GoodManager::setDataSource(data);
        QCOMPARE(own.size(), 2);
        QCOMPARE(own[0].product_pic.toString(), QStringLiteral("http://127.0.0.1/p.png"));
        // The test expects the share link to be taken from detail_url, since the row has no share
        // link of its own.
        QCOMPARE(own[0].share_url, own[0].detail_url);
        QCOMPARE(own[1].product_id, QJsonValue(8)); // a number stays a number
        QCOMPARE(own[1].stock, QJsonValue(0));
        // A key the row lacks stays undefined rather than turning into an empty string.
        QVERIFY(own[0].merchant_name.isUndefined());
        const QList<Goods> granted = Goods::setDataSource(data);
        QCOMPARE(granted.size(), 2);
        QCOMPARE(granted[0].is_add.toString(), QStringLiteral("0"));
        QCOMPARE(granted[0].merchant_id.toString(), QStringLiteral("9001"));
    }

    void malformedListsGiveNothing_data() {
        QTest::addColumn<QString>("data");
        QTest::newRow("no products") << R"({"v":{}})";
        QTest::newRow("data not an object") << R"({"v":"x"})";
        QTest::newRow("products not a list") << R"({"v":{"products":{"a":1}}})";
        // One non-object entry empties the whole list; the valid row before it is not kept either.
        QTest::newRow("a string among rows") << R"({"v":{"products":[{"product_id":"1"},"x"]}})";
        QTest::newRow("no data") << R"({})";
    }
    // Each malformed shape must give an empty list from both parsers, never a partial one.
    void malformedListsGiveNothing() {
        QFETCH(QString, data);
        const QJsonValue v = parse(data.toUtf8().constData());
        QVERIFY(GoodManager::setDataSource(v).isEmpty());
        QVERIFY(Goods::setDataSource(v).isEmpty());
    }

    void brandListsReadTheirSideAndSkipBrandsWithoutId() {
        const QJsonObject reply = QJsonDocument::fromJson(R"({"code":0,"data":{
            "up":[{"brand_id":12,"brand_name":"自营"},{"brand_name":"无编号"},{"brand_id":null},
                  {"brand_id":"13"}],
            "all":[{"brand_id":"201","brand_name":"优选"}]}})").object();
        // Only the "up" side is read. Entries with no brand_id or a null one are skipped, so 4
        // entries give 2. The number 12 is read as the text "12", and a missing name becomes
        // "(null)".
        const QList<CatList> up = CatList::setDataParams(reply);
        QCOMPARE(up.size(), 2);
        QCOMPARE(up[0].cat_id, QStringLiteral("12"));
        QCOMPARE(up[0].cat_name, QStringLiteral("自营"));
        QCOMPARE(up[1].cat_id, QStringLiteral("13"));
        QCOMPARE(up[1].cat_name, QStringLiteral("(null)"));
        // The supplier list reads the "all" side of the same reply.
        const QList<CatList> all = CatList::setDataParamSupplier(reply);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].cat_id, QStringLiteral("201"));
        // As with products, one string among the brands empties the whole side.
        const QJsonObject broken = QJsonDocument::fromJson(R"({"data":{"up":[{"brand_id":1},"x"]}})").object();
        QVERIFY(CatList::setDataParams(broken).isEmpty());
    }

    // --- cells ---------------------------------------------------------------------------

    void priceTexts_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("ownCell");    // GoodManagerViewCell
        QTest::addColumn<QString>("pickerCell"); // SelectViewCell
        QTest::addColumn<QString>("warehouse");  // AllGoodsViewCell
        QTest::newRow("9.5 and 9.8") << "9.5" << "9.8" << "￥9.5~9.8" << "￥9.5~9.8" << "￥9.5~9.8";
        QTest::newRow("9 and 10") << "9" << "10" << "￥9~10" << "￥9~10" << "￥9~10";
        // The bounds are compared as numbers, so 10.00 and 10 count as one price, and the low
        // bound's own text "10.00" is shown without a range.
        QTest::newRow("10.00 and 10") << "10.00" << "10" << "￥10.00" << "￥10.00" << "￥10.00";
    }
    // The same row goes through all three cells so that their price formats can be compared.
    void priceTexts() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        const QJsonObject o = goodsRow({{"lowest_price", low}, {"highest_price", high}});
        QTEST(GoodManagerViewCell::textsFor(GoodManager::fromObject(o)).sellPrice, "ownCell");
        QTEST(SelectViewCell::textsFor(GoodManager::fromObject(o)).sellPrice, "pickerCell");
        QTEST(AllGoodsViewCell::textsFor(Goods::fromObject(o)).sellPrice, "warehouse");
    }

    // min_profit "1" and max_profit "1.00" are numerically equal, so the default row shows a
    // single profit of ￥1.
    void profitAndAgentTexts() {
        const GoodManager same = GoodManager::fromObject(goodsRow());
        QCOMPARE(GoodManagerViewCell::textsFor(same).profit, QStringLiteral(" 收   益:￥1"));
        QCOMPARE(GoodManagerViewCell::textsFor(same).agentPrice, QStringLiteral("代理价:￥8~8.5"));
        const GoodManager range = GoodManager::fromObject(goodsRow({{"max_profit", "3"}}));
        // With a real range, the own-goods cell repeats the currency sign before the upper bound,
        // while the picker cell does not.
        QCOMPARE(GoodManagerViewCell::textsFor(range).profit, QStringLiteral(" 收   益:￥1~￥3"));
        QCOMPARE(SelectViewCell::textsFor(range).profit, QStringLiteral(" 收   益:￥1~3"));
        const Goods g = Goods::fromObject(goodsRow({{"max_profit", "3"}}));
        // The warehouse cell puts spaces around the tilde and has no label before the amount.
        QCOMPARE(AllGoodsViewCell::textsFor(g).profit, QStringLiteral("￥1 ~ 3"));
        QCOMPARE(AllGoodsViewCell::textsFor(g).agentPrice, QStringLiteral("￥8 ~ 8.5"));
        QCOMPARE(AllGoodsViewCell::textsFor(g).stock, QStringLiteral("库存:12"));
    }

    void buttonStates_data() {
        QTest::addColumn<QJsonValue>("agentLevel");
        QTest::addColumn<QJsonValue>("stock");
        QTest::addColumn<bool>("orderAndShare");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("mark");
        QTest::newRow("own in stock") << QJsonValue("0") << QJsonValue(5) << true << true << "自营商品";
        // An agent_level of number 0 counts as own goods, just like the text "0".
        QTest::newRow("own sold out") << QJsonValue(0) << QJsonValue(0) << false << true << "自营商品";
        QTest::newRow("text stock 0") << QJsonValue("0") << QJsonValue("0") << false << true << "自营商品";
        // Only a stock equal to 0 or "0" disables ordering and sharing. The text "0.0" is not that
        // text, so these buttons stay enabled.
        QTest::newRow("stock 0.0 is not \"0\"") << QJsonValue("0") << QJsonValue("0.0") << true << true << "自营商品";
        // Any agent_level other than zero, whether the text "1" or the number 2, hides edit and
        // marks the goods as 代销.
        QTest::newRow("supplier's") << QJsonValue("1") << QJsonValue(5) << true << false << "代销商品";
        QTest::newRow("supplier's sold out") << QJsonValue(2) << QJsonValue(0) << false << false << "代销商品";
    }
    void buttonStates() {
        QFETCH(QJsonValue, agentLevel);
        QFETCH(QJsonValue, stock);
        const auto t = GoodManagerViewCell::textsFor(
            GoodManager::fromObject(goodsRow({{"agent_level", agentLevel}, {"stocks_num", stock}})));
        QTEST(t.orderEnabled, "orderAndShare");
        QTEST(t.shareEnabled, "orderAndShare");
        QTEST(t.editVisible, "edit");
        QTEST(t.ziYing, "mark");
    }

    void cellReportsItsCodesOnlyWithABlock() {
        GoodManagerViewCell cell;
        // Called before any callback is set, this must neither call anything nor crash.
        cell.selectedKuaiSu(); // no block yet: nothing happens
        QList<int> codes;
        // The callback receives the index path given here, so the row 3 comes back with each code.
        cell.setDataWith(GoodManager::fromObject(goodsRow({{"agent_level", "1"}})), {0, 3},
                         [&](int code, const IndexPath& ip) {
                             QCOMPARE(ip.row, 3);
                             codes << code;
                         });
        // Goods from a supplier hide the edit button.
        QVERIFY(cell.bianjiBUtton()->isHidden());
        cell.xiaDanButton()->click();
        cell.fenXiangButton()->click();
        cell.xiaJiaButton()->click();
        cell.selectedBianji();
        // Order, share, take-off and edit report 3, 1, 2 and 4. Edit is still reported here
        // because selectedBianji is called directly rather than through the hidden button.
        QCOMPARE(codes, QList<int>({3, 1, 2, 4}));
    }

    void warehouseShelfButton() {
        // is_add as the number 0 and as the text "1" are both read, as off and on sale.
        const Goods off = Goods::fromObject(goodsRow({{"is_add", 0}}));
        const Goods on = Goods::fromObject(goodsRow({{"is_add", "1"}, {"agent_level", "1"}}));
        QCOMPARE(AllGoodsViewCell::textsFor(off).shelfTitle, QStringLiteral(" 上架"));
        QCOMPARE(AllGoodsViewCell::textsFor(off).shelfIcon, QStringLiteral("shangjia"));
        QCOMPARE(AllGoodsViewCell::textsFor(on).shelfTitle, QStringLiteral(" 下架"));
        QCOMPARE(AllGoodsViewCell::textsFor(on).shelfIcon, QStringLiteral("down"));
        QVERIFY(AllGoodsViewCell::textsFor(off).secondVisible);
        // The second button shows only while the goods are not on sale.
        QVERIFY(!AllGoodsViewCell::textsFor(on).secondVisible);
        AllGoodsViewCell cell;
        QList<int> codes;
        // The warehouse callback receives the code, the text "0" and the goods themselves.
        cell.setDataWith(on, {0, 0}, [&](int code, const QString& text, const Goods& g) {
            QCOMPARE(text, QStringLiteral("0"));
            QCOMPARE(g.product_id.toString(), QStringLiteral("7"));
            codes << code;
        });
        cell.shangJiaButton()->click();
        cell.selectedbianji();
        // The shelf button reports 1 and edit reports 2.
        QCOMPARE(codes, QList<int>({1, 2}));
    }

    void countTitles_data() {
        QTest::addColumn<QJsonValue>("count");
        QTest::addColumn<QString>("title");
        // At most 99 is shown as a number; from 100, given as a number or as text, the title shows
        // "99+".
        QTest::newRow("99") << QJsonValue(99) << "在售(99)";
        QTest::newRow("100") << QJsonValue(100) << "在售(99+)";
        QTest::newRow("text 100") << QJsonValue("100") << "在售(99+)";
        QTest::newRow("0") << QJsonValue("0") << "在售(0)";
    }
    void countTitles() {
        QFETCH(QJsonValue, count);
        QTEST(GoodsManageViewController::countTitle(QStringLiteral("在售"), count), "title");
    }

    // --- shelf rules ---------------------------------------------------------------------

    void shelfRequests_data() {
        QTest::addColumn<QJsonValue>("agentLevel");
        QTest::addColumn<QJsonValue>("isAdd");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("rowLeaves");
        QTest::addColumn<QString>("message");
        // Own goods use changeprostatus with status "1" to put them on sale and "2" to take them
        // off; the id is sent as text.
        QTest::newRow("own, not on sale") << QJsonValue("0") << QJsonValue("0") << "changeprostatus"
            << QVariantMap{{"product_id", "7"}, {"status", "1"}} << true << "上架成功";
        QTest::newRow("own, on sale") << QJsonValue(0) << QJsonValue(1) << "changeprostatus"
            << QVariantMap{{"product_id", "7"}, {"status", "2"}} << false << "下架成功";
        // Supplier goods are put on sale with agentproduct, which sends the merchant_id as
        // supplier_id. They are taken off with delproduct, which sends only the id.
        QTest::newRow("supplier's, not on sale") << QJsonValue("1") << QJsonValue("0") << "agentproduct"
            << QVariantMap{{"product_id", "7"}, {"supplier_id", "9001"}} << true << "上架成功";
        QTest::newRow("supplier's, on sale") << QJsonValue("2") << QJsonValue("1") << "delproduct"
            << QVariantMap{{"product_id", "7"}} << false << "下架成功";
    }
    void shelfRequests() {
        QFETCH(QJsonValue, agentLevel);
        QFETCH(QJsonValue, isAdd);
        QFETCH(bool, rowLeaves);
        const Goods g = Goods::fromObject(goodsRow({{"agent_level", agentLevel}, {"is_add", isAdd}}));
        const GoodsShelf::Request r = GoodsShelf::requestFor(g);
        QTEST(r.action, "action");
        QTEST(r.params, "params");
        // A request that puts goods on sale is the one that removes the row from this list.
        QCOMPARE(r.putsOnSale, rowLeaves);
        QTEST(r.successMessage, "message");

        // The reply changes the row found by id: it leaves when it went on sale, else it stays
        // with its button turned back.
        QList<Goods> rows{Goods::fromObject(goodsRow({{"product_id", "6"}})), g};
        // rows[1] is g, whose id is "7", so this reply either removes it or sets its is_add back
        // to "0". The row with id "6" is left as it is.
        GoodsShelf::apply(rows, r, QStringLiteral("7"));
        QCOMPARE(rows.size(), rowLeaves ? 1 : 2);
        if (!rowLeaves)
            QCOMPARE(rows[1].is_add.toString(), QStringLiteral("0"));
        // A reply for an id no longer in the list leaves both the size and the rows unchanged.
        GoodsShelf::apply(rows, r, QStringLiteral("99")); // no longer listed: nothing changes
        QCOMPARE(rows.size(), rowLeaves ? 1 : 2);
    }

    void takingOwnGoodsOff() {
        // For the own-goods list, taking goods off uses changeprostatus with status "2" when
        // agent_level is "0", and delproduct with only the id otherwise.
        const auto own = GoodsShelf::requestFor(GoodManager::fromObject(goodsRow()));
        QCOMPARE(own.action, QStringLiteral("changeprostatus"));
        QCOMPARE(own.params.value("status").toString(), QStringLiteral("2"));
        const auto agent = GoodsShelf::requestFor(GoodManager::fromObject(goodsRow({{"agent_level", "1"}})));
        QCOMPARE(agent.action, QStringLiteral("delproduct"));
        QCOMPARE(agent.params, QVariantMap({{"product_id", "7"}}));
        QList<GoodManager> rows{GoodManager::fromObject(goodsRow()), GoodManager::fromObject(goodsRow({{"product_id", "8"}}))};
        // This overload only removes the row whose id matches; the other row is kept.
        GoodsShelf::apply(rows, QStringLiteral("7"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].product_id.toString(), QStringLiteral("8"));
    }
};

// The moc include after this is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestGoodsModels)
#include "tst_goodsmodels.moc"
