// The purchase orders against the real demo back-end, the way a seller goes: from the My page
// to the list, filtering by state and kind, buying from the supplier, confirming receipt,
// completing a gift's address and cancelling an unpaid order, each read back from the server.
#include "account/MyScenes.h"
#include "account/MyTableViewController.h"
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "customers/MySporderListViewCell.h"
#include "finance/AppScenes.h"
#include "orders/DemoOrderRun.h"
#include "orders/DingDanFenLeiViewController.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/FixAddressController.h"
#include "orders/MySporderViewController.h"
#include "orders/OrderSegmentBar.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Label.h"
#include "support/Completion.h"
#include "support/ReadText.h"

#include <QTest>
#include <memory>

// How long, in milliseconds, each wait on the demo back-end may take: 15000 ms is 15 seconds.
constexpr int kOrdersWait = 15000;

class TestE2eOrders : public QObject {
    Q_OBJECT
    DemoSellerSession m_seller{QStringLiteral("e2e-orders-3"), kOrdersWait};
    // Rebuilt in every init; closeDemoOrderRun gets it back in cleanup.
    std::unique_ptr<ScreenHost> host;

    // Reads an order's state from the server's detail, not from the list, so each check shows what
    // the back-end stored.
    QString stateOf(const QString& sn) {
        const Outcome out = completed([&](NetApi::Complete done) {
            NetApi::defaultNetApi().postOrderdetail({{"order_sn", sn}}, std::move(done));
        }, kOrdersWait);
        return out.reply[u"data"][u"order_type"].toString();
    }
    // Opens the My page, taps section 1 row 1 and waits until the list has finished its first load
    // with at least one row.
    MySporderViewController* openList() {
        auto* page = host->push<ViewController>(QLatin1String(MyScenes::kMyPage));
        auto* my = qobject_cast<MyTableViewController*>(page);
        [&] { QVERIFY(my); }();
        my->tableView()->tapRow({1, 1}); // "全部订单"
        auto* list = qobject_cast<MySporderViewController*>(host->nav->topViewController());
        [&] { QVERIFY(list); }();
        // The checks sit in void lambdas because QVERIFY returns on failure; a failed check is
        // recorded, but the list pointer is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!list->pager().isLoading() && !list->dataSource().isEmpty(), kOrdersWait); }();
        return list;
    }
    // Unlike openList, this does not require rows, so a filter that empties the list still
    // finishes waiting.
    void waitLoaded(MySporderViewController* list) {
        QTRY_VERIFY_WITH_TIMEOUT(!list->pager().isLoading(), kOrdersWait);
    }
    // The first row in the list whose state is `state`, or -1.
    static int rowOf(MySporderViewController* list, const QString& state, const QString& kind = {}) {
        // Both sides are compared after ns::labelText; an empty kind matches any kind.
        for (int i = 0; i < list->dataSource().size(); ++i) {
            const SporderList& o = list->dataSource().at(i);
            if (ns::labelText(o.order_type) == state && (kind.isEmpty() || ns::labelText(o.type) == kind))
                return i;
        }
        return -1;
    }

private slots:
    void initTestCase() { QVERIFY2(m_seller.start(), qPrintable(m_seller.demo.error())); }
    void cleanupTestCase() { QVERIFY(m_seller.demo.stop()); }
    void init() {
        const Outcome login = openDemoOrderRun(m_seller);
        QCOMPARE(login.reply.value("code").toInt(), 0);
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        closeDemoOrderRun(host, m_seller);
    }

    // The first page must be exactly kPageSize rows, then the state segment and the kind chooser
    // each reload the list.
    void filterByStateAndKind() {
        auto* list = openList();
        QCOMPARE(list->dataSource().size(), MySporderViewController::kPageSize);
        list->segmentBar()->selectSegment(2); // "待发货"
        waitLoaded(list);
        list->showKindChooser();
        // The kind chooser is the top of a navigation controller presented over the list.
        auto* chooser = qobject_cast<DingDanFenLeiViewController*>(
            qobject_cast<NavigationController*>(list->presentedViewController())->topViewController());
        QVERIFY(chooser);
        chooser->didSelectRow(chooser->tableView(), {0, 2}); // "代销订单"
        QCOMPARE(list->titleLabel()->text(), QString("代销订单"));
        waitLoaded(list);
        QVERIFY(!list->dataSource().isEmpty());
        for (const SporderList& o : list->dataSource()) {
            // After both filters, each row must be in one of these three states and of type "2".
            QVERIFY(QStringList({"待采购", "待发货", "待送出"}).contains(ns::labelText(o.order_type)));
            QCOMPARE(ns::labelText(o.type), QString("2"));
        }
    }

    void purchaseThenConfirmReceipt() {
        auto* list = openList();
        list->segmentBar()->selectSegment(2);
        waitLoaded(list);
        const int row = rowOf(list, "待采购");
        QVERIFY(row >= 0);
        const QString sn = ns::labelText(list->dataSource().at(row).order_sn);
        // Button 2 on a row that waits for purchase; the server must then read that order as
        // "待发货".
        list->rowButton(2, {0, row}, false);
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "采购完成"), kOrdersWait);
        QCOMPARE(stateOf(sn), QString("待发货"));

        list->segmentBar()->selectSegment(3); // "已发货"
        waitLoaded(list);
        const QString shipped = ns::labelText(list->dataSource().at(0).order_sn);
        list->rowButton(2, {0, 0}, false);
        // The list keeps the chosen order's number before the alert is answered, so the
        // confirmation acts on that order.
        QCOMPARE(list->nowOrder_id(), shipped);
        Alert::lastShown()->clickButton(1);
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "订单完成"), kOrdersWait);
        QCOMPARE(stateOf(shipped), QString("交易成功"));
    }

    void completeTheGiftsAddress() {
        auto* list = openList();
        list->segmentBar()->selectSegment(2);
        waitLoaded(list);
        int row = -1;
        // The loop keeps going, so the last matching row with an empty consignee is used.
        for (int i = 0; i < list->dataSource().size(); ++i)
            if (ns::labelText(list->dataSource().at(i).order_type) == "待送出" &&
                ns::labelText(list->dataSource().at(i).consignee).isEmpty())
                row = i;
        QVERIFY(row >= 0);
        list->didSelectRow(list->tableView(), {0, row});
        auto* detail = qobject_cast<DingdanDetailViewController*>(host->nav->topViewController());
        QVERIFY(detail);
        // The detail shows "未填写" while the consignee is empty, and only then is the address edit
        // shown.
        QTRY_COMPARE_WITH_TIMEOUT(detail->order_name->text(), QString("未填写"), kOrdersWait);
        QVERIFY(detail->edit_address->isVisible());
        detail->editAddressClicked();
        auto* fix = qobject_cast<FixAddressController*>(host->nav->topViewController());
        QVERIFY(fix);
        fix->name_Text->setText("周七");
        fix->tele_Text->setText("13711112222");
        fix->sheng_label->setText("江苏省");
        fix->shi_label->setText("南京市");
        fix->qu_label->setText("鼓楼区");
        fix->addres_Text->setPlainText("中山路 1 号");
        fix->baocunClicked();
        // After saving, the success alert must be dismissed; the detail is then on top again and
        // reloads with the new name.
        QTRY_VERIFY_WITH_TIMEOUT(Alert::lastShown() && Alert::lastShown()->message() == "修改成功", kOrdersWait);
        Alert::lastShown()->clickButton(0);
        QCOMPARE(host->nav->topViewController(), detail);
        QTRY_COMPARE_WITH_TIMEOUT(detail->order_name->text(), QString("收件人:周七"), kOrdersWait);
        QCOMPARE(ReadText::of(detail->order_address->text()), QString("收货地址:江苏省南京市鼓楼区中山路 1 号"));
    }

    // Button 1 on the first unpaid row; the list must shrink by exactly one, and the server must
    // read the order as cancelled.
    void cancelAnUnpaidOrder() {
        auto* list = openList();
        list->segmentBar()->selectSegment(1); // "待付款"
        waitLoaded(list);
        const int before = int(list->dataSource().size());
        const QString sn = ns::labelText(list->dataSource().at(0).order_sn);
        list->rowButton(1, {0, 0}, false);
        QTRY_COMPARE_WITH_TIMEOUT(int(list->dataSource().size()), before - 1, kOrdersWait);
        QCOMPARE(stateOf(sn), QString("已取消"));
    }
};

QTEST_MAIN(TestE2eOrders)
#include "tst_e2e_orders.moc"
