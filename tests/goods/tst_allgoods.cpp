// The supplier goods list and the product pictures page against scripted cached queries:
// paging by "total_num", brands, search, putting goods on sale, empty states, and the
// pictures' addresses and layout.
#include "account/ScreenHost.h"
#include "core/Attachments.h"
#include "core/FootView.h"
#include "goods/AllGoodsTableViewController.h"
#include "goods/AllGoodsViewCell.h"
#include "goods/GoodsEmptyView.h"
#include "goods/GoodsScenes.h"
#include "goods/ProductDetailViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <memory>

namespace {

// Builds one product row the way the server returns it, with ids and numbers as strings. isAdd
// defaults to "0", so each row can still be put on sale.
QJsonObject goods(int id, const char* isAdd = "0") {
    return QJsonObject{{"product_id", QString::number(id)}, {"name", QStringLiteral("供货%1").arg(id)},
                       {"stocks_num", "30"}, {"agent_level", "1"}, {"is_add", isAdd},
                       {"lowest_price", "49.00"}, {"highest_price", "52.00"},
                       {"detail_url", QStringLiteral("http://127.0.0.1:1/d/%1").arg(id)}};
}

// "productgranted" over `total` goods, 20 a page, as the server pages them.
FakeReply grantedPage(const RecordedRequest& r, int total) {
    // Any request with a product_name gets a single product 900 with total_num 1, whatever the
    // page. Otherwise page p holds ids (p-1)*20+1 up to min(total, p*20): a total of 45 gives
    // 41..45 on page 3, and any later page is empty.
    if (r.hasQueryItem("product_name")) {
        QJsonArray found{goods(900)};
        return FakeReply::errorEnvelope(0, QJsonObject{{"products", found}, {"total_num", 1}});
    }
    const int page = r.queryValue("page").toInt();
    QJsonArray rows;
    for (int i = (page - 1) * 20; i < qMin(total, page * 20); ++i)
        rows.append(goods(i + 1));
    return FakeReply::errorEnvelope(0, QJsonObject{{"products", rows}, {"total_num", total}});
}

// There is one brand, 201, under "all". The screen puts its own 全部 entry in front, which is why
// brands() has two entries.
FakeReply brandList() {
    return FakeReply::errorEnvelope(0, QJsonObject{{"up", QJsonArray{}},
                                                   {"all", QJsonArray{QJsonObject{{"brand_id", "201"},
                                                                                  {"brand_name", "优选家居"}}}}});
}

// The list is taken as any JSON value so the tests can also send a non-array product_pic.
QJsonObject pictures(const QJsonValue& list) {
    return QJsonObject{{"error", 0}, {"data", QJsonObject{{"product_pic", list}}}};
}

} // namespace

class TestAllGoods : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
    // This pointer is owned by host's navigation stack and is cleared together with host in
    // cleanup().
    AllGoodsTableViewController* list = nullptr;

    FakeBackend& backend() { return env->backend(); }
    // Only the listing requests carry a page item; search requests do not, so they are left out of
    // this count.
    QList<RecordedRequest> pagesAsked() {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : backend().requestsFor("productgranted"))
            if (r.hasQueryItem("page"))
                out << r;
        return out;
    }
    // Waits for the first page request and for the pager to go idle, so dataSource() already holds
    // page 1 when open() returns.
    void open(int total = 45) {
        backend().setReply("brandlist", brandList());
        backend().setResponder("productgranted", [total](const RecordedRequest& r) { return grantedPage(r, total); });
        host = std::make_unique<ScreenHost>();
        list = host->push<AllGoodsTableViewController>(QLatin1String(AllGoodsTableViewController::kScene));
        QTRY_COMPARE(pagesAsked().size(), 1);
        QTRY_VERIFY(!list->pager().isLoading());
    }

private slots:
    void initTestCase() {
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        GoodsScenes::registerScenes();
    }
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        Hud::reset();
    }
    void cleanup() {
        host.reset();
        list = nullptr;
        Hud::reset();
        env.reset();
    }

    // With 45 products the list grows to 20, 40 and then 45. After that hasMore is false and a
    // fourth FootData sends nothing, so the count of page requests stays at 3.
    void pagesUntilTotalNum() {
        open(45);
        QCOMPARE(list->title(), QStringLiteral("全部商品"));
        QCOMPARE(list->brands().size(), 2);
        QCOMPARE(list->brands().first().cat_name, QStringLiteral("全部"));
        const RecordedRequest first = pagesAsked().first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(first.queryValue("per_num"), QStringLiteral("20"));
        QCOMPARE(first.queryValue("brand_id"), QStringLiteral("0"));
        QCOMPARE(list->dataSource().size(), 20);
        QVERIFY(list->pager().hasMore());
        list->FootData();
        QTRY_COMPARE(list->dataSource().size(), 40);
        QVERIFY(list->pager().hasMore());
        list->FootData();
        QTRY_COMPARE(list->dataSource().size(), 45);
        QVERIFY(!list->pager().hasMore());
        QVERIFY(!list->footView()->isLoading());
        list->FootData();
        QCOMPARE(pagesAsked().size(), 3);
        QCOMPARE(pagesAsked().last().queryValue("page"), QStringLiteral("3"));
        // Pulling to refresh on page 3 starts again at page 1, without the rows shown.
        list->HandleData();
        QCOMPARE(list->dataSource().size(), 0);
        QTRY_COMPARE(pagesAsked().size(), 4);
        QCOMPARE(pagesAsked().last().queryValue("page"), QStringLiteral("1"));
        QTRY_COMPARE(list->dataSource().size(), 20);
    }

    void aBrandTapDropsTheOldBrandsPage() {
        open(45);
        // From here on, replies are held until releaseAll, so the page-2 request and the brand's
        // page-1 request are both pending at once.
        backend().setResponder("productgranted", [](const RecordedRequest& r) { return grantedPage(r, 45).held(); });
        list->FootData();
        QTRY_COMPARE(backend().heldCount("productgranted"), 1);
        list->selectBrand(1);
        QTRY_COMPARE(backend().heldCount("productgranted"), 2);
        QCOMPARE(pagesAsked().last().queryValue("brand_id"), QStringLiteral("201"));
        backend().releaseAll();
        QTRY_VERIFY(!list->pager().isLoading());
        // The wait gives any late reply time to land. The stale page 2 must not be appended,
        // leaving only the 20 rows of brand 201's first page.
        QTest::qWait(50);
        QCOMPARE(list->dataSource().size(), 20); // page 2 of all brands never joined
        QCOMPARE(list->cat_id(), QStringLiteral("201"));
    }

    void emptyStates_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        // An empty list shows nogood.png; a dropped reply shows nonet.png.
        QTest::newRow("nothing left") << FakeReply::errorEnvelope(0, QJsonObject{{"products", QJsonArray{}}, {"total_num", 0}})
                                      << "nogood.png" << "商品已全部上架！";
        QTest::newRow("no network") << FakeReply::dropped() << "nonet.png" << "请检查网络连接";
    }
    void emptyStates() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        backend().setReply("brandlist", brandList());
        backend().setReply("productgranted", reply);
        host = std::make_unique<ScreenHost>();
        list = host->push<AllGoodsTableViewController>(QLatin1String(AllGoodsTableViewController::kScene));
        QTRY_VERIFY(list->tianView()->isVisible());
        QCOMPARE(list->tianView()->pictureName(), picture);
        QCOMPARE(list->tianView()->label_bg()->text(), text);
    }

    void aFailedBrandListStillLoadsAllBrands() {
        // A brand list error shows the server's own text in an error HUD. The brands stay at 全部
        // alone, and the products still load with brand_id 0.
        backend().setReply("brandlist", FakeReply::errorEnvelope(3, {}, QStringLiteral("稍后再试")));
        backend().setResponder("productgranted", [](const RecordedRequest& r) { return grantedPage(r, 5); });
        host = std::make_unique<ScreenHost>();
        list = host->push<AllGoodsTableViewController>(QLatin1String(AllGoodsTableViewController::kScene));
        QTRY_COMPARE(list->dataSource().size(), 5);
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, QStringLiteral("稍后再试")));
        QCOMPARE(list->brands().size(), 1);
        QCOMPARE(pagesAsked().first().queryValue("brand_id"), QStringLiteral("0"));
    }

    void putOnSaleEnvelope_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("success");
        // The put-on-sale reply counts as success when either error or code is 0. A reply with
        // neither key, or with a non-zero error, fails.
        QTest::newRow("error 0") << QJsonObject{{"error", 0}} << true;
        QTest::newRow("code 0") << QJsonObject{{"code", 0}} << true;
        QTest::newRow("neither") << QJsonObject{} << false;
        QTest::newRow("error 1") << QJsonObject{{"error", 1}, {"error_info", "已下架"}} << false;
    }
    void putOnSaleEnvelope() {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, success);
        open(1);
        backend().setReply("agentproduct", FakeReply::json(reply));
        list->rowAction(1, list->dataSource().first());
        QTRY_COMPARE(backend().requestsFor("agentproduct").size(), 1);
        const RecordedRequest r = backend().lastRequest("agentproduct");
        QCOMPARE(r.param("sp_discount_tpl_product_id"), QStringLiteral("1"));
        QCOMPARE(r.param("proportion"), QStringLiteral("0"));
        QTRY_VERIFY(Hud::kind() != Hud::Kind::Working);
        QCOMPARE(ScreenHost::hudShowed(Hud::Kind::Success, QStringLiteral("上架成功")), success);
        // A successful row leaves the list. Here that was the only row, so nothing remains.
        QCOMPARE(list->dataSource().size(), success ? 0 : 1);
        // Putting the last row on sale shows the nothing-left panel.
        QCOMPARE(list->tianView()->isVisible(), success);
    }

    void rowButtons() {
        open(1);
        backend().setReply("productdetail", FakeReply::json(pictures(QJsonArray{})));
        QTRY_VERIFY(list->tableView()->cellForRow({0, 0}));
        auto* cell = qobject_cast<AllGoodsViewCell*>(list->tableView()->cellForRow({0, 0}));
        QVERIFY(cell->shangJiaButton()->isEnabled());
        // The edit button opens ProductDetailViewController for the row's product_id. That page
        // asks productdetail with the same id.
        QVERIFY(!cell->bianJi2Button()->isHidden()); // shown for suppliers' goods too
        cell->selectedbianji();
        auto* page = qobject_cast<ProductDetailViewController*>(host->nav->topViewController());
        QVERIFY(page);
        QCOMPARE(page->product_id(), QStringLiteral("1"));
        QTRY_COMPARE(backend().requestsFor("productdetail").size(), 1);
        QCOMPARE(backend().lastRequest("productdetail").queryValue("sp_discount_tpl_product_id"), QStringLiteral("1"));
    }

    void searchCountsOnlyTheLatestText() {
        open(3);
        backend().setResponder("productgranted", [](const RecordedRequest& r) {
            // The product id is 100 plus the length of the search text, so "a" gives 101 and "ab"
            // gives 102. Typing sends one held request per keystroke.
            QJsonArray rows{goods(r.queryValue("product_name").size() + 100)};
            return FakeReply::errorEnvelope(0, QJsonObject{{"products", rows}}).held();
        });
        list->searchBar()->typeText(QStringLiteral("ab"));
        QVERIFY(list->searchDisplayController()->isActive());
        QVERIFY(list->hidesBackButton());
        QTRY_COMPARE(backend().heldCount("productgranted"), 2);
        // The second-to-last request is the one made for "a". Like every search request, it has no
        // page item.
        const RecordedRequest a = backend().requestsFor("productgranted").at(backend().requestsFor("productgranted").size() - 2);
        QCOMPARE(a.queryValue("product_name"), QStringLiteral("a"));
        QVERIFY(!a.hasQueryItem("page"));
        backend().releaseAll();
        QTRY_COMPARE(list->resultData().size(), 1);
        // After both replies are released, only the one for the latest text ("ab", id 102) is kept
        // in the results. Cancelling clears them and shows the back button again.
        QTest::qWait(50);
        QCOMPARE(ns::text(list->resultData().first().product_id), QStringLiteral("102"));
        list->searchBar()->pressCancel();
        QVERIFY(list->resultData().isEmpty());
        QVERIFY(!list->hidesBackButton());
    }

    // --- the pictures page -----------------------------------------------------------------

    void attachmentsJoin_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        // A single slash separates base and path whether the base ends with one or the path starts
        // with one. Spaces, # and ? are percent-encoded.
        QTest::newRow("base with /") << "http://h/scm/attached/" << "p/a.jpg" << "http://h/scm/attached/p/a.jpg";
        QTest::newRow("base without /") << "http://h/scm/attached" << "p/a.jpg" << "http://h/scm/attached/p/a.jpg";
        QTest::newRow("leading /") << "http://h/scm/attached/" << "/p/a.jpg" << "http://h/scm/attached/p/a.jpg";
        QTest::newRow("encoded") << "http://h/a/" << "p q/a#1?.jpg" << "http://h/a/p%20q/a%231%3F.jpg";
        // A path that climbs with "..", a full address or an empty path all give "", and no
        // picture is made for them.
        QTest::newRow("..") << "http://h/a/" << "p/../../etc/passwd" << "";
        QTest::newRow("http:") << "http://h/a/" << "http://evil/x.jpg" << "";
        QTest::newRow("empty") << "http://h/a/" << "" << "";
    }
    void attachmentsJoin() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, address);
        QCOMPARE(Attachments::join(base, path), address);
    }

    void picturesLayout() {
        env->setConfig(AppConfig::kAttachmentsBase, QStringLiteral("http://127.0.0.1:1/scm/attached/"));
        backend().setReply("productdetail",
                           FakeReply::json(pictures(QJsonArray{QJsonObject{{"pic_path", "a/1.jpg"}},
                                                               QJsonObject{{"pic_path", "../x.jpg"}},
                                                               QJsonObject{{"pic_path", "2.jpg"}},
                                                               QJsonObject{{"pic_path", "3.jpg"}}})));
        // On its own, 320 points wide.
        auto page = std::make_unique<ProductDetailViewController>();
        page->setProduct_id(QStringLiteral("9"));
        page->resize(320, 500);
        page->show();
        // The "../x.jpg" entry is dropped, so three of the four become pictures. Each is 320 wide
        // and square, stacked at y = 0, 320 and 640.
        QTRY_COMPARE(page->imageViews().size(), 3);
        QCOMPARE(page->dataSource().first(), QStringLiteral("http://127.0.0.1:1/scm/attached/a/1.jpg"));
        QList<int> ys;
        for (QLabel* v : page->imageViews()) {
            ys << v->y();
            QCOMPARE(v->size(), QSize(320, 320));
        }
        QCOMPARE(ys, (QList<int>{0, 320, 640}));
        QCOMPARE(backend().lastRequest("productdetail").queryValue("sp_discount_tpl_product_id"), QStringLiteral("9"));
        // The scroll content is 3 × 320 = 960 points high.
        QCOMPARE(page->scrollView_bg()->widget()->size(), QSize(320, 960));
    }

    void picturesReplies_data() {
        QTest::addColumn<FakeReply>("reply");
        // An empty message means no HUD should appear. In that case the test first waits 100 ms so
        // a late HUD would have time to show.
        QTest::addColumn<QString>("message"); // "" : none
        QTest::newRow("empty list") << FakeReply::json(pictures(QJsonArray{})) << "";
        QTest::newRow("not a list") << FakeReply::json(pictures("x")) << "数据解析错误";
        // One bad entry fails the whole list, so even the valid first picture is not shown.
        QTest::newRow("a bad entry") << FakeReply::json(pictures(QJsonArray{QJsonObject{{"pic_path", "1.jpg"}}, 5}))
                                     << "数据解析错误";
        QTest::newRow("refused") << FakeReply::errorEnvelope(1, {}, QStringLiteral("商品不存在")) << "商品不存在";
        QTest::newRow("dropped") << FakeReply::dropped() << "网络错误";
    }
    void picturesReplies() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        backend().setReply("productdetail", reply);
        host = std::make_unique<ScreenHost>();
        auto* page = host->push<ProductDetailViewController>(QLatin1String(ProductDetailViewController::kScene),
                                                             {{"product_id", "9"}});
        QTRY_VERIFY(!backend().requestsFor("productdetail").isEmpty());
        if (message.isEmpty())
            QTest::qWait(100);
        QTRY_COMPARE(Hud::lastShown().text, message);
        QVERIFY(page->imageViews().isEmpty());
        QVERIFY(page->dataSource().isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs every private slot, each test between init()
// and cleanup().
QTEST_MAIN(TestAllGoods)
#include "tst_allgoods.moc"
