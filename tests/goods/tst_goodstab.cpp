// The goods tab and the goods search against scripted replies: paging, superseded replies,
// shelf actions, the spec sheet and the cart question, and a new session.
#include "core/LaunchFixture.h"
#include "core/TamselSegmentControl.h"
#include "goods/GoodsEmptyView.h"
#include "goods/GoodsManageViewController.h"
#include "goods/GoodsScenes.h"
#include "goods/HeadView.h"
#include "goods/SearchViewController.h"
#include "orders/OrdersScenes.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Popover.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Builds one product row the way the backend sends it, with every default field as a string; each
// key in extra replaces the default of the same name, so {"stocks_num", 0} gives a row whose stock
// is the number 0.
QJsonObject product(int id, const QJsonObject& extra = {}) {
    QJsonObject o{{"product_id", QString::number(id)}, {"name", QStringLiteral("商品%1").arg(id)},
                  {"stocks_num", "5"}, {"agent_level", "0"}, {"is_add", "0"}, {"merchant_id", "9001"},
                  {"brand_id", "101"}, {"detail_url", QStringLiteral("http://127.0.0.1:1/d/%1").arg(id)},
                  {"lowest_price", "10"}, {"highest_price", "12"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Builds a successful list reply of count rows numbered first to first+count-1, with total passed
// through unchanged, string or number; page(21, 5, 5) gives products 21 to 25 with total 5.
FakeReply page(int first, int count, const QJsonValue& total, const QJsonObject& extra = {}) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(product(first + i, extra));
    // Code 0 is the answer the screens treat as done; aRefusedShelfActionChangesNothing sends code
    // 1 with a message for a refusal.
    return FakeReply::codeEnvelope(0, QJsonObject{{"products", rows}, {"total", total}});
}

// A brand-list reply: in launchOnTab, up holds the seller's own brand 101 and all holds the
// supplier brands.
FakeReply brands(const QJsonArray& up, const QJsonArray& all) {
    return FakeReply::codeEnvelope(0, QJsonObject{{"up", up}, {"all", all}});
}

// The warehouse list is expected to be asked for the first of these, brand 201.
const QJsonArray kSupplierBrands{QJsonObject{{"brand_id", "201"}, {"brand_name", "优选家居"}},
                                 QJsonObject{{"brand_id", "202"}, {"brand_name", "星河彩妆"}}};

// Looks through every HUD recorded so far, so it stays true after the HUD has gone again.
bool hudShowed(Hud::Kind kind, const QString& text) {
    for (const Hud::Record& r : Hud::shown())
        if (r.kind == kind && r.text == text)
            return true;
    return false;
}

} // namespace

// Each slot runs on a new fixture made in init and destroyed in cleanup.
class TestGoodsTab : public QObject {
    Q_OBJECT
    std::unique_ptr<LaunchFixture> f;
    // Set only by launchOnTab; it points into the app the fixture holds.
    GoodsManageViewController* tab = nullptr;

    FakeBackend& backend() { return f->env.backend(); }
    // Counts every request recorded for one backend command, including held ones.
    int countOf(const char* c) { return int(backend().requestsFor(QLatin1String(c)).size()); }
    RecordedRequest last(const char* c) { return backend().lastRequest(QLatin1String(c)); }

    // The app launched signed in, on the goods tab, whose first list has arrived.
    void launchOnTab(const FakeReply& firstPage = page(1, 3, "3")) {
        // Replies are set before launch so the first requests the tab sends already find them.
        backend().setReply("brandlist", brands({QJsonObject{{"brand_id", "101"}, {"brand_name", "自营"}}},
                                               kSupplierBrands));
        backend().setReply("productlist", firstPage);
        // Seeded before launch so the app starts signed in.
        f->seedSession();
        AppDelegate& app = f->launch();
        // Index 2 is the goods tab; quickOrderOpensTheSheetAndFinishingSelectsTheCart expects it
        // kept or changed to 1.
        app.tabBar()->setSelectedIndex(2);
        auto* nav = qobject_cast<NavigationController*>(app.tabBar()->selectedViewController());
        tab = qobject_cast<GoodsManageViewController*>(nav->rootViewController());
        QVERIFY(tab);
        // Waits for exactly one list request, then for the pager to finish, so each test starts
        // from the first list in place.
        QTRY_COMPARE(countOf("productlist"), 1);
        QTRY_VERIFY(!tab->pager().isLoading());
    }

private slots:
    // A new fixture for every test, with the goods and orders scenes registered before anything
    // launches.
    void init() {
        f = std::make_unique<LaunchFixture>();
        GoodsScenes::registerScenes();
        OrdersScenes::registerScenes();
    }
    // The pointer is cleared before the fixture goes, since it would point into the destroyed app.
    void cleanup() {
        tab = nullptr;
        f.reset();
    }

    // The first list is page 1 of 20 with type 1 and brand 0, the id of the all-brands item the
    // bar starts with.
    void firstLoadAsksTheAllBrandsItem() {
        launchOnTab();
        QCOMPARE(tab->brands().first().cat_name, QStringLiteral("全部商品"));
        QCOMPARE(tab->cat_id(), QStringLiteral("0"));
        const RecordedRequest r = last("productlist");
        QCOMPARE(r.param("page_num"), QStringLiteral("1"));
        QCOMPARE(r.param("per_num"), QStringLiteral("20"));
        QCOMPARE(r.param("type"), QStringLiteral("1"));
        QCOMPARE(r.param("brand_id"), QStringLiteral("0"));
        QCOMPARE(tab->dataSource().size(), 3);
        QVERIFY(tab->tianView()->isHidden());
        // At least one, since these requests may be sent again during the test.
        QTRY_VERIFY(countOf("count") >= 1);
        QTRY_VERIFY(countOf("merchantinfo") >= 1);
    }

    void theHeaderFitsTheWindow() {
        // Laid out for the window's width, not the width a screen has before it is laid out:
        // all three segments and the share button on screen, the banner 9:26 of the width.
        launchOnTab();
        const int w = tab->window()->width();
        // Banner is 9:26 of the width plus 30 for the segments: a 375-wide window gives 3375/26 =
        // 129 in integer division, so 159.
        QCOMPARE(tab->headView()->height(), w * 9 / 26 + 30);
        QVERIFY(tab->seg()->geometry().right() <= w + 2);
        // A point 10 pixels in from the bar's right edge must hit segment 2, the last of three, so
        // the third is not pushed off screen.
        QCOMPARE(tab->seg()->segmentAt(QPoint(tab->seg()->width() - 10, 15)), 2);
        QVERIFY(tab->headView()->headFen()->geometry().right() <= w);
    }

    void aNewSellersEmptyListFitsTheWindowAtItsFirstShowing() {
        // Opened for the first time with no goods: the empty view spans the list as the window
        // has it, its text within the window.
        launchOnTab(page(1, 0, "0"));
        GoodsEmptyView* empty = tab->tianView();
        QTRY_VERIFY(!empty->isHidden());
        // The empty view is measured against the table's viewport, which must already span the
        // window at its first showing.
        QWidget* vp = tab->tableView()->viewport();
        QCOMPARE(vp->width(), tab->window()->width());
        QCOMPARE(empty->width(), vp->width());
        QCOMPARE(empty->y() + empty->height(), vp->height());
        QVERIFY(empty->label_bg()->geometry().right() < vp->width());
        QCOMPARE(empty->view_bg()->geometry().center().x(), vp->width() / 2 - 1);
    }

    // The shop's name: white bold text straight on the banner, nothing drawn behind it; left of
    // the share button, a long name ends in "…" at its size and is still shared whole.
    void theShopNameIsWhiteTextOnTheBanner_data() {
        // Each row gives a shop name and whether it is too wide for the label.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short") << QStringLiteral("小美") << false;
        QTest::newRow("long") << QStringLiteral("星河优选美妆护肤旗舰店·官方授权正品保障专营店铺") << true;
    }
    void theShopNameIsWhiteTextOnTheBanner() {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        // The same banner height formula: 375*9/26 + 30 = 159, so the name's top is at (159 - 60)
        // / 2 = 49.
        const int h = 375 * 9 / 26 + 30;
        HeadView head(QRect(0, 0, 375, h));
        head.setData(QJsonObject{{"merchant_name", name}, {"url", "http://shop"}});
        auto* label = qobject_cast<Label*>(head.headName());
        QVERIFY(label);
        QCOMPARE(label->text(), name);
        // Plain text, so a name is shown exactly as typed and never read as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->geometry().topLeft(), QPoint(90, (h - 60) / 2));
        QCOMPARE(label->height(), 30);
        QVERIFY(label->geometry().right() < head.headFen()->x());
        const QFont fitted = label->fittedFont();
        QVERIFY(fitted.bold());
        // Both rows keep 14 pixels: a long name is cut with "…" instead of being shrunk.
        QCOMPARE(QFontInfo(fitted).pixelSize(), 14); // a long name is not made smaller
        // The shortened column is true exactly when the whole name at the fitted font is wider
        // than the label's contents.
        QCOMPARE(QFontMetrics(fitted).horizontalAdvance(name) > label->contentsRect().width(), shortened);
        // Over a white banner nothing but white shows: no plate behind the text.
        QImage shot(label->size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        label->render(&shot, {}, {}, QWidget::DrawChildren);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(QColor(shot.pixel(x, y)), QColor(Qt::white));
        // The share title uses the label's text, which still holds the whole name, so only the
        // painting is cut.
        QCOMPARE(HeadView::shareFor(label->text(), {}, {}).title, name + QStringLiteral("的小店"));
    }

    void pagingEndsUnlessAFullPage_data() {
        // Totals come as numbers or as strings.
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<bool>("more");
        // Only a total equal to the page size of 20 keeps paging, and the string "20" counts the
        // same as the number.
        QTest::newRow("19") << QJsonValue(19) << false;
        QTest::newRow("20") << QJsonValue("20") << true;
        QTest::newRow("21") << QJsonValue(21) << false;
        QTest::newRow("0") << QJsonValue(0) << false;
    }
    void pagingEndsUnlessAFullPage() {
        QFETCH(QJsonValue, total);
        QFETCH(bool, more);
        launchOnTab(page(1, 20, total));
        // The second page: products 21 to 25 with total 5.
        backend().setReply("productlist", page(21, 5, 5));
        // FootData is the load-more step the list runs at its foot.
        tab->FootData();
        if (!more) {
            QCOMPARE(countOf("productlist"), 1);
            return;
        }
        QTRY_COMPARE(countOf("productlist"), 2);
        QCOMPARE(last("productlist").param("page_num"), QStringLiteral("2"));
        // 20 rows from page 1 plus 5 from page 2 make 25.
        QTRY_COMPARE(tab->dataSource().size(), 25);
        // Page 2 said total 5, below 20, so one more FootData sends no request.
        tab->FootData(); // 5 < 20: the end
        QCOMPARE(countOf("productlist"), 2);
    }

    // Scrolled to its end, the list ends at its last row: nothing blank below it.
    void theListEndsAtItsLastRow() {
        launchOnTab(page(1, 6, "6"));
        TableView* table = tab->tableView();
        QCOMPARE(table->numberOfRows(0), 6);
        const double lastBottom = table->rectForRow({0, 5}).bottom();
        // Scrolled far past the end; the offset is clamped so the visible bottom meets the last
        // row's bottom.
        table->setContentOffset(1e9);
        QCOMPARE(table->contentOffset() + table->visibleHeight(), lastBottom);
    }

    void aLatePageOfAnotherSegmentIsDropped() {
        launchOnTab(page(1, 20, 20));
        // A held reply is recorded as asked but not answered until release.
        backend().setReply("productlist", page(50, 20, 20).held());
        tab->FootData();
        // Waits until page 2 has actually been sent before the segment changes.
        QTRY_COMPARE(backend().heldCount("productlist"), 1);
        // The user goes to "售罄" while page 2 of "在售" is on its way.
        backend().setReply("productlist", page(90, 2, 2));
        // Segment 1 leaves segType "3" on the tab while the request it sends carries type "2";
        // both are checked.
        tab->seg()->selectSegment(1);
        QCOMPARE(tab->segType(), QStringLiteral("3"));
        // Three requests: the first list, the held page 2 and the new segment's list.
        QTRY_COMPARE(countOf("productlist"), 3);
        QCOMPARE(last("productlist").param("type"), QStringLiteral("2"));
        QTRY_COMPARE(tab->dataSource().size(), 2);
        backend().release("productlist");
        // Gives the released answer time to arrive and be handled before the list is checked.
        QTest::qWait(50);
        QTRY_COMPARE(backend().heldCount("productlist"), 0);
        // Still the 2 rows of the new segment, starting at product 90: the late page 2 added
        // nothing.
        QCOMPARE(tab->dataSource().size(), 2);
        QCOMPARE(tab->dataSource().first().product_id.toString(), QStringLiteral("90"));
    }

    void anOlderBrandListIsDropped() {
        launchOnTab();
        backend().setReply("brandlist", brands({}, kSupplierBrands).held());
        // Going to the warehouse and straight back leaves two brand-list requests open at once.
        tab->seg()->selectSegment(2); // warehouse
        tab->seg()->selectSegment(0); // and back at once
        QTRY_COMPARE(backend().heldCount("brandlist"), 2);
        backend().setReply("productlist", page(1, 4, 4));
        // Both answers arrive, the warehouse's first; only segment 0's counts, so its 4-row list
        // shows and no warehouse list is ever asked.
        backend().release("brandlist"); // the warehouse's first: superseded
        QTRY_COMPARE(tab->dataSource().size(), 4);
        QCOMPARE(countOf("productgranted"), 0);
        QCOMPARE(tab->brands().first().cat_name, QStringLiteral("全部商品"));
    }

    void warehouseWithoutBrandsLiftsTheBlockingHud() {
        launchOnTab();
        // Both brand lists empty: the warehouse has no brand to list.
        backend().setReply("brandlist", brands({}, {}));
        tab->seg()->selectSegment(2);
        // The blocking HUD is up as soon as the segment changes, before any answer.
        QVERIFY(Hud::blocksTouches());
        // With no brands it must still go away, or touches would stay blocked.
        QTRY_VERIFY(!Hud::isVisible());
        QVERIFY(tab->brands().isEmpty());
        // With no brand the id is null, not "0", and no warehouse list is asked.
        QVERIFY(tab->cat_id().isNull());
        QCOMPARE(countOf("productgranted"), 0);
        QVERIFY(!tab->tianView()->isHidden());
        QCOMPARE(tab->tianView()->label_bg()->text(), QStringLiteral("商品已全部上架!"));
    }

    void warehouseShelfActions_data() {
        QTest::addColumn<QString>("agentLevel");
        QTest::addColumn<QString>("isAdd");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("message");
        // Own goods (agent_level 0) use changeprostatus both ways; a supplier's use agentproduct
        // to go on sale and delproduct to come off. Going on sale removes the row (2 to 1); coming
        // off keeps 2 rows.
        QTest::newRow("own on") << "0" << "0" << "changeprostatus" << 1 << "上架成功";
        QTest::newRow("own off") << "0" << "1" << "changeprostatus" << 2 << "下架成功";
        QTest::newRow("supplier's on") << "1" << "0" << "agentproduct" << 1 << "上架成功";
        QTest::newRow("supplier's off") << "1" << "1" << "delproduct" << 2 << "下架成功";
    }
    void warehouseShelfActions() {
        QFETCH(QString, agentLevel);
        QFETCH(QString, isAdd);
        QFETCH(QString, action);
        QFETCH(int, rowsAfter);
        QFETCH(QString, message);
        launchOnTab();
        // A two-row warehouse list whose rows carry the row's agent_level and is_add.
        backend().setReply("productgranted",
                           page(1, 2, 2, {{"agent_level", agentLevel}, {"is_add", isAdd}}));
        tab->seg()->selectSegment(2);
        QTRY_COMPARE(tab->allSource().size(), 2);
        QCOMPARE(last("productgranted").param("brand_id"), QStringLiteral("201"));
        // The warehouse list request sends no type field at all.
        QVERIFY(!last("productgranted").hasFormField("type"));
        // The count before the action, so its refresh afterwards can be seen.
        const int counts = countOf("count");
        backend().setReply(action, FakeReply::codeEnvelope(0).held());
        const Goods row = tab->allSource().at(1);
        tab->warehouseAction(1, row);
        // The action is held, so this second tap meets a request still running and must send
        // nothing.
        tab->warehouseAction(1, row); // a second tap while it runs sends nothing
        QTRY_COMPARE(backend().heldCount(action), 1);
        if (action == QLatin1String("agentproduct"))
            QCOMPARE(last("agentproduct").param("supplier_id"), QStringLiteral("9001"));
        backend().release(action);
        QTRY_COMPARE(tab->allSource().size(), rowsAfter);
        QTRY_VERIFY(hudShowed(Hud::Kind::Success, message));
        // A successful shelf action sends the count request again.
        QTRY_VERIFY(countOf("count") > counts);
        QCOMPARE(countOf(action.toLatin1().constData()), 1);
        if (rowsAfter == 2)
            QCOMPARE(tab->allSource().at(1).is_add.toString(), QStringLiteral("0"));
    }

    void aRefusedShelfActionChangesNothing() {
        launchOnTab();
        // Code 1 is a refusal; its message is what the error HUD must show.
        backend().setReply("changeprostatus", FakeReply::codeEnvelope(1, {}, "商品不存在"));
        // Action 2 on an own row is taking it off sale, sent as changeprostatus.
        tab->goodManagerAction(2, tab->dataSource().first());
        QTRY_VERIFY(hudShowed(Hud::Kind::Error, QStringLiteral("商品不存在")));
        QCOMPARE(tab->dataSource().size(), 3);
    }

    void takingOwnGoodsOffRemovesTheRow() {
        launchOnTab();
        // Row 1 is product 2, so the request must name product 2 with status 2.
        const GoodManager row = tab->dataSource().at(1);
        tab->goodManagerAction(2, row);
        QTRY_COMPARE(tab->dataSource().size(), 2);
        QCOMPARE(last("changeprostatus").param("status"), QStringLiteral("2"));
        QCOMPARE(last("changeprostatus").param("product_id"), QStringLiteral("2"));
        QTRY_VERIFY(hudShowed(Hud::Kind::Success, QStringLiteral("下架成功")));
    }

    void quickOrderOpensTheSheetAndFinishingSelectsTheCart() {
        launchOnTab();
        // A detail reply with an empty stock list, enough for the sheet to open.
        backend().setReply("productdetail", FakeReply::codeEnvelope(0, QJsonObject{{"stocks", QJsonArray{}}}));
        // Action 3 opens the half-height spec sheet over the tab.
        tab->goodManagerAction(3, tab->dataSource().first());
        SemiModalSheet* sheet = SemiModalSheet::lastShown();
        QVERIFY(sheet);
        QCOMPARE(sheet->parentController(), tab);
        QCOMPARE(sheet->options().animationDurationMs, 500);
        QCOMPARE(sheet->options().shadowOpacity, 0.3);
        QVERIFY(sheet->options().pushParentBack);
        ViewController* content = sheet->sheetController();
        // The sheet's content knows the tab as its delegate, which is how it calls tongZhi after
        // adding to the cart; sp_productid carries the tapped row, product 1.
        QCOMPARE(content->storyboardIdentifier(), QStringLiteral("xianshi123"));
        QCOMPARE(content->property("delegate").value<QObject*>(), tab);
        QCOMPARE(content->property("sp_productid").value<GoodManager>().product_id.toString(),
                 QStringLiteral("1"));
        sheet->dismiss();

        // Called directly, standing for the sheet's content reporting goods added to the cart.
        tab->tongZhi();
        Alert* question = Alert::lastShown();
        QVERIFY(question);
        QCOMPARE(question->message(), QStringLiteral("商品已加入购物车,是否继续添加?"));
        QCOMPARE(question->buttonTitles(), QStringList({"完成下单", "继续添加商品"}));
        // Button 1 goes on adding, so the goods tab stays selected.
        question->clickButton(1);
        QCOMPARE(f->app->tabBar()->selectedIndex(), 2);
        tab->tongZhi();
        // Button 0 finishes the order and selects tab 1.
        Alert::lastShown()->clickButton(0);
        QCOMPARE(f->app->tabBar()->selectedIndex(), 1);
    }

    void rowTapsOpenPagesOfGoodsInStock() {
        // Every row has stock 0, given as a number.
        launchOnTab(page(1, 2, 2, {{"stocks_num", 0}}));
        tab->tableView()->tapRow({0, 0});
        // A tap on an own row with no stock pushes nothing.
        QCOMPARE(tab->navigationController()->viewControllers().size(), 1);
        backend().setReply("productgranted", page(1, 1, 1, {{"stocks_num", 0}}));
        tab->seg()->selectSegment(2);
        QTRY_COMPARE(tab->allSource().size(), 1);
        tab->tableView()->tapRow({0, 0});
        // A warehouse row with no stock still pushes a page.
        QCOMPARE(tab->navigationController()->viewControllers().size(), 2);
    }

    void popoverEntriesLeadOn() {
        launchOnTab();
        tab->upData();
        Popover* popover = Popover::lastShown();
        QVERIFY(popover);
        // upData shows the popover with a 100 by 105 content view.
        QCOMPARE(popover->contentView()->size(), QSize(100, 105));
        // The third entry closes the popover before pushing its screen.
        tab->clickBtn3();
        QVERIFY(!popover->isVisible());
        QCOMPARE(tab->navigationController()->topViewController()->title(), QStringLiteral("使用邀请码"));
    }

    void aNewSessionDropsTheOldRows() {
        launchOnTab();
        QCOMPARE(tab->dataSource().size(), 3);
        const int brandLists = countOf("brandlist");
        // Ends the session generation; the tab must treat its rows as stale when shown again.
        SessionHooks::endSessionGeneration();
        backend().setReply("productlist", page(7, 1, 1));
        f->app->tabBar()->setSelectedIndex(0);
        f->app->tabBar()->setSelectedIndex(2);
        // Right after coming back the list is empty or already the new answer: the old three rows
        // are never shown.
        QVERIFY(tab->dataSource().isEmpty() || tab->dataSource().first().product_id.toString() == "7");
        QTRY_VERIFY(countOf("brandlist") > brandLists);
        QTRY_COMPARE(tab->dataSource().size(), 1);
    }

    // --- the search ------------------------------------------------------------------------

    // Whichever screen posts "image_resh", the tab builds its brand bar again and starts at its
    // first item: here the search, closed after it put a warehouse item on sale.
    void closingTheSearchStartsTheBrandBarAgain() {
        launchOnTab();
        // Two own brands, so the bar has three items: the all-brands item then 101 and 102.
        backend().setReply("brandlist", brands({QJsonObject{{"brand_id", "101"}, {"brand_name", "自营"}},
                                                QJsonObject{{"brand_id", "102"}, {"brand_name", "代理"}}},
                                               kSupplierBrands));
        // createUser makes the tab load its brand bar again.
        tab->createUser();
        QTRY_COMPARE(tab->brands().size(), 3);
        QTRY_VERIFY(!tab->pager().isLoading());
        backend().setReply("productlist", page(1, 0, 0));
        // Item 2 is brand 102, whose list is empty.
        tab->segmentControl()->transformAction(2); // the last brand, which holds nothing
        QTRY_COMPARE(last("productlist").param("brand_id"), QStringLiteral("102"));
        QTRY_VERIFY(tab->dataSource().isEmpty());
        // QPointer turns null once the old bar is deleted when the bar is built again.
        QPointer<TamselSegmentControl> oldBar = tab->segmentControl();

        backend().setReply("productlist", page(50, 1, 1));
        // Search warehouse rows are a supplier's, so putting one on sale sends agentproduct.
        backend().setReply("productgranted", page(60, 1, 1, {{"agent_level", "1"}}));
        tab->searchtoDo();
        auto* search = qobject_cast<SearchViewController*>(tab->navigationController()->topViewController());
        QVERIFY(search);
        search->seg()->selectSegment(2);
        QTRY_COMPARE(search->allSource().size(), 1);
        backend().setReply("agentproduct", FakeReply::codeEnvelope(0));
        search->warehouseAction(1, search->allSource().first());
        QTRY_COMPARE(countOf("agentproduct"), 1);
        // Counts before closing, so the reloads that follow can be seen.
        const int brandLists = countOf("brandlist");
        const int lists = countOf("productlist");
        // Closing the search pops back to the tab and, as the comment above says, posts
        // image_resh.
        search->cancel();
        QCOMPARE(tab->navigationController()->topViewController(), tab);
        QTRY_VERIFY(countOf("brandlist") > brandLists);
        QTRY_VERIFY(countOf("productlist") > lists);
        // The reload starts at the all-brands item, brand 0, not the 102 chosen before.
        QCOMPARE(last("productlist").param("brand_id"), QStringLiteral("0"));
        QTRY_COMPARE(tab->dataSource().size(), 1);
        QCOMPARE(tab->cat_id(), QStringLiteral("0"));
        // The old bar is deleted and a new one shown at its first item.
        QTRY_VERIFY(!oldBar);
        QCOMPARE(tab->segmentControl()->currentIndex(), 0);
        QVERIFY(tab->segmentControl()->isVisibleTo(tab));
    }

    void searchSendsEveryChangeAndShowsOnlyTheLatestAnswer() {
        launchOnTab();
        backend().setReply("productlist", page(30, 1, 1));
        tab->searchtoDo();
        auto* search = qobject_cast<SearchViewController*>(tab->navigationController()->topViewController());
        QVERIFY(search);
        // The segments sit whole in the section's header band.
        QCOMPARE(search->seg()->geometry(), QRect(10, 10, Window::screenSizeOf(search).width() - 20, 25));
        QTRY_COMPARE(search->seg()->parentWidget()->height(), 40);
        // Opening the search sends its own list: 50 per page and no name field.
        QTRY_COMPARE(countOf("productlist"), 2);
        QVERIFY(!last("productlist").hasFormField("product_name"));
        QCOMPARE(last("productlist").param("per_num"), QStringLiteral("50"));
        // The answer to the first character is held, so it can be made to arrive last.
        backend().setReply("productlist", page(40, 4, 4).held());
        search->searchbar()->typeText(QStringLiteral("面"));
        QTRY_COMPARE(backend().heldCount("productlist"), 1);
        backend().setReply("productlist", page(60, 2, 2));
        // Every character sends a request; the second carries the whole text "面膜".
        search->searchbar()->typeText(QStringLiteral("膜"));
        QTRY_COMPARE(search->dataSource().size(), 2);
        QCOMPARE(last("productlist").param("product_name"), QStringLiteral("面膜"));
        backend().release("productlist"); // the answer to "面" comes last
        QTRY_COMPARE(backend().heldCount("productlist"), 0);
        QTest::qWait(50);
        // The late answer to "面" is dropped: the list keeps the two rows of the latest answer.
        QCOMPARE(search->dataSource().size(), 2);

        backend().setReply("productgranted", page(70, 1, 1));
        search->seg()->selectSegment(2);
        QTRY_COMPARE(search->allSource().size(), 1);
        // The warehouse segment of the search sends the typed text too, still with no type field.
        QVERIFY(!last("productgranted").hasFormField("type"));
        QCOMPARE(last("productgranted").param("product_name"), QStringLiteral("面膜"));
    }
};

// QTEST_MAIN runs every slot, with init before and cleanup after each, and data rows one at a
// time.
QTEST_MAIN(TestGoodsTab)
#include "tst_goodstab.moc"
