// The demo back-end's figures come from the seller's own records and follow what happens: the
// home figures count as the goods tab, the micro-merchant list and today's statistics count;
// placing, paying and cancelling an order and a recharge move them as they should, and usable
// money is the ledger's balance less what is frozen. A customer the seller
// adds is one record every customer list finds; a form missing its address is refused and
// stores nothing; bank cards go out masked; a partner's statistics answer for the id the app
// sends; an earlier run's data folder still opens; no sample of today is placed after the start.
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoStore.h"
#include "support/DemoClient.h"
#include "support/DemoServerProcess.h"
#include "support/RsaKeyPair.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives one running demo server through its signed and cached HTTP calls as the logged-in seller,
// and checks that figures from different screens agree and react to orders, payments, withdrawals
// and recharges. initTestCase starts the server and logs in, and the token, user id and shop id it
// keeps feed every helper below. The slots share that one server and its data, and QtTest runs
// them in the order they are declared. So later slots see the orders, customers and cards made by
// earlier ones, and the first slot is the only one that sees the fresh data folder. The last two
// slots instead start their own in-process DemoServer on a temporary folder, so they do not touch
// the shared one.
const QString kFiguresPassword = QStringLiteral("figures-pass-7");

// Gives dates in the same form as the statistics ranges and the date prefix of order_time, so a
// range of today() to today() covers exactly today.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Turns a money string into whole cents, rounded so that "12.34" gives 1234 and not 1233 from
// 12.34 * 100 in floating point. A value that is not a number gives 0.
qint64 cents(const QJsonValue& money) { return qRound64(money.toString().toDouble() * 100); }

} // namespace

// Holds the shared server and login, so every slot after initTestCase depends on it having
// succeeded.
class TestDemoFigures : public QObject {
    Q_OBJECT

    DemoServerProcess m_server;
    // Created only after the server is up, because it needs the endpoint, and reset before the
    // server stops.
    std::unique_ptr<DemoClient> m_client;
    // Sent with every signed post and cached query.
    QString m_token;
    // Sent as agent_member_id by query() and embedded in the recharge trade number.
    QString m_userId;
    // Used as channels_id when choosing a delivery type for an order.
    QString m_shopId;

    QJsonObject post(const QString& c, const DemoClient::Fields& params = {})
    {
        // Every action here is signed with the seller's token.
        return m_client->signedPost(c, params, m_token);
    }
    // A cached query, as the customer screens send it.
    QJsonObject query(const QString& c, const DemoClient::Fields& params = {})
    {
        // Unlike post(), these parameters travel in the URL, and the seller's id is added as
        // agent_member_id before the caller's own items.
        QUrlQuery q{{"c", c}, {"token", m_token}, {"agent_member_id", m_userId}};
        for (auto it = params.begin(); it != params.end(); ++it)
            q.addQueryItem(it.key(), it.value());
        return m_client->get(q);
    }
    // Only the data part of the answer is returned, so a failed call shows up as missing fields
    // rather than a code.
    QJsonObject stat() { return post("stat")[u"data"].toObject(); }
    QJsonObject pool() { return post("accountpool")[u"data"].toObject(); }
    // The orders of the sales statistics over the days, of one kind.
    int statisticsOrders(const QString& type, const QString& from, const QString& to,
                         const QString& member = QString())
    {
        // A null member leaves the sub_agent_member_id field out entirely, while an empty but
        // non-null string would still be sent.
        DemoClient::Fields p{{"start_time", from}, {"end_time", to}, {"type", type}};
        if (!member.isNull())
            p.insert("sub_agent_member_id", member);
        const QJsonObject r = post("collection", p);
        // QCOMPARE returns from the function it is in, which a function returning int cannot do,
        // so it runs inside a lambda. On failure the test is marked failed and the sum is still
        // returned.
        [&] { QCOMPARE(r["code"].toInt(), 0); }();
        int orders = 0;
        // Each row is one day, with order_num as a string. For example, rows "3" and "2" give 5.
        for (const QJsonValue& v : r["data"].toArray())
            orders += v[u"order_num"].toString().toInt();
        return orders;
    }
    // Today's orders are the seller's own sales (type 1) plus the sales made as agent (type 2),
    // each over today only.
    int ordersOfToday() { return statisticsOrders("1", today(), today()) + statisticsOrders("2", today(), today()); }

    // An order for a customer of one piece of the seller's own goods; its number.
    QString placeOrder()
    {
        // Takes the second product on the first page of the seller's own goods (type 1) of brand
        // 101, so that page must hold at least two products.
        const QJsonObject goods = post("productlist", {{"page_num", "1"}, {"per_num", "20"}, {"type", "1"},
                                                       {"brand_id", "101"}})[u"data"][u"products"][1].toObject();
        // Takes the first stock entry of that product as the SKU ordered.
        const QJsonObject sku = post("productdetail", {{"product_id", goods["product_id"].toString()}})
                                    [u"data"][u"stocks"][0].toObject();
        // Takes the first delivery type offered for the seller's shop.
        const QString type = query("deliverytype", {{"channels_id", m_shopId}})[u"data"][0][u"delivery_type_id"].toString();
        // Orders one piece at the SKU's own selling price, so the order amount follows from the
        // sample goods.
        const QJsonArray lines{QJsonObject{{"product_id", goods["product_id"].toString()},
                                           {"sku_id", sku["sku_id"].toString()},
                                           {"num", "1"},
                                           {"selling_price", sku["selling_price"].toString()}}};
        // The product lines go as compact JSON in base64. The server answers with error and
        // error_info here, not code and msg.
        const QJsonObject r = post("orderadd", {{"data_type", "1"}, {"consignee", "韩梅"}, {"address", "中山路 1 号"},
                                                {"mobile", "13900000000"}, {"delivery_type_id", type},
                                                {"province", "浙江省"}, {"city", "杭州市"}, {"area", "西湖区"},
                                                {"pro_info", QString::fromLatin1(QJsonDocument(lines).toJson(
                                                                 QJsonDocument::Compact).toBase64())},
                                                {"member_id", "0"}});
        // Wrapped in a lambda for the same reason as in statisticsOrders, so the order number is
        // still returned after a failure.
        [&] { QVERIFY2(r["error"].toInt() == 0, qPrintable(r["error_info"].toString())); }();
        return r[u"data"][u"order_sn"].toString();
    }
    // Pays the whole order amount, as reported by orderdetail, in one part keyed "0" with pay type
    // 1, using the server's pay password.
    QJsonObject payFromBalance(const QString& sn)
    {
        const QString amount = post("orderdetail", {{"order_sn", sn}})[u"data"][u"order_amount"].toString();
        const QJsonObject pay{{"0", QJsonObject{{"pay_amount", amount}, {"pay_type_id", "1"}}}};
        return post("orderpay", {{"order_sn", sn}, {"pay_pwd", m_server.payPassword()},
                                 {"pay_type_string", QString::fromLatin1(
                                      QJsonDocument(pay).toJson(QJsonDocument::Compact).toBase64())}});
    }
    // The Alipay stand-in's notice of a paid recharge of `fee` yuan under the trade number's
    // "<stamp>_<random>"; the HTTP status it is answered with.
    int recharge(const QString& stamp, const QString& fee)
    {
        // A new key pair is made on every call, and the server must accept its public key before
        // the signed notice can pass. A refusal returns 0, which never equals the 200 the callers
        // expect.
        const RsaKeyPair standIn = RsaKeyPair::generate();
        if (!m_server.trustAlipayStandIn(standIn.publicKey))
            return 0;
        // For example, user id 5 and stamp "1700000000_7" give the trade number "-5-1700000000_7".
        // A different stamp for each call keeps the two recharges in this run apart.
        const DemoClient::Fields notice{{"out_trade_no", QStringLiteral("-%1-%2").arg(m_userId, stamp)},
                                        {"total_fee", fee},
                                        {"trade_status", "TRADE_SUCCESS"}};
        // The notice address keeps the endpoint up to "/wsapi.php" and puts the notify script in
        // its place.
        return m_client->postNotice(m_server.endpoint().section("/wsapi.php", 0, 0) + "/alipay_app_recharge_notify.php",
                                    notice, standIn);
    }
    // Empty when the account overview's usable money is its balance less what is frozen, else
    // the overview.
    QString usableIsBalanceLessFrozen()
    {
        const QJsonObject p = pool();
        // Compared in cents, so a balance of 100.00 with 30.50 frozen must report 69.50 usable
        // (6950 cents).
        if (cents(p["usable_money"]) == cents(p["account_money"]) - cents(p["frozen_money"]))
            return {};
        // The whole overview goes into the failure message so that all three amounts can be seen.
        return QString::fromUtf8(QJsonDocument(p).toJson(QJsonDocument::Compact));
    }
    // Reads only the first page of up to 100 rows. A null consignee means no filter, while an
    // empty string would still send the field.
    QJsonArray addresses(const QString& consignee = QString())
    {
        DemoClient::Fields p{{"status", "0"}, {"per_page", "100"}, {"page_num", "1"}};
        if (!consignee.isNull())
            p.insert("consignee", consignee);
        return post("myaddress", p)[u"data"][u"list"].toArray();
    }

private slots:
    // Starts the shared server with the password this test logs in with.
    void initTestCase()
    {
        QVERIFY2(m_server.start(kFiguresPassword), qPrintable(m_server.error()));
        m_client = std::make_unique<DemoClient>(m_server.endpoint());
        const QJsonObject login = m_client->open("login", {{"username", m_server.seller()}, {"password", kFiguresPassword},
                                                           {"device", "Desktop"}});
        m_token = login["data"][u"token"].toString();
        m_userId = login["data"][u"user_id"].toString();
        m_shopId = login["data"][u"merchant_id"].toString();
        // All three values are needed by the helpers, so the run stops here if the login answer
        // lacks any of them.
        QVERIFY(!m_token.isEmpty() && !m_userId.isEmpty() && !m_shopId.isEmpty());
    }
    void cleanupTestCase()
    {
        // The client is dropped before the server it talks to goes away.
        m_client.reset();
        QVERIFY(m_server.stop());
    }

    // First, on the fresh data folder.
    void usableMoneyIsTheBalanceLessWhatIsFrozen()
    {
        // With nothing frozen, usable money would equal the balance whatever the server did, and
        // the check below would prove nothing.
        QVERIFY(cents(pool()["frozen_money"]) > 0); // the sample seller has money frozen
        QString wrong = usableIsBalanceLessFrozen();
        QVERIFY2(wrong.isEmpty(), qPrintable("fresh: " + wrong));

        // Paying from the balance changes the balance, which the invariant must follow.
        const QJsonObject payment = payFromBalance(placeOrder());
        QVERIFY2(payment["code"].toInt() == 0, qPrintable(payment["msg"].toString()));
        wrong = usableIsBalanceLessFrozen();
        QVERIFY2(wrong.isEmpty(), qPrintable("after a payment: " + wrong));

        // The withdrawal needs a fresh SMS code sent to the seller's own mobile.
        const QString mobile = post("userinfo")["data"][u"mobile"].toString();
        // The id is read through QVariant, so the lookup works whether the server sends it as a
        // number or a string.
        const QString account = post("accountlist", {{"bank_type", "1"}})["data"][0][u"id"].toVariant().toString();
        QCOMPARE(post("msg", {{"mobile", mobile}, {"msg_type", "11"}})["code"].toInt(), 0);
        // The code is taken from the server's log line, which the capture group reads as six
        // digits, and it comes back empty if no such line appears.
        const QString code = m_server.waitForLine(QRegularExpression("SMS code for \\d+ \\(type 11\\): (\\d{6})"));
        QVERIFY(!account.isEmpty() && !code.isEmpty());
        const QJsonObject before = pool();
        // The withdrawal goes to the first bank card, with the pay password and the SMS code.
        const QJsonObject withdrawal = post("cashapply", {{"money", "10.00"}, {"id", account},
                                                          {"pay_pwd", m_server.payPassword()}, {"sms_code", code}});
        QVERIFY2(withdrawal["code"].toInt() == 0, qPrintable(withdrawal["msg"].toString()));
        // A 10.00 withdrawal must lower the balance by exactly 1000 cents.
        QCOMPARE(cents(pool()["account_money"]), cents(before["account_money"]) - 1000);
        wrong = usableIsBalanceLessFrozen();
        QVERIFY2(wrong.isEmpty(), qPrintable("after a withdrawal: " + wrong));

        // A successful notice is answered with HTTP 200.
        QCOMPARE(recharge("1700000000_7", "25.00"), 200);
        wrong = usableIsBalanceLessFrozen();
        QVERIFY2(wrong.isEmpty(), qPrintable("after a recharge: " + wrong));
    }

    void homeFiguresCountAsTheirScreens()
    {
        // Each home figure is checked against the screen that lists the same thing.
        const QJsonObject s = stat();
        const QJsonObject goodsTab = post("count")[u"data"].toObject();
        // The goods tab gives in_sale as a JSON number, while the home figure is a string, so the
        // number is formatted before comparing.
        QCOMPARE(s["sale_product"].toString(), QString::number(goodsTab["in_sale"].toInteger()));
        QVERIFY(s["sale_product"].toString().toInt() > 6); // more than the six sample products
        // The micro-merchant list comes from the cached query, like the customer screens.
        const QJsonObject partners = query("memberinfodist")[u"data"].toObject();
        QCOMPARE(s["distributor"].toString(), partners["total_num"].toString());
        // Today's order figure must equal the sum of both kinds in today's sales statistics.
        QCOMPARE(s["today_order"].toString(), QString::number(ordersOfToday()));
    }

    void placingPayingAndCancellingMoveTheFigures()
    {
        // Counts are taken as they stand, since the earlier slot has already placed and paid an
        // order today.
        const int before = stat()["today_order"].toString().toInt();
        const QJsonObject poolBefore = pool();
        const QString paid = placeOrder();
        const QString cancelled = placeOrder();
        // Both new orders count at once, whether paid or not.
        QCOMPARE(stat()["today_order"].toString().toInt(), before + 2);
        QCOMPARE(ordersOfToday(), before + 2);

        // The first order is paid and the second is cancelled, so only one of the two should
        // remain counted.
        const QJsonObject payment = payFromBalance(paid);
        QVERIFY2(payment["code"].toInt() == 0, qPrintable(payment["msg"].toString()));
        QCOMPARE(post("ordercancel", {{"order_sn", cancelled}})["code"].toInt(), 0);
        // Two placed and one cancelled leaves before + 1, in both the home figure and the
        // statistics.
        QCOMPARE(stat()["today_order"].toString().toInt(), before + 1);
        QCOMPARE(ordersOfToday(), before + 1);

        // Paid from the balance: the balance goes down, the income stays, and the expense list
        // shows the payment as money going out, like a withdrawal.
        const qint64 amount = cents(post("orderdetail", {{"order_sn", paid}})[u"data"][u"order_amount"]);
        // This is compared with the overview taken before the two orders, so the cancelled one
        // must not have touched the balance.
        const QJsonObject poolAfter = pool();
        // The balance drops by exactly the paid order's amount.
        QCOMPARE(cents(poolAfter["account_money"]), cents(poolBefore["account_money"]) - amount);
        // all_money stays the same, because paying from the balance is spending, not income.
        QCOMPARE(poolAfter["all_money"].toString(), poolBefore["all_money"].toString());
        // Expenses (outin 2), newest first, so the payment just made must head the list.
        const QJsonArray expenses = post("accountinfo", {{"page", "1"}, {"per_num", "100"}, {"outin", "2"}})["data"].toArray();
        QVERIFY(!expenses.isEmpty());
        QCOMPARE(expenses.first()[u"order_sn"].toString(), paid);
        // The amount is written with two decimals and a minus sign. For example, 6900 cents gives
        // "-69.00".
        QCOMPARE(expenses.first()[u"account"].toString(), "-" + QString::asprintf("%.2f", double(amount) / 100));
        for (const QJsonValue& e : expenses)
            QVERIFY2(e[u"account"].toString().startsWith('-'), qPrintable(e[u"account"].toString()));
        // No income entry may carry a minus sign.
        const QJsonArray incomes = post("accountinfo", {{"page", "1"}, {"per_num", "100"}, {"outin", "1"}})["data"].toArray();
        for (const QJsonValue& e : incomes)
            QVERIFY2(!e[u"account"].toString().startsWith('-'), qPrintable(e[u"account"].toString()));
    }

    void aRechargeIsBalanceNotIncome()
    {
        // Compared with the overview taken just before the recharge, so nothing else moves the
        // balance in between.
        const QJsonObject before = pool();
        QCOMPARE(recharge("1700000000_42", "100.00"), 200);

        const QJsonObject after = pool();
        // A 100.00 recharge raises the balance by 10000 cents and leaves all_money alone.
        QCOMPARE(cents(after["account_money"]), cents(before["account_money"]) + 10000);
        QCOMPARE(after["all_money"].toString(), before["all_money"].toString());
        // One entry per page of incomes, so this is the newest income, which must be the recharge.
        const QJsonObject top = post("accountinfo", {{"page", "1"}, {"per_num", "1"}, {"outin", "1"}})["data"][0].toObject();
        QCOMPARE(top["account"].toString(), QString("100.00"));
        QCOMPARE(top["account_type"].toString(), QString("充值"));
    }

    void aPartnersStatisticsAnswerForItsMemberId()
    {
        // The id the customer detail hands over: the micro-merchant's sub_agent_member_id.
        const QJsonArray partners = query("memberinfodist")[u"data"][u"member_info_list"].toArray();
        // The micro-merchant list must not be empty, or there would be no partner to ask about.
        QVERIFY(!partners.isEmpty());
        const QString partner = partners.first()[u"sub_agent_member_id"].toString();
        QVERIFY(!partner.isEmpty());
        // Starting in 2000 covers every sample order, and the partner must have sold at least one
        // as the seller's agent.
        const int own = statisticsOrders("1", "2000-01-01", today(), partner);
        QVERIFY(own > 0);
        // The partner's own sales are part of the seller's agent sales (type 2) over the same
        // span, so they cannot be more.
        QVERIFY(own <= statisticsOrders("2", "2000-01-01", today())); // sold as the seller's agent
        QCOMPARE(statisticsOrders("1", today(), today(), partner), 1);  // the agent's sale of today
        // A micro-merchant has no agent sales of its own.
        QCOMPARE(statisticsOrders("2", "2000-01-01", today(), partner), 0);
        // A customer's member id, and nobody's, name no micro-merchant.
        const QString customer = query("memberinfo")[u"data"][u"member_info_list"][0][u"member_id"].toString();
        // A customer's member id, an id nobody has, and a string that is not a number must each be
        // refused with code 1 and the same message, not answered with figures.
        for (const QString& id : {customer, QStringLiteral("999999"), QStringLiteral("1 OR 1=1")}) {
            const QJsonObject r = post("collection", {{"start_time", today()}, {"end_time", today()}, {"type", "1"},
                                                      {"sub_agent_member_id", id}});
            QCOMPARE(r["code"].toInt(), 1);
            QCOMPARE(r["msg"].toString(), QString("会员不存在"));
        }
    }

    // For each of the two actions, every row drops one field, or blanks one, and gives the message
    // expected for that.
    void aCustomerFormWithoutItsAddressIsRefused_data()
    {
        // The action to post.
        QTest::addColumn<QString>("action");
        // The field removed from the form; empty when none is removed.
        QTest::addColumn<QString>("leftOut");
        // The field set to spaces only; empty when none is.
        QTest::addColumn<QString>("blankOut");
        // The error_info the server must answer with.
        QTest::addColumn<QString>("message");
        for (const char* action : {"memberinfoadd", "memberinfomodify"}) {
            // Names each row "action: what" and fills the action column first, so each row below
            // only adds the other three values.
            const auto row = [action](const char* what) -> QTestData& {
                return QTest::addRow("%s: %s", action, what) << QString(action);
            };
            row("no province") << "province" << "" << "请选择客户所在的省市区";
            row("no city") << "city" << "" << "请选择客户所在的省市区";
            row("no district") << "district" << "" << "请选择客户所在的省市区";
            row("no street") << "street" << "" << "请输入客户的详细地址";
            // Leaving the field in with only spaces must be refused the same way as leaving it
            // out.
            row("blank street") << "" << "street" << "请输入客户的详细地址";
            row("blank city") << "" << "city" << "请选择客户所在的省市区";
            row("no name") << "member_name" << "" << "请输入客户姓名";
            row("no phone") << "phone" << "" << "请输入正确的11位手机号码";
        }
    }
    void aCustomerFormWithoutItsAddressIsRefused()
    {
        QFETCH(QString, action);
        QFETCH(QString, leftOut);
        QFETCH(QString, blankOut);
        QFETCH(QString, message);
        // The third customer of the list is the record that the modify rows target and that must
        // come through unchanged.
        const QJsonObject member = query("memberinfo")[u"data"][u"member_info_list"][2].toObject();
        // The form is complete apart from the one field each row takes out or blanks.
        DemoClient::Fields form{{"agent_member_id", m_userId}, {"member_name", "缺地址"}, {"phone", "13811112222"},
                                {"province", "浙江省"}, {"city", "杭州市"}, {"district", "西湖区"}, {"street", "文三路 9 号"}};
        // Only a modify names the member it changes.
        if (action == "memberinfomodify")
            form.insert("member_id", member["member_id"].toString());
        // An empty leftOut matches no key in the form, so nothing is removed on the blank rows.
        form.remove(leftOut);
        // Two spaces, so a server that only checks for an empty value would let the field through.
        if (!blankOut.isEmpty())
            form.insert(blankOut, "  ");
        const QJsonObject r = post(action, form);
        // Refusals come as error 1 with the reason in error_info.
        QCOMPARE(r["error"].toInt(), 1);
        QCOMPARE(r["error_info"].toString(), message);
        // Nothing stored, nothing changed.
        QCOMPARE(query("memberinfosearch", {{"phone", "13811112222"}, {"member_type", "2"}})[u"data"][u"total_num"]
                     .toString(), QString("0"));
        // The targeted customer is read again by id, and its name and street must be as before the
        // refused modify.
        const QJsonObject again = query("memberinfobyid", {{"member_id", member["member_id"].toString()}})["data"].toObject();
        QCOMPARE(again["member_name"].toString(), member["member_name"].toString());
        QCOMPARE(again["street"].toString(), member["street"].toString());
    }

    void anAddedCustomerIsFoundInEveryList()
    {
        // The total of the quick order's picker before the customer is added.
        const int listedBefore = post("myaddress", {{"status", "0"}, {"per_page", "20"}, {"page_num", "1"}})
                                     [u"data"][u"total"].toInteger();
        // The new customer's name and phone are used nowhere else, so the searches below can find
        // this record alone.
        const QJsonObject r = post("memberinfoadd", {{"agent_member_id", m_userId}, {"member_name", "欧阳小雨"},
                                                     {"phone", "13766667777"}, {"province", "江苏省"},
                                                     {"city", "苏州市"}, {"district", "姑苏区"}, {"street", "平江路 5 号"}});
        QCOMPARE(r["error"].toInt(), 0);

        // The quick order's picker and the relations hub's customer tab: by page and by search.
        QCOMPARE(post("myaddress", {{"status", "0"}, {"per_page", "20"}, {"page_num", "1"}})[u"data"][u"total"].toInteger(),
                 listedBefore + 1);
        // A search by the name's start must find exactly the one record.
        const QJsonArray found = addresses("欧阳");
        QCOMPARE(found.size(), 1);
        const QJsonObject a = found.first().toObject();
        QCOMPARE(a["consignee"].toString(), QString("欧阳小雨"));
        QCOMPARE(a["mobile"].toString(), QString("13766667777"));
        // The address parts, read back together, must give the full address that was entered.
        QCOMPARE(a["province"].toString() + a["city"].toString() + a["district"].toString() + a["detail_address"].toString(),
                 QString("江苏省苏州市姑苏区平江路 5 号"));
        // A new customer has no trades yet.
        QCOMPARE(a["trade_num"].toString(), QString("0"));
        // Walks at most five pages of 20, stopping at the first page that holds the record, so it
        // must be among the first 100 customers.
        bool paged = false;
        for (int page = 1; page <= 5 && !paged; ++page)
            for (const QJsonValue& v : post("myaddress", {{"status", "0"}, {"per_page", "20"},
                                                          {"page_num", QString::number(page)}})[u"data"][u"list"].toArray())
                paged = paged || v[u"id"] == a["id"];
        QVERIFY(paged);

        // The member list: the same record under the same id.
        const QJsonArray members = query("memberinfo")[u"data"][u"member_info_list"].toArray();
        // The member list must hold the same record under the id the picker gave.
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const QJsonValue& m) { return m[u"member_id"] == a["id"]; });
        QVERIFY(member != members.end());
        QCOMPARE(member->toObject()["member_name"].toString(), QString("欧阳小雨"));
        QCOMPARE(member->toObject()["street"].toString(), QString("平江路 5 号"));

        // Every picker row is a customer of the member list, with the same trade count.
        QHash<QString, QString> trades;
        // Maps each member id to its trade count. A duplicated id would keep only the last count.
        for (const QJsonValue& m : members)
            trades.insert(m[u"member_id"].toString(), m[u"trade_num"].toString());
        const QJsonArray all = addresses();
        // addresses() reads at most 100 rows, so this holds only while the customers fit on that
        // one page.
        QCOMPARE(all.size(), trades.size());
        // An id absent from the member list gets "missing", which no trade count equals, so the
        // row fails.
        for (const QJsonValue& v : all)
            QCOMPARE(v[u"trade_num"].toString(), trades.value(v[u"id"].toString(), "missing"));
    }

    void bankCardsGoOutMasked()
    {
        // Bank cards are those of type 1.
        const QJsonArray cards = post("accountlist", {{"bank_type", "1"}})["data"].toArray();
        QVERIFY(!cards.isEmpty());
        // Three groups of four stars, then the last four digits.
        static const QRegularExpression masked(QStringLiteral("^\\*{4} \\*{4} \\*{4} \\d{4}$"));
        for (const QJsonValue& c : cards)
            QVERIFY2(masked.match(c[u"card_no"].toString()).hasMatch(), qPrintable(c[u"card_no"].toString()));
        // The first sample card ends in 6688.
        QCOMPARE(cards.first()[u"card_no"].toString(), QString("**** **** **** 6688"));
        // An Alipay account is shown as it is.
        QCOMPARE(post("accountlist", {{"bank_type", "2"}})["data"][0][u"card_no"].toString(), QString("13800138000"));

        // Edited without retyping the number, the card keeps it; a new number replaces it.
        const QJsonObject card = cards.first().toObject();
        // The card is edited with the masked number it was listed with, as the app sends back when
        // the number is not retyped.
        DemoClient::Fields edit{{"id", card["id"].toString()}, {"bank_type", "1"}, {"bank_id", card["bank_id"].toString()},
                                {"card_name", "王小明"}, {"card_no", card["card_no"].toString()}};
        QCOMPARE(post("bindingcard", edit)["code"].toInt(), 0);
        // The card still shows its old last four digits, so the stored number was kept.
        QCOMPARE(post("accountlist", {{"bank_type", "1"}})["data"][0][u"card_no"].toString(), QString("**** **** **** 6688"));
        // A masked number whose last four digits differ from the card's is refused.
        edit.insert("card_no", "**** **** **** 1234"); // not this card's
        QCOMPARE(post("bindingcard", edit)["code"].toInt(), 1);
        // A full number is taken, and its last four digits show in the masked form.
        edit.insert("card_no", "6225880112341234");
        QCOMPARE(post("bindingcard", edit)["code"].toInt(), 0);
        QCOMPARE(post("accountlist", {{"bank_type", "1"}})["data"][0][u"card_no"].toString(), QString("**** **** **** 1234"));
    }

    // A payout account's holder: a name is asked for, and one too long is refused saying so.
    void aHoldersNameIsRefusedWithItsReason_data()
    {
        // The holder name sent with a new Alipay account.
        QTest::addColumn<QString>("holder");
        // Expected msg; an empty value means the account is added.
        QTest::addColumn<QString>("message"); // empty: taken
        // Only spaces counts as no name.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("请填写户主姓名");
        // One character over the 30 allowed.
        QTest::newRow("31 characters") << QString(31, QChar(0x738B)) << QStringLiteral("户主姓名不能超过30个字");
        // Exactly the 30 allowed, which must be taken.
        QTest::newRow("30 characters") << QString(30, QChar(0x738B)) << QString();
    }
    void aHoldersNameIsRefusedWithItsReason()
    {
        QFETCH(QString, holder);
        QFETCH(QString, message);
        // Counts the seller's Alipay accounts, so the row can check whether one was added.
        const auto accounts = [this] { return post("accountlist", {{"bank_type", "2"}})["data"].toArray().size(); };
        const qsizetype before = accounts();
        const QJsonObject r = post("bindingcard", {{"bank_type", "2"}, {"card_name", holder}, {"card_no", "13900001111"}});
        // A taken account answers with the success message, and a refused one with its reason.
        QCOMPARE(r["msg"].toString(), message.isEmpty() ? QStringLiteral("绑定成功") : message);
        // The count grows by one only when the name is taken.
        QCOMPARE(accounts(), before + (message.isEmpty() ? 1 : 0));
    }

    // Today's samples are placed by the time the server starts, whenever that is, so the order
    // list, newest first, opens with what happened last.
    void todaysSamplesAreNotPlacedAfterTheStart_data()
    {
        // The clock time on today's date at which the server starts.
        QTest::addColumn<QTime>("at");
        // Early enough that today's samples have very little of the day before the start.
        QTest::newRow("just after midnight") << QTime(0, 30);
        QTest::newRow("in the morning") << QTime(10, 0);
        QTest::newRow("in the evening") << QTime(23, 0);
    }
    void todaysSamplesAreNotPlacedAfterTheStart()
    {
        QFETCH(QTime, at);
        // The start moment that the server's fixed clock reports.
        const QDateTime start(QDate::currentDate(), at);
        // A fresh, empty data folder for each row, removed when the row ends.
        QTemporaryDir dir;
        DemoServer server;
        // The clock always returns the same moment, so "now" is the chosen time throughout the
        // start.
        server.setClock([ms = start.toMSecsSinceEpoch()] { return ms; });
        QString error;
        // Starting creates the data folder's store, along with its sample orders.
        QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw-1")}, &error), qPrintable(error));
        DemoStore& store = server.store();
        // Timestamps in this form sort as text in time order, so a string comparison finds any
        // order placed after the start.
        QCOMPARE(store.scalar("SELECT COUNT(*) FROM orders WHERE order_time > ?",
                              {start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}).toInt(), 0);
        // Exactly three sample orders fall on today's date, even when the start is at 00:30.
        QCOMPARE(store.scalar("SELECT COUNT(*) FROM orders WHERE substr(order_time, 1, 10) = ?",
                              {start.date().toString(QStringLiteral("yyyy-MM-dd"))}).toInt(), 3);
    }

    void anEarlierDataFolderOpens()
    {
        // Both the earlier store and the server below use this one folder.
        QTemporaryDir dir;
        // The row id of the order written by the earlier store, kept past the scope that writes
        // it.
        qint64 oldAgentOrder = 0;
        {
            // An earlier build: the core schema, and an agent's sale naming a customer row.
            DemoStore old;
            // Filled with the reason if the file cannot be opened.
            QString error;
            QVERIFY2(old.open(dir.filePath("demo.sqlite"), &error), qPrintable(error));
            old.prepare(QStringLiteral("merivo_demo"));
            // The earlier build's orders carried an agent_member_id column, which is added here by
            // hand.
            old.exec("ALTER TABLE orders ADD COLUMN agent_member_id INTEGER");
            // The sale, at 08:00 today, names customer row 2 and agent 2, and the inserted row id
            // is returned.
            oldAgentOrder = old.insert("INSERT INTO orders (merchant_id, customer_id, order_sn, status, pay_status,"
                                       " product_name, quantity, purchase_cents, selling_cents, order_time,"
                                       " agent_member_id) VALUES (1, 2, 'MVOLD1', 4, '1', '氨基酸洁面乳 120g', 1,"
                                       " 4500, 6900, ?, 2)", {today() + " 08:00:00"});
            QVERIFY(oldAgentOrder > 0);
            // The earlier store closes its file before the server opens the same one.
            old.close();
        }
        DemoServer server;
        QString error;
        // The server must open the existing file rather than refuse it.
        QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw-1")}, &error), qPrintable(error));
        DemoStore& store = server.store();
        // After opening, the store must hold contacts of type '2'.
        QVERIFY(store.scalar("SELECT COUNT(*) FROM mem_members WHERE contact_type = '2'").toInt() > 0);
        // The agent id is read back from the old order as the server's store now holds it.
        const qint64 agent = store.scalar("SELECT agent_member_id FROM orders WHERE id = ?", {oldAgentOrder}).toLongLong();
        // Exactly one micro-merchant record (contact type '1') must answer for that agent id.
        QCOMPARE(store.scalar("SELECT COUNT(*) FROM mem_members WHERE sub_agent_member_id = ? AND contact_type = '1'",
                              {agent}).toInt(), 1);

        DemoClient client(server.endpoint());
        // A fresh client logs in with the seller login and password this server was started with.
        const QString token = client.signIn(server.sellerLogin(), QStringLiteral("pw-1"));
        QVERIFY(!token.isEmpty());
        // The customer picker must still answer for the opened folder.
        const QJsonObject picker = client.signedPost("myaddress", {{"status", "0"}, {"per_page", "20"}, {"page_num", "1"}},
                                                     token);
        QCOMPARE(picker["code"].toInt(), 0);
        // More than 20 customers, so the total runs past the first page of 20.
        QVERIFY(picker["data"][u"total"].toInteger() > 20);
        // The partner's statistics for today must find the old agent sale under the id read back
        // from the order.
        const QJsonObject partner = client.signedPost("collection", {{"start_time", today()}, {"end_time", today()},
                                                                     {"type", "1"},
                                                                     {"sub_agent_member_id", QString::number(agent)}},
                                                      token);
        QCOMPARE(partner["code"].toInt(), 0);
        QVERIFY(!partner["data"].toArray().isEmpty());
    }
};

// Creates the application object and runs every slot of TestDemoFigures in the order they are
// declared.
QTEST_MAIN(TestDemoFigures)
#include "tst_demofigures.moc"
