// The finance screens' rules that need no server: the statistics' day ranges, the home
// dashboard's figures and layout, and the texts of the record, detail and statistics rows.
#include "finance/CollectionQuery.h"
#include "finance/CollectionViewCell.h"
#include "finance/HmoeViewController.h"
#include "finance/MingXiViewCell.h"
#include "finance/SpacCountViewCell.h"
#include "finance/TiXianDViewController.h"
#include "platform/uikit/CopyableLabel.h"
#include "support/FakeClock.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QTest>
#include <ctime>

namespace {

// Parses an ISO 8601 text to milliseconds since the epoch. Every row here ends in "Z", so the
// instant is fixed in UTC and stays the same whatever zone ZoneScope later sets. Only the local
// calendar day derived from it changes with the zone.
qint64 at(const char* iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toMSecsSinceEpoch(); }

// Runs with TZ set to zone and restores the previous one.
class ZoneScope {
public:
    // Saves the current TZ before overwriting it. tzset() makes the C library reread TZ, so
    // local-time conversions made after this line already use the new zone.
    explicit ZoneScope(const QByteArray& zone) : m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // The destructor also runs when a failing QCOMPARE returns early from the slot, so the next
    // row or test starts from the previous zone.
    ~ZoneScope() {
        // An empty saved value is taken as "was unset". A TZ that held an empty string therefore
        // comes back unset rather than empty.
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

// QJsonDocument::fromJson gives a null document on a parse error, and its object() is empty. A
// malformed literal thus yields an empty object rather than failing at this point.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

// Each *_data slot builds a table, and QtTest runs the slot of the same name once per row, reading
// the row's values with QFETCH.
class TestFinanceRules : public QObject {
    Q_OBJECT
private slots:
    // ---- statistics requests ---------------------------------------------------------------
    void periodGivesItsDays_data() {
        // The zone is a column because the statistics ranges are whole local days. The same
        // instant can fall on different dates in different zones.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QByteArray china("Asia/Shanghai");
        // 02:00 UTC is 10:00 in Shanghai (UTC+8), so the local day is the 17th. The rows for
        // periods "0", "1" and "2" give yesterday, today, and the 1st through today.
        const qint64 midMonth = at("2015-06-17T02:00:00Z");
        QTest::newRow("yesterday, mid-month") << china << midMonth << "0" << "2015-06-16" << "2015-06-16";
        QTest::newRow("today, mid-month") << china << midMonth << "1" << "2015-06-17" << "2015-06-17";
        QTest::newRow("this month, mid-month") << china << midMonth << "2" << "2015-06-01" << "2015-06-17";
        // "7" is none of "0", "1" or "2" and gets the same range as "2".
        QTest::newRow("unknown period is this month") << china << midMonth << "7" << "2015-06-01" << "2015-06-17";
        // 02:00 UTC on the 1st is 10:00 local on the 1st. Yesterday crosses into the previous
        // month, which must end on its 31st, and this month shrinks to a single day.
        const qint64 first = at("2015-06-01T02:00:00Z");
        QTest::newRow("yesterday on the 1st") << china << first << "0" << "2015-05-31" << "2015-05-31";
        QTest::newRow("this month on the 1st") << china << first << "2" << "2015-06-01" << "2015-06-01";
        // 01:00 UTC is 09:00 local on January 1st. Yesterday therefore has to step back across the
        // year boundary as well as the month.
        const qint64 newYear = at("2016-01-01T01:00:00Z");
        QTest::newRow("yesterday on January 1st") << china << newYear << "0" << "2015-12-31" << "2015-12-31";
        QTest::newRow("this month on January 1st") << china << newYear << "2" << "2016-01-01" << "2016-01-01";
        // 00:30 on the day after the clocks went forward: 86400 s back is 23:30 on the 7th.
        QTest::newRow("yesterday after a clock change")
            << QByteArray("America/New_York") << at("2015-03-09T04:30:00Z") << "0" << "2015-03-08" << "2015-03-08";
    }
    void periodGivesItsDays() {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, now);
        QFETCH(QString, period);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // ZoneScope is made before FakeClockScope, so the clock is released first and the zone is
        // restored last, after everything that reads local time.
        ZoneScope tz(zone);
        FakeClockScope clock(now);
        // The kind is fixed to "1" and the customer left empty. This row checks only how the
        // period string picks the two dates, read from the fake clock in the row's zone.
        const QVariantMap p = CollectionQuery::forPeriod(period, "1", QString());
        QCOMPARE(p.value("start_time").toString(), start);
        QCOMPARE(p.value("end_time").toString(), end);
    }

    // Each key list is in ascending order because QVariantMap::keys() returns keys sorted. An
    // empty customer leaves out sub_agent_member_id entirely instead of sending it empty.
    void kindAndCustomerTravel_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("own sales, whole shop") << "1" << "" << QStringList{"end_time", "start_time", "type"};
        QTest::newRow("agents' sales, whole shop") << "2" << "" << QStringList{"end_time", "start_time", "type"};
        QTest::newRow("one customer's") << "1" << "88"
                                        << QStringList{"end_time", "start_time", "sub_agent_member_id", "type"};
    }
    void kindAndCustomerTravel() {
        QFETCH(QString, kind);
        QFETCH(QString, customer);
        QFETCH(QStringList, keys);
        // Only keys and passed-through values are checked here, so the instant the default clock
        // scope holds does not matter.
        FakeClockScope clock;
        // forPeriod and forDays must carry kind and customer the same way. The loop holds both
        // builders to one key list. A failing QCOMPARE inside the loop ends the whole slot.
        for (const QVariantMap& p : {CollectionQuery::forPeriod("1", kind, customer),
                                     CollectionQuery::forDays(QDate(2015, 5, 1), QDate(2015, 4, 30), kind, customer)}) {
            QCOMPARE(p.keys(), keys);
            QCOMPARE(p.value("type").toString(), kind);
            if (!customer.isEmpty())
                QCOMPARE(p.value("sub_agent_member_id").toString(), customer);
        }
        // A chosen range goes as chosen, even backwards.
        const QVariantMap custom = CollectionQuery::forDays(QDate(2015, 5, 1), QDate(2015, 4, 30), kind, customer);
        // start_time stays later than end_time: forDays neither swaps the two dates nor clamps
        // them.
        QCOMPARE(custom.value("start_time").toString(), QString("2015-05-01"));
        QCOMPARE(custom.value("end_time").toString(), QString("2015-04-30"));
    }

    // ---- home dashboard ---------------------------------------------------------------------
    void incomeFigure_data() {
        // Any value that is not a number above zero shows the placeholder. This covers zero in
        // either spelling, a negative, missing, null and non-numeric text. A positive value shows
        // as received.
        QTest::addColumn<QJsonValue>("allMoney");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << QJsonValue("0") << "暂无收益";
        QTest::newRow("0.00") << QJsonValue("0.00") << "暂无收益";
        // A negative amount gets the same placeholder as zero, so the test is "greater than zero",
        // not "non-zero".
        QTest::newRow("-5") << QJsonValue("-5") << "暂无收益";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "暂无收益";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "暂无收益";
        QTest::newRow("abc") << QJsonValue("abc") << "暂无收益";
        // 0.01, the smallest positive two-decimal amount, is already shown. The text keeps its own
        // form rather than being reformatted.
        QTest::newRow("0.01 as received") << QJsonValue("0.01") << "0.01";
        // A JSON number goes out in its shortest form, 12886.5. The string "12886.50" in the next
        // row keeps its trailing zero because text is shown untouched.
        QTest::newRow("a number") << QJsonValue(12886.5) << "12886.5";
        QTest::newRow("text with two decimals") << QJsonValue("12886.50") << "12886.50";
    }
    void incomeFigure() {
        QFETCH(QJsonValue, allMoney);
        QFETCH(QString, shown);
        QCOMPARE(HmoeViewController::incomeText(allMoney), shown);
    }

    void distancesFollowTheHeight_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("mid");
        QTest::addColumn<double>("rule");
        QTest::addColumn<double>("toTop");
        QTest::addColumn<double>("labelToLabel");
        // A default-constructed Distances holds the storyboard's values. The rows for 480, 568 and
        // 600 expect them unchanged.
        const HmoeViewController::Distances base;
        QTest::newRow("480 keeps the storyboard") << 480.0 << base.topBackHeight << base.midBackHeight
                                                  << base.midFenGeLabH << base.shouyitoTop << base.labelTolabel;
        QTest::newRow("568 keeps the storyboard") << 568.0 << base.topBackHeight << base.midBackHeight
                                                  << base.midFenGeLabH << base.shouyitoTop << base.labelTolabel;
        // At 667 only three values change: top 200, mid 84 and toTop 80. The rule height and the
        // label gap stay at the base. At 736 all five change.
        QTest::newRow("667") << 667.0 << 200.0 << 84.0 << base.midFenGeLabH << 80.0 << base.labelTolabel;
        QTest::newRow("736") << 736.0 << 220.0 << 94.0 << 80.0 << 85.0 << 15.0;
        // 600 lies between 568 and 667 and still gets the base values, so a height between the
        // listed sizes does not pick up the 667 layout.
        QTest::newRow("600 keeps the storyboard") << 600.0 << base.topBackHeight << base.midBackHeight
                                                  << base.midFenGeLabH << base.shouyitoTop << base.labelTolabel;
    }
    // distancesFor depends only on the height it is given. The home screen test in the screens
    // suite compares its live distances with this same function.
    void distancesFollowTheHeight() {
        QFETCH(double, height);
        QFETCH(double, top);
        QFETCH(double, mid);
        QFETCH(double, rule);
        QFETCH(double, toTop);
        QFETCH(double, labelToLabel);
        const auto d = HmoeViewController::distancesFor(height);
        QCOMPARE(d.topBackHeight, top);
        QCOMPARE(d.midBackHeight, mid);
        QCOMPARE(d.midFenGeLabH, rule);
        QCOMPARE(d.shouyitoTop, toTop);
        QCOMPARE(d.labelTolabel, labelToLabel);
    }

    void gridScalesWithTheScreen() {
        // On the 320 × 568 screen the grid is the storyboard's own: 106 and 23 points.
        const auto g = HmoeViewController::gridGeometry(QSizeF(320, 240), QSizeF(320, 568));
        QCOMPARE(g.shuLeftLb.left(), 106.0);
        QCOMPARE(g.shuRightLb.right(), 320.0 - 106);
        // The rule spans x 10 to 310 and y 119.5 to 120.5, straddling 120, half of the 240-point
        // panel.
        QCOMPARE(g.henglb, QRectF(10, 119.5, 300, 1));
        QCOMPARE(g.buttons[0].left(), 23.0);
        QCOMPARE(g.buttons[4].right(), 320.0 - 23);
        // The upper row's bottom is 119.5 − 23 = 96.5. The lower row starts at 120.5 + 10 = 130.5,
        // so the gap below the rule is 10 against 23 above it.
        QCOMPARE(g.buttons[0].bottom(), 119.5 - 23);  // upper row above the rule
        QCOMPARE(g.buttons[1].top(), 120.5 + 10);     // lower row below it
        // The checks place button 0 top-left, 1 in the lower row, 2 in the middle column and 4
        // against the right edge. Each caption is 60 × 20, hangs directly under its button and
        // shares its horizontal centre.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(g.buttons[i].height(), 60.0);
            QCOMPARE(g.captions[i].size(), QSizeF(60, 20));
            QCOMPARE(g.captions[i].top(), g.buttons[i].bottom());
            QCOMPARE(g.captions[i].center().x(), g.buttons[i].center().x());
        }
        // A wider screen moves the rules out by the same fraction.
        const auto wide = HmoeViewController::gridGeometry(QSizeF(375, 300), QSizeF(375, 667));
        // 375 × 106 / 320 = 124.21875. The left rule moves out by the width factor 375/320, and
        // button 2's 23-point inset scales the same way.
        QCOMPARE(wide.shuLeftLb.left(), 375 * 106.0 / 320);
        QCOMPARE(wide.buttons[2].left(), wide.shuLeftLb.left() + 375 * 23.0 / 320);
        // Vertical gaps use the height factor instead: 667 × 23 / 568 ≈ 27.01 points between the
        // upper row and the rule.
        QCOMPARE(wide.buttons[0].bottom(), wide.henglb.top() - 667 * 23.0 / 568);
    }

    // ---- rows -------------------------------------------------------------------------------
    void recordTexts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("money");
        // The year label shows operation_date only when it has at least 14 characters, and "0"
        // otherwise. A numeric type or amount shows in its text form, and missing fields show as
        // "(null)". The amount gets the ￥ sign in front, whatever it holds.
        QTest::newRow("19-character date and time")
            << QByteArray(R"({"operation_date":"2015-06-01 08:30:00","account_type":"订单收入","account":"12.5"})")
            << "2015-06-01 08:30:00" << "订单收入" << "￥12.5";
        QTest::newRow("10-character date")
            << QByteArray(R"({"operation_date":"2015-06-01","account_type":"提现","account":12.5})") << "0" << "提现"
            << "￥12.5";
        // "2015-06-01 08" is 13 characters and falls back to "0". The next row adds a colon to
        // reach 14 and is shown whole, however odd the text is.
        QTest::newRow("13 characters are too few")
            << QByteArray(R"({"operation_date":"2015-06-01 08","account_type":1,"account":"-3"})") << "0" << "1"
            << "￥-3";
        QTest::newRow("14 characters are enough")
            << QByteArray(R"({"operation_date":"2015-06-01 08:","account_type":"x","account":"0"})")
            << "2015-06-01 08:" << "x" << "￥0";
        QTest::newRow("nothing") << QByteArray(R"({})") << "0" << "(null)" << "￥(null)";
    }
    void recordTexts() {
        QFETCH(QByteArray, json);
        QFETCH(QString, year);
        QFETCH(QString, type);
        QFETCH(QString, money);
        // setDataSource reads its list from the reply's "data" member, so the single row is
        // wrapped as {"data": [row]}.
        const QJsonObject reply{{"data", QJsonArray{QJsonDocument::fromJson(json).object()}}};
        const QList<SpacCount> records = SpacCount::setDataSource(reply);
        QCOMPARE(records.size(), 1);
        SpacCountViewCell cell;
        cell.setDatawith(records.first());
        QCOMPARE(cell.accout_year->text(), year);
        QCOMPARE(cell.accout_type->text(), type);
        // The time label stays empty in every row. The date and time, when long enough, go to the
        // year label instead.
        QCOMPARE(cell.accout_time->text(), QString());
        QCOMPARE(cell.accout_money->text(), money);
    }

    void detailTextsAndCopy() {
        // The list sits at data.data, and MingXi::setDatasource is handed the outer "data" value,
        // not the whole reply.
        const QJsonObject reply = object(R"({"code":0,"data":{"total":"1","data":[
            {"order_sn":2015,"profit":"3.2","status":"未到账","create_date":"2015-06-01 08:00:00",
             "real_name":"李娜","product_name":"面膜","merchant_name":"店","return_money":"0"}]}})");
        const QList<MingXi> details = MingXi::setDatasource(reply.value("data"));
        QCOMPARE(details.size(), 1);
        MingXiViewCell cell;
        cell.setDatawith(details.first());
        QCOMPARE(cell.mingXiAccount->text(), QString("￥3.2"));
        // A numeric order_sn, 2015, becomes the text "2015" behind the order-number prefix.
        QCOMPARE(cell.mingXiOrderId->text(), QString("订单号:2015"));
        QCOMPARE(cell.mingXiType->text(), QString("未到账"));
        QCOMPARE(cell.mingXiTime->text(), QString("2015-06-01 08:00:00"));
        QCOMPARE(cell.mingXiName->text(), QString("李娜"));
        QCOMPARE(cell.mingXiProName->text(), QString("面膜"));
        cell.show();
        // showMenu opens the label's context menu. The first action copies the label's full text,
        // prefix included, to the system clipboard.
        cell.mingXiOrderId->showMenu();
        QVERIFY(cell.mingXiOrderId->menu());
        cell.mingXiOrderId->menu()->actions().first()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("订单号:2015"));
        // The list sits one level down; a flat list or anything but objects reads as nothing.
        QVERIFY(MingXi::setDatasource(QJsonArray{QJsonObject{{"order_sn", "1"}}}).isEmpty());
        // The second entry, 3, is not an object, and the whole list reads as empty even though the
        // first entry is a valid object. No partial list is kept.
        QVERIFY(MingXi::setDatasource(QJsonValue(object(R"({"data":[{"order_sn":"1"}, 3]})"))).isEmpty());
    }

    // The amount takes the room the order number leaves; beside a number too long for the line
    // it keeps what it needs, up to half the line, and the number ends in "…".
    void detailAmountTakesTheRoomTheNumberLeaves_data() {
        QTest::addColumn<QString>("orderSn");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<bool>("numberWhole");
        QTest::addColumn<bool>("amountWhole");
        // Thirteen characters repeated four times gives 52, more than the line can hold beside any
        // amount. The 13-character number fits beside the largest amount, 99999999.99.
        const QString longNumber = QString("2015061700001").repeated(4);
        QTest::newRow("the largest amount beside a usual number") << "2015061700001" << "99999999.99" << true << true;
        QTest::newRow("the largest amount beside a long number") << longNumber << "99999999.99" << false << true;
        QTest::newRow("a small amount beside a long number") << longNumber << "3.20" << false << true;
        QTest::newRow("both too long: each half the line") << longNumber << longNumber << false << false;
    }
    void detailAmountTakesTheRoomTheNumberLeaves() {
        QFETCH(QString, orderSn);
        QFETCH(QString, profit);
        QFETCH(bool, numberWhole);
        QFETCH(bool, amountWhole);
        MingXiViewCell cell;
        // A fixed 375 × 87 cell gives each row the same line to divide. The labels are laid out
        // and elided once the cell is shown.
        cell.resize(375, 87);
        MingXi detail;
        detail.order_sn = orderSn;
        detail.profit = profit;
        cell.setDatawith(detail);
        cell.show();
        // shownText differs from text only when the label had to elide, so equality means the
        // value is drawn whole.
        QCOMPARE(cell.mingXiAccount->shownText() == cell.mingXiAccount->text(), amountWhole);
        QCOMPARE(cell.mingXiOrderId->shownText() == cell.mingXiOrderId->text(), numberWhole);
        const QRect number = cell.mingXiOrderId->geometry();
        const QRect amount = cell.mingXiAccount->geometry();
        // The number must end before the amount begins, and the amount must end more than 10
        // points inside the cell's right edge.
        QVERIFY(number.right() < amount.left());
        QVERIFY(amount.right() < cell.width() - 10);
        // Only when both are elided do they split the line evenly, within one pixel for rounding.
        if (!numberWhole && !amountWhole)
            QVERIFY(qAbs(number.width() - amount.width()) <= 1);
    }

    void statisticsRowAsReceived() {
        const QJsonObject reply = object(R"({"code":0,"data":[
            {"brand_id":"1","brand_name":"悦颜","selling_prices":"596.00","order_num":3,"num":"4"}]})");
        const QList<CollectionItem> items = CollectionItem::setDataSource(reply);
        QCOMPARE(items.size(), 1);
        CollectionViewCell cell;
        // Each field is set as received: price text without reformatting and the counts as their
        // strings.
        cell.setDataWith(items.first());
        QCOMPARE(cell.brand_name->text(), QString("悦颜"));
        QCOMPARE(cell.selling_prices->text(), QString("596.00")); // no currency sign
        QCOMPARE(cell.order_num->text(), QString("3"));
        QCOMPARE(cell.num->text(), QString("4"));
        // The four columns as the header lays them: brand takes what the others leave.
        const auto cols = CollectionViewCell::columns(375);
        // At 375 the brand column runs from the 5-point margin to 170, giving 165. The next
        // columns start at 170, 250 and 315, so they are 80 and 65 wide.
        QCOMPARE(cols[0].x(), 5.0);
        QCOMPARE(cols[0].width(), 165.0);
        QCOMPARE(cols[1].x(), 170.0);
        QCOMPARE(cols[2].x(), 250.0);
        QCOMPARE(cols[3].x(), 315.0);
        for (int i = 0; i < 3; ++i) // side by side, none over the next
            QCOMPARE(cols[i].right(), cols[i + 1].x());
    }

    void detailKindGoesAsTheServersType_data() {
        QTest::addColumn<QString>("selectType");
        QTest::addColumn<QString>("type");
        // The screen's selectType and the server's type differ. "1" sends "0", "2" sends "3", and
        // every other value, empty included, maps to an empty type.
        QTest::newRow("not yet credited") << "1" << "0";
        QTest::newRow("rebates") << "2" << "3";
        QTest::newRow("anything else sends nothing") << "3" << "";
        QTest::newRow("empty") << "" << "";
    }
    void detailKindGoesAsTheServersType() {
        QFETCH(QString, selectType);
        QFETCH(QString, type);
        QCOMPARE(TiXianDViewController::requestType(selectType), type);
    }
};

// QTEST_MAIN builds the application object before running the slots. The clipboard, the shown
// cells and the label menus above need it.
QTEST_MAIN(TestFinanceRules)
#include "tst_financerules.moc"
