// The goods picker against the fake back-end: the brand bar, paging by the "total" rule, pages
// of an older brand or refresh dropped, stock deciding whether the spec sheet opens, the
// search keeping only the latest text's answer, and the question after the sheet added goods.
#include "account/ScreenHost.h"
#include "goods/GoodsEmptyView.h"
#include "orders/SelectViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/SemiModalSheet.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// The scene registered under "xianshi123" in init; its delegate and sp_productid are Qt
// properties, so code that sets them by name through the meta-object system writes these members,
// which the stock test then reads directly.
class SheetScene : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QObject* delegate MEMBER delegate)
    Q_PROPERTY(GoodManager sp_productid READ product WRITE setProduct)
public:
    GoodManager product() const { return sp_productid; }
    void setProduct(const GoodManager& g) { sp_productid = g; }
    QObject* delegate = nullptr;
    GoodManager sp_productid;
};

// Builds a productlist body of `rows` goods with consecutive ids from firstId, all with the same
// stock; goodsPage(3, 100) gives ids 100, 101 and 102 with a total of 3.
QJsonObject goodsPage(int rows, int firstId, int stock = 5) {
    QJsonArray products;
    for (int i = 0; i < rows; ++i)
        products.append(QJsonObject{{"product_id", QString::number(firstId + i)},
                                    {"name", QStringLiteral("商品%1").arg(firstId + i)},
                                    {"stocks_num", stock},
                                    {"merchant_id", "9001"},
                                    {"brand_id", "201"}});
    // "total" equals the row count, so the paging checks hinge on it: 20 (the per_num asked for)
    // keeps paging on, and 19 ends it.
    return {{"products", products}, {"total", rows}};
}

// Two brands under "up"; with the picker's own "全部商品" entry in front they make the three brands
// checked below, so brand 201 sits at index 2.
QJsonObject brands() {
    return {{"up", QJsonArray{QJsonObject{{"brand_id", "101"}, {"brand_name", "自营"}},
                              QJsonObject{{"brand_id", "201"}, {"brand_name", "星河"}}}}};
}

// Keeps the rows' order, so comparing the result checks which goods are shown and also their
// sequence.
QStringList ids(const QList<GoodManager>& rows) {
    QStringList out;
    for (const GoodManager& g : rows)
        out << g.product_id.toString();
    return out;
}

} // namespace

// Each test gets a fresh environment and host from init, and cleanup releases them after every
// test.
class TestGoodsPicker : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    FakeBackend& backend() { return env->backend(); }
    // Pushes the picker and waits up to five seconds until its first page has finished loading and
    // its brand list is non-empty.
    SelectViewController* open() {
        auto* picker = host->push<SelectViewController>(QStringLiteral("selectShop"));
        // The checks that follow report what did not arrive.
        (void)QTest::qWaitFor([&] { return !picker->pager().isLoading() && !picker->brands().isEmpty(); }, 5000);
        return picker;
    }

private slots:
    // The token, scenes and default replies are set before the host is made, so the picker's first
    // requests already meet these replies.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("T1"));
        Storyboard* main = ScreenHost::main();
        // Clearing first drops scenes registered by an earlier test before this test's two are
        // added.
        main->clear();
        main->registerScene(QStringLiteral("selectShop"), [] { return new SelectViewController; });
        main->registerScene(QStringLiteral("xianshi123"), [] { return new SheetScene; });
        backend().setReply("brandlist", FakeReply::codeEnvelope(0, brands()));
        // The default first page is full: 20 goods, ids 1 to 20.
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(20, 1)));
        host = std::make_unique<ScreenHost>();
        // Forgets earlier alerts, so Alert::lastShown() only sees ones raised in this test.
        Alert::clearShown();
    }
    // Dismisses a spec sheet left open by the stock test, then releases the host before the
    // environment it was made after.
    void cleanup() {
        if (SemiModalSheet* s = SemiModalSheet::lastShown())
            s->dismiss();
        Alert::clearShown();
        host.reset();
        env.reset();
    }

    void brandBarAndPagingByTotal() {
        auto* picker = open();
        QCOMPARE(picker->title(), QStringLiteral("在售商品"));
        QCOMPARE(picker->searchBar()->placeholder(), QStringLiteral("输入商品名字"));
        QCOMPARE(picker->brands().size(), 3);
        QCOMPARE(picker->brands().first().cat_name, QStringLiteral("全部商品"));
        const RecordedRequest first = backend().lastRequest("productlist");
        QCOMPARE(first.param("page_num"), QStringLiteral("1"));
        QCOMPARE(first.param("per_num"), QStringLiteral("20"));
        QCOMPARE(first.param("type"), QStringLiteral("1"));
        QCOMPARE(first.param("brand_id"), QStringLiteral("0"));
        // All 20 rows of the default page arrived.
        QCOMPARE(picker->dataSource().size(), 20);
        QVERIFY(picker->pager().hasMore()); // a total of 20 keeps paging on

        // Page 2 brings 19 goods, ids 21 to 39: 20 + 19 = 39 rows, and being short of 20 it is the
        // last page.
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(19, 21)));
        picker->FootData();
        QTRY_VERIFY(!picker->pager().isLoading());
        QCOMPARE(backend().lastRequest("productlist").param("page_num"), QStringLiteral("2"));
        QCOMPARE(picker->dataSource().size(), 39);
        QVERIFY(!picker->pager().hasMore()); // 19 ends it
        // Counting requests around a further FootData shows that once paging has ended no request
        // is sent.
        const int asked = backend().requestsFor("productlist").size();
        picker->FootData();
        QCOMPARE(backend().requestsFor("productlist").size(), asked);

        // A brand tap starts over at page 1 of that brand.
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(3, 100)));
        // Index 2 is brand 201 (0 is all goods, 1 is brand 101), hence the brand_id checked next.
        picker->selectBrand(2);
        QTRY_VERIFY(!picker->pager().isLoading());
        QCOMPARE(backend().lastRequest("productlist").param("brand_id"), QStringLiteral("201"));
        QCOMPARE(ids(picker->dataSource()), QStringList({"100", "101", "102"}));
        // The empty view stays hidden while the brand has goods.
        QVERIFY(picker->tianView()->isHidden());
    }

    void olderBrandsAndRefreshesPagesAreDropped() {
        auto* picker = open();
        // The held reply keeps page 2 from answering until releaseAll, so it can arrive after the
        // brand switch.
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(20, 500)).held());
        picker->FootData(); // page 2 of all goods, still on its way
        // Waits until the page-2 request is actually held before changing the scripts, so the
        // brand request cannot take the held reply.
        QTRY_COMPARE(backend().heldCount("productlist"), 1);
        backend().resetScripts();
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(2, 900)));
        picker->selectBrand(1);
        QTRY_COMPARE(ids(picker->dataSource()), QStringList({"900", "901"}));
        // The stale page 2 answers only now; the 100 ms wait lets it be handled, and the rows must
        // still be brand 101's two goods.
        backend().releaseAll();
        QTest::qWait(100);
        QCOMPARE(ids(picker->dataSource()), QStringList({"900", "901"})); // not appended
        // A pull-to-refresh supersedes a page the same way.
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(2, 700)).held());
        // HandleData sends a request whose reply is held, like page 2 above.
        picker->HandleData();
        QTRY_COMPARE(backend().heldCount("productlist"), 1);
        backend().resetScripts();
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(1, 800)));
        emit picker->refreshControl()->refresh();
        QTRY_COMPARE(ids(picker->dataSource()), QStringList({"800"}));
        backend().releaseAll();
        QTest::qWait(100);
        QCOMPARE(ids(picker->dataSource()), QStringList({"800"}));
    }

    void stockDecidesWhetherTheSheetOpens_data() {
        QTest::addColumn<QJsonValue>("stock");
        QTest::addColumn<bool>("opens");
        // Stock comes both as a JSON number and as a string; only zero, in either form, keeps the
        // sheet shut.
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("\"0\"") << QJsonValue("0") << false;
        QTest::newRow("3") << QJsonValue(3) << true;
        QTest::newRow("\"3\"") << QJsonValue("3") << true;
    }
    void stockDecidesWhetherTheSheetOpens() {
        QFETCH(QJsonValue, stock);
        QFETCH(bool, opens);
        // Builds a one-row page and swaps that row's stocks_num for the fetched value.
        QJsonObject one = goodsPage(1, 1);
        QJsonArray products = one["products"].toArray();
        QJsonObject row = products[0].toObject();
        row["stocks_num"] = stock;
        products[0] = row;
        one["products"] = products;
        backend().setReply("productlist", FakeReply::codeEnvelope(0, one));
        auto* picker = open();
        QCOMPARE(picker->dataSource().size(), 1);
        picker->tableView()->tapRow({0, 0});
        SemiModalSheet* sheet = SemiModalSheet::lastShown();
        QCOMPARE(sheet != nullptr && sheet->isVisible(), opens);
        if (opens) {
            // The sheet's controller must be the "xianshi123" scene, handed the picker as delegate
            // and the tapped product (id 1).
            auto* scene = qobject_cast<SheetScene*>(sheet->sheetController());
            QVERIFY(scene);
            QCOMPARE(scene->delegate, picker);
            QCOMPARE(scene->sp_productid.product_id.toString(), QStringLiteral("1"));
        }
    }

    void onlyTheLatestSearchShows() {
        auto* picker = open();
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(1, 10)).held());
        QLineEdit* field = picker->searchBar()->findChild<QLineEdit*>();
        // As typed (an input method hands in whole characters).
        const auto type = [field](const QString& text) {
            field->setText(text);
            emit field->textEdited(text);
        };
        type(QStringLiteral("面"));
        QTRY_COMPARE(backend().heldCount("productlist"), 1);
        backend().setReply("productlist", FakeReply::codeEnvelope(0, goodsPage(2, 20)).held());
        type(QStringLiteral("面膜"));
        QTRY_COMPARE(backend().heldCount("productlist"), 2);
        // A search asks for 50 goods by name with no page_num field, unlike the paged list's 20.
        const RecordedRequest last = backend().lastRequest("productlist");
        QCOMPARE(last.param("per_num"), QStringLiteral("50"));
        QCOMPARE(last.param("product_name"), QStringLiteral("面膜"));
        QVERIFY(!last.hasFormField("page_num"));
        QVERIFY(picker->searchdispalyCtrl()->isActive());
        QVERIFY(picker->leftBarButtonItem()); // in place of the back button
        // "面" answers, then "面膜": the screen shows the last text's goods.
        backend().releaseNext();
        backend().releaseNext();
        QTRY_COMPARE(backend().heldCount("productlist"), 0);
        // Gives any late handling of the two replies time to run before the results are read.
        QTest::qWait(100);
        QCOMPARE(ids(picker->resultData()), QStringList({"20", "21"}));
        // Ending the search clears its results and takes away the left bar button again.
        picker->searchdispalyCtrl()->setActive(false);
        QVERIFY(picker->resultData().isEmpty());
        QVERIFY(!picker->leftBarButtonItem());
    }

    // One click in the search field is enough: what is typed next goes into it, even though
    // starting the search changes the navigation bar around it.
    void oneClickStartsTyping() {
        auto* picker = open();
        // The window must be active for the click to give the field focus.
        QVERIFY(QTest::qWaitForWindowActive(picker->window()));
        QLineEdit* field = picker->searchBar()->findChild<QLineEdit*>();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTRY_VERIFY(picker->searchdispalyCtrl()->isActive());
        QVERIFY(picker->leftBarButtonItem());
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QCOMPARE(picker->searchBar()->text(), QStringLiteral("ab"));
        QTRY_COMPARE(backend().lastRequest("productlist").param("product_name"), QStringLiteral("ab"));
    }

    void olderSearchAnsweringLastIsDropped() {
        auto* picker = open();
        // The reply for "a" is delayed 300 ms while the one for "ab" comes at once, so the older
        // search answers last.
        backend().enqueueReply("productlist", FakeReply::codeEnvelope(0, goodsPage(1, 10)).delayed(300));
        backend().enqueueReply("productlist", FakeReply::codeEnvelope(0, goodsPage(2, 20)));
        picker->searchTextDidChange(QStringLiteral("a"));
        picker->searchTextDidChange(QStringLiteral("ab"));
        QTRY_COMPARE(ids(picker->resultData()), QStringList({"20", "21"}));
        // 400 ms outlasts the 300 ms delay, so the reply for "a" has arrived; the results must
        // still be those for "ab".
        QTest::qWait(400);
        QCOMPARE(ids(picker->resultData()), QStringList({"20", "21"}));
    }

    void finishingOrContinuingAfterTheSheet() {
        auto* picker = open();
        picker->tongZhi();
        Alert* ask = Alert::lastShown();
        QCOMPARE(ask->title(), QStringLiteral("提示"));
        QCOMPARE(ask->message(), QStringLiteral("商品已加入购物车,是否继续添加?"));
        QCOMPARE(ask->buttonTitles(), QStringList({"完成下单", "继续添加商品"}));
        // Button 1, "继续添加商品", leaves the picker on top.
        ask->clickButton(1);
        QCOMPARE(host->nav->topViewController(), picker);
        picker->tongZhi();
        // Button 0, "完成下单", pops back to the navigation root.
        Alert::lastShown()->clickButton(0);
        QTRY_COMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    void failedBrandListStillListsAllGoods() {
        // Both requests fail, so the brand bar keeps only its all-goods entry and the list is
        // asked once, for brand 0.
        backend().setReply("brandlist", FakeReply::dropped());
        backend().setReply("productlist", FakeReply::dropped());
        auto* picker = open();
        QTRY_VERIFY(!picker->pager().isLoading() && backend().requestsFor("productlist").size() == 1);
        QCOMPARE(picker->brands().size(), 1);
        QCOMPARE(picker->brands().first().cat_name, QStringLiteral("全部商品"));
        QCOMPARE(backend().lastRequest("productlist").param("brand_id"), QStringLiteral("0"));
        QTRY_VERIFY(picker->tianView()->isVisible());
        QCOMPARE(picker->tianView()->pictureName(), QStringLiteral("nonet.png"));
        QCOMPARE(picker->tianView()->label_bg()->text(), QStringLiteral("请检查网络连接"));
        QCOMPARE(Hud::lastShown().text, QStringLiteral("网络错误"));
        // The error HUD may still be up, but it must not block touches.
        QVERIFY(!Hud::isVisible() || !Hud::blocksTouches());
    }
};

QTEST_MAIN(TestGoodsPicker)
#include "tst_goodspicker.moc"
