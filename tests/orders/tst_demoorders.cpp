// The demo back-end's purchase orders, through the app's own client: the list's filters and
// search, the detail's lines, the state changes and what it refuses, and another shop's
// orders staying out of reach.
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// The password this class's demo server is started with and the seller signs in with.
const QString kOrdersPassword = QStringLiteral("orders-pass-2");
using Start = std::function<void(NetApi::Complete)>;
using Post = void (NetApi::*)(const QVariantMap&, NetApi::Complete);

} // namespace

// Starts the demo server once for the whole class and signs the seller in before each test in a
// new environment.
class TestDemoOrders : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    std::unique_ptr<TestEnv> env;

    QJsonObject ask(Post post, const QVariantMap& params) {
        const Outcome out = requested(NetApi::defaultNetApi(), post, params);
        // QVERIFY needs a void function to return from on failure; the lambda gives it one while
        // ask still returns the reply.
        [&] { QVERIFY(out.ok); }();
        return out.reply;
    }
    // The orders array of one list page under the given filters; a reply without it gives an empty
    // array.
    QJsonArray list(const QVariantMap& params) {
        return ask(&NetApi::postOrders, params)[u"data"][u"orders"].toArray();
    }
    // How many orders the seller has: the samples plus this month's sales.
    int total() {
        // per_num 1 keeps the page small, since only the total is read; it comes as a string.
        return ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "1"}})[u"data"][u"total"].toString().toInt();
    }
    // Every order of the seller, newest first.
    QJsonArray all() { return list({{"page", "1"}, {"per_num", "100"}, {"status", "0"}, {"type", "0"}}); }
    // Scans all() in its order for the first order with that order_type and, if kind is given,
    // that type; an empty object otherwise, whose order_sn then reads as empty.
    QJsonObject first(const QString& state, const QString& kind = {}) {
        for (const auto& v : all()) {
            const QJsonObject o = v.toObject();
            if (o["order_type"].toString() == state && (kind.isEmpty() || o["type"].toString() == kind))
                return o;
        }
        return {};
    }
    QJsonObject detail(const QString& sn) {
        return ask(&NetApi::postOrderdetail, {{"order_sn", sn}});
    }

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kOrdersPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    void init() {
        env = std::make_unique<TestEnv>();
        const Outcome login = signInDemoSeller(m_demo, *env, kOrdersPassword);
        QCOMPARE(login.reply.value("code").toInt(), 0);
    }
    void cleanup() { env.reset(); }

    void samplesCoverEveryStateInBothKinds() {
        const QJsonArray rows = all();
        // all() asks for a page of a hundred, so equality with the total means every order fits on
        // it.
        QCOMPARE(rows.size(), total());
        QSet<QString> seen;
        for (const auto& v : rows) {
            const QJsonObject o = v.toObject();
            // Keys join state and type: "待付款" of type 1 gives "待付款1".
            seen.insert(o["order_type"].toString() + o["type"].toString());
            // Every order carries a pay link on the loopback address.
            QVERIFY(o["pay_url"].toString().startsWith("http://127.0.0.1:"));
        }
        // Seven states by two kinds: all fourteen keys must have been seen.
        for (const char* state : {"待付款", "待采购", "待发货", "已发货", "交易成功", "已签收", "待送出"})
            for (const char* kind : {"1", "2"})
                QVERIFY2(seen.contains(QString::fromUtf8(state) + kind), state);
        // The customer conversation's figure stays.
        const QJsonObject firstCustomer = ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "10"},
                                                                    {"status", "0"}, {"address_id", "1"}});
        // Filtering by address_id 1 must still give 21 orders.
        QCOMPARE(firstCustomer[u"data"][u"total"].toString(), QString("21"));
    }

    // Each row: the filter sent, the order_type labels allowed in the reply, and the type every
    // row must have, empty for any.
    void filters_data() {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("kind");
        QTest::newRow("unpaid") << QVariantMap{{"status", "1"}} << QStringList{"待付款"} << "";
        QTest::newRow("paid, own") << QVariantMap{{"status", "2"}, {"type", "1"}}
                                   << QStringList{"待采购", "待发货", "待送出"} << "1";
        QTest::newRow("shipped") << QVariantMap{{"status", "3"}} << QStringList{"已发货"} << "";
        QTest::newRow("done, consigned") << QVariantMap{{"status", "4"}, {"type", "2"}}
                                         << QStringList{"交易成功", "已签收"} << "2";
    }
    void filters() {
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, states);
        QFETCH(QString, kind);
        // Paging is added to every row so that up to a hundred orders are checked.
        params.insert("page", "1");
        params.insert("per_num", "100");
        const QJsonArray rows = list(params);
        // An empty reply would pass the loop, so at least one row is required.
        QVERIFY(!rows.isEmpty());
        for (const auto& v : rows) {
            QVERIFY2(states.contains(v[u"order_type"].toString()), qPrintable(v[u"order_type"].toString()));
            if (!kind.isEmpty())
                QCOMPARE(v[u"type"].toString(), kind);
        }
    }

    void pagingAndSearch() {
        QList<int> sizes;
        for (const char* page : {"1", "2", "3"})
            sizes << int(list({{"page", page}, {"per_num", "20"}, {"status", "0"}, {"type", "0"}}).size());
        // With n = 45 the three pages hold 20, 20 and 5; with n = 30 they hold 20, 10 and 0.
        const int n = total();
        // Between 21 and 60 orders gives every one of the three pages a size to check.
        QVERIFY(n > 20 && n <= 60);
        QCOMPARE(sizes, (QList<int>{20, std::min(20, n - 20), std::max(0, n - 40)}));
        // More than 100 a page is refused, not cut.
        QCOMPARE(ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "1000"}})["code"].toInt(), 1);

        const QJsonArray byPhone = list({{"phone", "1391"}, {"per_num", "100"}});
        QVERIFY(!byPhone.isEmpty());
        for (const auto& v : byPhone)
            QVERIFY(v[u"mobile"].toString().contains("1391"));
        const QJsonArray byName = list({{"consignee", "张"}, {"per_num", "100"}});
        QVERIFY(!byName.isEmpty());
        for (const auto& v : byName)
            QVERIFY(v[u"consignee"].toString().contains(u'张'));
        // A percent sign matches nothing, so it is taken as a character, not a wildcard.
        QCOMPARE(list({{"consignee", "%"}, {"per_num", "100"}}).size(), 0); // no wildcards
        // An empty phone is no filter: the list is as long as the total.
        QCOMPARE(list({{"phone", ""}, {"per_num", "100"}}).size(), total());
    }

    void detailLines() {
        QJsonObject four;
        // Reads every order's detail and keeps the last with four lines; if none has four, four
        // stays empty and the check below fails.
        for (const auto& v : all()) {
            const QJsonObject d = detail(v[u"order_sn"].toString())[u"data"].toObject();
            if (d["products"].toArray().size() == 4)
                four = d;
        }
        QCOMPARE(four["products"].toArray().size(), 4);
        QCOMPARE(four["order_type"].toString(), QString("待发货"));
        for (const char* key : {"consignee", "order_id", "express_fee", "profit_price", "logistics_company_name"})
            QVERIFY2(four.contains(key), key);
        // The keys of the second line are checked, and its is_return must be 1.
        const QJsonObject line = four["products"].toArray().at(1).toObject();
        for (const char* key : {"sku", "is_return", "can_type", "order_product_id", "thumb", "num", "selling_price"})
            QVERIFY2(line.contains(key), key);
        QVERIFY(line["sku"].toObject().contains("style1_value"));
        QCOMPARE(line["is_return"].toString(), QString("1"));

        // One gift has no consignee yet.
        int giftsWithoutConsignee = 0;
        // The bool from isEmpty adds 0 or 1, counting gifts waiting to be sent that have no
        // consignee.
        for (const auto& v : all())
            if (v[u"order_type"].toString() == QString("待送出"))
                giftsWithoutConsignee += detail(v[u"order_sn"].toString())[u"data"][u"consignee"].toString().isEmpty();
        QCOMPARE(giftsWithoutConsignee, 1);
    }

    // Each wrong action is tried before the right one, so its refusal is checked while the order
    // is still in the earlier state.
    void stateChanges() {
        // Cancelling an unpaid order works once; a second try is refused with a message.
        const QString unpaid = first("待付款")["order_sn"].toString();
        QCOMPARE(ask(&NetApi::postOrdercancel, {{"order_sn", unpaid}})["code"].toInt(), 0);
        QCOMPARE(detail(unpaid)[u"data"][u"order_type"].toString(), QString("已取消"));
        const QJsonObject again = ask(&NetApi::postOrdercancel, {{"order_sn", unpaid}});
        QVERIFY(again["code"].toInt() != 0);
        QVERIFY(!again["msg"].toString().isEmpty());

        const QString toBuy = first("待采购")["order_sn"].toString();
        // A to-buy order cannot be completed; purchasing it moves it to awaiting shipment.
        QVERIFY(ask(&NetApi::postComplete, {{"order_sn", toBuy}})["code"].toInt() != 0);
        QCOMPARE(ask(&NetApi::postPurchase, {{"order_sn", toBuy}})["code"].toInt(), 0);
        QCOMPARE(detail(toBuy)[u"data"][u"order_type"].toString(), QString("待发货"));

        const QString shipped = first("已发货")["order_sn"].toString();
        // A shipped order cannot be purchased; completing it ends the trade.
        QVERIFY(ask(&NetApi::postPurchase, {{"order_sn", shipped}})["code"].toInt() != 0);
        QCOMPARE(ask(&NetApi::postComplete, {{"order_sn", shipped}})["code"].toInt(), 0);
        QCOMPARE(detail(shipped)[u"data"][u"order_type"].toString(), QString("交易成功"));
    }

    void addressChange() {
        const QJsonObject gift = first("待送出", "2");
        const QString id = detail(gift["order_sn"].toString())[u"data"][u"order_id"].toString();
        // Province and district may be empty, but a city of one space is refused.
        QVariantMap params{{"order_id", id}, {"consignee", "周七"}, {"mobile", "13711112222"}, {"province", ""},
                           {"city", "南京市"}, {"district", ""}, {"detail_address", "中山路 1 号"}, {"pay_type_id", "0"}};
        QVariantMap noCity = params;
        noCity["city"] = " ";
        QVERIFY(ask(&NetApi::postSporderModify, noCity)["code"].toInt() != 0);
        QCOMPARE(ask(&NetApi::postSporderModify, params)["code"].toInt(), 0);
        const QJsonObject read = detail(gift["order_sn"].toString())[u"data"].toObject();
        QCOMPARE(read["consignee"].toString(), QString("周七"));
        QCOMPARE(read["city"].toString(), QString("南京市"));

        const QJsonObject done = first("交易成功");
        // Only the order id changes, so the refusal comes from the finished order's state.
        params["order_id"] = detail(done["order_sn"].toString())[u"data"][u"order_id"].toString();
        QVERIFY(ask(&NetApi::postSporderModify, params)["code"].toInt() != 0); // shipped already
    }

    void returnsStateMachine() {
        using Sub = void (NetApi::*)(const QVariantMap&, NetApi::Complete);
        // One page of returns: mode 2 gives those the seller answers, mode 1 the seller's own.
        const auto returns = [this](const QString& mode, const QString& page) {
            return ask(&NetApi::postOrderreturn, {{"mode", mode}, {"page_num", page}})[u"data"].toObject();
        };
        // Twenty-five returns to answer come ten a page: 10, 10 and 5.
        QCOMPARE(returns("2", "1")["total"].toString(), QString("25"));
        QList<int> sizes;
        for (const char* page : {"1", "2", "3"})
            sizes << int(returns("2", page)["data"].toArray().size());
        QCOMPARE(sizes, (QList<int>{10, 10, 5}));
        const QJsonArray own = returns("1", "1")["data"].toArray();
        QSet<QString> states;
        for (const auto& v : own)
            states.insert(v[u"return_status"].toString());
        // The seller's own returns on the first page cover seven statuses, -1 among them.
        QCOMPARE(states, (QSet<QString>{"-1", "1", "3", "5", "6", "7", "9"}));

        // The id of the first return with that status and, if given, that mode name; empty when
        // none.
        const auto find = [](const QJsonArray& rows, const QString& status, const QString& modeName = {}) {
            for (const auto& v : rows)
                if (v[u"return_status"].toString() == status &&
                    (modeName.isEmpty() || v[u"return_mode_name"].toString() == modeName))
                    return v[u"order_return_id"].toString();
            return QString();
        };
        const Sub change = &NetApi::postOrderreturnChange;
        QJsonArray answering;
        // All three pages are gathered, since the wanted request need not be on the first.
        for (const char* page : {"1", "2", "3"})
            for (const auto& v : returns("2", page)["data"].toArray())
                answering.append(v);
        const QString asked = find(answering, "1", "退款退货");
        QVERIFY(!asked.isEmpty());
        // Only a refund-only request is closed with 9 at once.
        QVERIFY(ask(change, {{"order_return_id", asked}, {"mode", "9"}})["code"].toInt() != 0);
        // Mode 7 is refused as well on this refund-and-return request; mode 5 is accepted.
        QVERIFY(ask(change, {{"order_return_id", asked}, {"mode", "7"}})["code"].toInt() != 0); // not theirs to cancel
        QCOMPARE(ask(change, {{"order_return_id", asked}, {"mode", "5"}})["code"].toInt(), 0);

        // The seller's own agreed request goes back with a listed company and a waybill.
        const QString agreed = find(own, "5");
        // Company 99 is refused even with a waybill; company 2 with waybill YT123 is accepted.
        QVERIFY(ask(change, {{"order_return_id", agreed}, {"mode", "6"}, {"logistics_company_id", "99"},
                             {"delivery_sn", "SF1"}})["code"].toInt() != 0);
        QCOMPARE(ask(change, {{"order_return_id", agreed}, {"mode", "6"}, {"logistics_company_id", "2"},
                              {"delivery_sn", "YT123"}})["code"].toInt(), 0);
        // The first page of the seller's own returns now holds one with status 6.
        QCOMPARE(find(returns("1", "1")["data"].toArray(), "6").isEmpty(), false);
        // The tracking query finds records for the waybill just given and none for an unknown one.
        QVERIFY(ask(&NetApi::postExpress, {{"logistics_company_id", "2"}, {"logistics_order", "YT123"}})[u"data"]
                    .toArray().size() > 0);
        QCOMPARE(ask(&NetApi::postExpress, {{"logistics_company_id", "2"}, {"logistics_order", "NOPE"}})[u"data"]
                     .toArray().size(), 0);

        // Shipping an own order to ship; a consigned one is refused.
        const QJsonObject own1 = first("待发货", "1");
        // A type 2 order awaiting shipment is refused; a type 1 one ships and reads as shipped.
        const QJsonObject consigned = first("待发货", "2");
        QVERIFY(ask(&NetApi::postShipment, {{"order_sn", consigned["order_sn"].toString()},
                                            {"logistics_company_id", "1"}, {"logistics_order", "SF9"}})["code"].toInt() != 0);
        QCOMPARE(ask(&NetApi::postShipment, {{"order_sn", own1["order_sn"].toString()}, {"logistics_company_id", "1"},
                                             {"logistics_order", "SF9"}})["code"].toInt(), 0);
        QCOMPARE(detail(own1["order_sn"].toString())[u"data"][u"order_type"].toString(), QString("已发货"));
    }

    void anotherShopsOrdersAreUnknown() {
        // An order number of another shop: detail, cancel and purchase each answer that the order
        // does not exist.
        const QString theirs = QStringLiteral("YX20240305000");
        for (Post post : {&NetApi::postOrderdetail, &NetApi::postOrdercancel, &NetApi::postPurchase})
            QCOMPARE(ask(post, {{"order_sn", theirs}})["msg"].toString(), QString("订单不存在"));
        // Their internal ids lie above the seller's.
        int sellersLast = 0;
        // The highest internal order id among the seller's orders.
        for (const auto& v : all())
            sellersLast = std::max(sellersLast, v[u"order_id"].toString().toInt());
        // The three ids just above it are not the seller's, and editing them gets the same answer.
        for (int id = sellersLast + 1; id <= sellersLast + 3; ++id) {
            const QJsonObject r = ask(&NetApi::postSporderModify,
                                      {{"order_id", QString::number(id)}, {"consignee", "x"}, {"mobile", "1"},
                                       {"city", "c"}, {"detail_address", "d"}});
            QCOMPARE(r["msg"].toString(), QString("订单不存在"));
        }
        // No order of the seller carries the other shop's prefix.
        for (const auto& v : all())
            QVERIFY(!v[u"order_sn"].toString().startsWith("YX"));
        // A return the seller neither asked for nor answers is unknown.
        const QJsonObject r = ask(&NetApi::postOrderreturnChange, {{"order_return_id", "999"}, {"mode", "7"}});
        QCOMPARE(r["msg"].toString(), QString("退货记录不存在"));
    }
};

QTEST_MAIN(TestDemoOrders)
#include "tst_demoorders.moc"
