// The shop settings against the real demo back-end: the screen shows the sample shop, and every
// kind of change it sends (name, description, contact method, background picture) is accepted
// and read back by the shop information.
#include "ScreenHost.h"
#include "account/FixMobileViewController.h"
#include "account/ShopScenes.h"
#include "account/ShopSettingViewController.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/PickerView.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

namespace {
// Password the demo back-end is started with for the seller; init signs in with it through
// signInDemoSeller.
const QString kShopPassword = QStringLiteral("shop-pass-3");
constexpr int kShopWait = 15000;
} // namespace

// One demo back-end serves the whole case, while TestEnv is rebuilt for each test function.
class TestE2eShop : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    std::unique_ptr<TestEnv> env;

    // Waits up to kShopWait and demands exactly one completion, inside an immediately called
    // lambda because QCOMPARE returns on failure and this function returns a value; only the
    // reply's data object is handed back.
    QJsonObject shopInfo() {
        const Outcome out = completed(
            [](NetApi::Complete done) { NetApi::defaultNetApi().postMerchantinfo({}, std::move(done)); }, kShopWait);
        [&] { QCOMPARE(out.calls, 1); }();
        return out.reply.value("data").toObject();
    }

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kShopPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    // The Main storyboard is cleared before the shop scenes are registered on it, and the sign-in
    // must call back once with code 0 before the test body runs.
    void init() {
        env = std::make_unique<TestEnv>();
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        ShopScenes::registerScenes();
        const Outcome out = signInDemoSeller(m_demo, *env, kShopPassword, kShopWait);
        QCOMPARE(out.calls, 1);
        QCOMPARE(out.reply.value("code").toInt(), 0);
    }
    // Clears recorded alerts and sheets so lastShown() never returns one from an earlier test.
    void cleanup() {
        Alert::clearShown();
        ActionSheet::clearShown();
        env.reset();
    }

    void everyChangeReachesTheShop() {
        const QJsonObject before = shopInfo();
        // Every field the later checks depend on must exist in the sample shop; the key itself is
        // the failure message.
        for (const char* key : {"url", "merchant_name", "shop_logo", "shop_background",
                                "contactinfo_type", "contactinfo"})
            QVERIFY2(before.contains(QLatin1String(key)), key);
        QVERIFY(!before.value("url").toString().isEmpty());

        ScreenHost host;
        // The screen is handed the shop information under "dict" instead of loading it.
        auto* screen = host.push<ShopSettingViewController>(
            QLatin1String(ShopScenes::kShopSetting), {{"dict", before}});
        // The picture cell in section 2 must already hold a non-null image right after the push.
        auto* code = qobject_cast<ShopPictureCell*>(screen->tableView()->cellForRow({2, 0}));
        QVERIFY(code && !code->picture()->image().isNull());

        // Same alert flow as the account screen, but each edit is row 0 of its own section.
        const auto typeInto = [&](int section, const QString& text) {
            Hud::reset();
            screen->tableView()->tapRow({section, 0});
            Alert::lastShown()->setTextFieldText(text);
            Alert::lastShown()->clickButton(1);
            QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("设置成功"), kShopWait);
        };
        // Section 3 sets merchant_name and section 4 sets shop_desc, as the read-back checks.
        typeInto(3, QStringLiteral("小花的新衣橱"));
        typeInto(4, QStringLiteral("每周三上新"));

        Hud::reset();
        // Section 5 pushes the contact-method screen; row 1 of the picker's first column selects
        // the type the read-back expects in contactinfo_type.
        screen->tableView()->tapRow({5, 0});
        auto* fix = qobject_cast<FixMobileViewController*>(host.nav->topViewController());
        QVERIFY(fix);
        fix->picker()->picker()->userSelectRow(1, 0); // 电话号码
        fix->num()->setText(QStringLiteral("021-5550123"));
        // tijiao is called directly rather than through a button.
        fix->tijiao();
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("设置成功"), kShopWait);
        // Back to the settings screen, not the root, so the next tap lands on its table.
        host.nav->popToViewController(screen, false);

        Hud::reset();
        // Section 1 is the background picture, changed through the same sheet, picker and cropper
        // steps.
        screen->tableView()->tapRow({1, 0});
        ActionSheet::lastShown()->clickButton(1);
        QImage picture(1300, 450, QImage::Format_RGB32);
        picture.fill(QColor(250, 170, 90));
        ImagePickerController::lastShown()->pickImage(picture);
        ImageCropperViewController::lastShown()->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("成功上传图片"), kShopWait);

        const QJsonObject after = shopInfo();
        QCOMPARE(after.value("merchant_name").toString(), QStringLiteral("小花的新衣橱"));
        QCOMPARE(after.value("shop_desc").toString(), QStringLiteral("每周三上新"));
        QCOMPARE(after.value("contactinfo_type").toString(), QStringLiteral("电话号码"));
        QCOMPARE(after.value("contactinfo").toString(), QStringLiteral("021-5550123"));
        // The background must now point at a new upload under the server's background path.
        QVERIFY(after.value("shop_background").toString() != before.value("shop_background").toString());
        QVERIFY(after.value("shop_background").toString().contains(QStringLiteral("/scm/attached/background_")));
    }
};

QTEST_MAIN(TestE2eShop)
#include "tst_e2e_shop.moc"
