// The finance screens against the real demo back-end, signed in as the demo seller: the home
// figures, each period's statistics, the account overview and both money lists paged to their
// end show what the demo holds; the demo refuses malformed finance requests.
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "finance/AppScenes.h"
#include "finance/CollectionController.h"
#include "finance/FinanceScenes.h"
#include "finance/HmoeViewController.h"
#include "finance/MyInComeViewController.h"
#include "finance/SpAccountController.h"
#include "finance/TiXianDViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/SegmentedControl.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {
// The demo back-end is started with this password in initTestCase and the seller signs in with it
// in init, so both uses must stay the same value.
const QString kSellerPassword = QStringLiteral("finance-pass-3");
// Milliseconds; every direct request and every QTRY wait in this file gives up after this long.
constexpr int kFinanceWait = 15000;
using Post = void (NetApi::*)(const QVariantMap&, NetApi::Complete);
} // namespace

// The demo back-end runs once for the whole case, while each test gets a fresh environment, a
// fresh sign-in and a fresh ScreenHost from init, and cleanup tears them down again.
class TestE2eFinance : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
    // Filled from the sign-in reply's data.user_id in init; the partner test sends it as
    // agent_member_id.
    QString m_userId;

    // Sends one request straight to the demo and returns the raw reply. The check runs inside a
    // lambda because QCOMPARE returns from its enclosing function on failure, which a function
    // returning QJsonObject cannot do. A failed check marks the test failed, but the reply is
    // still returned, possibly empty.
    QJsonObject ask(Post post, const QVariantMap& params) {
        const Outcome out = requested(NetApi::defaultNetApi(), post, params, kFinanceWait);
        [&] { QCOMPARE(out.calls, 1); }();
        return out.reply;
    }
    // Makes at most five rounds of waiting for the pager to go idle, then scrolling to the bottom
    // and dragging to ask for the next page. It stops early once a check has failed. Finally it
    // requires exactly `expected` rows and no further page.
    template <class T> void pageToTheEnd(T* screen, int expected) {
        for (int i = 0; i < 5 && !QTest::currentTestFailed(); ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(!screen->pager().isLoading(), kFinanceWait);
            TableView* table = screen->tableView();
            table->setContentOffset(table->maximumOffset());
            table->beginDragging();
            table->endDragging();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!screen->pager().isLoading(), kFinanceWait);
        QCOMPARE(int(screen->dataSource().size()), expected);
        QVERIFY(!screen->pager().hasMore());
    }
    // Both overloads reduce a row to "brand|price|orders|num", so screen rows and reply rows
    // compare as equal lists only when their order and these four fields agree.
    static QStringList brandRows(const QList<CollectionItem>& items) {
        QStringList out;
        for (const CollectionItem& i : items)
            out << QStringList{ns::text(i.brand_name), ns::text(i.selling_prices), ns::text(i.order_num),
                               ns::text(i.num)}.join('|');
        return out;
    }
    static QStringList brandRows(const QJsonArray& rows) {
        QStringList out;
        for (const QJsonValue& v : rows)
            out << QStringList{ns::text(v[u"brand_name"]), ns::text(v[u"selling_prices"]),
                               ns::text(v[u"order_num"]), ns::text(v[u"num"])}.join('|');
        return out;
    }

private slots:
    // Screens are pushed by scene id in the tests, so the scenes are registered once here. The
    // demo's own error text becomes the failure message.
    void initTestCase() {
        QVERIFY2(m_demo.start(kSellerPassword), qPrintable(m_demo.error()));
        ScreenHost::main()->clear();
        registerAppScenes();
    }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    void init() {
        env = std::make_unique<TestEnv>();
        // A reply code of 0 means the sign-in was accepted; any other code fails the test before a
        // screen is opened.
        const Outcome login = signInDemoSeller(m_demo, *env, kSellerPassword, kFinanceWait);
        QCOMPARE(login.reply.value("code").toInt(), 0);
        m_userId = login.reply[u"data"][u"user_id"].toString();
        host = std::make_unique<ScreenHost>();
    }
    // Outstanding HTTP operations are cancelled before the screens are destroyed. The cached
    // profile and the environment go last, undoing init in reverse.
    void cleanup() {
        HttpManager::defaultManager().cancelAllOperationHttp();
        host.reset();
        NetApi::defaultNetApi().clearProfileCache();
        env.reset();
    }

    // The expected figures come from a direct stat request, so the test checks that the screen
    // shows what the demo reports, not fixed totals beyond the seeded ones.
    void homeShowsTheDemosFigures() {
        const QJsonObject stat = ask(&NetApi::postStat, {}).value("data").toObject();
        QCOMPARE(stat.value("today_order").toString(), QString("3")); // the seeded orders of today
        QVERIFY(stat.value("sale_product").toString().toInt() > 0);
        auto* home = host->push<HmoeViewController>(FinanceScenes::kHome);
        // Waiting on the first figure gives the screen time to load; the order count is then read
        // without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(home->zaishouNum()->text(), stat.value("sale_product").toString(), kFinanceWait);
        QCOMPARE(home->dingdanNum()->text(), QString("3"));
        QTRY_COMPARE_WITH_TIMEOUT(home->shouyiLabel()->text(), QString("12886.50"), kFinanceWait);
    }

    // The screen opens on period 1, so only periods 0 and 2 are selected explicitly. The ranges
    // are: period 0, yesterday to yesterday; period 1, today to today; period 2, the first day to
    // today.
    void everyPeriodsStatisticsMatchTheDemo() {
        auto* stats = host->push<CollectionController>(FinanceScenes::kStatistics);
        for (int period : {1, 0, 2}) {
            if (period != 1)
                stats->segment()->selectSegment(period);
            const QString today = NetApi::getToday();
            const QString start = period == 0 ? NetApi::getyesterDay() : period == 1 ? today : NetApi::getfristDay();
            const QString end = period == 0 ? NetApi::getyesterDay() : today;
            const QJsonArray expected =
                ask(&NetApi::postCollection, {{"start_time", start}, {"end_time", end}, {"type", "1"}})
                    .value("data").toArray();
            // The period number is the failure message, so an empty seed points at the period
            // concerned.
            QVERIFY2(!expected.isEmpty(), qPrintable(QString::number(period)));
            QTRY_COMPARE_WITH_TIMEOUT(brandRows(stats->dataSource()), brandRows(expected), kFinanceWait);
        }
        // The agents' sales of today: the seeded agent order.
        stats->changeTypeWithType("2");
        // After the loop the segment is still on period 2, so the agent rows are expected for that
        // same first-day-to-today range, with type "2".
        const QJsonArray agents = ask(&NetApi::postCollection, {{"start_time", NetApi::getfristDay()},
                                                               {"end_time", NetApi::getToday()}, {"type", "2"}})
                                      .value("data").toArray();
        QVERIFY(!agents.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(brandRows(stats->dataSource()), brandRows(agents), kFinanceWait);
    }

    void overviewAndBothListsPageToTheirEnd() {
        auto* income = host->push<MyInComeViewController>(FinanceScenes::kIncome);
        const QJsonObject pool = ask(&NetApi::postAccountpool, {}).value("data").toObject();
        // Only the total is waited for; once it shows, the balance and the incoming amount are
        // compared at once with the account pool reply.
        QTRY_COMPARE_WITH_TIMEOUT(income->all_money(), QString("12886.50"), kFinanceWait);
        QCOMPARE(income->account_money(), pool.value("account_money").toString());
        QCOMPARE(income->coming_money(), pool.value("coming_money").toString());
        QVERIFY(pool.value("account_money").toString().toDouble() > 0);

        // The first row opens the records list. Its three segments hold 45, 30 and 15 rows, and
        // the first count equals the sum of the other two.
        income->tableView()->tapRow({0, 0});
        auto* records = qobject_cast<SpAccountController*>(host->nav->topViewController());
        QVERIFY(records);
        pageToTheEnd(records, 45);
        records->segment()->selectSegment(1);
        pageToTheEnd(records, 30);
        records->segment()->selectSegment(2);
        pageToTheEnd(records, 15);
        // Popping back to the income screen is needed before tapping its next rows; without
        // animation, the pop takes effect at once.
        host->nav->popViewController(false);

        // Rows 0 and 1 of section 1 open two detail lists, with 25 and 7 rows respectively.
        for (const auto& [row, count] : {std::pair{0, 25}, std::pair{1, 7}}) {
            income->tableView()->tapRow({1, row});
            auto* details = qobject_cast<TiXianDViewController*>(host->nav->topViewController());
            QVERIFY(details);
            pageToTheEnd(details, count);
            host->nav->popViewController(false);
        }
    }

    void demoRefusesMalformedRequests_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantMap>("params");
        QTest::newRow("collection: no date") << "collection" << QVariantMap{{"end_time", "2015-06-01"}, {"type", "1"}};
        QTest::newRow("collection: bad date") << "collection"
                                              << QVariantMap{{"start_time", "2015-6-1"}, {"end_time", "2015-06-01"}, {"type", "1"}};
        QTest::newRow("collection: no such day") << "collection"
                                                 << QVariantMap{{"start_time", "2015-02-30"}, {"end_time", "2015-03-01"}, {"type", "1"}};
        QTest::newRow("collection: kind 3") << "collection"
                                            << QVariantMap{{"start_time", "2015-06-01"}, {"end_time", "2015-06-01"}, {"type", "3"}};
        QTest::newRow("collection: no member") << "collection"
                                               << QVariantMap{{"start_time", "2015-06-01"}, {"end_time", "2015-06-01"},
                                                              {"type", "1"}, {"sub_agent_member_id", "999999"}};
        QTest::newRow("collection: member text") << "collection"
                                                 << QVariantMap{{"start_time", "2015-06-01"}, {"end_time", "2015-06-01"},
                                                                {"type", "1"}, {"sub_agent_member_id", "1 OR 1=1"}};
        QTest::newRow("accountinfo: outin 3") << "accountinfo" << QVariantMap{{"page", "1"}, {"per_num", "20"}, {"outin", "3"}};
        QTest::newRow("accountinfo: per_num 0") << "accountinfo" << QVariantMap{{"page", "1"}, {"per_num", "0"}, {"outin", "0"}};
        QTest::newRow("accountinfo: per_num 101") << "accountinfo" << QVariantMap{{"page", "1"}, {"per_num", "101"}, {"outin", "0"}};
        QTest::newRow("rebatedetail: type 1") << "rebatedetail" << QVariantMap{{"page_num", "1"}, {"type", "1"}};
        QTest::newRow("rebatedetail: page 0") << "rebatedetail" << QVariantMap{{"page_num", "0"}, {"type", "0"}};
    }
    // Any action other than "collection" or "accountinfo" is sent as a rebate detail request.
    void demoRefusesMalformedRequests() {
        QFETCH(QString, action);
        QFETCH(QVariantMap, params);
        const Post post = action == "collection"    ? &NetApi::postCollection
                          : action == "accountinfo" ? &NetApi::postAccountinfo
                                                    : &NetApi::postRebatedetail;
        const QJsonObject reply = ask(post, params);
        // A refusal here means a reply carrying a nonzero code and a non-empty message, rather
        // than a dropped request.
        QVERIFY(reply.contains("code"));
        QVERIFY(reply.value("code").toInt() != 0);
        QVERIFY(!reply.value("msg").toString().isEmpty());
    }

    void aPartnersStatisticsAreThatPartners() {
        // The partner detail's "销售量" hands over the micro-merchant's sub_agent_member_id.
        const Outcome partners = completed([&](NetApi::Complete done) {
            // The partner list is requested through the generic getData call, with "c" naming the
            // endpoint.
            NetApi::defaultNetApi().getData({{"c", "memberinfodist"}, {"agent_member_id", m_userId}}, std::move(done));
        }, kFinanceWait);
        const QString partner = partners.reply[u"data"][u"member_info_list"][0][u"sub_agent_member_id"].toString();
        QVERIFY(!partner.isEmpty());
        const QString today = NetApi::getToday();
        auto sales = [&](const QString& type, const QVariantMap& extra) {
            // Starting in 2000 takes in every seeded order up to today.
            QVariantMap p{{"start_time", "2000-01-01"}, {"end_time", today}, {"type", type}};
            p.insert(extra);
            const QJsonObject reply = ask(&NetApi::postCollection, p);
            // This is the same lambda wrapping as in ask, so the check can sit in a lambda that
            // returns an int.
            [&] { QCOMPARE(reply.value("code").toInt(), 0); }();
            int orders = 0;
            // order_num arrives as text, so each value is converted to an int before being summed
            // over all rows.
            for (const QJsonValue& v : reply.value("data").toArray())
                orders += v[u"order_num"].toString().toInt();
            return orders;
        };
        const int own = sales("1", {{"sub_agent_member_id", partner}});
        QVERIFY(own > 0);
        // The partner's orders are nonzero yet fewer than all type "1" and type "2" orders
        // together, which shows that sub_agent_member_id narrowed the result.
        QVERIFY(own < sales("1", {}) + sales("2", {}));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included here for
// QTEST_MAIN to build and run it.
QTEST_MAIN(TestE2eFinance)
#include "tst_e2e_finance.moc"
