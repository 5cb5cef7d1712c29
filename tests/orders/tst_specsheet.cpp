// The spec grid and the spec sheet: the grid's filters and layout, the sheet's totals, income,
// typed quantities and custom prices, and what an add does to the cart.
#include "core/LaunchFixture.h"
#include "orders/SkuView.h"
#include "orders/XianShiController.h"
#include "goods/XianShiDelegate.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "support/FittedText.h"
#include "platform/foundation/NSText.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Builds a stock row with three fixed level names and the given values. The sku_id defaults to the
// values joined, so stock("A", "S", "x") has sku "ASx". Prices are 20 retail and 15 agent, with 5
// usable.
AddStock stock(const QString& v1, const QString& v2 = {}, const QString& v3 = {}, const QString& sku = {}) {
    AddStock s;
    s.style1_name = QStringLiteral("颜色");
    s.style2_name = QStringLiteral("尺码");
    s.style3_name = QStringLiteral("包装");
    s.style1_value = v1;
    s.style2_value = v2;
    s.style3_value = v3;
    s.sku_id = sku.isEmpty() ? v1 + v2 + v3 : sku;
    s.price = QStringLiteral("20");
    s.selling_price = QStringLiteral("15");
    s.usable_qty = QStringLiteral("5");
    return s;
}

// Reads one level's value from each row (level 0, 1 or 2), so a filter's output can be compared by
// value.
QStringList values(const QList<AddStock>& rows, int level) {
    QStringList out;
    for (const AddStock& r : rows)
        out << (level == 0 ? r.style1_value : level == 1 ? r.style2_value : r.style3_value).toString();
    return out;
}

// JSON for one row as productdetail returns it. usable is sent as a number while the prices are
// strings. style3_value is empty, so only two levels carry values.
QJsonObject stockJson(const char* v1, const char* v2, const char* sku, int usable, const char* price = "20",
                      const char* agent = "15") {
    return {{"style1_name", "颜色"}, {"style1_value", v1}, {"style2_name", "尺码"}, {"style2_value", v2},
            {"style3_value", ""}, {"sku_id", sku}, {"price", price}, {"selling_price", agent},
            {"usable_qty", usable}};
}

// Counts tongZhi calls. The screen tests expect exactly one after a successful add and none after
// a refused one.
class Listener : public QObject, public XianShiDelegate {
public:
    int told = 0;
    void tongZhi() override { ++told; }
};

// By default the goods match the cart line of the supplier and brand test: merchant 9001 and brand
// 201.
GoodManager goods(const char* merchant = "9001", const char* brand = "201") {
    GoodManager g;
    g.product_id = QStringLiteral("7");
    g.name = QStringLiteral("面膜");
    g.merchant_id = QString::fromLatin1(merchant);
    g.brand_id = QString::fromLatin1(brand);
    return g;
}

} // namespace

class TestSpecSheet : public QObject {
    Q_OBJECT
    std::unique_ptr<LaunchFixture> f;

    // A launched app with the sheet shown over the goods tab's place, its rows loaded.
    XianShiController* openSheet(const QJsonArray& stocks, Listener* listener, const GoodManager& g = goods()) {
        // Answers productdetail with the given stocks, builds the sheet for the goods with the
        // listener as its delegate, and presents it over the selected tab's screen. It returns
        // null if presenting fails.
        f->env.backend().setReply("productdetail", FakeReply::codeEnvelope(0, QJsonObject{{"stocks", stocks}}));
        auto* sheet = new XianShiController;
        sheet->setSp_productid(g);
        sheet->setDelegate(listener);
        ViewController* parent = f->app->tabBar()->selectedViewController();
        if (!SemiModalSheet::present(parent, sheet, SemiModalSheet::Options{true, 0, 0.3}))
            return nullptr;
        return sheet;
    }

private slots:
    // The "xianshi123" scene is registered on the Main storyboard before the session is seeded and
    // the app launched, so openSheet finds the launched tab bar.
    void init() {
        f = std::make_unique<LaunchFixture>();
        Storyboard::storyboardWithName(QStringLiteral("Main"))
            ->registerScene(QStringLiteral("xianshi123"), [] { return new XianShiController; });
        f->seedSession();
        f->launch();
    }
    // The sheet and the shared default cart outlive a single test, so both are cleared before the
    // fixture goes.
    void cleanup() {
        if (SemiModalSheet* s = SemiModalSheet::lastShown())
            s->dismiss();
        ShopCar::defaultShopCar().shopCarArray().clear();
        f.reset();
    }

    // --- grid ------------------------------------------------------------------------------

    void filtersKeepTheFirstRowOfEachValue() {
        // Each filter keeps the first row for each value, in row order. Level 1 gives A from sku 1
        // and B from sku 3. Below A come S and M, and below B only S. The level-3 filter for A/S
        // keeps x and y but not z, which is under M.
        const QList<AddStock> rows{stock("A", "S", "", "1"), stock("A", "M", "", "2"), stock("B", "S", "", "3"),
                                   stock("A", "S", "", "4")};
        const QList<AddStock> l1 = SkuView::filtersortStyle1Arr(rows);
        QCOMPARE(values(l1, 0), QStringList({"A", "B"}));
        QCOMPARE(values(SkuView::filtersortStyle2Arr(rows, l1[0]), 1), QStringList({"S", "M"}));
        QCOMPARE(values(SkuView::filtersortStyle2Arr(rows, l1[1]), 1), QStringList({"S"}));
        const QList<AddStock> three{stock("A", "S", "x"), stock("A", "S", "y"), stock("A", "M", "z")};
        QCOMPARE(values(SkuView::filtersortStyle3Arr(three, three[0], three[0]), 2), QStringList({"x", "y"}));

        SkuView grid;
        grid.resize(375, 50);
        QList<std::pair<QString, int>> reports;
        // The callback gets the chosen row, or nothing, together with a height. setButtonWithData
        // calls it once at once, with the first choice.
        grid.setButtonWithData(rows, [&](const std::optional<AddStock>& r, int h) {
            reports.append({r ? r->sku_id.toString() : QString(), h});
        });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].first, QStringLiteral("1")); // A/S, the first row carrying it
        // clickButton takes a level and an index. Level 0, index 1 is B, which leaves a single
        // size and chooses sku 3.
        grid.clickButton(0, 1);                           // B: only S below
        QCOMPARE(grid.levelButtons(1).size(), 1);
        QCOMPARE(reports.last().first, QStringLiteral("3"));
        // The reported height is one past the bottom of the lowest level view, because
        // QRect::bottom is inclusive.
        QCOMPARE(reports.last().second, grid.levelView(1)->geometry().bottom() + 1);
    }

    void oneLevelAndNoRows() {
        // Values on level 1 only leave no second level view, and the height stops below level 0.
        // With no rows the callback gets nothing and a height of 50, and the sold-out label shows.
        SkuView grid;
        grid.resize(300, 50);
        std::optional<AddStock> reported;
        int height = -1;
        grid.setButtonWithData({stock("红"), stock("蓝")}, [&](const std::optional<AddStock>& r, int h) {
            reported = r;
            height = h;
        });
        QVERIFY(!grid.levelView(1));
        QCOMPARE(reported->style1_value.toString(), QStringLiteral("红"));
        QCOMPARE(height, grid.levelView(0)->geometry().bottom() + 1);
        grid.setButtonWithData({}, [&](const std::optional<AddStock>& r, int h) {
            reported = r;
            height = h;
        });
        QVERIFY(!reported);
        QCOMPARE(height, 50);
        QCOMPARE(grid.soldOutLabel()->text(), QStringLiteral("该商品已售罄!请选择其他商品."));
    }

    void manyValuesNeedNoTags() {
        // All 120 values of one level get a button, and index 110 can still be chosen by click.
        QList<AddStock> rows;
        for (int i = 0; i < 120; ++i)
            rows << stock(QString::number(i));
        SkuView grid;
        grid.resize(375, 50);
        grid.setButtonWithData(rows, {});
        QCOMPARE(grid.levelButtons(0).size(), 120);
        grid.clickButton(0, 110);
        QCOMPARE(grid.addStock()->style1_value.toString(), QStringLiteral("110"));
    }

    // Each width is a title width. A button is that width plus 10, at least 50 wide, and capped at
    // 300 in a 320 grid. Buttons start at x 10 and y 27, are 30 high and sit 10 apart. A wrapped
    // button starts a new row 40 lower, at y 67. In the last row, the second button ends at 250 in
    // a 260 grid and still stays on the first row.
    void buttonFrames_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<QList<QRect>>("frames");
        QTest::newRow("short values are 50 wide") << QList<int>{10, 39} << 320
            << QList<QRect>{{10, 27, 50, 30}, {70, 27, 50, 30}};
        QTest::newRow("title + 10") << QList<int>{40, 100} << 320
            << QList<QRect>{{10, 27, 50, 30}, {70, 27, 110, 30}};
        QTest::newRow("too wide for the grid") << QList<int>{400} << 320 << QList<QRect>{{10, 27, 300, 30}};
        // 10 + 140 + 10 + 140 = 300; a third of 50 would reach 360 + 20 > 320: a new row.
        QTest::newRow("wraps 10 lower") << QList<int>{130, 130, 20} << 320
            << QList<QRect>{{10, 27, 140, 30}, {160, 27, 140, 30}, {10, 67, 50, 30}};
        QTest::newRow("fits with 20 to spare") << QList<int>{90, 120} << 260
            << QList<QRect>{{10, 27, 100, 30}, {120, 27, 130, 30}};
    }
    void buttonFrames() {
        QFETCH(QList<int>, widths);
        // buttonFrames is a pure function of the title widths and the grid width, so it is checked
        // without a widget.
        QFETCH(int, gridWidth);
        QTEST(SkuView::buttonFrames(widths, gridWidth), "frames");
    }

    // A value's title shrinks to the width of its button, also a value wider than the grid.
    void valueTitlesShrinkToTheirButtons_data() {
        // The columns are the value, the expected button width (-1 skips that check), whether the
        // fitted font must drop below 15 px, and whether the whole text must show. The long value
        // gets a 355-wide button in a 375-wide grid.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("whole");
        QTest::newRow("wider than the grid") << FittedText::kLongSpec << 355 << true << true;
        QTest::newRow("eleven characters") << FittedText::kShortSpec << -1 << false << true;
        QTest::newRow("short") << QStringLiteral("红") << 50 << false << true;
    }
    void valueTitlesShrinkToTheirButtons() {
        QFETCH(QString, value);
        QFETCH(int, buttonWidth);
        QFETCH(bool, shrinks);
        QFETCH(bool, whole);
        SkuView grid;
        grid.resize(375, 50);
        grid.setButtonWithData({stock(value), stock(QStringLiteral("蓝"))}, {});
        grid.show();
        QPushButton* button = grid.levelButtons(0).first();
        if (buttonWidth > 0)
            QCOMPARE(button->width(), buttonWidth);
        // The title label must lie inside its button, and shrunkProblem returns a non-empty text
        // when the label breaks the expected fit.
        auto* title = FittedText::labelShowing(button, value);
        const QString problem = FittedText::shrunkProblem(title, whole);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(button->rect().contains(title->geometry()));
        const auto* fitting = qobject_cast<Label*>(title);
        QCOMPARE(QFontInfo(fitting->fittedFont()).pixelSize() < 15, shrinks);
    }

    // --- sheet rules -------------------------------------------------------------------------

    void totalsAndIncome_data() {
        // Type "1" is retail, "0" agent and "2" custom, as the row names say. The total is the
        // unit price times qty, and income is that price less the agent price, times qty. Retail:
        // 20 × 3 = 60.00, and (20 − 15) × 3 = 15.00. Agent: 15 × 3 = 45.00 with no income. Custom:
        // 18.50 × 2 = 37.00, and (18.50 − 15) × 2 = 7.00.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("income");
        QTest::newRow("retail 20, agent 15, 3") << "1" << "3" << "" << "60.00" << "15.00";
        QTest::newRow("agent") << "0" << "3" << "" << "45.00" << "0.00";
        QTest::newRow("custom") << "2" << "2" << "18.50" << "37.00" << "7.00";
        QTest::newRow("no quantity") << "1" << "0" << "" << "0.00" << "0.00";
        QTest::newRow("cents stay exact") << "1" << "3" << "" << "60.00" << "15.00";
    }
    void totalsAndIncome() {
        QFETCH(QString, type);
        QFETCH(QString, qty);
        QFETCH(QString, custom);
        const auto t = XianShiController::jisuanPrice(type, stock("A"), qty, custom);
        QTEST(t.total, "total");
        QTEST(t.income, "income");
        // The cents case must come out exact to the cent: 0.1 × 3 reads "0.30", and (0.1 − 0.07) ×
        // 3 reads "0.09".
        AddStock cents = stock("A");
        cents.price = QStringLiteral("0.1");
        cents.selling_price = QStringLiteral("0.07");
        QCOMPARE(XianShiController::jisuanPrice("1", cents, "3", "").total, QStringLiteral("0.30"));
        QCOMPARE(XianShiController::jisuanPrice("1", cents, "3", "").income, QStringLiteral("0.09"));
    }

    void typedQuantities_data() {
        // The typed quantity is clamped into 1..usable. 99 of 5 shows 5. Zero, negative and empty
        // entries show 1. With nothing usable the result is 0 whatever is typed. usable may come
        // as a number or a string, and a number too long for int still clamps to 5.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("usable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("99 of 5") << "99" << QJsonValue(5) << "5";
        QTest::newRow("0") << "0" << QJsonValue(5) << "1";
        QTest::newRow("-3") << "-3" << QJsonValue(5) << "1";
        QTest::newRow("empty") << "" << QJsonValue("5") << "1";
        QTest::newRow("3") << "3" << QJsonValue(5) << "3";
        QTest::newRow("nothing usable") << "2" << QJsonValue(0) << "0";
        QTest::newRow("huge") << "99999999999" << QJsonValue(5) << "5";
    }
    void typedQuantities() {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, usable);
        QTEST(XianShiController::clampQuantity(typed, usable), "shown");
    }

    void customPrices_data() {
        // An empty entry, or one below the agent price of 8.50, shows 8.50. Any other entry is
        // shown with two decimals, so 12 becomes 12.00 and 8.5 becomes 8.50.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 against 8.50") << "1" << "8.50";
        QTest::newRow("12") << "12" << "12.00";
        QTest::newRow("8.5") << "8.5" << "8.50";
        QTest::newRow("empty") << "" << "8.50";
    }
    void customPrices() {
        QFETCH(QString, typed);
        AddStock row = stock("A");
        row.selling_price = QStringLiteral("8.50");
        QTEST(XianShiController::customPriceFor(typed, row), "shown");
    }

    // The order's back-end takes up to nine digits of yuan and two of cents; anything else it
    // answers with "价格格式错误".
    void pricesTheOrderTakes_data() {
        // An empty refusal means the price is accepted. Ten digits of yuan, a third decimal, a
        // sign, an exponent, an empty entry and a bare trailing point are all refused. Whole yuan,
        // a single decimal and zero are accepted.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        const QString refused = QStringLiteral("价格格式错误");
        QTest::newRow("20 digits") << "12345678901234567890.00" << refused;
        QTest::newRow("ten digits of yuan") << "1000000000.00" << refused;
        QTest::newRow("three decimals") << "8.505" << refused;
        QTest::newRow("negative") << "-5.00" << refused;
        QTest::newRow("empty") << "" << refused;
        QTest::newRow("a point without cents") << "8." << refused;
        QTest::newRow("exponent") << "1e9" << refused;
        QTest::newRow("the largest taken") << "999999999.99" << "";
        QTest::newRow("one decimal") << "8.5" << "";
        QTest::newRow("whole yuan") << "12" << "";
        QTest::newRow("zero") << "0.00" << "";
    }
    void pricesTheOrderTakes() {
        QFETCH(QString, price);
        QTEST(XianShiController::priceRefusal(price), "refusal");
    }

    void chosenSpecText() {
        // Blank level values are left out of the join, so a third value of one space gives "红/M".
        // The joined values pass through ns::isolated and are quoted ahead of the quoted price
        // kind.
        QCOMPARE(XianShiController::guigeText(stock("红", "M", " "), QStringLiteral("零售价")),
                 QStringLiteral("已选择:\"%1\",\"零售价\"").arg(ns::isolated("红/M")));
    }

    // --- the screen --------------------------------------------------------------------------

    void loadsRowsChoosesTheFirstAndAddsToTheCart() {
        // One pass through the sheet. It loads with stock_type 1 and the first row chosen at
        // quantity 1. It shows 5 remaining, the agent price 15.00, the retail total 20.00 and an
        // income of 5.00. The plus button stops at the stock. A custom price of 1 is raised to the
        // agent price.
        Listener listener;
        XianShiController* sheet = openSheet({stockJson("红", "S", "k1", 5), stockJson("红", "M", "k2", 0)}, &listener);
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->skuArray().size(), 2);
        QCOMPARE(f->env.backend().lastRequest("productdetail").param("stock_type"), QStringLiteral("1"));
        QCOMPARE(sheet->num_text()->text(), QStringLiteral("1"));
        QCOMPARE(sheet->shengyu_label()->text(), QStringLiteral("剩余5"));
        QCOMPARE(sheet->sku_num()->text(), QStringLiteral("￥15.00"));
        QCOMPARE(sheet->price_zong()->text(), QStringLiteral("20.00"));
        QCOMPARE(sheet->income_price()->text(), QStringLiteral("5.00"));
        sheet->jia();
        sheet->jia();
        QCOMPARE(sheet->num_text()->text(), QStringLiteral("3"));
        sheet->quantityEdited(QStringLiteral("99"));
        QCOMPARE(sheet->num_text()->text(), QStringLiteral("5"));
        sheet->jia(); // at the stock: stays
        QCOMPARE(sheet->num_text()->text(), QStringLiteral("5"));
        sheet->custom();
        sheet->customPriceEdited(QStringLiteral("1"));
        QCOMPARE(sheet->custom_price()->text(), QStringLiteral("15.00"));
        QCOMPARE(sheet->guige()->text(), QStringLiteral("已选择:\"%1\",\"自定义\"").arg(ns::isolated("红/S")));

        // The size without stock: minus, plus and add answer "请选择尺寸".
        sheet->size_view()->clickButton(1, 1);
        QCOMPARE(sheet->num_text()->text(), QStringLiteral("0"));
        Hud::reset();
        // Row k2 has no usable stock, so the add is refused with the choose-size message and the
        // cart stays empty.
        sheet->goshop();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请选择尺寸"));
        QVERIFY(ShopCar::defaultShopCar().shopCarArray().isEmpty());

        sheet->size_view()->clickButton(1, 0);
        sheet->quantityEdited(QStringLiteral("4"));
        sheet->goshop();
        // The first goshop closes the sheet, so the second adds nothing. The line carries the
        // custom price 15.00 and the size "红/S". The badge on tab 1 reads the line's 4 units, and
        // the listener is told once.
        sheet->goshop(); // the sheet is closing: nothing more
        QCOMPARE(ShopCar::defaultShopCar().shopCarArray().size(), 1);
        const ShopCarProduct line = ShopCar::defaultShopCar().shopCarArray().first();
        QCOMPARE(line.num, QStringLiteral("4"));
        QCOMPARE(line.sku_id, QStringLiteral("k1"));
        QCOMPARE(line.selling_price, QStringLiteral("15.00"));
        QCOMPARE(line.size, QStringLiteral("红/S"));
        QCOMPARE(line.supplier_id, QStringLiteral("9001"));
        QCOMPARE(f->app->tabBar()->tabBarItems().at(1)->badgeValue(), QStringLiteral("4"));
        QCOMPARE(listener.told, 1);
        QVERIFY(!SemiModalSheet::lastShown());
    }

    // A custom price the order cannot carry is refused at the add, with the order's own
    // message, and the cart stays as it was; the largest it takes goes in.
    void aCustomPriceTheOrderCannotTakeStaysOutOfTheCart() {
        // The refused add leaves the sheet open and the listener untold, so the same sheet can
        // take a corrected price. 999999999.99 then goes into the line unchanged.
        Listener listener;
        XianShiController* sheet = openSheet({stockJson("红", "S", "k1", 5)}, &listener);
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->num_text()->text(), QStringLiteral("1"));
        sheet->custom();
        sheet->custom_price()->setText(QStringLiteral("12345678901234567890"));
        sheet->customPriceEdited(sheet->custom_price()->text());
        Hud::reset();
        sheet->goshop();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("价格格式错误"));
        QVERIFY(ShopCar::defaultShopCar().shopCarArray().isEmpty());
        QCOMPARE(listener.told, 0);
        QVERIFY(SemiModalSheet::sheetShowing(sheet)); // still open, to correct the price

        sheet->customPriceEdited(QStringLiteral("999999999.99"));
        sheet->goshop();
        QCOMPARE(ShopCar::defaultShopCar().shopCarArray().size(), 1);
        QCOMPARE(ShopCar::defaultShopCar().shopCarArray().first().selling_price, QStringLiteral("999999999.99"));
        QCOMPARE(listener.told, 1);
    }

    // A row without stock shows no prices, whether the sheet opens on it or it is chosen after
    // a row with stock and prices of its own.
    void aRowWithoutStockShowsNoPrices_data() {
        // With first at 0, the stocked row opens first and its agent price of 4.20 shows before
        // the empty row is chosen. Either way the prices and the custom field end empty, with
        // quantity 0 and total "￥0.00", so nothing from the earlier row stays.
        QTest::addColumn<int>("first"); // the row shown on opening, before the one without stock
        QTest::newRow("opened on it") << 1;
        QTest::newRow("chosen after another") << 0;
    }
    void aRowWithoutStockShowsNoPrices() {
        QFETCH(int, first);
        Listener listener;
        const QJsonObject stocked = stockJson("红", "S", "k1", 5, "6.00", "4.20");
        const QJsonObject empty = stockJson("零库存", "S", "k2", 0, "5.00", "3.00");
        XianShiController* sheet =
            openSheet(first == 0 ? QJsonArray{stocked, empty} : QJsonArray{empty, stocked}, &listener);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->addStock().has_value());
        if (first == 0) {
            QCOMPARE(sheet->sku_num()->text(), QStringLiteral("￥4.20"));
            sheet->size_view()->clickButton(0, 1);
        }
        QCOMPARE(sheet->addStock()->sku_id.toString(), QStringLiteral("k2"));
        QCOMPARE(sheet->guige()->text(), QStringLiteral("已选择:\"%1\",\"零售价\"").arg(ns::isolated("零库存/S")));
        QCOMPARE(sheet->scale_orice()->text(), QString());
        QCOMPARE(sheet->sku_num()->text(), QString());
        QCOMPARE(sheet->custom_price()->text(), QString());
        QCOMPARE(sheet->num_text()->text(), QStringLiteral("0"));
        QCOMPARE(sheet->price_zong()->text(), QStringLiteral("￥0.00"));
    }

    // Values enough to scroll: the grid scrolls up and down only, as wide as its view beside the
    // vertical scroll bar, and again as wide as the whole view once fewer values need no bar.
    void theGridScrollsOnlyUpAndDown() {
        // 24 sizes under 红 and one under 蓝 make the grid taller than its scroll area, which is the
        // grid's grandparent. fitsBeside checks that there is no horizontal scrolling, that the
        // grid is exactly the viewport's width, and that every button's right edge lies within it.
        // QCOMPARE inside the lambda returns only from the lambda, so currentTestFailed stops the
        // second half after a failure.
        Listener listener;
        QJsonArray rows;
        for (int i = 0; i < 24; ++i) {
            QJsonObject r = stockJson("红", "", "", 5);
            r["style2_value"] = QStringLiteral("尺码%1").arg(i);
            r["sku_id"] = QStringLiteral("k%1").arg(i);
            rows.append(r);
        }
        rows.append(stockJson("蓝", "S", "kb", 5));
        XianShiController* sheet = openSheet(rows, &listener);
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->num_text()->text(), QStringLiteral("1"));
        SkuView* grid = sheet->size_view();
        auto* area = qobject_cast<QScrollArea*>(grid->parentWidget()->parentWidget());
        QVERIFY(area);
        const auto fitsBeside = [&] {
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            QVERIFY(!area->horizontalScrollBar()->isVisibleTo(area));
            QCOMPARE(grid->width(), area->viewport()->width());
            for (int level = 0; level < SkuView::kLevels; ++level)
                for (QPushButton* b : grid->levelButtons(level))
                    QVERIFY(b->mapTo(grid, QPoint(b->width(), 0)).x() <= area->viewport()->width());
        };
        QTRY_VERIFY(area->viewport()->width() < area->width());
        QVERIFY(area->verticalScrollBar()->isVisibleTo(area));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        fitsBeside();
        if (QTest::currentTestFailed())
            return;

        grid->clickButton(0, 1); // 蓝: one size, no scrolling
        QTRY_COMPARE(area->viewport()->width(), area->width()); // the bar goes on the next turn
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        fitsBeside();
    }

    void anAddOfAnotherSupplierOrBrandChangesNothing_data() {
        // The cart is seeded with a supplier 9001, brand 201 line, which is what the default goods
        // carry. When both differ, the supplier message comes first.
        QTest::addColumn<QString>("merchant");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("error");
        QTest::newRow("supplier") << "9002" << "201" << "购物车中不能添加不同供应商的商品";
        QTest::newRow("brand") << "9001" << "202" << "购物车中不能添加不同品牌的商品";
        QTest::newRow("both: the supplier first") << "9002" << "202" << "购物车中不能添加不同供应商的商品";
    }
    void anAddOfAnotherSupplierOrBrandChangesNothing() {
        QFETCH(QString, merchant);
        QFETCH(QString, brand);
        ShopCarProduct first;
        first.supplier_id = QStringLiteral("9001");
        first.brand_id = QStringLiteral("201");
        first.product_id = QStringLiteral("3");
        first.num = QStringLiteral("2");
        ShopCar::defaultShopCar().shopCarArray() = {first};
        // applyCartBadge makes the tab badge show the seeded line's 2 units. After the refused
        // add, the cart, the badge, the listener and the open sheet must all be as they were.
        f->app->applyCartBadge();
        Listener listener;
        XianShiController* sheet = openSheet({stockJson("红", "S", "k1", 5)}, &listener,
                                             goods(merchant.toLatin1().constData(), brand.toLatin1().constData()));
        QTRY_COMPARE(sheet->num_text()->text(), QStringLiteral("1"));
        Hud::reset();
        sheet->goshop();
        QTEST(Hud::lastShown().text, "error");
        QCOMPARE(ShopCar::defaultShopCar().shopCarArray(), QList<ShopCarProduct>{first});
        QCOMPARE(f->app->tabBar()->tabBarItems().at(1)->badgeValue(), QStringLiteral("2"));
        QCOMPARE(listener.told, 0);
        QVERIFY(SemiModalSheet::sheetShowing(sheet)); // still open
        // It can still add once the goods match.
    }

    void aLongGoodsNameShowsTwoWholeLines() {
        // The long name is checked by wholeLinesProblem against two lines, and the name label must
        // end above the chosen-spec label.
        Listener listener;
        GoodManager g = goods();
        g.name = FittedText::kLongName;
        XianShiController* sheet = openSheet({stockJson("红", "S", "k1", 5)}, &listener, g);
        QTRY_COMPARE(sheet->num_text()->text(), QStringLiteral("1"));
        const QString problem = FittedText::wholeLinesProblem(sheet->productName(), 2, true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Above the chosen spec, not over it.
        QVERIFY(sheet->productName()->geometry().bottom() < sheet->guige()->geometry().top());
    }

    // The chosen spec and the prices shrink their font until they show whole, or end in "…" at the
    // smallest size.
    void specAndPricesShrinkToShowWhole_data() {
        // The columns are which label to check, the single row to load, whether the fitted font
        // must be smaller than the label's own font, and whether the whole text must show. Both
        // prices in the dear row have ten digits of yuan.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("whole");
        QJsonObject longSpec = stockJson("", "", "k1", 5);
        longSpec["style1_value"] = FittedText::kLongSpec;
        longSpec["style2_value"] = FittedText::kShortSpec;
        QJsonObject dear = stockJson("红", "S", "k1", 5, "1234567890.50", "1234567880.25");
        QTest::newRow("long chosen spec") << "guige" << longSpec << true << false;
        QTest::newRow("short chosen spec") << "guige" << stockJson("红", "S", "k1", 5) << false << true;
        QTest::newRow("long retail price") << "scale_orice" << dear << true << true;
        QTest::newRow("long agent price") << "sku_num" << dear << true << true;
        QTest::newRow("short retail price") << "scale_orice" << stockJson("红", "S", "k1", 5) << false << true;
    }
    void specAndPricesShrinkToShowWhole() {
        QFETCH(QString, label);
        QFETCH(QJsonObject, row);
        QFETCH(bool, shrinks);
        QFETCH(bool, whole);
        Listener listener;
        XianShiController* sheet = openSheet({row}, &listener);
        QTRY_COMPARE(sheet->num_text()->text(), QStringLiteral("1"));
        QLabel* shown = label == QLatin1String("guige")         ? sheet->guige()
                        : label == QLatin1String("scale_orice") ? sheet->scale_orice()
                                                                : sheet->sku_num();
        // For guige the text must still end with the quoted price kind. For the price labels the
        // empty suffix always matches.
        QVERIFY(shown->text().endsWith(label == QLatin1String("guige") ? QStringLiteral("\"零售价\"") : QString()));
        const QString problem = FittedText::shrunkProblem(shown, whole);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const auto* fitting = qobject_cast<Label*>(shown);
        QCOMPARE(QFontInfo(fitting->fittedFont()).pixelSize() < QFontInfo(fitting->font()).pixelSize(), shrinks);
    }

    void goodsWithoutRowsShowTheZeroState() {
        // With no stock rows the grid shows the sold-out label, 0 remaining and a total of ￥0.00.
        // The minus button answers with the choose-size message in a HUD that blocks touches.
        Listener listener;
        XianShiController* sheet = openSheet({}, &listener);
        QTRY_VERIFY(sheet->size_view()->soldOutLabel());
        QCOMPARE(sheet->shengyu_label()->text(), QStringLiteral("剩余0"));
        QCOMPARE(sheet->price_zong()->text(), QStringLiteral("￥0.00"));
        Hud::reset();
        sheet->jian();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请选择尺寸"));
        QVERIFY(Hud::lastShown().blocksTouches);
    }
};

QTEST_MAIN(TestSpecSheet)
#include "tst_specsheet.moc"
