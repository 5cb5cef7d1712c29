// The goods tab against the real demo back-end: sign in, page the goods on sale to their end,
// put a supplier's goods on sale from the warehouse, and add goods to the cart through the spec
// sheet.
#include "DemoLaunch.h"
#include "goods/GoodsManageViewController.h"
#include "orders/XianShiController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"

#include <QLineEdit>
#include <QTest>

namespace {
const QString kGoodsPassword = QStringLiteral("goods-pass-5");
constexpr int kGoodsWait = 15000;
} // namespace

class TestE2eGoods : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    std::unique_ptr<LaunchFixture> f;

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kGoodsPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() {
        f.reset();
        QVERIFY(m_demo.stop());
    }

    void pageSellAndAddToTheCart() {
        f = std::make_unique<LaunchFixture>();
        QVERIFY(signInToDemo(*f, m_demo, kGoodsPassword, kGoodsWait));
        int profiles = 0;
        QObject watcher;
        NotificationCenter::defaultCenter().addObserver(&watcher, QStringLiteral("image_resh"),
                                                        [&profiles](const auto&) { ++profiles; });
        AppDelegate& app = f->launch();
        app.tabBar()->setSelectedIndex(2);
        auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
        auto* tab = qobject_cast<GoodsManageViewController*>(nav->rootViewController());
        QVERIFY(tab);

        // On sale: 25 goods, a page of 20 and one of 5.
        QTRY_COMPARE_WITH_TIMEOUT(tab->dataSource().size(), 20, kGoodsWait);
        QCOMPARE(tab->brands().first().cat_name, QStringLiteral("全部商品"));
        QTRY_COMPARE_WITH_TIMEOUT(tab->seg()->titleForSegmentAtIndex(0), QStringLiteral("在售(25)"), kGoodsWait);
        QTRY_VERIFY_WITH_TIMEOUT(tab->title() != QStringLiteral("店铺"), kGoodsWait); // the shop's name
        // The profile fetched at launch posts "image_resh", which asks the brands and then the
        // first page again; a page asked before that brand list arrives is dropped with the old
        // rows. So the user scrolls to the end again until the second page stays.
        QTRY_VERIFY_WITH_TIMEOUT(profiles > 0, kGoodsWait);
        QTRY_VERIFY_WITH_TIMEOUT((tab->FootData(), tab->dataSource().size() == 25), kGoodsWait);
        QTRY_VERIFY_WITH_TIMEOUT(!tab->pager().isLoading(), kGoodsWait);
        QVERIFY(!tab->pager().hasMore());

        // The warehouse: a supplier's goods go on sale.
        tab->seg()->selectSegment(2);
        QTRY_VERIFY_WITH_TIMEOUT(!tab->allSource().isEmpty(), kGoodsWait);
        QTRY_VERIFY_WITH_TIMEOUT(!tab->pager().isLoading(), kGoodsWait);
        const int before = int(tab->allSource().size());
        const QString warehouseTitle = tab->seg()->titleForSegmentAtIndex(2);
        const Goods supplied = tab->allSource().first();
        QCOMPARE(supplied.agent_level.toString(), QStringLiteral("1"));
        tab->warehouseAction(1, supplied);
        QTRY_COMPARE_WITH_TIMEOUT(tab->allSource().size(), before - 1, kGoodsWait);
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("上架成功"), kGoodsWait);
        QTRY_COMPARE_WITH_TIMEOUT(tab->seg()->titleForSegmentAtIndex(0), QStringLiteral("在售(26)"), kGoodsWait);
        QVERIFY(tab->seg()->titleForSegmentAtIndex(2) != warehouseTitle);

        // The spec sheet puts goods in the cart and the badge shows it.
        tab->seg()->selectSegment(0);
        QTRY_COMPARE_WITH_TIMEOUT(tab->dataSource().size(), 20, kGoodsWait);
        tab->goodManagerAction(3, tab->dataSource().at(1));
        SemiModalSheet* sheet = SemiModalSheet::lastShown();
        QVERIFY(sheet);
        auto* spec = qobject_cast<XianShiController*>(sheet->sheetController());
        QVERIFY(spec);
        QTRY_COMPARE_WITH_TIMEOUT(spec->num_text()->text(), QStringLiteral("1"), kGoodsWait);
        spec->jia();
        spec->goshop();
        QCOMPARE(app.tabBar()->tabBarItems().at(1)->badgeValue(), QStringLiteral("2"));
        Alert* question = Alert::lastShown();
        QVERIFY(question);
        question->clickButton(0);
        QCOMPARE(app.tabBar()->selectedIndex(), 1);

        // What the server refuses: another merchant's goods, an unknown status, page 0, and a
        // supplier that does not grant the goods.
        const QString own = tab->dataSource().first().product_id.toString();
        const QString granted = supplied.product_id.toString();
        const auto refused = [](const std::function<void(NetApi::Complete)>& send) {
            const Outcome out = completed(send, kGoodsWait);
            return out.ok && out.reply.value("code").toInt() != 0;
        };
        NetApi& api = NetApi::defaultNetApi();
        QVERIFY(refused([&](NetApi::Complete d) { api.postChangepaostatus({{"product_id", granted}, {"status", "2"}}, d); }));
        QVERIFY(refused([&](NetApi::Complete d) { api.postChangepaostatus({{"product_id", own}, {"status", "3"}}, d); }));
        QVERIFY(refused([&](NetApi::Complete d) {
            api.postProductlist({{"page_num", "0"}, {"per_num", "20"}, {"type", "1"}}, d);
        }));
        QVERIFY(refused([&](NetApi::Complete d) {
            api.postUpdateGoods({{"product_id", granted}, {"supplier_id", "9002"}}, d);
        }));
        QVERIFY(refused([&](NetApi::Complete d) { api.postSpdropproduct({{"product_id", own}}, d); }));
        const Outcome detail = completed(
            [&](NetApi::Complete d) { api.postProductdetail({{"product_id", own}, {"stock_type", "1"}}, d); }, kGoodsWait);
        QCOMPARE(detail.reply.value("code").toInt(), 0);
        QVERIFY(!detail.reply[u"data"][u"stocks"].toArray().isEmpty());
    }
};

QTEST_MAIN(TestE2eGoods)
#include "tst_e2e_goods.moc"
