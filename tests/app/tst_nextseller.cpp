// One seller signs in through the screens, looks at 首页 and 我的 and signs out through 设置;
// the next signs in while the back-end is slow, or failing: the tabs outlived the sign-out, but
// nothing of the first seller (name, phone, logo, figures) shows for the second, neither while
// the replies are on their way nor once they have failed. What the second seller's replies
// bring shows when they come; the header shows the second seller's profile as soon as it is
// read, even when the shop's own data fails.
#include "account/MyTableViewController.h"
#include "account/PavolinController.h"
#include "account/UserSettingViewController.h"
#include "core/LaunchFixture.h"
#include "finance/AppScenes.h"
#include "finance/HmoeViewController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "TabTops.h"
#include "platform/uikit/Window.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

struct Seller {
    QString login, name, mobile, logoPath, money;
    int order, distributor, onSale, today;
};

const Seller kFirst{"first", "第一位卖家Alpha", "13911112222", "/logo-first.png", "12886.50", 4821, 377, 9183, 6604};
const Seller kNext{"next", "下一位卖家Beta", "13733334444", "/logo-next.png", "5.00", 1, 2, 3, 4};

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

// What of `seller` the screen shows; empty when nothing.
QStringList traces(const QWidget* screen, const Seller& seller) {
    const QStringList marks{seller.name, seller.mobile, seller.money, QString::number(seller.order),
                            QString::number(seller.distributor), QString::number(seller.onSale),
                            QString::number(seller.today)};
    QStringList out;
    for (const QString& text : shownTexts(screen))
        for (const QString& mark : marks)
            if (text.contains(mark))
                out << text;
    return out;
}

} // namespace

class TestNextSeller : public QObject {
    Q_OBJECT

    // The replies that carry a seller's own data.
    void scriptSellersData(FakeBackend& backend, const Seller& s, bool held) {
        auto reply = [held](const QJsonObject& data) {
            const FakeReply r = FakeReply::codeEnvelope(0, data);
            return held ? r.held() : r;
        };
        backend.setReply("userinfo", reply({{"user_name", s.login}, {"mobile", s.mobile}, {"real_name", s.name}}));
        backend.setReply("merchantinfo", reply({{"shop_logo", backend.baseUrl() + s.logoPath}}));
        backend.setReply("stat", reply({{"order", s.order},
                                        {"distributor", s.distributor},
                                        {"sale_product", s.onSale},
                                        {"today_order", s.today}}));
        backend.setReply("accountpool", reply({{"all_money", s.money}}));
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

private slots:
    void theNextSellerSeesNothingOfTheLast_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("slow back-end") << false;
        QTest::newRow("failing back-end") << true;
    }
    void theNextSellerSeesNothingOfTheLast() {
        QFETCH(bool, fails);
        LaunchFixture fx;
        registerAppScenes();
        FakeBackend& backend = fx.env.backend();
        backend.serve(kFirst.logoPath, redPng(), "image/png");
        backend.setReply("logout", FakeReply::codeEnvelope(0));
        scriptSellersData(backend, kFirst, false);
        AppDelegate& app = fx.launch();
        signIn(app, backend, kFirst);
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

        // 设置 → 退出登录.
        mine->performSegue(QStringLiteral("setting"));
        UserSettingViewController* settings = nullptr;
        QTRY_VERIFY((settings = topOf<UserSettingViewController>(tabs)));
        settings->signOutButton()->click();
        QTRY_VERIFY([&] {
            app.window()->finishTransition();
            return app.window()->rootViewController() == app.viewCont();
        }());

        // The next seller's data is slow to come, or never comes but for the profile.
        if (fails) {
            scriptSellersData(backend, kNext, false);
            for (const char* action : {"merchantinfo", "stat", "accountpool"})
                backend.setReply(action, FakeReply::dropped());
        } else {
            backend.serve(kNext.logoPath, redPng(), "image/png");
            scriptSellersData(backend, kNext, true);
        }
        signIn(app, backend, kNext);
        tabs->setSelectedIndex(4);
        QCOMPARE(topOf<MyTableViewController>(tabs), mine);
        if (fails)
            QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        else
            QTRY_VERIFY(backend.heldCount("merchantinfo") > 0 && backend.heldCount("stat") > 0);
        QCoreApplication::processEvents();
        QVERIFY2(traces(mine, kFirst).isEmpty(), qPrintable(traces(mine, kFirst).join(" | ")));
        QVERIFY(!isRed(header->logo()));
        tabs->setSelectedIndex(0);
        QCoreApplication::processEvents();
        QVERIFY2(traces(home, kFirst).isEmpty(), qPrintable(traces(home, kFirst).join(" | ")));
        if (fails) { // the header is the profile's, whatever else failed
            tabs->setSelectedIndex(4);
            QTRY_VERIFY(shownTexts(mine).contains(kNext.name));
            QVERIFY(shownTexts(mine).contains(kNext.mobile));
            return;
        }

        // What comes is the next seller's.
        scriptSellersData(backend, kNext, false);
        backend.releaseAll();
        QTRY_COMPARE(home->zaishouNum()->text(), QString::number(kNext.onSale));
        tabs->setSelectedIndex(4);
        QTRY_VERIFY(shownTexts(mine).contains(kNext.name));
        QTRY_VERIFY(shownTexts(mine).contains(QString::number(kNext.order)));
        QTRY_VERIFY(isRed(header->logo()));
        QVERIFY2(traces(mine, kFirst).isEmpty(), qPrintable(traces(mine, kFirst).join(" | ")));
    }
};

QTEST_MAIN(TestNextSeller)
#include "tst_nextseller.moc"
