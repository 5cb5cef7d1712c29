// The demo back-end keeps its records consistent: under requests that arrive together (an order
// paid and cancelled at once changes state once, one order line gets one return request, the
// last pieces of stock go to one order), and against values or requests no real service takes.
// The back-end runs as a child process; the attempt limits and the upgrade of an earlier data
// folder are tried in this process.
#include "demo-backend/AttemptLimits.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoStore.h"
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"
#include "support/RsaKeyPair.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <array>

namespace {

const QString kConsistencyPassword = QStringLiteral("r4ces-pw");

} // namespace

class TestDemoConsistency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void payAndCancelAtOnceChangeTheOrderOnce();
    void parallelReturnRequestsForOneLineMakeOne();
    void parallelExchangeRequestsForOneLineMakeOne();
    void orderTakesStockAndCancelGivesItBack_data();
    void orderTakesStockAndCancelGivesItBack();
    void lastPiecesGoToOneOrder();
    void aPaymentNoticeToldAgainIsBookedOnce();
    void onlyTheApplicantShipsAReturnBack();
    void productWithoutDescriptionIsStored();
    void productPriceMustBeMoney_data();
    void productPriceMustBeMoney();
    void productNameHasALimitItNames_data();
    void productNameHasALimitItNames();
    void orderSellingPriceMustBeMoney_data();
    void orderSellingPriceMustBeMoney();
    void anAddressKeepsTheMobileRule_data();
    void anAddressKeepsTheMobileRule();
    void detailNamesTheChosenDeliveryType();
    void newWaybillIsTrackedFromItsShipping();
    void attemptLimitsForgetPassedWindows();
    void attemptLimitsRememberABoundedNumber();
    void aTransactionInsideAnotherIsPartOfIt();
    void aRolledBackSavepointKeepsOnlyItsKeptChanges();
    void whatIsKeptOutsideTheDatabaseGoesWithTheKeptChanges();
    void earlierDuplicateReturnRequestsKeepTheFirst();

private:
    using Fields = DemoClient::Fields;
    struct Spec {
        QString product;
        QString sku;
        QString price; // what an order asks per piece
    };

    QJsonObject call(const QString& c, const Fields& fields, const QString& a = QString())
    {
        return m_client->signedPost(c, fields, m_token, a);
    }
    // A signed request sent now and not waited for.
    QNetworkReply* send(QNetworkAccessManager& nam, const QString& c, Fields fields, const QString& a = QString());
    // Sends one request about order line `line` six times at once, each on a connection of its
    // own; notes in `broken` unless one succeeded and the others were refused with `refusal`.
    void sixAtOnce(const QString& line, const QString& c, const QString& a, const Fields& fields, const QString& refusal,
                   QStringList* broken);
    // Publishes an own product of one spec row; its id, empty when refused. `without` names a
    // field the form leaves out; the spec row asks `specPrice`, else the product's price.
    QString publish(const QString& name, const QString& price, const QString& stock, QJsonObject* reply = nullptr,
                    const QString& without = QString(), const QString& specPrice = QString());
    Spec specOf(const QString& product, int row = 0);
    int usable(const Spec& spec);
    // A quick order of `num` pieces of the spec, picked up at the shop (no freight) unless a
    // type and its freight are given.
    Fields orderFields(const Spec& spec, const QString& num, const QString& type = QString(),
                       const QString& freight = QStringLiteral("0.00")) const;
    QJsonObject placeOrder(const Spec& spec, const QString& num, const QString& type = QString(),
                           const QString& freight = QStringLiteral("0.00"))
    {
        return call("orderadd", orderFields(spec, num, type, freight));
    }
    // The order for a customer ("data_type" 1) of `num` pieces, picked up at the shop.
    Fields customerOrderFields(const Spec& spec, const QString& num) const;
    QJsonArray typesOfOwnBrand() { return call("deliverytype", {{"supplier_id", m_shop}, {"brand_id", "101"}})["data"].toArray(); }
    // "orderpay" of the whole amount from the balance.
    Fields payment(const QString& sn, const QString& amount) const
    {
        const QJsonObject payType{{"0", QJsonObject{{"pay_amount", amount}, {"pay_type_id", "1"}}}};
        return {{"order_sn", sn}, {"pay_pwd", m_server.payPassword()},
                {"pay_type_string",
                 QString::fromLatin1(QJsonDocument(payType).toJson(QJsonDocument::Compact).toBase64())}};
    }
    // Every request the seller's shop answers (three pages of ten).
    QJsonArray answering()
    {
        QJsonArray all;
        for (const char* page : {"1", "2", "3"})
            for (const auto& v : call("orderreturn", {{"mode", "2"}, {"page_num", page}}, "index")["data"][u"data"].toArray())
                all.append(v);
        return all;
    }
    QJsonObject orderDetail(const QString& sn) { return call("orderdetail", {{"order_sn", sn}}); }

    DemoServerProcess m_server;
    std::unique_ptr<DemoClient> m_client;
    QString m_token;
    QString m_shop;
    QString m_pickUp; // the own brand's delivery type "到店自提"
    Spec m_cheap;     // a spec of ample stock for a cent
};

void TestDemoConsistency::initTestCase()
{
    QVERIFY2(m_server.start(kConsistencyPassword), qPrintable(m_server.error()));
    m_client = std::make_unique<DemoClient>(m_server.endpoint());
    const QJsonObject login =
        m_client->open("login", {{"username", m_server.seller()}, {"password", kConsistencyPassword}, {"device", "Desktop"}});
    m_token = login["data"][u"token"].toString();
    m_shop = login["data"][u"merchant_id"].toVariant().toString();
    QVERIFY(!m_token.isEmpty() && !m_shop.isEmpty());
    for (const auto& t : typesOfOwnBrand())
        if (t[u"delivery_type_name"].toString() == QStringLiteral("到店自提"))
            m_pickUp = t[u"delivery_type_id"].toString();
    QVERIFY(!m_pickUp.isEmpty());
    const QString cheap = publish(QStringLiteral("一分钱试用装"), "0.01", "100000");
    QVERIFY(!cheap.isEmpty());
    m_cheap = specOf(cheap);
    QVERIFY(!m_cheap.sku.isEmpty());
    m_cheap.price = "0.01"; // its agent price rounds to nothing
}

void TestDemoConsistency::cleanupTestCase()
{
    m_client.reset();
    QVERIFY(m_server.stop());
}

QNetworkReply* TestDemoConsistency::send(QNetworkAccessManager& nam, const QString& c, Fields fields, const QString& a)
{
    fields.insert("token", m_token);
    Fields signedSet = fields;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    QNetworkRequest request(
        QUrl(m_client->actionUrl(c, a, DemoClient::md5Upper(m_token + DemoClient::joinSorted(signedSet) + m_token))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return nam.post(request, DemoClient::formBody(fields));
}

void TestDemoConsistency::sixAtOnce(const QString& line, const QString& c, const QString& a, const Fields& fields,
                                    const QString& refusal, QStringList* broken)
{
    std::array<QNetworkAccessManager, 6> nams;
    QList<QNetworkReply*> replies;
    for (auto& nam : nams)
        replies << send(nam, c, fields, a);
    int granted = 0;
    for (QNetworkReply* r : std::as_const(replies)) {
        const QJsonObject answer = m_client->finish(r);
        // Either envelope: "code" and "msg", or "error" and "error_info".
        const bool codeEnvelope = answer.contains("code");
        const int code = answer[codeEnvelope ? "code" : "error"].toInt();
        const QString msg = answer[codeEnvelope ? "msg" : "error_info"].toString();
        granted += code == 0;
        if (code != 0 && msg != refusal)
            *broken << QStringLiteral("line %1 refused: %2").arg(line, msg);
    }
    if (granted != 1)
        *broken << QStringLiteral("line %1: %2 requests granted").arg(line).arg(granted);
}

QString TestDemoConsistency::publish(const QString& name, const QString& price, const QString& stock, QJsonObject* reply,
                                     const QString& without, const QString& specPrice)
{
    Fields fields{{"cid", "1"},
                        {"brand_id", "101"},
                        {"name", name},
                        {"price", price},
                        {"detail_info", ""},
                        {"stock_list", QStringLiteral(R"([{"sku_str":"默认","price":"%1","stock_num":"%2"}])")
                                           .arg(specPrice.isNull() ? price : specPrice, stock)}};
    fields.remove(without);
    QNetworkReply* sent = m_client->startSignedUpload("addproduct", fields, m_token,
                                                      {{"product_pics[]", "product_pics[0].jpg", DemoClient::smallJpeg()}});
    const QJsonObject answer = m_client->finish(sent);
    if (reply)
        *reply = answer;
    return answer["data"][u"product_id"].toString();
}

TestDemoConsistency::Spec TestDemoConsistency::specOf(const QString& product, int row)
{
    const QJsonObject s = call("productdetail", {{"product_id", product}})["data"][u"stocks"][row].toObject();
    return {product, s["sku_id"].toVariant().toString(), s["selling_price"].toString()};
}

int TestDemoConsistency::usable(const Spec& spec)
{
    for (const auto& s : call("productdetail", {{"product_id", spec.product}})["data"][u"stocks"].toArray())
        if (s[u"sku_id"].toVariant().toString() == spec.sku)
            return s[u"usable_qty"].toVariant().toInt();
    return -1;
}

DemoClient::Fields TestDemoConsistency::orderFields(const Spec& spec, const QString& num, const QString& type,
                                                   const QString& freight) const
{
    const QJsonArray lines{QJsonObject{{"product_id", spec.product}, {"sku_id", spec.sku}, {"num", num},
                                       {"selling_price", spec.price}}};
    return {{"consignee", QStringLiteral("张三")}, {"street", QStringLiteral("科技园1号")}, {"mobile", "13800138000"},
            {"delivery_type_id", type.isEmpty() ? m_pickUp : type}, {"province", QStringLiteral("广东省")},
            {"city", QStringLiteral("深圳市")}, {"district", QStringLiteral("南山区")}, {"freight", freight},
            {"supplier_id", m_shop}, {"brand_id", "101"},
            {"products", QString::fromLatin1(QJsonDocument(lines).toJson(QJsonDocument::Compact).toBase64())}};
}

DemoClient::Fields TestDemoConsistency::customerOrderFields(const Spec& spec, const QString& num) const
{
    const QJsonArray lines{QJsonObject{{"product_id", spec.product}, {"sku_id", spec.sku}, {"num", num},
                                       {"selling_price", spec.price}}};
    return {{"data_type", "1"}, {"consignee", QStringLiteral("韩梅")}, {"address", QStringLiteral("中山路 1 号")},
            {"mobile", "13900000000"}, {"delivery_type_id", m_pickUp}, {"province", QStringLiteral("浙江省")},
            {"city", QStringLiteral("杭州市")}, {"area", QStringLiteral("西湖区")}, {"member_id", "0"},
            {"pro_info", QString::fromLatin1(QJsonDocument(lines).toJson(QJsonDocument::Compact).toBase64())}};
}

void TestDemoConsistency::payAndCancelAtOnceChangeTheOrderOnce()
{
    // A payment checks the pay password first and books at its very end, so the cancel is sent
    // when the payment is about to book: about as long after it as recent payments took, give or
    // take a few milliseconds from round to round.
    const auto pay = [this](QNetworkAccessManager& nam, const QString& sn) {
        return send(nam, "orderpay", payment(sn, m_cheap.price));
    };
    QNetworkAccessManager payer;
    QNetworkAccessManager canceller;
    QList<qint64> recent; // milliseconds the last payments took
    const auto typical = [&recent] {
        QList<qint64> sorted = recent.mid(std::max<qsizetype>(0, recent.size() - 5));
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    };
    for (int i = 0; i < 3; ++i) {
        const QString sn = placeOrder(m_cheap, "1")["data"][u"order_sn"].toString();
        QElapsedTimer t;
        t.start();
        QCOMPARE(m_client->finish(pay(payer, sn))["code"].toInt(), 0);
        recent << t.elapsed();
    }

    constexpr int kRounds = 160;
    int paid = 0, cancelled = 0;
    QStringList broken;
    for (int round = 0; round < kRounds && broken.size() < 3; ++round) {
        const QString sn = placeOrder(m_cheap, "1")["data"][u"order_sn"].toString();
        QVERIFY(!sn.isEmpty());
        const int offset = int(std::max<qint64>(0, typical() - 3 + round % 5));
        QElapsedTimer t;
        t.start();
        QNetworkReply* payment = pay(payer, sn);
        QNetworkReply* cancel = nullptr;
        QTimer::singleShot(offset, Qt::PreciseTimer, this,
                           [&] { cancel = send(canceller, "ordercancel", {{"order_sn", sn}}); });
        const bool payOk = m_client->finish(payment)["code"].toInt() == 0;
        recent << t.elapsed();
        QTRY_VERIFY(cancel);
        const bool cancelOk = m_client->finish(cancel)["code"].toInt() == 0;
        const QJsonObject d = orderDetail(sn)["data"].toObject();
        const QString state = d["order_status"].toString();
        const QString payStatus = d["pay_status"].toString();
        paid += payOk;
        cancelled += cancelOk;
        if (payOk == cancelOk || state != (payOk ? QStringLiteral("待采购") : QStringLiteral("已取消")) ||
            payStatus != (payOk ? QStringLiteral("已支付") : QStringLiteral("未支付")))
            broken << QStringLiteral("%1: pay %2, cancel %3, now %4/%5")
                          .arg(sn, payOk ? "ok" : "refused", cancelOk ? "ok" : "refused", state, payStatus);
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join("; ")));
    // Both outcomes occurred, so the cancel did arrive on both sides of the payment.
    QVERIFY(paid > 0 && cancelled > 0);
}

void TestDemoConsistency::parallelReturnRequestsForOneLineMakeOne()
{
    // Every line of the seller's own orders that may still be returned gets six requests at once.
    // Every page: the orders the earlier tests placed come first and may fill the first pages.
    QJsonArray free;
    for (int page = 1;; ++page) {
        const QJsonArray orders = call("orders", {{"page", QString::number(page)}, {"per_num", "100"},
                                                  {"status", "0"}, {"type", "0"}})["data"][u"orders"].toArray();
        for (const auto& o : orders)
            for (const auto& p : orderDetail(o[u"order_sn"].toString())["data"][u"products"].toArray())
                if (p[u"can_type"].toString() == u"1" && p[u"is_return"].toString().trimmed().isEmpty())
                    free.append(p);
        if (orders.size() < 100 || page == 50)
            break;
    }
    QVERIFY(free.size() >= 3);
    const auto requests = [this] {
        return call("orderreturn", {{"mode", "1"}, {"page_num", "1"}}, "index")["data"][u"total"].toVariant().toInt();
    };
    const int before = requests();
    QStringList broken;
    for (const auto& v : std::as_const(free)) {
        const QString line = v[u"order_product_id"].toVariant().toString();
        sixAtOnce(line, "orderreturn", "return_product",
                  {{"order_product_id", line}, {"return_mode", "1"}, {"reason_id", "1"},
                   {"return_money", v[u"selling_price"].toString()}, {"express_fee", "0"}, {"reason_msg", ""}},
                  QStringLiteral("该商品已申请过售后"), &broken);
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join("; ")));
    QCOMPARE(requests(), before + int(free.size()));
}

void TestDemoConsistency::parallelExchangeRequestsForOneLineMakeOne()
{
    // A line of a new order, paid, each round, six requests to exchange it at once: one is filed,
    // the others hear that one is being handled.
    QStringList broken;
    for (int round = 0; round < 10; ++round) {
        const QJsonObject placed = placeOrder(m_cheap, "1");
        QCOMPARE(call("orderpay", payment(placed["data"][u"order_sn"].toString(), m_cheap.price))["code"].toInt(), 0);
        const QString order = placed["data"][u"order_id"].toString();
        const QString line = orderDetail(placed["data"][u"order_sn"].toString())["data"][u"products"][0]
                                 [u"order_product_id"].toString();
        QVERIFY(!order.isEmpty() && !line.isEmpty());
        const QJsonArray products{QJsonObject{{"order_product_id", line}, {"num", "1"}, {"exchange_reason_id", "5"},
                                              {"appearance", "1"}, {"packaging", "1"}, {"problem_type", "1"}}};
        const Fields apply{{"channels_id", m_shop}, {"order_id", order}, {"consignee", QStringLiteral("张三")},
                           {"mobile", "13800138000"}, {"message", QStringLiteral("瓶盖松了")},
                           {"return_products",
                            QString::fromLatin1(QJsonDocument(products).toJson(QJsonDocument::Compact).toBase64())}};
        sixAtOnce(line, "returnapply", QString(), apply, QStringLiteral("该商品的换货申请正在处理"), &broken);
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join("; ")));
}

void TestDemoConsistency::orderTakesStockAndCancelGivesItBack_data()
{
    // Both forms the app places orders in: the quick order and the order for a customer.
    QTest::addColumn<bool>("forCustomer");
    QTest::newRow("quick order") << false;
    QTest::newRow("order for a customer") << true;
}

void TestDemoConsistency::orderTakesStockAndCancelGivesItBack()
{
    QFETCH(bool, forCustomer);
    const QString product = publish(QStringLiteral("限量香氛"), "5.00", "3");
    QVERIFY(!product.isEmpty());
    Spec spec = specOf(product);
    spec.price = "5.00";
    const auto place = [&](const QString& num) {
        return forCustomer ? call("orderadd", customerOrderFields(spec, num)) : placeOrder(spec, num);
    };
    QCOMPARE(usable(spec), 3);
    const QJsonObject two = place("2");
    QCOMPARE(two["code"].toInt(), 0);
    QCOMPARE(usable(spec), 1);
    const QJsonObject tooMany = place("2");
    QCOMPARE(tooMany["code"].toInt(), 1);
    QVERIFY(tooMany["msg"].toString().endsWith(QStringLiteral("库存不足")));
    QCOMPARE(usable(spec), 1);
    QCOMPARE(call("ordercancel", {{"order_sn", two["data"][u"order_sn"].toString()}})["code"].toInt(), 0);
    QCOMPARE(usable(spec), 3);
    // A second cancel gives nothing back twice.
    QCOMPARE(call("ordercancel", {{"order_sn", two["data"][u"order_sn"].toString()}})["code"].toInt(), 1);
    QCOMPARE(usable(spec), 3);
    QCOMPARE(place("3")["code"].toInt(), 0);
    QCOMPARE(usable(spec), 0);
}

void TestDemoConsistency::lastPiecesGoToOneOrder()
{
    const QString product = publish(QStringLiteral("最后两件"), "2.00", "2");
    QVERIFY(!product.isEmpty());
    Spec spec = specOf(product);
    spec.price = "2.00";
    std::array<QNetworkAccessManager, 5> nams;
    QList<QNetworkReply*> replies;
    for (auto& nam : nams)
        replies << send(nam, "orderadd", orderFields(spec, "2"));
    int placed = 0;
    for (QNetworkReply* r : std::as_const(replies))
        placed += m_client->finish(r)["code"].toInt() == 0;
    QCOMPARE(placed, 1);
    QCOMPARE(usable(spec), 0);
}

// A payment service tells its notice again until it hears "success": one already booked is
// answered so, and books nothing more; another trade number for the paid order is received and
// books nothing; the booked trade number with another amount is refused.
void TestDemoConsistency::aPaymentNoticeToldAgainIsBookedOnce()
{
    const RsaKeyPair standIn = RsaKeyPair::generate();
    QVERIFY(m_server.trustAlipayStandIn(standIn.publicKey));
    const QJsonObject placed = placeOrder(m_cheap, "1")["data"].toObject();
    const QString id = placed["order_id"].toString();
    QVERIFY(!id.isEmpty());
    Fields notice{{"out_trade_no", id + "-20261215120000"}, {"total_fee", m_cheap.price}, {"trade_status", "TRADE_SUCCESS"}};
    const QString notify = m_server.endpoint().section("/wsapi.php", 0, 0) + "/alipay_app_order_notify.php";
    QCOMPARE(m_client->postNotice(notify, notice, standIn), 200);
    QCOMPARE(m_client->postNotice(notify, notice, standIn), 200);
    const QJsonObject paid = call("orderpay", payment(placed["order_sn"].toString(), m_cheap.price));
    QCOMPARE(paid["msg"].toString(), QStringLiteral("订单已支付或不能支付"));

    notice["out_trade_no"] = id + "-20261215120001";
    QCOMPARE(m_client->postNotice(notify, notice, standIn), 200);
    QCOMPARE(call("orderpay", payment(placed["order_sn"].toString(), m_cheap.price))["msg"].toString(),
             QStringLiteral("订单已支付或不能支付"));
    notice["out_trade_no"] = id + "-20261215120000";
    notice["total_fee"] = "9.99";
    QCOMPARE(m_client->postNotice(notify, notice, standIn), 400);
}

void TestDemoConsistency::onlyTheApplicantShipsAReturnBack()
{
    // A request the second shop asked for and the seller agreed to: the goods are the second
    // shop's to send, so the seller's own "sent back" with a waybill is refused.
    QJsonObject agreed;
    for (const auto& v : answering())
        if (agreed.isEmpty() && v[u"return_status"].toString() == u"5")
            agreed = v.toObject();
    QVERIFY(!agreed.isEmpty());
    const QString id = agreed["order_return_id"].toString();
    const QJsonObject refused = call("orderreturn", {{"order_return_id", id}, {"mode", "6"},
                                                     {"logistics_company_id", "1"}, {"delivery_sn", "SF-MADE-UP"}},
                                     "change_return");
    QCOMPARE(refused["code"].toInt(), 1);
    QCOMPARE(refused["msg"].toString(), QStringLiteral("当前退货状态不能这样处理"));
    // Nor can it then close the request as if the goods had come back.
    QCOMPARE(call("orderreturn", {{"order_return_id", id}, {"mode", "9"}}, "change_return")["code"].toInt(), 1);
    QJsonObject now;
    for (const auto& v : answering())
        if (v[u"order_return_id"].toString() == id)
            now = v.toObject();
    QCOMPARE(now["return_status"].toString(), QStringLiteral("5"));
    QCOMPARE(now["delivery_sn"], agreed["delivery_sn"]);
    QCOMPARE(now["update_date"], agreed["update_date"]);
}

void TestDemoConsistency::productWithoutDescriptionIsStored()
{
    // The description is optional: a product published without one is stored, not answered
    // with an id of nothing.
    QJsonObject reply;
    const QString product = publish(QStringLiteral("无描述商品"), "3.00", "4", &reply, "detail_info");
    QCOMPARE(reply["code"].toInt(), 0);
    QVERIFY(product.toLongLong() > 0);
    const QJsonObject d = call("productdetail", {{"product_id", product}})["data"].toObject();
    QCOMPARE(d["name"].toString(), QStringLiteral("无描述商品"));
    QCOMPARE(d["stocks"].toArray().size(), 1);
}

void TestDemoConsistency::productPriceMustBeMoney_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("taken");
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("three decimals") << "1.005" << false;
    QTest::newRow("number and text") << "12元" << false;
    QTest::newRow("whole") << "12" << true;
    QTest::newRow("cents") << "12.50" << true;
}

void TestDemoConsistency::productPriceMustBeMoney()
{
    QFETCH(QString, price);
    QFETCH(bool, taken);
    const auto products = [this] {
        return call("productlist", {{"page_num", "1"}, {"per_num", "100"}, {"type", "1"},
                                    {"product_name", QStringLiteral("价格试验")}})["data"][u"products"].toArray().size();
    };
    const qsizetype before = products();
    QJsonObject reply;
    // The spec row's price is good: only the product's own price is on trial.
    publish(QStringLiteral("价格试验"), price, "1", &reply, QString(), "12.00");
    QCOMPARE(reply["code"].toInt(), taken ? 0 : 1);
    if (!taken) {
        QCOMPARE(reply["msg"].toString(), QStringLiteral("价格格式错误"));
        QCOMPARE(products(), before);
    }
}

// An order's consignee's mobile is a mobile number by the one rule every mobile field keeps: an
// empty one, or any other text, is refused with its cause and the address stays as it was.
void TestDemoConsistency::productNameHasALimitItNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::newRow("empty") << QString() << QStringLiteral("请添写商品名称");
    QTest::newRow("spaces") << QStringLiteral("   ") << QStringLiteral("请添写商品名称");
    QTest::newRow("100 characters") << QStringLiteral("长").repeated(100) << QString();
    QTest::newRow("101 characters") << QStringLiteral("长").repeated(101) << QStringLiteral("商品名称不能超过100个字");
    QTest::newRow("much longer") << QStringLiteral("name ").repeated(60) << QStringLiteral("商品名称不能超过100个字");
}

void TestDemoConsistency::productNameHasALimitItNames()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QJsonObject reply;
    const QString product = publish(name, "12.00", "1", &reply);
    if (refusal.isEmpty()) {
        QCOMPARE(reply["code"].toInt(), 0);
        QCOMPARE(call("productdetail", {{"product_id", product}})["data"][u"name"].toString(), name);
    } else {
        QCOMPARE(reply["msg"].toString(), refusal);
        QCOMPARE(reply["code"].toInt(), 1);
    }
}

void TestDemoConsistency::orderSellingPriceMustBeMoney_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("negative") << "-5" << QStringLiteral("价格格式错误");
    QTest::newRow("exponent") << "1e9" << QStringLiteral("价格格式错误");
    QTest::newRow("three decimals") << "110.001" << QStringLiteral("价格格式错误");
    QTest::newRow("letters") << "abc" << QStringLiteral("价格格式错误");
    QTest::newRow("empty") << "" << QStringLiteral("价格格式错误");
    QTest::newRow("below the agent price") << "0.00" << QStringLiteral("售价不能低于代理价");
}

void TestDemoConsistency::orderSellingPriceMustBeMoney()
{
    QFETCH(QString, price);
    QFETCH(QString, refusal);
    // A spec whose agent price is above nothing.
    const QString product = publish(QStringLiteral("售价试验"), "10.00", "5");
    QVERIFY(!product.isEmpty());
    Spec spec = specOf(product);
    spec.price = price;
    const QJsonObject reply = placeOrder(spec, "1");
    QCOMPARE(reply["msg"].toString(), refusal);
    QCOMPARE(reply["code"].toInt(), 1);
    QCOMPARE(usable(spec), 5);
}

void TestDemoConsistency::anAddressKeepsTheMobileRule_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a landline") << "021-62345678" << QStringLiteral("请输入正确的11位手机号码");
    QTest::newRow("a formatted number") << "+86 139 1234 5678" << QStringLiteral("请输入正确的11位手机号码");
    QTest::newRow("five digits") << "12345" << QStringLiteral("请输入正确的11位手机号码");
    QTest::newRow("eleven digits") << "13912345678" << "";
    QTest::newRow("blank") << " " << QStringLiteral("请填写完整的收货信息");
}

void TestDemoConsistency::anAddressKeepsTheMobileRule()
{
    QFETCH(QString, mobile);
    QFETCH(QString, refusal);
    const QJsonObject placed = placeOrder(m_cheap, "1");
    const QString sn = placed["data"][u"order_sn"].toString();
    const QJsonObject reply = call("ordermodify", {{"order_id", placed["data"][u"order_id"].toString()},
                                                   {"consignee", QStringLiteral("李四")}, {"mobile", mobile},
                                                   {"province", QStringLiteral("江苏省")}, {"city", QStringLiteral("南京市")},
                                                   {"district", QStringLiteral("鼓楼区")},
                                                   {"detail_address", QStringLiteral("中山路 1 号")}});
    const bool taken = refusal.isEmpty();
    QCOMPARE(reply["code"].toInt(), taken ? 0 : 1);
    const QJsonObject d = orderDetail(sn)["data"].toObject();
    QCOMPARE(d["mobile"].toString(), taken ? mobile : QStringLiteral("13800138000"));
    if (!taken) {
        QCOMPARE(reply["msg"].toString(), refusal);
        QCOMPARE(d["consignee"].toString(), QStringLiteral("张三"));
    }
}

void TestDemoConsistency::detailNamesTheChosenDeliveryType()
{
    const QJsonArray types = typesOfOwnBrand();
    QCOMPARE(types.size(), 3);
    const QJsonArray freightLines{QJsonObject{{"product_id", m_cheap.product}, {"num", "1"}}};
    for (const auto& t : types) {
        const QString id = t[u"delivery_type_id"].toString();
        const QString freight =
            call("freight", {{"province", QStringLiteral("广东省")}, {"city", ""}, {"district", ""}, {"delivery_type_id", id},
                             {"products", QString::fromLatin1(QJsonDocument(freightLines).toJson(QJsonDocument::Compact)
                                                                  .toBase64())}})["data"].toString();
        const QJsonObject placed = placeOrder(m_cheap, "1", id, freight);
        QCOMPARE(placed["code"].toInt(), 0);
        QCOMPARE(orderDetail(placed["data"][u"order_sn"].toString())["data"][u"delivery_type_name"],
                 t[u"delivery_type_name"]);
    }
}

void TestDemoConsistency::newWaybillIsTrackedFromItsShipping()
{
    // An own order placed, paid, bought and shipped just now.
    const QString sn = placeOrder(m_cheap, "1")["data"][u"order_sn"].toString();
    QCOMPARE(call("orderpay", payment(sn, m_cheap.price))["code"].toInt(), 0);
    QCOMPARE(call("purchase", {{"order_sn", sn}})["code"].toInt(), 0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(call("shipment", {{"order_sn", sn}, {"logistics_company_id", "1"}, {"logistics_order", "SF-NEW-0001"}})["code"]
                 .toInt(), 0);
    const QJsonArray trace =
        call("express", {{"logistics_company_id", "1"}, {"logistics_order", "SF-NEW-0001"}})["data"].toArray();
    QCOMPARE(trace.size(), 1); // picked up, nothing more yet
    const QDateTime first = QDateTime::fromString(trace.at(0)[0].toString(), "yyyy-MM-dd HH:mm:ss");
    QVERIFY2(first >= before && first <= QDateTime::currentDateTime(), qPrintable(trace.at(0)[0].toString()));
    QVERIFY(!trace.at(0)[1].toString().contains(QStringLiteral("签收")));
    // A shipped order cannot be shipped again.
    QCOMPARE(call("shipment", {{"order_sn", sn}, {"logistics_company_id", "1"}, {"logistics_order", "SF-NEW-0002"}})["code"]
                 .toInt(), 1);
}

void TestDemoConsistency::attemptLimitsForgetPassedWindows()
{
    qint64 now = 1'000'000'000;
    AttemptLimits limits([&now] { return now; });
    for (int i = 0; i < 500; ++i) {
        limits.beginPasswordAttempt(QStringLiteral("made-up-%1").arg(i));
        limits.mayCodeBeSent(QStringLiteral("1380000%1/1").arg(i, 4, 10, QChar('0')));
    }
    for (int i = 0; i < AttemptLimits::kPasswordFailures; ++i)
        limits.beginPasswordAttempt(QStringLiteral("locked"));
    QCOMPARE(limits.remembered(), 1001);
    now += AttemptLimits::kPasswordLockMs; // the password windows and the lock have passed
    QCOMPARE(limits.remembered(), 500);
    QCOMPARE(limits.mayCodeBeSent(QStringLiteral("13800000001/1")), AttemptLimits::Send::Ok);
    now += AttemptLimits::kHourMs - AttemptLimits::kPasswordLockMs + 1; // the first codes' hour has passed
    QCOMPARE(limits.remembered(), 1); // the code sent since still counts
    now += AttemptLimits::kHourMs;
    QCOMPARE(limits.remembered(), 0);
}

// Names a client makes up fill a bounded table, where what is counted stands: a newcomer is
// turned away instead, unless it is a user's.
void TestDemoConsistency::attemptLimitsRememberABoundedNumber()
{
    qint64 now = 1'000'000'000;
    AttemptLimits limits([&now] { return now; });
    for (int i = 0; i < AttemptLimits::kPasswordFailures; ++i)
        limits.beginPasswordAttempt(QStringLiteral("locked"));
    for (int i = 0; i < AttemptLimits::kMaxRemembered + 100; ++i) {
        ++now;
        limits.beginPasswordAttempt(QStringLiteral("made-up-%1").arg(i));
        limits.codeGuessFailed(QStringLiteral("1%1/1").arg(i, 10, 10, QChar('0')));
    }
    QCOMPARE(limits.remembered(), 2 * AttemptLimits::kMaxRemembered);
    QVERIFY(limits.beginPasswordAttempt(QStringLiteral("locked")).lockedFor() > 0);
    QVERIFY(limits.beginPasswordAttempt(QStringLiteral("one more")).busy());
    QCOMPARE(limits.mayCodeBeSent(QStringLiteral("13800000000/1")), AttemptLimits::Send::Busy);
    QVERIFY(!limits.codeGuessFailed(QStringLiteral("13800000000/1")));
    QVERIFY(!limits.beginPasswordAttempt(QStringLiteral("user:1"), AttemptLimits::Of::User).busy());
    QCOMPARE(limits.mayCodeBeSent(QStringLiteral("13800000000/2"), AttemptLimits::Of::User), AttemptLimits::Send::Ok);
}

// An action's own transaction inside the one its request runs in: its refusal takes back only
// what it wrote, its commit keeps its writes for the outer one, and nothing is stored before the
// outer one commits.
void TestDemoConsistency::aTransactionInsideAnotherIsPartOfIt()
{
    QTemporaryDir dir;
    DemoStore store;
    QString error;
    QVERIFY2(store.open(dir.filePath("nested.sqlite"), &error), qPrintable(error));
    QCOMPARE(store.change(QStringLiteral("CREATE TABLE t (v TEXT)")), 0);
    const auto values = [&store] {
        QStringList out;
        for (const auto& row : store.rows(QStringLiteral("SELECT v FROM t ORDER BY rowid")))
            out << row[u"v"].toString();
        return out.join(',');
    };
    const auto add = [&store](const char* v) { return store.change(QStringLiteral("INSERT INTO t VALUES (?)"), {v}); };
    {
        DemoTransaction outer(store);
        QVERIFY(bool(outer));
        QCOMPARE(add("before"), 1);
        {
            DemoTransaction refused(store);
            QVERIFY(bool(refused));
            QCOMPARE(add("refused"), 1);
        } // rolled back
        {
            DemoTransaction kept(store);
            QCOMPARE(add("kept"), 1);
            QVERIFY(kept.commit());
        }
        QCOMPARE(add("after"), 1);
        // Another connection sees nothing yet.
        DemoStore other;
        QVERIFY(other.open(dir.filePath("nested.sqlite"), &error));
        QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
        QVERIFY(outer.commit());
    }
    QCOMPARE(values(), QStringLiteral("before,kept,after"));
    {
        DemoTransaction outer(store);
        DemoTransaction inner(store);
        QCOMPARE(add("dropped"), 1);
        QVERIFY(inner.commit());
    } // the outer one rolls back what the inner one kept
    QCOMPARE(values(), QStringLiteral("before,kept,after"));
    // A new transaction begins afresh.
    DemoTransaction again(store);
    QCOMPARE(add("again"), 1);
    QVERIFY(again.commit());
    QCOMPARE(values(), QStringLiteral("before,kept,after,again"));
}

// A savepoint rolled back takes back its writes and what it queued for after the commit, but
// not its kept changes: they are made again in the transaction around it, and go only with the
// outermost one. A savepoint released hands what it queued to the one around it, so the
// rollback of one after it leaves that alone.
void TestDemoConsistency::aRolledBackSavepointKeepsOnlyItsKeptChanges()
{
    QTemporaryDir dir;
    DemoStore store;
    QString error;
    QVERIFY2(store.open(dir.filePath("kept.sqlite"), &error), qPrintable(error));
    QCOMPARE(store.change(QStringLiteral("CREATE TABLE t (v TEXT)")), 0);
    QCOMPARE(store.change(QStringLiteral("CREATE TABLE n (k INTEGER)")), 0);
    QCOMPARE(store.change(QStringLiteral("INSERT INTO n VALUES (0)")), 1);
    const auto counted = [&store] { return store.scalar(QStringLiteral("SELECT k FROM n")).toInt(); };
    const auto written = [&store] { return store.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(); };
    const auto count = [&store](int by) { return store.keptChange(QStringLiteral("UPDATE n SET k = k + ?"), {by}); };
    QStringList ran;
    {
        DemoTransaction outer(store);
        {
            DemoTransaction released(store);
            store.afterCommit([&ran] { ran << "released"; });
            QVERIFY(released.commit());
        }
        {
            DemoTransaction refused(store);
            QCOMPARE(store.change(QStringLiteral("INSERT INTO t VALUES ('refused')")), 1);
            store.afterCommit([&ran] { ran << "refused"; });
            QCOMPARE(count(1), 1);
            {
                DemoTransaction inner(store);
                QCOMPARE(count(10), 1);
            } // rolled back: its count is made again in `refused`
            QCOMPARE(counted(), 11);
            QVERIFY(refused.rollback());
        }
        QCOMPARE(counted(), 11);
        QCOMPARE(written(), 0);
        QVERIFY(outer.commit());
    }
    QCOMPARE(ran, QStringList{"released"});
    QCOMPARE(counted(), 11);
    {
        DemoTransaction outer(store);
        DemoTransaction inner(store);
        QCOMPARE(count(100), 1);
    } // the outermost rolled back: nothing of it stands
    QCOMPARE(counted(), 11);
}

// What is undone outside the database with the writes (afterRollback) goes with the savepoint
// it was made in; what is kept (afterKeptLost) stands through that rollback, as the kept
// changes do, and goes only with the outermost transaction. A kept change that cannot be made
// fails the transactions around it, so nothing kept beside it stands.
void TestDemoConsistency::whatIsKeptOutsideTheDatabaseGoesWithTheKeptChanges()
{
    QTemporaryDir dir;
    DemoStore store;
    QString error;
    QVERIFY2(store.open(dir.filePath("kept.sqlite"), &error), qPrintable(error));
    QCOMPARE(store.change(QStringLiteral("CREATE TABLE n (k INTEGER CHECK (k < 100))")), 0);
    QCOMPARE(store.change(QStringLiteral("INSERT INTO n VALUES (0)")), 1);
    const auto count = [&store](int by) { return store.keptChange(QStringLiteral("UPDATE n SET k = k + ?"), {by}); };
    QStringList undone;
    {
        DemoTransaction outer(store);
        {
            DemoTransaction refused(store);
            store.afterRollback([&undone] { undone << "written"; });
            store.afterKeptLost([&undone] { undone << "kept"; });
            QCOMPARE(count(1), 1);
            QVERIFY(refused.rollback());
        }
        QCOMPARE(undone, QStringList{"written"});
        QVERIFY(outer.commit());
    }
    QCOMPARE(undone, QStringList{"written"});
    {
        DemoTransaction outer(store);
        {
            DemoTransaction refused(store);
            store.afterKeptLost([&undone] { undone << "lost"; });
            QCOMPARE(count(1000), -1); // past the check: not made
            QVERIFY(!refused.rollback());
        }
        QVERIFY(!outer.commit());
    }
    QCOMPARE(undone, (QStringList{"written", "lost"}));
    QCOMPARE(store.scalar(QStringLiteral("SELECT k FROM n")).toInt(), 1);
}

void TestDemoConsistency::earlierDuplicateReturnRequestsKeepTheFirst()
{
    // A data folder of an earlier build: a line with three requests and no rule against them.
    QTemporaryDir dir;
    qint64 line = 0, first = 0;
    {
        DemoServer server;
        QString error;
        QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw-1")}, &error), qPrintable(error));
        DemoStore& store = server.store();
        first = store.scalar("SELECT MIN(id) FROM order_returns").toLongLong();
        line = store.scalar("SELECT order_product_id FROM order_returns WHERE id = ?", {first}).toLongLong();
        store.exec("DROP INDEX order_returns_line");
        for (int i = 0; i < 2; ++i)
            QVERIFY(store.insert("INSERT INTO order_returns (merchant_id, supplier_merchant_id, order_product_id, status,"
                                 " return_cents) SELECT merchant_id, supplier_merchant_id, order_product_id, 1,"
                                 " return_cents FROM order_returns WHERE id = ?", {first}) > first);
    }
    DemoServer server;
    QString error;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("removed 2 return requests"));
    QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw-1")}, &error), qPrintable(error));
    DemoStore& store = server.store();
    QCOMPARE(store.scalar("SELECT COUNT(*) FROM order_returns WHERE order_product_id = ?", {line}).toInt(), 1);
    QCOMPARE(store.scalar("SELECT id FROM order_returns WHERE order_product_id = ?", {line}).toLongLong(), first);
    // From now on the table itself takes one request per line.
    QCOMPARE(store.insert("INSERT INTO order_returns (merchant_id, supplier_merchant_id, order_product_id, status,"
                          " return_cents) VALUES (1, 2, ?, 1, 100)", {line}), -1);
}

QTEST_MAIN(TestDemoConsistency)
#include "tst_democonsistency.moc"
