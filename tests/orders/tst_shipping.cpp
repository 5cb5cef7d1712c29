// Shipping an order or a return's goods, and tracking a waybill: the checks and their order,
// the exact keys each mode sends, the delayed pop, and the entries the tracking shows.
#include "account/ScreenHost.h"
#include "orders/FaHuoTableViewController.h"
#include "orders/KuaiDiTableViewController.h"
#include "orders/ReturnScenes.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {
// The companies come in reply order. The ship screen picks the first one, id "1", as soon as the
// list arrives.
const QJsonArray kCompanies{QJsonObject{{"logistics_company_id", "1"}, {"name", "顺丰速运"}},
                            QJsonObject{{"logistics_company_id", "2"}, {"name", "圆通速递"}}};
} // namespace

class TestShipping : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // The company reply is set before the push, and the wait for both companies means every test
    // starts with the first company chosen. The lambda lets QTRY_COMPARE's bare return leave only
    // the lambda.
    FaHuoTableViewController* open(const QVariantMap& values) {
        env->backend().setReply("logisticscompany", FakeReply::codeEnvelope(0, kCompanies));
        auto* ship = host->push<FaHuoTableViewController>(QStringLiteral("FaHuo"), values);
        [&] { QTRY_COMPARE(ship->companies().size(), 2); }();
        return ship;
    }
    // Return mode has one section and the order mode two, so the waybill field is row 1 of section
    // 0 in return mode and of section 1 otherwise.
    static FaHuoTwoTableViewCell* numberRow(FaHuoTableViewController* ship) {
        const int section = ship->isReturnMode() ? 0 : 1;
        return static_cast<FaHuoTwoTableViewCell*>(ship->tableView()->cellForRow({section, 1}));
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tk");
        ScreenHost::main()->clear();
        ReturnScenes::registerScenes(ScreenHost::main());
        host = std::make_unique<ScreenHost>();
    }
    // The FakeClock used by some tests lives on that test's stack, so the global clock pointer is
    // dropped here after the screens are gone.
    void cleanup() {
        host.reset();
        env.reset();
        Clock::setInstance(nullptr);
    }

    // check returns the first failing message, or an empty string when all checks pass, so the
    // rows pin down the order of the checks. An order with neither number nor waybill reports the
    // missing order number. Return mode never asks for the order number and reports the waybill
    // first. A waybill or company of spaces counts as missing, while padding around a real waybill
    // passes.
    void checks_data() {
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<bool>("hasOrderSn");
        QTest::addColumn<QString>("waybill");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("error");
        QTest::newRow("order without number") << false << false << "" << "" << "订单号读取错误";
        QTest::newRow("blank waybill") << false << true << "   " << "1" << "请填写快递单号";
        QTest::newRow("no company") << false << true << "SF1" << " " << "请选择快递公司";
        QTest::newRow("return: waybill first") << true << false << "" << "" << "请填写快递单号";
        QTest::newRow("padded passes") << false << true << " SF1 " << "1" << "";
    }
    void checks() {
        QFETCH(bool, returnMode);
        QFETCH(bool, hasOrderSn);
        QFETCH(QString, waybill);
        QFETCH(QString, company);
        QTEST(FaHuoTableViewController::check(returnMode, hasOrderSn, waybill, company), "error");
    }

    // For each mode the rows give the title, the section count, the action the submit goes to, the
    // sorted body keys without the token, and the delay before the screen pops itself: 1000 ms for
    // an order, 500 ms for a return.
    void modes_data() {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("popMs");
        QTest::newRow("order") << QVariantMap{{"order_sn", "MV1"}} << "自营发货" << 2 << "shipment"
                               << QStringList{"logistics_company_id", "logistics_order", "order_sn"} << 1000;
        QTest::newRow("return") << QVariantMap{{"order_return_id", "7"}} << "发货" << 1 << "orderreturn"
                                << QStringList{"delivery_sn", "logistics_company_id", "mode", "order_return_id"} << 500;
    }
    void modes() {
        QFETCH(QVariantMap, values);
        QFETCH(QString, action);
        QFETCH(int, popMs);
        FakeClock clock;
        Clock::setInstance(&clock);
        auto* ship = open(values);
        QTEST(ship->title(), "title");
        QTEST(ship->tableView()->numberOfSections(), "sections");
        // The first company is chosen as soon as the list is there.
        QCOMPARE(ship->company().exchange_reason_id, QJsonValue("1"));
        FaHuoTwoTableViewCell* row = numberRow(ship);
        QVERIFY(row);
        // The field keeps its focus while the text is set, so tijiao must read the live text
        // instead of a value handed over when editing ends. The sent waybill is trimmed to
        // "SF778".
        row->textField->setFocus();
        row->textField->setText("  SF778 ");
        env->backend().setReply(action, FakeReply::codeEnvelope(0).held());
        ship->tijiao(); // still editing: the typed number is taken
        // The held reply keeps the first submit in flight. A heldCount of 1 shows that the second
        // tap sent no request.
        ship->tijiao(); // while it runs a second tap sends nothing
        QTRY_COMPARE(env->backend().heldCount(action), 1);
        const RecordedRequest r = env->backend().lastRequest(action);
        QMap<QString, QString> fields = r.bodyFields();
        fields.remove("token");
        QTEST(fields.keys(), "keys");
        QCOMPARE(fields.value(action == "shipment" ? "logistics_order" : "delivery_sn"), QString("SF778"));
        if (action == "orderreturn")
            QCOMPARE(fields.value("mode"), QString("6"));
        env->backend().releaseAll();
        QTRY_VERIFY(Hud::kind() == Hud::Kind::Success);
        // One millisecond short of popMs the ship screen is still on top. The last millisecond
        // pops back to the root.
        clock.advance(popMs - 1);
        QCOMPARE(host->nav->topViewController(), ship);
        clock.advance(1);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    void leavingFirstDropsThePop() {
        FakeClock clock;
        Clock::setInstance(&clock);
        auto* ship = open({{"order_sn", "MV1"}});
        numberRow(ship)->textField->setText("SF1");
        // Here the number is handed over through editingFinished before the submit, the path the
        // modes test leaves out.
        numberRow(ship)->textField->editingFinished();
        env->backend().setReply("shipment", FakeReply::codeEnvelope(0));
        ship->tijiao();
        QTRY_VERIFY(Hud::kind() == Hud::Kind::Success);
        // Once the shipment succeeds, another screen is pushed on top. The delayed pop must not
        // remove that screen, so it is still on top after 2000 ms, past the 1000 ms delay.
        auto* other = new ViewController;
        host->nav->pushViewController(other, false);
        clock.advance(2000);
        QCOMPARE(host->nav->topViewController(), other); // the delayed pop was the screen's own
    }

    // Each entry is an array of time then text, and the text goes to the name label. A one-item
    // entry shows its single text in both labels. Entries that are empty or are not arrays are
    // skipped, so in the "bad entries skipped" row only the third entry makes a row.
    void tracking_data() {
        QTest::addColumn<QJsonArray>("data");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("time");
        QTest::newRow("two texts") << QJsonArray{QJsonArray{"2024-03-03 09:12", "已揽收"}} << 1 << "已揽收" << "2024-03-03 09:12";
        QTest::newRow("one text") << QJsonArray{QJsonArray{"已签收"}} << 1 << "已签收" << "已签收";
        QTest::newRow("bad entries skipped") << QJsonArray{QJsonArray{}, "x", QJsonArray{"t", "d"}} << 1 << "d" << "t";
        QTest::newRow("none") << QJsonArray{} << 0 << "" << "";
    }
    void tracking() {
        QFETCH(QJsonArray, data);
        QFETCH(int, rows);
        // The query must carry the waybill number. No error HUD may show, even when the reply has
        // no entries.
        env->backend().setReply("express", FakeReply::codeEnvelope(0, data));
        auto* track = host->push<KuaiDiTableViewController>(
            QStringLiteral("KuaiDi"), {{"logistics_company_id", "1"}, {"logistics_order", "SF1"}});
        QTRY_COMPARE(env->backend().lastRequest("express").param("logistics_order"), QString("SF1"));
        QTRY_COMPARE(int(track->dataSource().size()), rows);
        if (rows > 0) {
            auto* cell = static_cast<KuaiDiTableViewCell*>(track->tableView()->cellForRow({0, 0}));
            QTRY_VERIFY(cell);
            QTEST(cell->name->text(), "name");
            QTEST(cell->time->text(), "time");
        }
        QCOMPARE(Hud::kind() == Hud::Kind::Error, false);
    }

    // The waybill row taken down while its number is being typed hands nothing more over: the
    // field loses its focus as the row goes, after the row's own members are gone.
    void waybillRowTakenDownWhileEditedHandsNothingOver() {
        // The counter is a shared_ptr captured by value, so it can still be read after the cell is
        // deleted. The key clicks leave typed text in the field as it loses focus with the cell,
        // and the count must not change.
        auto handedOver = std::make_shared<int>(0);
        auto* cell = new FaHuoTwoTableViewCell;
        cell->resize(375, 44);
        cell->setDataSource(QString(), [handedOver](const QString&) { ++*handedOver; });
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell));
        cell->activateWindow();
        cell->textField->setFocus();
        QTRY_VERIFY(cell->textField->hasFocus());
        QTest::keyClicks(cell->textField, "12");
        const int before = *handedOver;
        delete cell;
        QCOMPARE(*handedOver, before);
    }

    void trackingWithoutWaybillSendsNothing() {
        // Without logistics_order the error HUD shows at once and no request is made. The short
        // wait gives any request time to be recorded before the count is taken.
        host->push<KuaiDiTableViewController>(QStringLiteral("KuaiDi"), {{"logistics_company_id", "1"}});
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "暂无物流信息"));
        QTest::qWait(50);
        QCOMPARE(env->backend().requests().size(), 0);
    }
};

QTEST_MAIN(TestShipping)
#include "tst_shipping.moc"
