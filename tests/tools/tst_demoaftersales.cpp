// The demo back-end's after-sales requests: a line of a paid order may be returned; the amounts
// a refund asks for are read as amounts; an order's freight is asked back once across its
// requests, checked in the write that files each (a write gate holds a request at the start of
// its write while another is filed); an exchange is refused where a refund is; and every list
// of orders shows each order's own amount. Amounts past the integers' range neither wrap nor end a
// request in an error.
#include "support/DemoInProcess.h"
#include "support/DemoWriteGate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

namespace {

// The password every test's demo is started with in init.
const QString kAfterSalesPassword = QStringLiteral("after-sales-pw");

} // namespace

// Each test function, and each data row, runs against a demo back-end that init builds fresh, so
// what one test files never reaches another.
class TestDemoAfterSales : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

    DemoInProcess& demo() { return *m_demo; }
    QString scalar(const QString& sql, const QVariantList& binds = {})
    {
        // The first value of the query as text; the tests take an empty answer to mean that no row
        // was found.
        return demo().store().scalar(sql, binds).toString();
    }
    // A line of the seller's that may be returned and is not asked about yet.
    QString freeLine(const QString& more = QString())
    {
        // Picks the newest line of the seller's that is marked returnable, has a blank return flag
        // and has no return request yet. `more` is pasted into the WHERE clause, so it must begin
        // with AND.
        return scalar(QStringLiteral("SELECT p.id FROM order_products p JOIN orders o ON o.id = p.order_id"
                                     " WHERE o.merchant_id = ? AND p.can_type = '1' AND TRIM(p.is_return) = ''"
                                     " AND NOT EXISTS (SELECT 1 FROM order_returns x WHERE x.order_product_id = p.id) %1"
                                     " ORDER BY p.id DESC LIMIT 1").arg(more), {demo().shop});
    }
    DemoInProcess::Fields refund(const QString& line, const QString& money, const QString& freight)
    {
        // Money and freight go through as the strings given, so malformed amounts reach the server
        // unchanged.
        return {{"return_mode", "1"}, {"order_product_id", line}, {"reason_id", "1"}, {"return_money", money},
                {"express_fee", freight}, {"reason_msg", ""}};
    }
    QJsonObject returnProduct(const DemoInProcess::Fields& fields)
    {
        return demo().call("orderreturn", fields, "return_product");
    }
    QJsonObject exchange(const QString& line)
    {
        // The exchange call names the order and lists its products as Base64 of compact JSON; here
        // it holds one unit of the given line.
        const QString order = scalar(QStringLiteral("SELECT order_id FROM order_products WHERE id = ?"), {line});
        const QJsonArray products{QJsonObject{{"num", "1"}, {"exchange_reason_id", "5"}, {"appearance", "1"},
                                              {"packaging", "2"}, {"problem_type", "1"}, {"order_product_id", line}}};
        return demo().call("returnapply", {{"channels_id", demo().shop}, {"order_id", order}, {"consignee", "张三"},
                                           {"mobile", "13800001111"}, {"message", ""},
                                           {"return_products", QString::fromLatin1(QJsonDocument(products)
                                                                                       .toJson(QJsonDocument::Compact)
                                                                                       .toBase64())}});
    }
    // The order history page: order number → amount shown.
    QMap<QString, QString> history()
    {
        // The history page is fetched as HTML, not through a JSON call, so its sign and token are
        // put into the query by hand.
        const QString sign = DemoClient::md5Upper(demo().token + "corderhistorytoken" + demo().token + demo().token);
        const QString page = QString::fromUtf8(demo().client->fetch(demo().server->endpoint() + "?c=orderhistory&sign="
                                                                    + sign + "&token=" + demo().token));
        // Captures the order number from an order's heading row and the amount from the "whole"
        // cell of the line row after it. The lazy `.*?` keeps each match inside its own order.
        // Static, so the pattern is compiled once.
        static const QRegularExpression row(QStringLiteral(
            "<tr class=\"order\"><td colspan=\"4\"><span class=\"whole\">([^<]*)</span>.*?</tr>"
            "<tr><td class=\"fill\">[^<]*</td><td><span class=\"name\">[^<]*</span></td><td class=\"whole\">([^<]*)</td>"));
        QMap<QString, QString> out;
        for (auto it = row.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            // An order number that matched twice keeps its later amount.
            out.insert(m.captured(1), m.captured(2));
        }
        return out;
    }
    // The orders of every customer of the seller, as their order lists show them: order number →
    // amount shown.
    QMap<QString, QString> customersOrders()
    {
        QMap<QString, QString> out;
        // DISTINCT asks each member only once; one page of up to 100 orders is read per member.
        for (const auto& m : demo().store().rows(QStringLiteral("SELECT DISTINCT mo.member_id FROM mem_member_orders mo"
                                                                " JOIN orders o ON o.id = mo.order_id WHERE o.merchant_id = ?"),
                                                 {demo().shop}))
            for (const auto& o : demo().ask("memberinfoorder", {{"member_id", m[u"member_id"].toString()}, {"page", "1"},
                                                                {"per_num", "100"}})["data"][u"orders"].toArray())
                out.insert(o[u"order_sn"].toString(), o[u"order_amount"].toString());
        return out;
    }
    QJsonObject detail(const QString& orderSn)
    {
        return demo().call("orderdetail", {{"order_sn", orderSn}})["data"].toObject();
    }

private slots:
    // The write gate is installed once for the whole run; each test only arms and releases it.
    void initTestCase() { WriteGate::install(); }
    void cleanupTestCase() { WriteGate::uninstall(); }
    void init()
    {
        m_demo = std::make_unique<DemoInProcess>(kAfterSalesPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanup()
    {
        // A failed QVERIFY returns from the test early and skips that test's own release, so the
        // gate is released here, before the demo is torn down.
        WriteGate::release(); // a failed check must not leave a request held
        m_demo.reset();
    }

    void aLineOfAnOrderPaidInTheAppMayBeReturned()
    {
        // Paid from the balance, purchased, shipped and received.
        const QString sn = QStringLiteral("MP202600002");
        // The payment below asks for exactly the amount the order's detail reports as due.
        const QString due = detail(sn)["order_amount"].toString();
        QVERIFY(!due.isEmpty());
        // The payment types go as Base64 of compact JSON, keyed "0" for the first: the whole
        // amount with pay type 1.
        const QByteArray pay = QJsonDocument(QJsonObject{{"0", QJsonObject{{"pay_amount", due}, {"pay_type_id", "1"}}}})
                                   .toJson(QJsonDocument::Compact);
        QCOMPARE(demo().call("orderpay", {{"order_sn", sn}, {"pay_pwd", demo().payPassword()},
                                          {"pay_type_string", QString::fromLatin1(pay.toBase64())}})["msg"].toString(),
                 QStringLiteral("支付成功"));
        // Each step has to succeed, code 0, before the next; the order then has to be received
        // before its line may be returned.
        QCOMPARE(demo().call("purchase", {{"order_sn", sn}})["code"].toInt(-1), 0);
        QCOMPARE(demo().call("shipment", {{"order_sn", sn}, {"logistics_company_id", "1"}, {"logistics_order", "SF1"}})
                     ["code"].toInt(-1), 0);
        QCOMPARE(demo().call("complete", {{"order_sn", sn}})["code"].toInt(-1), 0);
        const QJsonObject order = detail(sn);
        QCOMPARE(order["order_status"].toString(), QStringLiteral("交易成功"));
        const QJsonObject line = order["products"][0].toObject();
        QCOMPARE(line["can_type"].toString(), QStringLiteral("1"));
        QCOMPARE(returnProduct(refund(line["order_product_id"].toString(), "1.00", "0"))["msg"].toString(),
                 QStringLiteral("申请成功"));
    }

    void aLinePaidInAnEarlierFolderMayBeReturned()
    {
        // What an earlier build left: an order paid in the app whose line stayed not returnable.
        const QString order = scalar(QStringLiteral("SELECT id FROM orders WHERE order_sn = 'MP202600003'"));
        QVERIFY(!order.isEmpty());
        // Stopped so that the database file can be changed directly, without the running demo in
        // between.
        demo().stop();
        {
            DemoStore old;
            QString error;
            QVERIFY2(old.open(demo().dir.filePath("demo.sqlite"), &error), qPrintable(error));
            // Without the trigger, setting the order to paid leaves its line as it was, not
            // returnable.
            QVERIFY(old.change(QStringLiteral("DROP TRIGGER order_lines_returnable_once_paid")) >= 0);
            QCOMPARE(old.change(QStringLiteral("UPDATE orders SET pay_status = '已支付', state_text = '待采购', status = 2"
                                               " WHERE id = ?"), {order}), 1);
            old.close();
        }
        QString error;
        // The restart itself must then mark the line returnable, which is what the comparison
        // checks.
        QVERIFY2(demo().restart(&error), qPrintable(error));
        QCOMPARE(scalar(QStringLiteral("SELECT can_type FROM order_products WHERE order_id = ?"), {order}),
                 QStringLiteral("1"));
    }

    void refundAndFreightAreReadAsAmounts_data()
    {
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("answer");
        // Zero in either form gets one answer; text that is not an amount and a negative amount
        // get another. A freight that is empty or blank counts as none and the request is
        // accepted.
        QTest::newRow("refund 0") << "0" << "0" << "退款金额必须大于0";
        QTest::newRow("refund 0.00") << "0.00" << "" << "退款金额必须大于0";
        QTest::newRow("refund not an amount") << "abc" << "0" << "请输入正确的退款金额";
        QTest::newRow("refund negative") << "-1" << "0" << "请输入正确的退款金额";
        QTest::newRow("freight not an amount") << "1.00" << "abc" << "请输入正确的运费";
        QTest::newRow("freight empty is none") << "1.00" << "" << "申请成功";
        QTest::newRow("freight blank is none") << "1.00" << " " << "申请成功";
    }
    void refundAndFreightAreReadAsAmounts()
    {
        QFETCH(QString, money);
        QFETCH(QString, freight);
        QFETCH(QString, answer);
        const QString line = freeLine();
        QVERIFY(!line.isEmpty());
        const QJsonObject reply = returnProduct(refund(line, money, freight));
        QCOMPARE(reply["msg"].toString(), answer);
        // For the accepted rows, the freight is stored as 0 cents.
        if (answer == QStringLiteral("申请成功"))
            QCOMPARE(scalar(QStringLiteral("SELECT express_cents FROM order_returns WHERE order_product_id = ?"), {line}),
                     QStringLiteral("0"));
    }

    void anOrdersFreightIsAskedBackOnce()
    {
        // Two free lines of one order with freight.
        const QString first = freeLine(QStringLiteral(
            "AND o.express_cents > 0 AND (SELECT COUNT(*) FROM order_products q WHERE q.order_id = o.id"
            " AND q.can_type = '1' AND TRIM(q.is_return) = '') >= 2"));
        QVERIFY(!first.isEmpty());
        const QString order = scalar(QStringLiteral("SELECT order_id FROM order_products WHERE id = ?"), {first});
        // Both ids are numbers, pasted straight into the query as extra conditions.
        const QString second = freeLine(QStringLiteral("AND o.id = %1 AND p.id <> %2").arg(order, first));
        QVERIFY(!second.isEmpty());
        // Cents to an amount with two decimals: 1500 cents gives "15.00".
        const QString freight = QString::asprintf("%.2f", scalar(QStringLiteral("SELECT express_cents FROM orders WHERE id = ?"),
                                                                 {order}).toDouble() / 100);

        // The first asks for all of it and is held at its write while the second does too.
        WriteGate::arm();
        QNetworkReply* held = demo().client->startSigned("orderreturn", refund(first, "1.00", freight), demo().token,
                                                         "return_product");
        // Waits, up to QTRY's default timeout, until the first request is held at its write or has
        // already finished; the next check tells which.
        QTRY_VERIFY(WriteGate::holding() || held->isFinished());
        QVERIFY2(WriteGate::holding(), "the request did not come to its write");
        // Filed while the first is held before writing, so the second still finds all the freight
        // free and is accepted.
        const QJsonObject filed = returnProduct(refund(second, "1.00", freight));
        QCOMPARE(filed["msg"].toString(), QStringLiteral("申请成功"));
        WriteGate::release();
        // Released, the first checks at its write, sees the second's claim and is refused with
        // none of the freight left.
        QCOMPARE(demo().client->finish(held)["msg"].toString(),
                 QStringLiteral("订单运费已申请退回%1,最多还可退回0.00").arg(freight));
        // Even one cent more is refused once all the freight has been claimed.
        QCOMPARE(returnProduct(refund(first, "1.00", "0.01"))["msg"].toString(),
                 QStringLiteral("订单运费已申请退回%1,最多还可退回0.00").arg(freight));

        // A request withdrawn asks for nothing any more.
        const QString filedId = filed["data"][u"order_return_id"].toString();
        // Mode 7 through change_return withdraws the second request, and its freight becomes free
        // again for the first line.
        QCOMPARE(demo().call("orderreturn", {{"order_return_id", filedId}, {"mode", "7"}}, "change_return")["code"].toInt(-1), 0);
        QCOMPARE(returnProduct(refund(first, "1.00", freight))["msg"].toString(), QStringLiteral("申请成功"));
    }

    void anExchangeIsRefusedWhereARefundIs_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("answer");
        // Each row's condition picks the first line of the seller's that matches it; the last row
        // takes a returnable line that already has a request of status 1.
        QTest::newRow("unpaid order") << "o.state_text = '待付款'" << "该商品不支持售后";
        QTest::newRow("cancelled order") << "o.state_text = '已取消'" << "该商品不支持售后";
        QTest::newRow("line under a refund request")
            << "p.can_type = '1' AND EXISTS (SELECT 1 FROM order_returns x WHERE x.order_product_id = p.id AND x.status = 1)"
            << "该商品已申请过售后";
    }
    void anExchangeIsRefusedWhereARefundIs()
    {
        QFETCH(QString, where);
        QFETCH(QString, answer);
        const QString line = scalar(QStringLiteral("SELECT p.id FROM order_products p JOIN orders o ON o.id = p.order_id"
                                                   " WHERE o.merchant_id = ? AND %1 ORDER BY p.id LIMIT 1").arg(where),
                                    {demo().shop});
        QVERIFY(!line.isEmpty());
        // The refund's refusal comes first, so the exchange is then held to that very text.
        QCOMPARE(returnProduct(refund(line, "1.00", "0"))["msg"].toString(), answer);
        const QJsonObject exchanged = exchange(line);
        // The exchange answers in its own shape, error and error_info, not msg; nothing may be
        // written to the exchanges table.
        QCOMPARE(exchanged["error"].toInt(-1), 1);
        QCOMPARE(exchanged["error_info"].toString(), answer);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM exchanges WHERE order_product_id = ?"), {line}),
                 QStringLiteral("0"));
    }

    // Every list of orders shows an order's amount as its detail does: its lines and freight.
    void everyListShowsEachOrdersAmount_data()
    {
        QTest::addColumn<bool>("ofCustomers");
        QTest::newRow("order history") << false;
        QTest::newRow("a customer's orders") << true;
    }
    void everyListShowsEachOrdersAmount()
    {
        QFETCH(bool, ofCustomers);
        // Both sources map an order number to the amount text the list shows.
        const QMap<QString, QString> shown = ofCustomers ? customersOrders() : history();
        // More than ten orders, so a page that failed to parse or a list that came back empty
        // cannot pass by comparing nothing.
        QVERIFY(shown.size() > 10);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            QCOMPARE(it.value(), detail(it.key())["order_amount"].toString());
        // An order with freight.
        QCOMPARE(shown.value(QStringLiteral("MV202403071020")), QStringLiteral("217.00"));
    }

    // An order line's amount past the integers' range (an earlier build stored any): the refund
    // ceiling does not wrap below the refund, and the member's order list still lists it.
    void amountsPastTheIntegerRangeNeitherWrapNorFail()
    {
        // Picks a free line of an order that belongs to a member and has only one line, so the
        // amounts set below are the order's only amounts.
        const QString line = freeLine(QStringLiteral(
            "AND o.id IN (SELECT order_id FROM mem_member_orders) AND (SELECT COUNT(*) FROM order_products q"
            " WHERE q.order_id = o.id) = 1"));
        QVERIFY(!line.isEmpty());
        const QString order = scalar(QStringLiteral("SELECT order_id FROM order_products WHERE id = ?"), {line});
        const QString member = scalar(QStringLiteral("SELECT member_id FROM mem_member_orders WHERE order_id = ?"), {order});
        // 2^62 per unit times 3 is about 1.38e19, past the largest signed 64-bit value, about
        // 9.22e18.
        QCOMPARE(demo().store().change(QStringLiteral("UPDATE order_products SET selling_cents = ?, num = 3 WHERE id = ?"),
                                       {qint64(1) << 62, line}), 1);
        // A second line so that their sum passes the range too.
        QVERIFY(demo().store().insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, num, purchase_cents,"
                                                     " selling_cents) VALUES (?, 'x', 1, 0, ?)"), {order, qint64(1) << 62}) > 0);

        // A refund of 1.00 must still be accepted: the ceiling worked out from the line's amount
        // must not wrap below it.
        QCOMPARE(returnProduct(refund(line, "1.00", "0"))["msg"].toString(), QStringLiteral("申请成功"));
        bool listed = false;
        // Looks through up to five pages of ten orders for this order; the order list must not
        // fail on its amount.
        for (int page = 1; !listed && page <= 5; ++page)
            for (const auto& o : demo().ask("memberinfoorder", {{"member_id", member}, {"page", QString::number(page)},
                                                                {"per_num", "10"}})["data"][u"orders"].toArray())
                listed = listed || o[u"order_id"].toString() == order;
        QVERIFY(listed);
        // The history page must list it too.
        QVERIFY(history().contains(scalar(QStringLiteral("SELECT order_sn FROM orders WHERE id = ?"), {order})));
    }
};

// Creates the application object and runs the private slots in order; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDemoAfterSales)
#include "tst_demoaftersales.moc"
