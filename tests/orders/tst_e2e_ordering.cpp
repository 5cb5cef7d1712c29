// Ordering against the real demo back-end, the way a seller goes: from the quick order's add
// button to the goods picker, goods through the spec sheet into the cart, back to the order, a
// customer from the customer picker, a tampered price refused, then the order placed, handed
// to the placed-order screen and found in the order list.
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "customers/SelectKehuViewController.h"
#include "finance/AppScenes.h"
#include "orders/DemoOrderRun.h"
#include "orders/KuaiSuXiaDanController.h"
#include "orders/ProductView.h"
#include "orders/SelectViewController.h"
#include "orders/XianShiController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TextView.h"
#include "support/Completion.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

constexpr int kOrderingWait = 15000;

class TestE2eOrdering : public QObject {
    Q_OBJECT
    DemoSellerSession m_seller{QStringLiteral("e2e-ordering-5"), kOrderingWait};
    std::unique_ptr<ScreenHost> host;

    // Opens the spec sheet of the picker's row and adds its first spec row, one piece.
    void addThroughSheet(SelectViewController* picker, int row, int answer) {
        picker->didSelectRow(picker->tableView(), {0, row});
        SemiModalSheet* sheet = SemiModalSheet::lastShown();
        QVERIFY(sheet && sheet->isVisible());
        auto* spec = qobject_cast<XianShiController*>(sheet->sheetController());
        QVERIFY(spec);
        QTRY_VERIFY_WITH_TIMEOUT(spec->addStock().has_value(), kOrderingWait);
        const int before = int(ShopCar::defaultShopCar().shopCarArray().size());
        spec->goshop();
        QCOMPARE(ShopCar::defaultShopCar().shopCarArray().size(), before + 1);
        QTRY_VERIFY(Alert::lastShown() && Alert::lastShown()->message().contains("是否继续添加"));
        Alert::lastShown()->clickButton(answer);
    }

private slots:
    void initTestCase() { QVERIFY2(m_seller.start(), qPrintable(m_seller.demo.error())); }
    void cleanupTestCase() { QVERIFY(m_seller.demo.stop()); }
    void init() {
        const Outcome login = openDemoOrderRun(m_seller);
        QCOMPARE(login.reply.value("code").toInt(), 0);
        UserDefaults::standardUserDefaults().setObject(login.reply[u"data"][u"user_id"], QStringLiteral("user_sid"));
        UserDefaults::standardUserDefaults().setObject(login.reply[u"data"][u"merchant_id"], QStringLiteral("user_shopid"));
        ShopCar::defaultShopCar().shopCarArray().clear();
        host = std::make_unique<ScreenHost>();
        Alert::clearShown();
    }
    void cleanup() {
        ShopCar::defaultShopCar().shopCarArray().clear();
        ShopCar::defaultShopCar().saveArchiver();
        closeDemoOrderRun(host, m_seller);
    }

    void pickGoodsChooseCustomerAndPlace() {
        auto* order = host->push<KuaiSuXiaDanController>(QLatin1String(KuaiSuXiaDanController::kScene));
        QVERIFY(!order->kuaidi_label()->isEnabled());

        // The strip's add button: the goods picker with the seller's goods on sale.
        order->headview()->addButton()->click();
        auto* picker = qobject_cast<SelectViewController*>(host->nav->topViewController());
        QVERIFY(picker);
        QTRY_VERIFY_WITH_TIMEOUT(!picker->pager().isLoading() && picker->dataSource().size() == 20, kOrderingWait);
        QVERIFY(picker->brands().size() > 1);
        addThroughSheet(picker, 1, 1); // "继续添加商品"
        QCOMPARE(host->nav->topViewController(), picker);
        addThroughSheet(picker, 2, 0); // "完成下单"
        QTRY_COMPARE(host->nav->topViewController(), order);
        QCOMPARE(order->headview()->pictures().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(order->delivery().hasType(), kOrderingWait);
        QCOMPARE(order->kuaidi_label()->text(), QStringLiteral("顺丰速运"));

        // A customer from the customer picker.
        order->addressButton()->click();
        auto* customers = qobject_cast<SelectKehuViewController*>(host->nav->topViewController());
        QVERIFY(customers);
        QTRY_VERIFY_WITH_TIMEOUT(!customers->dataSouce().isEmpty(), kOrderingWait);
        const KehuHolder chosen = customers->dataSouce().first();
        customers->didSelectRow(customers->tableView(), {0, 0});
        QTRY_COMPARE(host->nav->topViewController(), order);
        QCOMPARE(order->nameText()->text(), ns::labelText(chosen.name));
        QVERIFY(!order->nameText()->text().isEmpty());
        QCOMPARE(order->address_text()->text(), ns::labelText(chosen.xiqngxi));

        // A cart line whose price was tampered with below the agent price is refused.
        ShopCar& car = ShopCar::defaultShopCar();
        const QString price = car.shopCarArray().first().selling_price;
        car.shopCarArray().first().selling_price = QStringLiteral("0.01");
        order->kuaisuxiadan();
        QTRY_VERIFY_WITH_TIMEOUT(!order->isPlacing(), kOrderingWait);
        QCOMPARE(Hud::lastShown().text, QStringLiteral("售价不能低于代理价"));
        QCOMPARE(car.shopCarArray().size(), 2);
        QCOMPARE(host->nav->topViewController(), order);

        car.shopCarArray().first().selling_price = price;
        order->kuaisuxiadan();
        QTRY_VERIFY_WITH_TIMEOUT(host->nav->topViewController() != order, kOrderingWait);
        const QString sn = host->nav->topViewController()->property("order_id").toString();
        QVERIFY(sn.startsWith("MV"));
        QVERIFY(car.shopCarArray().isEmpty());
        QCOMPARE(order->nameText()->text(), QString());

        // The order list has it, unpaid, with the customer as consignee and both lines.
        const Outcome listed = completed([](NetApi::Complete done) {
            NetApi::defaultNetApi().postOrders({{"page", "1"}, {"per_num", "100"}, {"status", "1"}, {"type", "0"}},
                                               std::move(done));
        }, kOrderingWait);
        QJsonObject found;
        for (const auto& v : listed.reply[u"data"][u"orders"].toArray())
            if (v[u"order_sn"].toString() == sn)
                found = v.toObject();
        QCOMPARE(found["order_type"].toString(), QStringLiteral("待付款"));
        QCOMPARE(found["consignee"].toString(), ns::labelText(chosen.name));
        const Outcome detail = completed([sn](NetApi::Complete done) {
            NetApi::defaultNetApi().postOrderdetail({{"order_sn", sn}}, std::move(done));
        }, kOrderingWait);
        QCOMPARE(detail.reply[u"data"][u"products"].toArray().size(), 2);
    }
};

QTEST_MAIN(TestE2eOrdering)
#include "tst_e2e_ordering.moc"
