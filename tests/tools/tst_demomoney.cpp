// Money a request may move in the demo back-end: a payment or a withdrawal takes only usable
// money (the balance less what is frozen); no order, payment or recharge books an amount past
// the limit, and nothing of one refused is taken; a right password is taken however many
// requests bring it at once, and wrong ones sent together still count each.
//
// The back-end runs in this process on a clock of the test's, so text codes can be asked again
// without waiting a minute.
#include "demo-backend/DemoUtil.h"
#include "demo-backend/PasswordHash.h"
#include "support/DemoInProcess.h"
#include "support/RsaKeyPair.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <vector>
#include <atomic>
#include <memory>

namespace {

const QString kMoneyPassword = QStringLiteral("m0ney-pw");
const QString kAmountLimit = QStringLiteral("999999999.99");

qint64 centsOfMoney(const QJsonValue& money) { return qRound64(money.toString().toDouble() * 100); }

QString linesBase64(const QJsonArray& lines)
{
    return QString::fromLatin1(QJsonDocument(lines).toJson(QJsonDocument::Compact).toBase64());
}

} // namespace

class TestDemoMoney : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void onlyUsableMoneyIsSpent();
    void anOrderPastTheAmountLimitTakesNothing_data();
    void anOrderPastTheAmountLimitTakesNothing();
    void aRechargePastTheAmountLimitIsNotBooked();
    void anOrderOfAnEarlierFolderPastTheLimitBreaksNoList();
    void rightPasswordsSentTogetherAreAllTaken_data();
    void rightPasswordsSentTogetherAreAllTaken();
    void wrongPayPasswordsSentTogetherEachCount();
    void aFloodOfMadeUpNamesLiftsNoPayPasswordLock();
    void payPasswordChangedTwiceAtOnceChangesOnce();
    void aSpentWithdrawalCodeIsToldSpentNotWrong();
    void payPasswordChangesSentTogetherCountNoWrongTry();

private:
    using Fields = DemoClient::Fields;
    struct Spec {
        QString product;
        QString sku;
        QString agentPrice;
    };

    QJsonObject call(const QString& c, const Fields& fields = {}) { return m_demo->call(c, fields); }
    QJsonObject pool() { return call("accountpool")["data"].toObject(); }
    // A signed request (or, for "login", an open one) sent now by `client`, not waited for.
    QNetworkReply* send(DemoClient& client, const QString& c, const Fields& fields);
    // Clients of their own, so no request sent together waits for another's connection.
    std::vector<std::unique_ptr<DemoClient>> lanes(int n) const;
    // The requests sent all at once, each from a client of its own: how many got each answer.
    QMap<QString, int> answersTogether(const QString& c, const QList<Fields>& requests);
    // The first spec row of the sample product, its price and stock set by the product's edit.
    Spec specPricedAt(const QString& product, const QString& price, const QString& stock);
    // The order for a customer of these lines ({spec, pieces}), picked up at the shop.
    QJsonObject placeOrder(const QList<QPair<Spec, QString>>& lines, const QString& price = QString());
    // Paid with the seller's pay password, or the one given.
    QJsonObject payFromBalance(const QString& sn, const QString& payPassword = QString());
    QString amountOf(const QString& sn) { return call("orderdetail", {{"order_sn", sn}})["data"][u"order_amount"].toString(); }
    // A withdrawal code sent to the seller, a minute after the last one.
    QString withdrawalCode();
    QJsonObject withdraw(const QString& amount);
    int usable(const Spec& spec);

    std::unique_ptr<DemoInProcess> m_demo;
    std::atomic<qint64> m_now{0};
    QString m_mobile;
    QString m_pickUp; // the shop's own delivery type "到店自提"
};

void TestDemoMoney::init()
{
    m_demo = std::make_unique<DemoInProcess>(kMoneyPassword);
    m_now = QDateTime::currentMSecsSinceEpoch();
    m_demo->clock = [this] { return qint64(m_now); };
    QString error;
    QVERIFY2(m_demo->start(&error), qPrintable(error));
    m_mobile = call("userinfo")["data"][u"mobile"].toString();
    m_pickUp = m_demo->deliveryType(QStringLiteral("到店自提"));
    QVERIFY(!m_pickUp.isEmpty());
}

void TestDemoMoney::cleanup()
{
    m_demo.reset();
}

QNetworkReply* TestDemoMoney::send(DemoClient& client, const QString& c, const Fields& fields)
{
    return c == QLatin1String("login") ? client.startOpen(c, fields) : client.startSigned(c, fields, m_demo->token);
}

std::vector<std::unique_ptr<DemoClient>> TestDemoMoney::lanes(int n) const
{
    std::vector<std::unique_ptr<DemoClient>> clients;
    for (int i = 0; i < n; ++i)
        clients.push_back(std::make_unique<DemoClient>(m_demo->server->endpoint()));
    return clients;
}

QMap<QString, int> TestDemoMoney::answersTogether(const QString& c, const QList<Fields>& requests)
{
    const auto clients = lanes(int(requests.size()));
    QList<QNetworkReply*> sent;
    for (qsizetype i = 0; i < requests.size(); ++i)
        sent << send(*clients[i], c, requests.at(i));
    QMap<QString, int> answers;
    for (QNetworkReply* r : std::as_const(sent))
        ++answers[m_demo->client->finish(r)["msg"].toString()];
    return answers;
}

TestDemoMoney::Spec TestDemoMoney::specPricedAt(const QString& product, const QString& price, const QString& stock)
{
    const QJsonObject d = call("productdetail", {{"product_id", product}})["data"].toObject();
    QJsonArray rows;
    for (const auto& v : d["stocks"].toArray()) {
        const QJsonObject s = v.toObject();
        const bool first = rows.isEmpty();
        rows.append(QJsonObject{{"sku_id", s["sku_id"]}, {"outer_id", s["outer_id"]},
                                {"price", first ? price : s["price"].toString()},
                                {"stock_num", first ? stock : s["usable_qty"].toVariant().toString()}});
    }
    const QJsonObject edited =
        call("addproduct", {{"product_id", product}, {"cid", d["cid"].toVariant().toString()},
                            {"brand_id", d["brand_id"].toVariant().toString()}, {"name", d["name"].toString()},
                            {"detail_info", d["detail"].toString()},
                            {"stock_list", QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))}});
    [&] { QVERIFY2(edited["code"].toInt() == 0, qPrintable(edited["msg"].toString())); }();
    const QJsonObject s = call("productdetail", {{"product_id", product}})["data"][u"stocks"][0].toObject();
    return {product, s["sku_id"].toVariant().toString(), s["selling_price"].toString()};
}

QJsonObject TestDemoMoney::placeOrder(const QList<QPair<Spec, QString>>& lines, const QString& price)
{
    QJsonArray info;
    for (const auto& [spec, num] : lines)
        info.append(QJsonObject{{"product_id", spec.product}, {"sku_id", spec.sku}, {"num", num},
                                {"selling_price", price.isNull() ? spec.agentPrice : price}});
    return call("orderadd", {{"data_type", "1"}, {"consignee", QStringLiteral("韩梅")},
                             {"address", QStringLiteral("中山路 1 号")}, {"mobile", "13900000000"},
                             {"delivery_type_id", m_pickUp}, {"province", QStringLiteral("浙江省")},
                             {"city", QStringLiteral("杭州市")}, {"area", QStringLiteral("西湖区")}, {"member_id", "0"},
                             {"pro_info", linesBase64(info)}});
}

QJsonObject TestDemoMoney::payFromBalance(const QString& sn, const QString& payPassword)
{
    const QJsonObject pay{{"0", QJsonObject{{"pay_amount", amountOf(sn)}, {"pay_type_id", "1"}}}};
    return call("orderpay", {{"order_sn", sn},
                             {"pay_pwd", payPassword.isEmpty() ? m_demo->server->sellerPayPassword() : payPassword},
                             {"pay_type_string", QString::fromLatin1(QJsonDocument(pay).toJson(QJsonDocument::Compact).toBase64())}});
}

QString TestDemoMoney::withdrawalCode()
{
    m_now += 61 * 1000;
    QSignalSpy sms(m_demo->server.get(), &DemoServer::smsSent);
    const QJsonObject sent = call("msg", {{"mobile", m_mobile}, {"msg_type", "11"}});
    [&] { QVERIFY2(sent["code"].toInt() == 0 && sms.size() == 1, qPrintable(sent["msg"].toString())); }();
    return sms.isEmpty() ? QString() : sms.first().at(2).toString();
}

QJsonObject TestDemoMoney::withdraw(const QString& amount)
{
    const QString account = call("accountlist", {{"bank_type", "1"}})["data"][0][u"id"].toVariant().toString();
    return call("cashapply", {{"money", amount}, {"id", account}, {"merchant_message", QStringLiteral("Merivo提现申请")},
                              {"pay_pwd", m_demo->server->sellerPayPassword()}, {"sms_code", withdrawalCode()}});
}

int TestDemoMoney::usable(const Spec& spec)
{
    for (const auto& s : call("productdetail", {{"product_id", spec.product}})["data"][u"stocks"].toArray())
        if (s[u"sku_id"].toVariant().toString() == spec.sku)
            return s[u"usable_qty"].toVariant().toInt();
    return -1;
}

void TestDemoMoney::onlyUsableMoneyIsSpent()
{
    const QJsonObject start = pool();
    const qint64 frozen = centsOfMoney(start["frozen_money"]);
    QVERIFY(frozen > 0); // the sample seller has money frozen
    const auto records = [this] {
        return m_demo->server->store().scalar(QStringLiteral("SELECT COUNT(*) FROM account_records")).toInt();
    };
    const int booked = records();

    // The whole balance, and a cent more than what is usable: refused, nothing booked.
    for (const QString& amount : {start["account_money"].toString(), demo::money(centsOfMoney(start["usable_money"]) + 1)}) {
        const QJsonObject refused = withdraw(amount);
        QCOMPARE(refused["msg"].toString(), QStringLiteral("提现金额超过可用余额"));
        QCOMPARE(refused["code"].toInt(), 1);
        QCOMPARE(pool(), start);
        QCOMPARE(records(), booked);
    }
    // Exactly what is usable: taken; the frozen money stays.
    const QJsonObject taken = withdraw(start["usable_money"].toString());
    QVERIFY2(taken["code"].toInt() == 0, qPrintable(taken["msg"].toString()));
    QCOMPARE(pool()["usable_money"].toString(), QStringLiteral("0.00"));
    QCOMPARE(centsOfMoney(pool()["account_money"]), frozen);

    // Nothing is usable: a balance payment of an order and a withdrawal of a cent are refused.
    const QString sn = placeOrder({{specPricedAt("2", "128.00", "9"), "1"}})["data"][u"order_sn"].toString();
    QVERIFY(!sn.isEmpty());
    const QJsonObject paid = payFromBalance(sn);
    QCOMPARE(paid["msg"].toString(), QStringLiteral("可用余额不足，请充值"));
    QCOMPARE(paid["code"].toInt(), 1);
    QCOMPARE(call("orderdetail", {{"order_sn", sn}})["data"][u"order_status"].toString(), QStringLiteral("待付款"));
    QCOMPARE(withdraw("0.01")["msg"].toString(), QStringLiteral("提现金额超过可用余额"));
    QCOMPARE(pool()["usable_money"].toString(), QStringLiteral("0.00"));
    QCOMPARE(centsOfMoney(pool()["account_money"]), frozen);
}

void TestDemoMoney::anOrderPastTheAmountLimitTakesNothing_data()
{
    QTest::addColumn<QString>("price"); // the spec row's, which the order sells at
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("pieces"); // of each line
    QTest::addColumn<bool>("taken");
    QTest::newRow("one piece at the limit") << kAmountLimit << 1 << "1" << true;
    QTest::newRow("a line a cent past it") << "500000000.00" << 1 << "2" << false;
    QTest::newRow("two lines a cent past it together") << "500000000.00" << 2 << "1" << false;
    QTest::newRow("100 lines of 999999 at the limit") << kAmountLimit << 100 << "999999" << false;
}

void TestDemoMoney::anOrderPastTheAmountLimitTakesNothing()
{
    QFETCH(QString, price);
    QFETCH(int, lines);
    QFETCH(QString, pieces);
    QFETCH(bool, taken);
    // The limit is a price the edit takes, with any stock it takes.
    const Spec spec = specPricedAt("2", price, "999999999");
    if (QTest::currentTestFailed())
        return;
    QList<QPair<Spec, QString>> order;
    for (int i = 0; i < lines; ++i)
        order.append({spec, pieces});
    const auto orders = [this] { return m_demo->server->store().scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(); };
    const int before = orders();
    const QJsonObject placed = placeOrder(order, price);
    if (taken) {
        QVERIFY2(placed["error"].toInt() == 0, qPrintable(placed["error_info"].toString()));
        QCOMPARE(amountOf(placed["data"][u"order_sn"].toString()), kAmountLimit);
        return;
    }
    QCOMPARE(placed["error_info"].toString(), QStringLiteral("订单金额不能超过999999999.99元"));
    QCOMPARE(placed["error"].toInt(), 1);
    QCOMPARE(orders(), before);
    QCOMPARE(usable(spec), 999999999);
    // The list's first page is full.
    QCOMPARE(call("orders", {{"page", "1"}, {"per_num", "10"}, {"status", "0"}, {"type", "0"}})["data"][u"orders"]
                 .toArray().size(), 10);
}

void TestDemoMoney::aRechargePastTheAmountLimitIsNotBooked()
{
    const RsaKeyPair standIn = RsaKeyPair::generate();
    QFile key(QDir(m_demo->dir.path()).filePath("alipay_standin_public.pem"));
    QVERIFY(key.open(QIODevice::WriteOnly) && key.write(standIn.publicKey.toLatin1()) > 0);
    key.close();
    const auto recharge = [&](const QString& stamp, qint64 amount) {
        const Fields notice{{"out_trade_no", QStringLiteral("-%1-%2").arg(m_demo->user, stamp)},
                            {"total_fee", demo::money(amount)}, {"trade_status", "TRADE_SUCCESS"}};
        return m_demo->client->postNotice(m_demo->server->endpoint().section("/wsapi.php", 0, 0) + "/alipay_app_recharge_notify.php",
                                    notice, standIn);
    };
    const qint64 room = demo::kMaxAmountCents - centsOfMoney(pool()["account_money"]);
    // A cent more than the balance has room for: received, and not booked.
    QCOMPARE(recharge("1700000000_1", room + 1), 200);
    QCOMPARE(centsOfMoney(pool()["account_money"]), demo::kMaxAmountCents - room);
    // Up to the limit: booked.
    QCOMPARE(recharge("1700000000_2", room), 200);
    QCOMPARE(pool()["account_money"].toString(), kAmountLimit);
    QCOMPARE(recharge("1700000000_3", 1), 200);
    QCOMPARE(pool()["account_money"].toString(), kAmountLimit);
}

void TestDemoMoney::anOrderOfAnEarlierFolderPastTheLimitBreaksNoList()
{
    // What an earlier build booked: one order of 100 lines of 999999 pieces at the limit, its
    // pieces taken from a spec row.
    const Spec spec = specPricedAt("2", kAmountLimit, "100000000");
    DemoStore& store = m_demo->server->store();
    const qint64 stock = store.scalar(QStringLiteral("SELECT id FROM goods_stocks WHERE product_id = 2 AND sku_id = ?"),
                                      {spec.sku}).toLongLong();
    const qint64 order = store.insert(QStringLiteral(
        "INSERT INTO orders (merchant_id, order_sn, status, pay_status, product_name, quantity, purchase_cents,"
        " selling_cents, order_time, state_text, kind, express_cents) VALUES (?, 'MV20991231000001', 1, '未支付', ?,"
        " 99999900, -1, -1, ?, '待付款', 1, 0)"), {m_demo->shop, QStringLiteral("大单"), demo::nowText()});
    QVERIFY(order > 0);
    for (int i = 0; i < 100; ++i)
        QVERIFY(store.insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, num, purchase_cents,"
                                            " selling_cents, stock_id) VALUES (?, ?, 999999, ?, ?, ?)"),
                             {order, QStringLiteral("大单"), demo::kMaxAmountCents * 7 / 10, demo::kMaxAmountCents, stock}) > 0);
    QCOMPARE(store.change(QStringLiteral("UPDATE goods_stocks SET usable_qty = usable_qty - 99999900 WHERE id = ?"), {stock}), 1);

    // The list's first page holds it and the others; its detail reads; it cannot be paid; the
    // figures still answer; a cancel gives its pieces back.
    const QJsonArray first = call("orders", {{"page", "1"}, {"per_num", "10"}, {"status", "0"}, {"type", "0"}})["data"]
                                 [u"orders"].toArray();
    QCOMPARE(first.size(), 10);
    QCOMPARE(first.at(0)[u"order_sn"].toString(), QStringLiteral("MV20991231000001"));
    QCOMPARE(call("orderdetail", {{"order_sn", "MV20991231000001"}})["code"].toInt(), 0);
    const QJsonObject pay{{"0", QJsonObject{{"pay_amount", "1.00"}, {"pay_type_id", "1"}}}};
    QCOMPARE(call("orderpay", {{"order_sn", "MV20991231000001"}, {"pay_pwd", m_demo->server->sellerPayPassword()},
                               {"pay_type_string", QString::fromLatin1(QJsonDocument(pay).toJson(QJsonDocument::Compact)
                                                                           .toBase64())}})["msg"].toString(),
             QStringLiteral("订单已支付或不能支付"));
    QCOMPARE(call("stat")["code"].toInt(), 0);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(call("collection", {{"start_time", today}, {"end_time", today}, {"type", "1"}})["code"].toInt(), 0);
    QCOMPARE(call("ordercancel", {{"order_sn", "MV20991231000001"}})["code"].toInt(), 0);
    QCOMPARE(usable(spec), 100000000);
}

void TestDemoMoney::rightPasswordsSentTogetherAreAllTaken_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("wrong"); // of the eight, sent with a wrong password
    QTest::newRow("balance payments") << "orderpay" << 0;
    QTest::newRow("balance payments, four wrong among them") << "orderpay" << 4;
    QTest::newRow("sign-ins") << "login" << 0;
    QTest::newRow("sign-ins, four wrong among them") << "login" << 4;
}

void TestDemoMoney::rightPasswordsSentTogetherAreAllTaken()
{
    QFETCH(QString, action);
    QFETCH(int, wrong);
    constexpr int kTogether = 8;
    const bool paying = action == QLatin1String("orderpay");
    const Spec spec = paying ? specPricedAt("2", "1.00", "100") : Spec();
    QList<Fields> requests;
    for (int i = 0; i < kTogether; ++i) {
        const bool right = i >= wrong;
        if (paying) {
            const QString sn = placeOrder({{spec, "1"}})["data"][u"order_sn"].toString();
            QVERIFY(!sn.isEmpty());
            const QJsonObject pay{{"0", QJsonObject{{"pay_amount", amountOf(sn)}, {"pay_type_id", "1"}}}};
            requests << Fields{{"order_sn", sn},
                               {"pay_pwd", right ? m_demo->server->sellerPayPassword() : QStringLiteral("000000x")},
                               {"pay_type_string",
                                QString::fromLatin1(QJsonDocument(pay).toJson(QJsonDocument::Compact).toBase64())}};
        } else {
            requests << Fields{{"username", m_demo->server->sellerLogin()},
                               {"password", right ? kMoneyPassword : QStringLiteral("not-it")}, {"device", "Desktop"}};
        }
    }
    const auto clients = lanes(kTogether);
    QList<QNetworkReply*> sent;
    for (int i = 0; i < kTogether; ++i)
        sent << send(*clients[i], action, requests.at(i));
    QStringList refusedRight;
    int refusedWrong = 0;
    for (int i = 0; i < kTogether; ++i) {
        const QJsonObject answer = m_demo->client->finish(sent.at(i));
        if (i < wrong)
            refusedWrong += answer["code"].toInt() == 1;
        else if (answer["code"].toInt() != 0)
            refusedRight << answer["msg"].toString();
    }
    QVERIFY2(refusedRight.isEmpty(), qPrintable(refusedRight.join("; ")));
    QCOMPARE(refusedWrong, wrong);
}

void TestDemoMoney::wrongPayPasswordsSentTogetherEachCount()
{
    constexpr int kTogether = 8;
    const Spec spec = specPricedAt("2", "1.00", "100");
    const QString sn = placeOrder({{spec, "1"}})["data"][u"order_sn"].toString();
    const QJsonObject pay{{"0", QJsonObject{{"pay_amount", amountOf(sn)}, {"pay_type_id", "1"}}}};
    Fields fields{{"order_sn", sn}, {"pay_pwd", QStringLiteral("000000x")},
                  {"pay_type_string", QString::fromLatin1(QJsonDocument(pay).toJson(QJsonDocument::Compact).toBase64())}};
    const QMap<QString, int> answers = answersTogether("orderpay", QList<Fields>(kTogether, fields));
    const QString locked = QStringLiteral("支付密码错误次数过多，请15分钟后再试");
    QCOMPARE(answers, (QMap<QString, int>{{QStringLiteral("支付密码错误"), 5}, {locked, 3}}));
    fields["pay_pwd"] = m_demo->server->sellerPayPassword();
    QCOMPARE(call("orderpay", fields)["msg"].toString(), locked);
}

// The pay password's wrong tries are counted beside sign-ins: names no one has, signed in as
// meanwhile, neither wipe nor shorten them.
void TestDemoMoney::aFloodOfMadeUpNamesLiftsNoPayPasswordLock()
{
    constexpr int kNames = 40;
    m_demo->server->limits().setCapacity(kNames / 2);
    const Spec spec = specPricedAt("2", "1.00", "100");
    const QString sn = placeOrder({{spec, "1"}})["data"][u"order_sn"].toString();
    const QString wrong = QStringLiteral("支付密码错误");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(payFromBalance(sn, "000000x")["msg"].toString(), wrong);
    for (int i = 0; i < kNames; ++i) {
        m_now += 10;
        QCOMPARE(m_demo->client->open("login", {{"username", QStringLiteral("made-up-%1").arg(i)}, {"password", "pw"},
                                                {"device", "D"}})["code"].toInt(), 1);
    }
    for (int i = 0; i < 2; ++i)
        QCOMPARE(payFromBalance(sn, "000000x")["msg"].toString(), wrong);
    QCOMPARE(payFromBalance(sn)["msg"].toString(), QStringLiteral("支付密码错误次数过多，请15分钟后再试"));
    QCOMPARE(call("orderdetail", {{"order_sn", sn}})["data"][u"order_status"].toString(), QStringLiteral("待付款"));
}

void TestDemoMoney::payPasswordChangedTwiceAtOnceChangesOnce()
{
    // Both name the right old password; the one taken is the one that works from then on.
    const QStringList news{QStringLiteral("111111"), QStringLiteral("222222")};
    const auto clients = lanes(2);
    QList<QNetworkReply*> sent;
    for (int i = 0; i < 2; ++i)
        sent << send(*clients[i], "useredit", {{"old_pay_password", m_demo->server->sellerPayPassword()},
                                          {"new_pay_password", news.at(i)}});
    QStringList taken;
    for (int i = 0; i < 2; ++i) {
        const QJsonObject answer = m_demo->client->finish(sent.at(i));
        if (answer["code"].toInt() == 0)
            taken << news.at(i);
        else
            QCOMPARE(answer["msg"].toString(), QStringLiteral("支付密码已修改，请使用新支付密码"));
    }
    QCOMPARE(taken.size(), 1);
    const QString other = news.at(1 - news.indexOf(taken.first()));
    QCOMPARE(call("useredit", {{"old_pay_password", other}, {"new_pay_password", "333333"}})["msg"].toString(),
             QStringLiteral("原支付密码错误"));
    QCOMPARE(call("useredit", {{"old_pay_password", taken.first()}, {"new_pay_password", "333333"}})["code"].toInt(), 0);
}

// The withdrawal screen keeps its fields, so the app may send one code again, at once or after
// the answer: only one withdrawal is booked, the others are told the code is spent, and none
// counts as a wrong guess that would block the next code.
void TestDemoMoney::aSpentWithdrawalCodeIsToldSpentNotWrong()
{
    const QString account = call("accountlist", {{"bank_type", "1"}})["data"][0][u"id"].toVariant().toString();
    const Fields fields{{"money", "0.01"}, {"id", account}, {"pay_pwd", m_demo->server->sellerPayPassword()},
                        {"sms_code", withdrawalCode()}};
    constexpr int kTogether = 12;
    const QMap<QString, int> answers = answersTogether("cashapply", QList<Fields>(kTogether, fields));
    const QString spent = QStringLiteral("验证码已使用，请重新获取");
    QCOMPARE(answers, (QMap<QString, int>{{QStringLiteral("提现申请已提交"), 1}, {spent, kTogether - 1}}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(call("cashapply", fields)["msg"].toString(), spent);
    QCOMPARE(withdraw("0.01")["msg"].toString(), QStringLiteral("提现申请已提交"));
}

// Thirty changes of the pay password at once, each from the right old one: one is taken, the
// others lost to it and are told so without counting as wrong tries, and the new password pays
// at once. The old password brought again later, as a retry after a timeout, to the change or
// to a payment, is still known rather than guessed: told so, never counted. A password that
// never was the seller's counts as before.
void TestDemoMoney::payPasswordChangesSentTogetherCountNoWrongTry()
{
    constexpr int kTogether = 30;
    const QString old = m_demo->server->sellerPayPassword();
    QStringList news;
    QList<Fields> requests;
    for (int i = 0; i < kTogether; ++i) {
        news << QString::number(700000 + i);
        requests << Fields{{"old_pay_password", old}, {"new_pay_password", news.last()}};
    }
    const QString replaced = QStringLiteral("支付密码已修改，请使用新支付密码");
    QCOMPARE(answersTogether("useredit", requests),
             (QMap<QString, int>{{QStringLiteral("修改成功"), 1}, {replaced, kTogether - 1}}));
    const QString stored = m_demo->store().scalar(QStringLiteral("SELECT pay_password_hash FROM users WHERE id = ?"),
                                                  {m_demo->user}).toString();
    const auto taken = std::find_if(news.cbegin(), news.cend(),
                                    [&](const QString& p) { return passwordhash::verify(p, stored); });
    QVERIFY(taken != news.cend());
    const Spec spec = specPricedAt("2", "1.00", "100");
    const QString sn = placeOrder({{spec, "1"}})["data"][u"order_sn"].toString();
    QCOMPARE(payFromBalance(sn, *taken)["msg"].toString(), QStringLiteral("支付成功"));
    m_now += 60 * 1000;
    const QString later = placeOrder({{spec, "1"}})["data"][u"order_sn"].toString();
    for (int i = 0; i < AttemptLimits::kPasswordFailures; ++i) {
        QCOMPARE(call("useredit", {{"old_pay_password", old}, {"new_pay_password", "999999"}})["msg"].toString(),
                 replaced);
        QCOMPARE(payFromBalance(later, old)["msg"].toString(), replaced);
    }
    QCOMPARE(payFromBalance(later, *taken)["msg"].toString(), QStringLiteral("支付成功"));
    for (int i = 0; i < AttemptLimits::kPasswordFailures; ++i)
        QCOMPARE(call("useredit", {{"old_pay_password", "000000x"}, {"new_pay_password", "999999"}})["msg"].toString(),
                 QStringLiteral("原支付密码错误"));
    const QString locked = placeOrder({{spec, "1"}})["data"][u"order_sn"].toString();
    QCOMPARE(payFromBalance(locked, *taken)["msg"].toString(), QStringLiteral("支付密码错误次数过多，请15分钟后再试"));
}

QTEST_MAIN(TestDemoMoney)
#include "tst_demomoney.moc"
