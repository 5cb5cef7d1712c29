// An order is booked on the goods as they stand when it is written: a change the seller makes
// while the order is on its way (a higher agent price, the product taken off sale or out of the
// shop, its spec row left out by an edit) decides it. A spec row an order line was taken from
// outlives an edit that leaves it out, hidden, so a cancel gives the pieces back to it.
//
// The back-end runs in this process, so a write gate can hold the order's write transaction at
// its start while the test makes its change.
#include "support/DemoInProcess.h"
#include "support/DemoWriteGate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTest>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("b00king-pw");

enum class Change { RaiseAgentPrice, TakeOffSale, TakeOutOfShop, LeaveOutRow };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestDemoOrderBooking : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WriteGate::install(); }
    void cleanupTestCase() { WriteGate::uninstall(); }
    void init();
    void cleanup();

    void changeWhileTheOrderIsOnItsWayDecidesIt_data();
    void changeWhileTheOrderIsOnItsWayDecidesIt();
    void editKeepsTheSpecRowAnOrderLineNames();
    void specRowsOfAnEarlierFolderStayOffered();
    void newSpecRowGetsAnIdNoRowHasHad_data();
    void newSpecRowGetsAnIdNoRowHasHad();
    void specIdGivenTwiceInAnEarlierFolderStaysWithItsFirstRow();
    void editReadsItsSpecRowsInsideItsWrite();
    void aSpecRowIdIsNeverGivenToAnotherRow();

private:
    using Fields = DemoClient::Fields;
    // One spec row of a product, as the product's detail shows it.
    struct Spec {
        QString product;
        QJsonObject row;
        QString sku() const { return row["sku_id"].toVariant().toString(); }
        QString agentPrice() const { return row["selling_price"].toString(); }
    };

    // Starts the back-end on the data folder and signs the seller in.
    void startServer();
    QJsonObject call(const QString& c, const Fields& fields) { return m_demo->call(c, fields); }
    QJsonObject detail(const QString& product) { return call("productdetail", {{"product_id", product}})["data"].toObject(); }
    // An own product on sale with two or more spec rows of one level, each with stock.
    QString ownProductOfOneLevel();
    // A supplier's product granted to the seller and put on sale in the shop.
    QString grantedProductOnSale();
    // The order for a customer of one piece of the spec row at `price`, picked up at the shop.
    Fields orderFields(const Spec& spec, const QString& price) const;
    // The spec rows of the own product as its edit names them: as its detail shows them.
    QJsonArray editRows(const QString& product);
    // Edits the own product, leaving its name and category, to these spec rows.
    QJsonObject editProduct(const QString& product, const QJsonArray& rows);
    // The product's offered spec row of this value; an empty row when none.
    Spec specByValue(const QString& product, const QString& value);
    // The usable pieces of every spec row of the product, hidden ones included, by row id.
    QMap<qint64, int> stockByRow(const QString& product);

    std::unique_ptr<DemoInProcess> m_demo;
    QString m_pickUp; // the shop's own delivery type "到店自提"
};

void TestDemoOrderBooking::init()
{
    m_demo = std::make_unique<DemoInProcess>(kPassword);
    startServer();
}

void TestDemoOrderBooking::startServer()
{
    QString error;
    QVERIFY2(m_demo->start(&error), qPrintable(error));
    m_pickUp = m_demo->deliveryType(QStringLiteral("到店自提"));
    QVERIFY(!m_pickUp.isEmpty());
}

void TestDemoOrderBooking::cleanup()
{
    WriteGate::release(); // a failed check must not leave a request held
    m_demo.reset();
}

QString TestDemoOrderBooking::ownProductOfOneLevel()
{
    return m_demo->server->store().scalar(QStringLiteral(
        "SELECT p.id FROM goods_products p WHERE p.owner_id = ? AND p.status = 1"
        " AND NOT EXISTS (SELECT 1 FROM goods_stocks s WHERE s.product_id = p.id"
        "                 AND (s.style2_value <> '' OR s.usable_qty = 0))"
        " AND (SELECT COUNT(*) FROM goods_stocks s WHERE s.product_id = p.id) >= 2"
        " ORDER BY p.id LIMIT 1"), {m_demo->shop}).toString();
}

QString TestDemoOrderBooking::grantedProductOnSale()
{
    const auto granted = m_demo->server->store().row(QStringLiteral(
        "SELECT p.id, p.owner_id FROM goods_products p JOIN goods_grants g ON g.product_id = p.id"
        " WHERE g.seller_id = ? ORDER BY p.id LIMIT 1"), {m_demo->shop});
    if (!granted)
        return {};
    const QString id = granted->value("id").toString();
    if (call("agentproduct", {{"product_id", id}, {"supplier_id", granted->value("owner_id").toString()}})["code"].toInt() != 0)
        return {};
    return id;
}

DemoClient::Fields TestDemoOrderBooking::orderFields(const Spec& spec, const QString& price) const
{
    const QJsonArray lines{QJsonObject{{"product_id", spec.product}, {"sku_id", spec.sku()}, {"num", "1"},
                                       {"selling_price", price}}};
    return {{"data_type", "1"}, {"consignee", QStringLiteral("韩梅")}, {"address", QStringLiteral("中山路 1 号")},
            {"mobile", "13900000000"}, {"delivery_type_id", m_pickUp}, {"province", QStringLiteral("浙江省")},
            {"city", QStringLiteral("杭州市")}, {"area", QStringLiteral("西湖区")}, {"member_id", "0"},
            {"pro_info", QString::fromLatin1(QJsonDocument(lines).toJson(QJsonDocument::Compact).toBase64())}};
}

QJsonArray TestDemoOrderBooking::editRows(const QString& product)
{
    QJsonArray rows;
    for (const auto& v : detail(product)["stocks"].toArray()) {
        const QJsonObject s = v.toObject();
        rows.append(QJsonObject{{"sku_id", s["sku_id"]}, {"outer_id", s["outer_id"]}, {"price", s["price"]},
                                {"stock_num", s["usable_qty"].toVariant().toString()}});
    }
    return rows;
}

QJsonObject TestDemoOrderBooking::editProduct(const QString& product, const QJsonArray& rows)
{
    const QJsonObject d = detail(product);
    return call("addproduct", {{"product_id", product}, {"cid", d["cid"].toVariant().toString()},
                               {"brand_id", d["brand_id"].toVariant().toString()}, {"name", d["name"].toString()},
                               {"detail_info", d["detail"].toString()},
                               {"stock_list", QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))}});
}

TestDemoOrderBooking::Spec TestDemoOrderBooking::specByValue(const QString& product, const QString& value)
{
    for (const auto& s : detail(product)["stocks"].toArray())
        if (s[u"style1_value"].toString() == value)
            return {product, s.toObject()};
    return {product, {}};
}

QMap<qint64, int> TestDemoOrderBooking::stockByRow(const QString& product)
{
    QMap<qint64, int> out;
    for (const auto& v : m_demo->server->store().rows(QStringLiteral("SELECT id, usable_qty FROM goods_stocks WHERE product_id = ?"),
                                                {product}))
        out.insert(v[u"id"].toString().toLongLong(), v[u"usable_qty"].toString().toInt());
    return out;
}

void TestDemoOrderBooking::changeWhileTheOrderIsOnItsWayDecidesIt_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("agent price raised") << Change::RaiseAgentPrice << QStringLiteral("售价不能低于代理价");
    QTest::newRow("taken off sale") << Change::TakeOffSale << QStringLiteral("商品不存在或已下架");
    QTest::newRow("taken out of the shop") << Change::TakeOutOfShop << QStringLiteral("商品不存在或已下架");
    QTest::newRow("spec row left out") << Change::LeaveOutRow << QStringLiteral("商品规格不存在");
}

void TestDemoOrderBooking::changeWhileTheOrderIsOnItsWayDecidesIt()
{
    QFETCH(Change, change);
    QFETCH(QString, refusal);
    Spec spec;
    spec.product = change == Change::TakeOutOfShop ? grantedProductOnSale() : ownProductOfOneLevel();
    QVERIFY(!spec.product.isEmpty());
    spec.row = detail(spec.product)["stocks"][0].toObject();
    QVERIFY(!spec.sku().isEmpty());
    // Exactly the agent price: taken until the change.
    const Fields order = orderFields(spec, spec.agentPrice());
    const auto orders = [this] { return m_demo->server->store().scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(); };
    const int before = orders();
    QJsonArray rows = change == Change::TakeOutOfShop ? QJsonArray() : editRows(spec.product);

    WriteGate::arm();
    QNetworkReply* placing = m_demo->client->startSigned("orderadd", order, m_demo->token);
    QTRY_VERIFY(WriteGate::holding() || placing->isFinished());
    QVERIFY2(WriteGate::holding(), "the order did not come to its write");
    QJsonObject changed;
    switch (change) {
    case Change::RaiseAgentPrice: {
        QJsonObject first = rows.at(0).toObject();
        first["price"] = QString::number(spec.row["price"].toString().toDouble() + 10, 'f', 2);
        rows.replace(0, first);
        changed = editProduct(spec.product, rows);
        QVERIFY(detail(spec.product)["stocks"][0][u"selling_price"].toString() != spec.agentPrice());
        break;
    }
    case Change::TakeOffSale:
        changed = call("changeprostatus", {{"product_id", spec.product}, {"status", "2"}});
        break;
    case Change::TakeOutOfShop:
        changed = call("delproduct", {{"product_id", spec.product}});
        break;
    case Change::LeaveOutRow:
        rows.removeFirst();
        changed = editProduct(spec.product, rows);
        break;
    }
    QCOMPARE(changed["code"].toInt(), 0);
    WriteGate::release();

    const QJsonObject placed = m_demo->client->finish(placing);
    QCOMPARE(placed["msg"].toString(), refusal);
    QCOMPARE(placed["code"].toInt(), 1);
    QCOMPARE(orders(), before);
}

void TestDemoOrderBooking::editKeepsTheSpecRowAnOrderLineNames()
{
    // An order takes a piece of the first spec row; an edit then leaves that row out and sells
    // the others out.
    const QString product = ownProductOfOneLevel();
    QVERIFY(!product.isEmpty());
    const Spec first{product, detail(product)["stocks"][0].toObject()};
    const qint64 firstId = first.row["stock_id"].toVariant().toLongLong();
    const int stock = first.row["usable_qty"].toVariant().toInt();
    const QJsonObject placed = call("orderadd", orderFields(first, first.agentPrice()))["data"].toObject();
    QVERIFY(!placed["order_sn"].toString().isEmpty());
    QJsonArray rows = editRows(product);
    rows.removeFirst();
    for (auto&& row : rows) {
        QJsonObject soldOut = row.toObject();
        soldOut["stock_num"] = "0";
        row = soldOut;
    }
    QCOMPARE(editProduct(product, rows)["code"].toInt(), 0);

    // The product offers the row nowhere: not in its detail, not in the lists' stock and prices,
    // not to a new order.
    const QJsonArray offered = detail(product)["stocks"].toArray();
    QCOMPARE(offered.size(), rows.size());
    for (const auto& s : offered)
        QVERIFY(s[u"stock_id"].toVariant().toLongLong() != firstId);
    const auto listed = [&](const QString& type) {
        for (const auto& p : call("productlist", {{"type", type}, {"page_num", "1"}, {"per_num", "100"}})["data"]
                                 [u"products"].toArray())
            if (p[u"product_id"].toString() == product)
                return p.toObject();
        return QJsonObject();
    };
    QVERIFY(listed("1").isEmpty());
    const QJsonObject soldOut = listed("2");
    QCOMPARE(soldOut["stocks_num"].toInt(-1), 0);
    QCOMPARE(soldOut["lowest_price"].toString(), offered.at(0)[u"price"].toString());
    QCOMPARE(call("orderadd", orderFields(first, first.agentPrice()))["msg"].toString(), QStringLiteral("商品规格不存在"));

    // The cancel gives the piece back to the row the line still names; the product still does
    // not offer it.
    QCOMPARE(call("ordercancel", {{"order_sn", placed["order_sn"].toString()}})["code"].toInt(), 0);
    DemoStore& store = m_demo->server->store();
    QCOMPARE(store.scalar(QStringLiteral("SELECT stock_id FROM order_products WHERE order_id = ?"),
                          {placed["order_id"].toString()}).toLongLong(), firstId);
    QCOMPARE(store.scalar(QStringLiteral("SELECT usable_qty FROM goods_stocks WHERE id = ?"), {firstId}).toInt(), stock);
    QCOMPARE(detail(product)["stocks"].toArray().size(), rows.size());
}

void TestDemoOrderBooking::specRowsOfAnEarlierFolderStayOffered()
{
    const QString product = ownProductOfOneLevel();
    QVERIFY(!product.isEmpty());
    const qsizetype rows = detail(product)["stocks"].toArray().size();
    QVERIFY(rows >= 2);
    m_demo->stop();
    {
        // What an earlier build left: spec rows without a mark for hidden ones.
        DemoStore old;
        QString error;
        QVERIFY2(old.open(m_demo->dir.filePath("demo.sqlite"), &error), qPrintable(error));
        QVERIFY(old.exec(QStringLiteral("ALTER TABLE goods_stocks DROP COLUMN hidden")).isActive());
        old.close();
    }
    startServer();
    if (QTest::currentTestFailed())
        return;
    const Spec first{product, detail(product)["stocks"][0].toObject()};
    QCOMPARE(detail(product)["stocks"].toArray().size(), rows);
    QCOMPARE(call("orderadd", orderFields(first, first.agentPrice()))["code"].toInt(), 0);
}

void TestDemoOrderBooking::newSpecRowGetsAnIdNoRowHasHad_data()
{
    // Edits of the sample product 2 (红色, 蓝色); the last one adds a row. An order line is taken
    // from `ordered` after the first edit, so a later edit that leaves it out keeps it, hidden.
    QTest::addColumn<QList<QStringList>>("edits");
    QTest::addColumn<QString>("ordered");
    QTest::newRow("one dropped, one added, then another added")
        << QList<QStringList>{{"蓝色", "绿色"}, {"蓝色", "绿色", "黄色"}} << QString();
    QTest::newRow("the last one dropped, then one added")
        << QList<QStringList>{{"蓝色", "绿色"}, {"蓝色"}, {"蓝色", "黄色"}} << QString();
    QTest::newRow("one dropped and one added in one edit")
        << QList<QStringList>{{"蓝色", "绿色"}, {"蓝色", "黄色"}} << QString();
    QTest::newRow("an ordered row hidden, then one added")
        << QList<QStringList>{{"蓝色", "绿色"}, {"蓝色"}, {"蓝色", "黄色"}} << QStringLiteral("绿色");
}

void TestDemoOrderBooking::newSpecRowGetsAnIdNoRowHasHad()
{
    QFETCH(QList<QStringList>, edits);
    QFETCH(QString, ordered);
    const QString product = QStringLiteral("2");
    QVERIFY(specByValue(product, QStringLiteral("红色")).row["sku_id"].toString() == QStringLiteral("SKU2-0"));
    // Every id any row of the product was given, and the row it named.
    QMap<QString, QString> given;
    const auto note = [&] {
        for (const auto& s : detail(product)["stocks"].toArray()) {
            for (const char* key : {"sku_id", "outer_id"}) {
                const QString id = s[QLatin1String(key)].toString();
                const QString value = s[u"style1_value"].toString();
                QVERIFY2(given.value(id, value) == value, qPrintable(id + " named " + given.value(id) + ", now " + value));
                given.insert(id, value);
            }
        }
    };
    note();
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const QStringList& values = edits.at(i);
        QJsonArray rows;
        for (const QString& value : values) {
            const Spec kept = specByValue(product, value);
            rows.append(kept.row.isEmpty()
                            ? QJsonObject{{"sku_str", value}, {"price", "150.00"}, {"stock_num", "6"}}
                            : QJsonObject{{"sku_id", kept.row["sku_id"]}, {"outer_id", kept.row["outer_id"]},
                                          {"price", kept.row["price"]},
                                          {"stock_num", kept.row["usable_qty"].toVariant().toString()}});
        }
        QCOMPARE(editProduct(product, rows)["code"].toInt(), 0);
        note();
        if (QTest::currentTestFailed())
            return;
        if (i == 0 && !ordered.isEmpty()) {
            const Spec spec = specByValue(product, ordered);
            QCOMPARE(call("orderadd", orderFields(spec, spec.agentPrice()))["code"].toInt(), 0);
        }
    }

    // An order for the row added last books that row, at its agent price, from its stock.
    const Spec added = specByValue(product, edits.last().last());
    QVERIFY(!added.row.isEmpty());
    const qint64 addedRow = added.row["stock_id"].toVariant().toLongLong();
    QMap<qint64, int> stock = stockByRow(product);
    const QJsonObject placed = call("orderadd", orderFields(added, added.agentPrice()))["data"].toObject();
    QVERIFY(!placed["order_sn"].toString().isEmpty());
    const auto line = m_demo->server->store().row(QStringLiteral("SELECT style1, selling_cents, purchase_cents, stock_id"
                                                           " FROM order_products WHERE order_id = ?"),
                                            {placed["order_id"].toString()});
    QVERIFY(line);
    QCOMPARE(line->value("style1").toString(), edits.last().last());
    QCOMPARE(line->value("stock_id").toString().toLongLong(), addedRow);
    stock[addedRow] -= 1;
    QCOMPARE(stockByRow(product), stock);
}

void TestDemoOrderBooking::specIdGivenTwiceInAnEarlierFolderStaysWithItsFirstRow()
{
    // What an earlier build could leave: product 2's second row named like its first, without
    // the rule against it.
    const QString product = QStringLiteral("2");
    const Spec red = specByValue(product, QStringLiteral("红色"));
    const Spec blue = specByValue(product, QStringLiteral("蓝色"));
    QVERIFY(!red.row.isEmpty() && !blue.row.isEmpty());
    m_demo->stop();
    {
        DemoStore old;
        QString error;
        QVERIFY2(old.open(m_demo->dir.filePath("demo.sqlite"), &error), qPrintable(error));
        QVERIFY(old.exec(QStringLiteral("DROP INDEX IF EXISTS goods_stocks_sku")).isActive());
        QVERIFY(old.exec(QStringLiteral("DROP INDEX IF EXISTS goods_stocks_outer")).isActive());
        QCOMPARE(old.change(QStringLiteral("UPDATE goods_stocks SET sku_id = ?, outer_id = ? WHERE id = ?"),
                            {red.row["sku_id"].toString(), red.row["outer_id"].toString(), blue.row["stock_id"].toString()}),
                 1);
        old.close();
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gave 1 spec rows new ids"));
    startServer();
    if (QTest::currentTestFailed())
        return;

    // The first row keeps the id; the second gets the number past every number a row has.
    QCOMPARE(specByValue(product, QStringLiteral("红色")).row["sku_id"].toString(), red.row["sku_id"].toString());
    const Spec renamed = specByValue(product, QStringLiteral("蓝色"));
    QCOMPARE(renamed.row["stock_id"], blue.row["stock_id"]);
    QCOMPARE(renamed.row["sku_id"].toString(), QStringLiteral("SKU2-1"));
    QCOMPARE(renamed.row["outer_id"].toString(), QStringLiteral("OUT2-1"));
    const QJsonObject placed = call("orderadd", orderFields(red, red.agentPrice()))["data"].toObject();
    QCOMPARE(m_demo->server->store().scalar(QStringLiteral("SELECT stock_id FROM order_products WHERE order_id = ?"),
                                      {placed["order_id"].toString()}).toString(),
             red.row["stock_id"].toVariant().toString());
    // From now on the table itself takes one row per id.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("UNIQUE constraint failed"));
    QCOMPARE(m_demo->server->store().change(QStringLiteral("UPDATE goods_stocks SET sku_id = ? WHERE id = ?"),
                                      {red.row["sku_id"].toString(), blue.row["stock_id"].toString()}),
             -1);
}

void TestDemoOrderBooking::editReadsItsSpecRowsInsideItsWrite()
{
    // An order takes a piece of the first spec row, so an edit that leaves it out keeps it,
    // hidden. One edit names every row and is held at its write while another leaves the first
    // one out.
    const QString product = ownProductOfOneLevel();
    QVERIFY(!product.isEmpty());
    const Spec first{product, detail(product)["stocks"][0].toObject()};
    QCOMPARE(call("orderadd", orderFields(first, first.agentPrice()))["code"].toInt(), 0);
    QJsonArray all = editRows(product);
    const QJsonObject d = detail(product);
    const Fields naming{{"product_id", product}, {"cid", d["cid"].toVariant().toString()},
                        {"brand_id", d["brand_id"].toVariant().toString()}, {"name", d["name"].toString()},
                        {"detail_info", d["detail"].toString()},
                        {"stock_list", QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))}};

    WriteGate::arm();
    QNetworkReply* editing = m_demo->client->startSigned("addproduct", naming, m_demo->token);
    QTRY_VERIFY(WriteGate::holding() || editing->isFinished());
    QVERIFY2(WriteGate::holding(), "the edit did not come to its write");
    QJsonArray rest = all;
    rest.removeFirst();
    QCOMPARE(editProduct(product, rest)["code"].toInt(), 0);
    WriteGate::release();

    // The held edit finds the row it names no longer offered: refused, and the product stays
    // as the other edit left it.
    const QJsonObject edited = m_demo->client->finish(editing);
    QCOMPARE(edited["msg"].toString(), QStringLiteral("规格不存在"));
    QCOMPARE(edited["code"].toInt(), 1);
    const QJsonArray offered = detail(product)["stocks"].toArray();
    QCOMPARE(offered.size(), rest.size());
    for (const auto& s : offered)
        QVERIFY(s[u"stock_id"] != first.row["stock_id"]);
}

void TestDemoOrderBooking::aSpecRowIdIsNeverGivenToAnotherRow()
{
    // A row added last (the newest of all), then left out by an edit, then another added.
    const QString product = ownProductOfOneLevel();
    QVERIFY(!product.isEmpty());
    QJsonArray rows = editRows(product);
    QJsonArray withNew = rows;
    withNew.append(QJsonObject{{"sku_str", QStringLiteral("试用装")}, {"price", "20.00"}, {"stock_num", "3"}});
    QCOMPARE(editProduct(product, withNew)["code"].toInt(), 0);
    const QJsonValue added = specByValue(product, QStringLiteral("试用装")).row["stock_id"];
    QVERIFY(!added.isUndefined());
    QCOMPARE(editProduct(product, rows)["code"].toInt(), 0);
    withNew.replace(withNew.size() - 1, QJsonObject{{"sku_str", QStringLiteral("旅行装")}, {"price", "30.00"},
                                                     {"stock_num", "4"}});
    QCOMPARE(editProduct(product, withNew)["code"].toInt(), 0);
    const QJsonValue later = specByValue(product, QStringLiteral("旅行装")).row["stock_id"];
    QVERIFY(!later.isUndefined());
    QVERIFY2(later != added, qPrintable(later.toVariant().toString()));
}

QTEST_MAIN(TestDemoOrderBooking)
#include "tst_demoorderbooking.moc"
