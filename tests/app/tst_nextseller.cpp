// One seller signs in through the screens, looks at 首页, 我的 and 商品 and signs out through
// 设置; the next signs in while the back-end is slow, or failing: the tabs outlived the
// sign-out, but nothing of the first seller (name, phone, logo, figures, brands, counts, shop
// name, goods) shows for the second, neither while the replies are on their way nor once they
// have failed. What the second seller's replies bring shows when they come; the header shows
// the second seller's profile as soon as it is read, even when the shop's own data fails.
#include "account/MyTableViewController.h"
#include "account/PavolinController.h"
#include "account/UserSettingViewController.h"
#include "core/LaunchFixture.h"
#include "customers/NewContactsViewController.h"
#include "finance/AppScenes.h"
#include "finance/HmoeViewController.h"
#include "goods/GoodsEmptyView.h"
#include "goods/GoodsManageViewController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/TabBarController.h"
#include "TabTops.h"
#include "platform/uikit/Window.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QTest>
#include <algorithm>

namespace {

struct Seller {
    QString login, name, mobile, logoPath, money;
    int order, distributor, onSale, today;
    // The goods tab: the shop, its own and its suppliers' brands, a goods name, the counts.
    QString shopName;
    QStringList brands, supplierBrands;
    QString goodsName;
    int soldOut, forSale;
    // 人脉: a partner and a customer.
    QString partner, customer;
};

const Seller kFirst{"first", "第一位卖家Alpha", "13911112222", "/logo-first.png", "12886.50", 4821, 377, 9183, 6604,
                    "Alpha的小店", {"Merivo自营", "居家好物"}, {"远山茶园"}, "Alpha冬季羽绒服", 57, 12,
                    "Alpha的合伙人", "Alpha的老客户"};
const Seller kNext{"next", "下一位卖家Beta", "13733334444", "/logo-next.png", "5.00", 1, 2, 3, 4,
                   "Beta杂货铺", {"Beta优品"}, {"星河彩妆", "海风干货"}, "Beta手工皂", 6, 7,
                   "Beta的合伙人", "Beta的新客户"};

// How the replies of a seller's data come: at once, held until released, or never.
enum class Pace { Now, Held, Dropped };

QByteArray redPng() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool isRed(const QLabel* picture) {
    const QImage image = picture->pixmap().toImage();
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// The texts the seller's page shows now.
QStringList shownTexts(const QWidget* screen) {
    QStringList out;
    for (const QLabel* l : screen->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            out << l->text();
    return out;
}

// Whether a text the screen shows holds `mark`.
bool shows(const QWidget* screen, const QString& mark) {
    const QStringList texts = shownTexts(screen);
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(mark); });
}

// The texts that hold one of the marks.
QStringList holding(const QStringList& texts, const QStringList& marks) {
    QStringList out;
    for (const QString& text : texts)
        for (const QString& mark : marks)
            if (text.contains(mark))
                out << text;
    return out;
}

// What of `seller` the screen shows; empty when nothing.
QStringList traces(const QWidget* screen, const Seller& seller) {
    return holding(shownTexts(screen), {seller.name, seller.mobile, seller.money, QString::number(seller.order),
                                        QString::number(seller.distributor), QString::number(seller.onSale),
                                        QString::number(seller.today)});
}

// The goods tab's segment titles for the seller's counts.
QStringList countTitles(const Seller& s) {
    return {GoodsManageViewController::countTitle(QStringLiteral("在售"), s.onSale),
            GoodsManageViewController::countTitle(QStringLiteral("售罄"), s.soldOut),
            GoodsManageViewController::countTitle(QStringLiteral("仓库"), s.forSale)};
}

// The titles of the goods tab's brand bar; none while it has no bar.
QStringList brandTitles(const GoodsManageViewController* goods) {
    QStringList out;
    if (const TamselSegmentControl* bar = goods->segmentControl())
        for (const TamselSegmentControlItem* item : bar->items())
            out << item->titleLabel->text();
    return out;
}

// What of `seller` the goods tab shows, its title, segments and brand bar included.
QStringList goodsTraces(const GoodsManageViewController* goods, const Seller& seller) {
    const QStringList marks = QStringList{seller.shopName, seller.goodsName} + seller.brands +
                              seller.supplierBrands + countTitles(seller);
    return holding(shownTexts(goods) + brandTitles(goods) + goods->seg()->titles() + QStringList{goods->title()},
                   marks);
}

// What of `seller` 人脉 shows, its title and search text included.
QStringList hubTraces(const NewContactsViewController* hub, const Seller& seller) {
    return holding(shownTexts(hub) + QStringList{hub->title(), hub->searchBar()->text()},
                   {seller.partner, seller.customer});
}

} // namespace

// Fails, naming them, when there are texts of the last seller.
#define VERIFY_NO_TRACES(found)                                                                    \
    do {                                                                                           \
        const QStringList traced = (found);                                                        \
        QVERIFY2(traced.isEmpty(), qPrintable(traced.join(" | ")));                                \
    } while (false)

class TestNextSeller : public QObject {
    Q_OBJECT

    // The replies that carry a seller's own data.
    static void scriptSellersData(FakeBackend& backend, const Seller& s, bool held) {
        auto reply = [held](const QJsonObject& data) {
            const FakeReply r = FakeReply::codeEnvelope(0, data);
            return held ? r.held() : r;
        };
        backend.setReply("userinfo", reply({{"user_name", s.login}, {"mobile", s.mobile}, {"real_name", s.name}}));
        backend.setReply("merchantinfo", reply({{"shop_logo", backend.baseUrl() + s.logoPath}, {"merchant_name", s.shopName}}));
        backend.setReply("stat", reply({{"order", s.order},
                                        {"distributor", s.distributor},
                                        {"sale_product", s.onSale},
                                        {"today_order", s.today}}));
        backend.setReply("accountpool", reply({{"all_money", s.money}}));
    }

    // The lists' replies: the goods tab's brands, counts and one goods in every list; one
    // partner and one customer.
    static void scriptSellersLists(FakeBackend& backend, const Seller& s, Pace pace) {
        auto reply = [pace](const QJsonObject& data) {
            if (pace == Pace::Dropped)
                return FakeReply::dropped();
            const FakeReply r = FakeReply::codeEnvelope(0, data);
            return pace == Pace::Held ? r.held() : r;
        };
        auto brands = [](const QStringList& names, int firstId) {
            QJsonArray out;
            for (const QString& name : names)
                out.append(QJsonObject{{"brand_id", QString::number(firstId++)}, {"brand_name", name}});
            return out;
        };
        const int base = s.order * 10;
        backend.setReply("brandlist", reply({{"up", brands(s.brands, base)}, {"all", brands(s.supplierBrands, base + 5)}}));
        backend.setReply("count", reply({{"in_sale", s.onSale}, {"sold_out", s.soldOut}, {"for_sale", s.forSale}}));
        const QJsonObject goods{{"product_id", QString::number(base)}, {"name", s.goodsName}, {"stocks_num", "5"},
                                {"agent_level", "0"}, {"is_add", "0"}, {"merchant_id", "8" + QString::number(s.order)}};
        const QJsonObject page{{"products", QJsonArray{goods}}, {"total", 1}};
        backend.setReply("productlist", reply(page));
        backend.setReply("productgranted", reply(page));
        const QJsonObject partner{{"partner_id", QString::number(base)}, {"real_name", s.partner},
                                  {"partner_mobile", s.mobile}};
        backend.setReply("mypartners", reply({{"list", QJsonArray{partner}}, {"total", 1}}));
        const QJsonObject customer{{"id", QString::number(base)}, {"consignee", s.customer}, {"mobile", s.mobile}};
        backend.setReply("myaddress", reply({{"list", QJsonArray{customer}}, {"total", 1}}));
    }

    static void signIn(AppDelegate& app, FakeBackend& backend, const Seller& s) {
        backend.setReply("login", FakeReply::codeEnvelope(0, QJsonObject{{"user_id", "5" + QString::number(s.order)},
                                                                         {"merchant_id", "8" + QString::number(s.order)},
                                                                         {"token", "TOK-" + s.login},
                                                                         {"mobile", s.mobile},
                                                                         {"username", s.login},
                                                                         {"real_name", s.name}},
                                                          "ok"));
        auto* screen = qobject_cast<PavolinController*>(app.viewCont()->rootViewController());
        QVERIFY(screen);
        screen->didClickOnButton2();
        screen->finishAnimations();
        screen->userTextField()->setText(s.login);
        screen->keytextField()->setText(QStringLiteral("pw-123456"));
        screen->submitButtonClick();
        QTRY_VERIFY(NetApi::defaultNetApi().isLogined());
        QTRY_VERIFY([&] {
            screen->finishAnimations();
            app.window()->finishTransition();
            return app.window()->rootViewController() == app.tabBar();
        }());
    }

    // Starts the app signed out and signs `s` in, all of their data answered at once.
    static AppDelegate& launchSignedIn(LaunchFixture& fx, const Seller& s) {
        registerAppScenes();
        FakeBackend& backend = fx.env.backend();
        backend.serve(s.logoPath, redPng(), "image/png");
        backend.setReply("logout", FakeReply::codeEnvelope(0));
        scriptSellersData(backend, s, false);
        scriptSellersLists(backend, s, Pace::Now);
        AppDelegate& app = fx.launch();
        signIn(app, backend, s);
        return app;
    }

    // The seller signed in signs out; `next` signs in while their data is slow or failing.
    static void signOver(AppDelegate& app, FakeBackend& backend, const Seller& next, bool fails) {
        signOut(app);
        scriptSlowOrFailing(backend, next, fails);
        signIn(app, backend, next);
    }

    // The slow replies come at last, and whatever is asked from now on is answered at once.
    static void answerAtLast(FakeBackend& backend, const Seller& s) {
        scriptSellersData(backend, s, false);
        scriptSellersLists(backend, s, Pace::Now);
        backend.releaseAll();
    }

    // The next seller's data is slow to come, or never comes but for the profile.
    static void scriptSlowOrFailing(FakeBackend& backend, const Seller& s, bool fails) {
        if (!fails)
            backend.serve(s.logoPath, redPng(), "image/png");
        scriptSellersData(backend, s, !fails);
        if (fails)
            for (const char* action : {"merchantinfo", "stat", "accountpool"})
                backend.setReply(action, FakeReply::dropped());
        scriptSellersLists(backend, s, fails ? Pace::Dropped : Pace::Held);
    }

    // Until every request has failed, or the slow replies named are held, and what came of
    // them is handled.
    static void awaitTheReplies(const FakeBackend& backend, bool fails, const QStringList& slow) {
        if (fails)
            QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        else
            QTRY_VERIFY(std::all_of(slow.begin(), slow.end(), [&](const QString& c) { return backend.heldCount(c) > 0; }));
        QCoreApplication::processEvents();
    }

    // 我的 › 设置 › 退出登录.
    static void signOut(AppDelegate& app) {
        TabBarController* tabs = app.tabBar();
        tabs->setSelectedIndex(4);
        auto* mine = topOf<MyTableViewController>(tabs);
        QVERIFY(mine);
        mine->performSegue(QStringLiteral("setting"));
        UserSettingViewController* settings = nullptr;
        QTRY_VERIFY((settings = topOf<UserSettingViewController>(tabs)));
        settings->signOutButton()->click();
        QTRY_VERIFY([&] {
            app.window()->finishTransition();
            return app.window()->rootViewController() == app.viewCont();
        }());
    }

private slots:
    void theNextSellerSeesNothingOfTheLast_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("slow back-end") << false;
        QTest::newRow("failing back-end") << true;
    }
    void theNextSellerSeesNothingOfTheLast() {
        QFETCH(bool, fails);
        LaunchFixture fx;
        AppDelegate& app = launchSignedIn(fx, kFirst);
        FakeBackend& backend = fx.env.backend();
        TabBarController* tabs = app.tabBar();
        auto* home = rootOf<HmoeViewController>(tabs, 0);
        QVERIFY(home);
        tabs->setSelectedIndex(0);
        QTRY_COMPARE(home->zaishouNum()->text(), QString::number(kFirst.onSale));
        QTRY_COMPARE(home->shouyiLabel()->text(), kFirst.money);

        tabs->setSelectedIndex(4);
        auto* mine = topOf<MyTableViewController>(tabs);
        QVERIFY(mine);
        QTRY_VERIFY(shownTexts(mine).contains(kFirst.name));
        QTRY_VERIFY(shownTexts(mine).contains(kFirst.money));
        QTRY_VERIFY(shownTexts(mine).contains(QString::number(kFirst.order)));
        auto* header = mine->findChild<MyHeaderCell*>();
        QVERIFY(header);
        QTRY_VERIFY(isRed(header->logo()));

        signOver(app, backend, kNext, fails);
        tabs->setSelectedIndex(4);
        QCOMPARE(topOf<MyTableViewController>(tabs), mine);
        awaitTheReplies(backend, fails, {"merchantinfo", "stat"});
        VERIFY_NO_TRACES(traces(mine, kFirst));
        QVERIFY(!isRed(header->logo()));
        tabs->setSelectedIndex(0);
        QCoreApplication::processEvents();
        VERIFY_NO_TRACES(traces(home, kFirst));
        if (fails) { // the header is the profile's, whatever else failed
            tabs->setSelectedIndex(4);
            QTRY_VERIFY(shownTexts(mine).contains(kNext.name));
            QVERIFY(shownTexts(mine).contains(kNext.mobile));
            return;
        }

        // What comes is the next seller's.
        answerAtLast(backend, kNext);
        QTRY_COMPARE(home->zaishouNum()->text(), QString::number(kNext.onSale));
        tabs->setSelectedIndex(4);
        QTRY_VERIFY(shownTexts(mine).contains(kNext.name));
        QTRY_VERIFY(shownTexts(mine).contains(QString::number(kNext.order)));
        QTRY_VERIFY(isRed(header->logo()));
        VERIFY_NO_TRACES(traces(mine, kFirst));
    }

    // The goods tab, both ways between the two sellers; the last one may leave it on 仓库.
    void theGoodsTabHoldsNothingOfTheLastSeller_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("segment"); // where the last seller leaves the tab
        QTest::newRow("slow back-end") << false << false << 0;
        QTest::newRow("failing back-end") << true << false << 0;
        QTest::newRow("slow back-end, the other way") << false << true << 0;
        QTest::newRow("failing back-end, the other way") << true << true << 0;
        QTest::newRow("slow back-end, left in the warehouse") << false << false << 2;
        QTest::newRow("failing back-end, left in the warehouse") << true << false << 2;
    }
    void theGoodsTabHoldsNothingOfTheLastSeller() {
        QFETCH(bool, fails);
        QFETCH(bool, backwards);
        QFETCH(int, segment);
        const Seller& last = backwards ? kNext : kFirst;
        const Seller& next = backwards ? kFirst : kNext;
        LaunchFixture fx;
        AppDelegate& app = launchSignedIn(fx, last);
        FakeBackend& backend = fx.env.backend();
        TabBarController* tabs = app.tabBar();
        tabs->setSelectedIndex(2);
        auto* goods = topOf<GoodsManageViewController>(tabs);
        QVERIFY(goods);
        QTRY_VERIFY(!brandTitles(goods).isEmpty());
        if (segment != 0)
            goods->seg()->selectSegment(segment);
        const QStringList lastBar = segment == 2 ? last.supplierBrands : QStringList{"全部商品"} + last.brands;
        QTRY_COMPARE(brandTitles(goods), lastBar);
        QTRY_COMPARE(goods->title(), last.shopName);
        QTRY_COMPARE(goods->seg()->titles(), countTitles(last));
        QTRY_VERIFY(shownTexts(goods).contains(last.goodsName));

        signOver(app, backend, next, fails);
        tabs->setSelectedIndex(2);
        QCOMPARE(topOf<GoodsManageViewController>(tabs), goods);
        VERIFY_NO_TRACES(goodsTraces(goods, last));
        awaitTheReplies(backend, fails, {"brandlist", "count"});
        VERIFY_NO_TRACES(goodsTraces(goods, last));
        // A new session starts the tab as it first loaded: on sale, its brands to come.
        QCOMPARE(goods->seg()->selectedSegmentIndex(), 0);
        QCOMPARE(goods->segType(), QStringLiteral("1"));
        if (fails) { // a failed brand list still gives the bar its item for all brands
            QCOMPARE(brandTitles(goods), QStringList{"全部商品"});
            return;
        }
        QCOMPARE(brandTitles(goods), QStringList());
        QVERIFY(!goods->tianView()->isHidden());
        QCOMPARE(goods->tianView()->label_bg()->text(), QStringLiteral("现在还没有商品？点击“ 待售”。添加自己喜欢的商品吧!"));
        QCOMPARE(goods->tianView()->pictureName(), QStringLiteral("nogood.png"));

        // What comes is the next seller's.
        answerAtLast(backend, next);
        QTRY_COMPARE(brandTitles(goods), QStringList{"全部商品"} + next.brands);
        QTRY_COMPARE(goods->title(), next.shopName);
        QTRY_COMPARE(goods->seg()->titles(), countTitles(next));
        QTRY_VERIFY(shownTexts(goods).contains(next.goodsName));
        VERIFY_NO_TRACES(goodsTraces(goods, last));
    }

    // 人脉, both ways: the last seller leaves it on 客户 with a search typed.
    void theRelationsHubHoldsNothingOfTheLastSeller_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("backwards");
        QTest::newRow("slow back-end") << false << false;
        QTest::newRow("failing back-end") << true << false;
        QTest::newRow("slow back-end, the other way") << false << true;
    }
    void theRelationsHubHoldsNothingOfTheLastSeller() {
        QFETCH(bool, fails);
        QFETCH(bool, backwards);
        const Seller& last = backwards ? kNext : kFirst;
        const Seller& next = backwards ? kFirst : kNext;
        LaunchFixture fx;
        AppDelegate& app = launchSignedIn(fx, last);
        FakeBackend& backend = fx.env.backend();
        TabBarController* tabs = app.tabBar();
        tabs->setSelectedIndex(3);
        auto* hub = topOf<NewContactsViewController>(tabs);
        QVERIFY(hub);
        QTRY_VERIFY(shows(hub, last.partner));
        hub->chooseType(NewContactsViewController::Customers);
        QTRY_VERIFY(shows(hub, last.customer));
        hub->searchBar()->typeText(last.customer.left(2));
        QTRY_COMPARE(hub->customerResults().size(), 1);

        signOver(app, backend, next, fails);
        tabs->setSelectedIndex(3);
        QCOMPARE(topOf<NewContactsViewController>(tabs), hub);
        VERIFY_NO_TRACES(hubTraces(hub, last));
        // A new session starts the hub as it first loaded: on its partners, nothing searched.
        QCOMPARE(hub->currentTypeIndex(), int(NewContactsViewController::Partners));
        QCOMPARE(hub->title(), QStringLiteral("合伙人"));
        QVERIFY(!hub->searchDisplayController()->isActive());
        awaitTheReplies(backend, fails, {"mypartners"});
        VERIFY_NO_TRACES(hubTraces(hub, last));
        if (fails)
            return;

        // What comes is the next seller's.
        answerAtLast(backend, next);
        QTRY_VERIFY(shows(hub, next.partner));
        VERIFY_NO_TRACES(hubTraces(hub, last));
    }
};

QTEST_MAIN(TestNextSeller)
#include "tst_nextseller.moc"
