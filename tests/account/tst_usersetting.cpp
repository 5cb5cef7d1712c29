// The settings screen: switches, cache clearing and the sign-out.
#include "account/UserSettingViewController.h"
#include "core/ContactApi.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "support/TestEnv.h"

#include <QPointer>
#include <QTest>
#include <memory>

namespace {
// Shorthand for the shared UserDefaults store that all the tests read and write.
UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

// A root screen with the settings pushed over it, as the My page shows them.
struct Stack {
    // Stack owns the navigation controller, which is built on a plain root screen. The destructor
    // deletes only nav. settings is a QPointer, which becomes null if the settings screen is
    // destroyed.
    NavigationController* nav = new NavigationController(new ViewController);
    QPointer<UserSettingViewController> settings = new UserSettingViewController;
    Stack() {
        nav->pushViewController(settings, false);
        nav->resize(375, 667);
        nav->show(); // the sign-out runs when the screen has disappeared
        // Builds the settings view before any test calls checkOut on it.
        settings->loadViewIfNeeded();
    }
    ~Stack() { delete nav; }
};
} // namespace

class TestUserSetting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Each test starts signed in, with token "tok", user_sid "42" and user_NOT "1" written to
    // disk. The HUD and alert recorders are emptied so that lastShown reflects only this test.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        defaults().setObject(QStringLiteral("42"), QStringLiteral("user_sid"));
        defaults().setObject(QStringLiteral("1"), QStringLiteral("user_NOT"));
        defaults().synchronize();
        Hud::reset();
        Alert::clearShown();
    }
    void cleanup() {
        Alert::clearShown();
        Hud::reset();
        env.reset();
    }

    // Each row maps a table index path (section, row) to the defaults key its switch controls.
    void switchWritesItsKeyAndPostsFixstate_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::newRow("push") << 1 << 0 << "user_NOT";
        QTest::newRow("stay signed in") << 1 << 1 << "user_login";
        QTest::newRow("last tab") << 2 << 0 << "user_baocun";
    }
    // The starting state is read from defaults, so the test works whether the switch begins on
    // (user_NOT is "1" from init) or off. Each flip writes "1" or "0" and posts fixstate once, so
    // the switch flipped and restored must give exactly two posts.
    void switchWritesItsKeyAndPostsFixstate() {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, key);
        QObject observer;
        int posts = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("fixstate"),
                                                        [&posts](const auto&...) { ++posts; });
        UserSettingViewController page;
        page.loadViewIfNeeded();
        // cellForRow is called directly, without a real table. The static_cast assumes these index
        // paths always produce a SettingCell.
        auto* cell = static_cast<SettingCell*>(page.cellForRow(page.tableView(), {section, row}));
        const bool wasOn = defaults().stringForKey(key) == u"1";
        QCOMPARE(cell->toggle()->isChecked(), wasOn);
        cell->toggle()->setChecked(!wasOn);
        QCOMPARE(defaults().stringForKey(key), wasOn ? QStringLiteral("0") : QStringLiteral("1"));
        cell->toggle()->setChecked(wasOn);
        QCOMPARE(defaults().stringForKey(key), wasOn ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(posts, 2);
        NotificationCenter::defaultCenter().removeObserver(&observer);
    }

    // Fills the cart, the saved contacts and the NetApi mobile before signing out. After a code-0
    // logout reply the screen must pop to the root, and token and user_sid must be removed while
    // user_NOT keeps its value. The cart, the contacts, their archive file and the mobile must
    // also be cleared.
    void logoutSuccessSignsOut() {
        env->backend().setReply("logout", FakeReply::codeEnvelope(0));
        ShopCar::defaultShopCar().shopCarArray().append(ShopCarProduct());
        ShopCar::defaultShopCar().saveArchiver();
        auto partner = std::make_shared<ContactHolder>();
        partner->name = QStringLiteral("李四");
        partner->mobile = QStringLiteral("13900000000");
        ContactApi::shareInstance().group->contacts.append(partner);
        QVERIFY(ContactApi::shareInstance().consaveArchiver());
        QVERIFY(QFileInfo::exists(ContactApi::archivePath()));
        NetApi::defaultNetApi().setMobile(QStringLiteral("13800000000"));
        Stack s;
        s.settings->checkOut();
        // QTRY_ spins the event loop until the asynchronous reply has been handled and the pop has
        // finished.
        QTRY_COMPARE(s.nav->viewControllers().size(), 1);
        QTRY_VERIFY(defaults().objectForKey(QStringLiteral("token")).isUndefined());
        QVERIFY(defaults().objectForKey(QStringLiteral("user_sid")).isUndefined());
        QCOMPARE(defaults().stringForKey(QStringLiteral("user_NOT")), QStringLiteral("1"));
        QVERIFY(ShopCar::defaultShopCar().shopCarArray().isEmpty());
        // The next seller finds neither the partners nor the profile of this one.
        QVERIFY(ContactApi::shareInstance().group->contacts.isEmpty());
        QVERIFY(!QFileInfo::exists(ContactApi::archivePath()));
        QVERIFY(NetApi::defaultNetApi().mobile().isUndefined());
    }

    // A refusal shows the server's message. A dropped connection shows a fixed network-error text
    // instead.
    void logoutFailureChangesNothing_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << FakeReply::codeEnvelope(5, {}, "退出失败") << "退出失败";
        QTest::newRow("lost") << FakeReply::dropped() << "网络错误";
    }
    // On either failure the error appears in the HUD and the settings screen stays pushed, with
    // two controllers. isout stays false, and token and user_sid keep their values from init.
    void logoutFailureChangesNothing() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        env->backend().setReply("logout", reply);
        Stack s;
        s.settings->checkOut();
        QTRY_COMPARE(Hud::lastShown().text, error);
        QCOMPARE(s.nav->viewControllers().size(), 2);
        QVERIFY(!s.settings->isout());
        QCOMPARE(defaults().stringForKey(QStringLiteral("token")), QStringLiteral("tok"));
        QCOMPARE(defaults().stringForKey(QStringLiteral("user_sid")), QStringLiteral("42"));
    }

    // With nothing cached, selecting section 0, row 1 shows an alert reporting the cleared size as
    // 0.0M, with one decimal place.
    void clearingEmptyCachesReportsZero() {
        UserSettingViewController page;
        page.loadViewIfNeeded();
        page.didSelectRow(page.tableView(), {0, 1});
        QVERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QStringLiteral("提示"));
        QCOMPARE(Alert::lastShown()->message(), QStringLiteral("已清除0.0M"));
    }
};

QTEST_MAIN(TestUserSetting)
#include "tst_usersetting.moc"
