// Returns, exchanges and tracking against the real demo back-end, the way a seller goes: from
// the My page to the return list, agreeing to a customer's return, sending an agreed return
// back, asking for a return with a picture and for an exchange from an order's lines, and
// tracking a shipped order, each read back from the server.
#include "account/MyScenes.h"
#include "account/MyTableViewController.h"
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "finance/AppScenes.h"
#include "orders/DemoOrderRun.h"
#include "orders/DingDanView.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/FaHuoTableViewController.h"
#include "orders/KuaiDiTableViewController.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/RejectedViewController.h"
#include "orders/ReturnListViewController.h"
#include "orders/TuiHuoViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/SegmentedControl.h"
#include "support/Completion.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <memory>

// Drives the seller's screens against a running demo back-end and checks each outcome by asking
// the server directly. One DemoSellerSession serves every test: it is started once in initTestCase
// and stopped in cleanupTestCase. Before each test, init logs in through openDemoOrderRun, stores
// the merchant id under user_shopid and makes a fresh ScreenHost, which cleanup hands to
// closeDemoOrderRun. Helpers open the return list from the My page, find rows by status, search
// the seller's orders for a returnable line and open an order's detail. Every server wait is
// bounded by kReturnsWait, 15000 ms.
constexpr int kReturnsWait = 15000;

class TestE2eReturns : public QObject {
    Q_OBJECT
    DemoSellerSession m_seller{QStringLiteral("e2e-returns-4"), kReturnsWait};
    // Recreated in init and handed to closeDemoOrderRun in cleanup, so each test starts with its
    // own navigation stack.
    std::unique_ptr<ScreenHost> host;

    // Posts through the given NetApi member and waits through requested, up to kReturnsWait; only
    // the reply object is kept. Callers index it directly, and a missing key reads as an empty
    // array or string.
    QJsonObject ask(void (NetApi::*post)(const QVariantMap&, NetApi::Complete), const QVariantMap& params) {
        return requested(NetApi::defaultNetApi(), post, params, kReturnsWait).reply;
    }
    ReturnListViewController* openReturns() {
        auto* my = qobject_cast<MyTableViewController*>(host->push<ViewController>(QLatin1String(MyScenes::kMyPage)));
        // QVERIFY returns from the function it is in, and this helper returns a pointer, so each
        // check sits in a lambda returning void. A failure is recorded, but the helper carries on.
        [&] { QVERIFY(my); }();
        // Section 1, row 0 of the My page table pushes the return list.
        my->tableView()->tapRow({1, 0}); // "退款/售后"
        auto* list = qobject_cast<ReturnListViewController*>(host->nav->topViewController());
        [&] { QVERIFY(list); }();
        // The list starts loading when pushed; waiting here hands callers a filled first page.
        waitLoaded(list);
        return list;
    }
    void waitLoaded(ReturnListViewController* list) {
        // Polls the pager's loading flag, so it waits on any fetch in flight, whether the first
        // page or a further one.
        QTRY_VERIFY_WITH_TIMEOUT(!list->pager().isLoading(), kReturnsWait);
    }
    // Gives the first loaded row whose return_status equals status and, when modeName is given,
    // whose mode name matches; otherwise -1. For example, rowOf(list, 5) takes the first status-5
    // row of any mode.
    static int rowOf(ReturnListViewController* list, int status, const QString& modeName = {}) {
        for (int i = 0; i < list->dataSource().size(); ++i) {
            const ReturnProduct& r = list->dataSource().at(i);
            if (ns::intValue(r.return_status) == status &&
                (modeName.isEmpty() || ns::labelText(r.return_mode_name) == modeName))
                return i;
        }
        return -1;
    }
    // The seller's order (its number) with a line that may still be returned, and that line.
    std::pair<QString, int> returnableOrder() {
        // Lists up to 100 orders from page 1 with status and type "0", then fetches each order's
        // detail in turn. The first line with can_type "1" and an empty or blank is_return wins.
        // Tests use the returned index into the detail screen's product view, and an empty pair
        // means none was found.
        const QJsonArray orders =
            ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "100"}, {"status", "0"}, {"type", "0"}})[u"data"][u"orders"]
                .toArray();
        for (const auto& o : orders) {
            const QString sn = o[u"order_sn"].toString();
            const QJsonArray lines = ask(&NetApi::postOrderdetail, {{"order_sn", sn}})[u"data"][u"products"].toArray();
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i][u"can_type"].toString() == u"1" && lines[i][u"is_return"].toString().trimmed().isEmpty())
                    return {sn, i};
        }
        return {};
    }
    DingdanDetailViewController* openDetail(const QString& sn) {
        auto* d = host->push<DingdanDetailViewController>(QLatin1String(PurchaseOrderScenes::kDetail), {{"order_id", sn}});
        // The detail arrives asynchronously, and order_sn turning defined marks its arrival. The
        // wait sits in a lambda for the same void-return reason as in openReturns.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!d->detail().order_sn.isUndefined(), kReturnsWait); }();
        d->productView()->zhankai();
        return d;
    }

private slots:
    // QVERIFY2 reports the demo's own error text if the back-end fails to start.
    void initTestCase() { QVERIFY2(m_seller.start(), qPrintable(m_seller.demo.error())); }
    void cleanupTestCase() { QVERIFY(m_seller.demo.stop()); }
    void init() {
        // Every test logs in afresh; a non-zero code stops it before any screen exists, and the
        // reply's merchant id goes into user defaults before the host is made.
        const Outcome login = openDemoOrderRun(m_seller);
        QCOMPARE(login.reply.value("code").toInt(), 0);
        UserDefaults::standardUserDefaults().setObject(login.reply[u"data"][u"merchant_id"], QStringLiteral("user_shopid"));
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        closeDemoOrderRun(host, m_seller);
    }

    void agreeToACustomersReturn() {
        auto* list = openReturns();
        // Choosing segment 1 starts a new load, hence the wait that follows.
        list->seg()->selectSegment(1);
        waitLoaded(list);
        // Searches for a status-1 row of mode 退款退货 page by page. FootData loads the next page
        // while the pager has more, and each search starts again from the top. row stays -1 once
        // every page is loaded without a match.
        int row = rowOf(list, 1, "退款退货");
        while (row < 0 && list->pager().hasMore()) {
            list->FootData();
            waitLoaded(list);
            row = rowOf(list, 1, "退款退货");
        }
        QVERIFY(row >= 0);
        const QString id = ns::labelText(list->dataSource().at(row).order_return_id);
        list->rowButton(2, row); // "同意退款"
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "已同意退货"), kReturnsWait);
        // After agreeing, the list reloads from the first page, so loadedPages is 1 whichever page
        // the row was on.
        waitLoaded(list); // read again from page 1
        QCOMPARE(list->pager().loadedPages(), 1);
        QString status;
        // Asks the server in mode 2, over pages 1 to 3, for the same record; status keeps the last
        // match. A record beyond page 3 leaves status empty, and the compare with "5" fails.
        for (const char* page : {"1", "2", "3"})
            for (const auto& r : ask(&NetApi::postOrderreturn, {{"mode", "2"}, {"page_num", page}})[u"data"][u"data"].toArray())
                if (r[u"order_return_id"].toVariant().toString() == id)
                    status = r[u"return_status"].toVariant().toString();
        QCOMPARE(status, QString("5"));
    }

    void sendAnAgreedReturnBack() {
        auto* list = openReturns();
        // Takes the first status-5 row; QtTest runs the slots in declaration order, so
        // agreeToACustomersReturn has just produced one.
        const int row = rowOf(list, 5);
        QVERIFY(row >= 0);
        const QString id = ns::labelText(list->dataSource().at(row).order_return_id);
        list->rowButton(2, row); // "确认退货"
        auto* ship = qobject_cast<FaHuoTableViewController*>(host->nav->topViewController());
        QVERIFY(ship);
        // The shipping screen serves returns too, and here it must be in return mode.
        QVERIFY(ship->isReturnMode());
        // company() is filled from the server; a non-empty exchange_reason_id there marks that
        // data as arrived before the form is touched.
        QTRY_VERIFY_WITH_TIMEOUT(!ns::labelText(ship->company().exchange_reason_id).isEmpty(), kReturnsWait);
        // Section 0, row 1 holds the tracking number field, and it is focused before typing.
        auto* number = static_cast<FaHuoTwoTableViewCell*>(ship->tableView()->cellForRow({0, 1}));
        number->textField->setFocus();
        number->textField->setText("SF5566");
        ship->tijiao();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "发货成功"), kReturnsWait);
        // On success the shipping screen pops back to the list, which then reloads.
        QTRY_COMPARE_WITH_TIMEOUT(host->nav->topViewController(), static_cast<ViewController*>(list), kReturnsWait);
        waitLoaded(list); // read again on showing: the shipped return offers no "确认退货"
        // Rows with other ids are passed over; the shipped return must now show status 6 and the
        // typed number.
        for (const ReturnProduct& r : list->dataSource())
            if (ns::labelText(r.order_return_id) == id) {
                QCOMPARE(ns::intValue(r.return_status), 6);
                QCOMPARE(ns::labelText(r.delivery_sn), QString("SF5566"));
            }
    }

    void askForAReturnWithAPicture() {
        const auto [sn, line] = returnableOrder();
        QVERIFY(!sn.isEmpty());
        auto* d = openDetail(sn);
        // Taken before tapping, so the server's records can be matched to this line afterwards.
        const QString lineId = ns::labelText(d->productView()->resultArray().at(line).order_product_id);
        d->productView()->afterSalesButton(line)->click();
        auto* request = qobject_cast<TuiHuoViewController*>(host->nav->topViewController());
        QVERIFY(request);
        // The reasons come from the server; returncauseid leaves "0" once one is set.
        QTRY_VERIFY_WITH_TIMEOUT(request->returncauseid() != QLatin1String("0"), kReturnsWait);
        request->addPictures();
        QImage photo(900, 700, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        // The picker returns one 900x700 photo, and the alert after it offers cropping, which
        // button 0 declines; one image then waits to upload.
        QVERIFY(AssetPickerController::lastShown()->pickImages({photo}));
        Alert::lastShown()->clickButton(0); // no cropping
        QCOMPARE(request->imageArray().size(), 1);
        request->tijiao();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "退货申请成功!"), kReturnsWait);
        // On success the request screen pops back to the order detail.
        QTRY_COMPARE_WITH_TIMEOUT(host->nav->topViewController(), static_cast<ViewController*>(d), kReturnsWait);
        bool found = false;
        // Reads only page 1 of the mode-1 records. A record with this line's id and status "1"
        // counts as the new request, and the OR keeps found true once it is set.
        for (const auto& r : ask(&NetApi::postOrderreturn, {{"mode", "1"}, {"page_num", "1"}})[u"data"][u"data"].toArray())
            found = found || (r[u"order_product_id"].toVariant().toString() == lineId &&
                              r[u"return_status"].toVariant().toString() == u"1");
        QVERIFY(found);
    }

    void askForAnExchange() {
        const auto [sn, line] = returnableOrder();
        QVERIFY(!sn.isEmpty());
        auto* d = openDetail(sn);
        d->productView()->exchangeButton(line)->click();
        auto* exchange = qobject_cast<RejectedViewController*>(host->nav->topViewController());
        QVERIFY(exchange);
        // because fills once the exchange reasons have loaded.
        QTRY_VERIFY_WITH_TIMEOUT(!exchange->because->text().isEmpty(), kReturnsWait);
        // A quantity of 1 passes the screen's quantity check for any line of at least one item.
        exchange->num->setText("1");
        exchange->clickButton();
        // The apply is followed by fetching the record. A filled returnArray means the screen has
        // reached Waiting, shows status 申请 and has a waiting time.
        QTRY_VERIFY_WITH_TIMEOUT(!exchange->returnArray().isEmpty(), kReturnsWait);
        QCOMPARE(exchange->step(), RejectedViewController::Step::Waiting);
        QCOMPARE(ns::labelText(exchange->returnArray().first().return_status), QString("申请"));
        QVERIFY(!exchange->dengdaiTime->text().isEmpty());
    }

    void trackAShippedOrder() {
        QString shipped;
        // Takes the last order on page 1 whose order_type is 已发货.
        for (const auto& o : ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "100"}, {"status", "0"}, {"type", "0"}})
                                 [u"data"][u"orders"].toArray())
            if (o[u"order_type"].toString() == u"已发货")
                shipped = o[u"order_sn"].toString();
        QVERIFY(!shipped.isEmpty());
        auto* d = openDetail(shipped);
        d->leftClicked(); // "查看物流"
        auto* track = qobject_cast<KuaiDiTableViewController*>(host->nav->topViewController());
        QVERIFY(track);
        // Tracking entries come from the server, so a non-empty list means the lookup returned
        // data.
        QTRY_VERIFY_WITH_TIMEOUT(!track->dataSource().isEmpty(), kReturnsWait);
        QCOMPARE(track->title(), QString("快递跟踪"));
    }
};

QTEST_MAIN(TestE2eReturns)
#include "tst_e2e_returns.moc"
