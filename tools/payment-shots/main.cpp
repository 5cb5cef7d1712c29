// payment-shots OUTDIR: signs the demo seller in against an in-process demo back-end, launches
// the app, goes from the My page to the unpaid purchase orders, taps the pay button of the
// three-line sample and saves unpaid-folded.png, unpaid-expanded.png, fix-address-mobile.png (a
// mobile number that is not one, refused), wechat-waiting.png, wechat-failed.png,
// alipay-failed.png, pay-password-empty.png, pay-password.png and paid-panel.png of the running
// app's window. The WeChat Pay and Alipay stand-ins answer "not paid" for the two failures.
#include "DemoApp.h"
#include "ShotFile.h"
#include "core/AppDelegate.h"
#include "demo-backend/DemoServer.h"
#include "orders/FixAddressController.h"
#include "orders/MySporderViewController.h"
#include "orders/OrderSegmentBar.h"
#include "orders/ProductListView.h"
#include "orders/XiaDanScuessController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WXApi.h"
#include "platform/uikit/Window.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

constexpr int kMyTab = 4;
constexpr int kUnpaidSegment = 1;
const QString kSample = QStringLiteral("MP202600001"); // three lines, no consignee yet

int fail(const char* what) {
    std::fprintf(stderr, "payment-shots: %s\n", what);
    return 1;
}

// A throwaway merchant key for signing the Alipay order string (PEM, PKCS #8).
QString merchantKey() {
    EVP_PKEY* key = EVP_RSA_gen(1024);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QString pem = QString::fromLatin1(data, int(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

// The demo back-end plays WeChat's open API with the values the app is configured with.
bool useWeChatPay(DemoServer& server) {
    const QJsonObject wechat{{AppConfig::kWeChatAppId, "wx0123456789abcdef"},
                             {AppConfig::kWeChatAppSecret, "shots-secret"},
                             {AppConfig::kWxPayPartnerId, "1900000109"},
                             {AppConfig::kWxPayPartnerKey, "shots-partner-key"},
                             {AppConfig::kWxPayAppKey, "shots-app-key"}};
    QFile file(QDir(server.dataDir()).filePath("wechat_pay.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(wechat).toJson()) < 0)
        return false;
    QJsonObject config = AppConfig::instance().values();
    for (auto it = wechat.constBegin(); it != wechat.constEnd(); ++it)
        config.insert(it.key(), it.value());
    const QString base = server.endpoint().section(QStringLiteral("/wsapi.php"), 0, 0);
    config.insert(AppConfig::kNotifyBase, base);
    config.insert(AppConfig::kWeChatOpenApiBase, base + QStringLiteral("/wxapi"));
    config.insert(AppConfig::kAlipayPrivateKey, merchantKey());
    AppConfig::instance().setValues(config);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    shots::DemoApp demo("payment-shots", argc, argv);
    if (int rc = demo.start({.sellerPassword = QStringLiteral("shots-pass-3"),
                             .config = {{AppConfig::kInstalledApps, QStringLiteral("wechat,alipay")}}}))
        return rc;
    const QString& out = demo.outDir();
    DemoServer& server = demo.server();

    if (!useWeChatPay(server))
        return fail("the WeChat Pay settings could not be written");

    AppDelegate& app = demo.launch();
    Window* window = app.window();
    auto* nav = demo.showTab(kMyTab);
    if (!nav)
        return fail("no My tab");
    QTest::qWait(400);
    auto* list = qobject_cast<MySporderViewController*>(nav->rootViewController()->performSegue("dingdan"));
    if (!list)
        return fail("no order list");
    list->segmentBar()->selectSegment(kUnpaidSegment);
    if (!QTest::qWaitFor([list] { return !list->pager().isLoading() && !list->dataSource().isEmpty(); }, 10000))
        return fail("no unpaid orders listed");
    int row = -1;
    for (int i = 0; i < list->dataSource().size() && row < 0; ++i)
        if (ns::labelText(list->dataSource().at(i).order_sn) == kSample)
            row = i;
    if (row < 0)
        return fail("the three-line sample is not listed as unpaid");
    list->rowButton(2, {0, row}, false); // its pay button
    auto* pay = qobject_cast<XiaDanScuessController*>(nav->topViewController());
    if (!pay || !QTest::qWaitFor([pay] { return pay->scrollview()->isVisible() && !pay->yue_label->text().isEmpty(); },
                                 10000))
        return fail("the placed-order screen did not load");
    bool ok = shots::save(window, out, "unpaid-folded.png", 800);

    if (!pay->productView()->expandButton())
        return fail("the sample is not folded");
    pay->productView()->expandButton()->click();
    ok &= shots::save(window, out, "unpaid-expanded.png", 500);

    // The address completion refuses a mobile number that is not one.
    pay->buquandizhi->click();
    if (auto* fix = qobject_cast<FixAddressController*>(nav->topViewController())) {
        fix->name_Text->setText(QStringLiteral("王芳"));
        fix->tele_Text->setText(QStringLiteral("12345"));
        fix->addres_Text->setPlainText(QStringLiteral("文三路 90 号"));
        fix->baocunClicked();
        ok &= shots::save(window, out, "fix-address-mobile.png", 300);
        nav->popViewController(false);
    } else {
        fail("no address completion");
        ok = false;
    }

    // WeChat Pay comes back unpaid: the client's "错误" alert, the HUD gone.
    pay->WxPay();
    if (!QTest::qWaitFor([] { return !WXApi::record().payRequests.isEmpty(); }, 10000))
        return fail("no WeChat pay request");
    ok &= shots::save(window, out, "wechat-waiting.png", 300);
    WXApi::answerPay(WXApi::WXErrCodeUserCancel);
    if (!Alert::lastShown() || Alert::lastShown()->title() != QStringLiteral("错误"))
        return fail("no alert for the failed WeChat payment");
    ok &= shots::save(window, out, "wechat-failed.png", 300);
    Alert::lastShown()->clickButton(0);

    // Alipay comes back unpaid: nothing is paid, the screen is free again.
    pay->Alipay();
    if (!QTest::qWaitFor([] { return !AlipaySDK::defaultService().payRequests.isEmpty(); }, 10000))
        return fail("no Alipay pay request");
    AlipaySDK::defaultService().answerPay(6001, QStringLiteral("用户中途取消"));
    ok &= shots::save(window, out, "alipay-failed.png", 500);

    // Nothing typed as the pay password: asked for, nothing sent.
    pay->yePay();
    if (!QTest::qWaitFor([] { return Alert::lastShown() && Alert::lastShown()->tag() == 111; }, 10000))
        return fail("no pay-password question");
    Alert::lastShown()->clickButton(1);
    ok &= shots::save(window, out, "pay-password-empty.png", 300);

    pay->yePay();
    if (!QTest::qWaitFor([] { return Alert::lastShown() && Alert::lastShown()->tag() == 111; }, 10000))
        return fail("no pay-password question");
    Alert::lastShown()->setTextFieldText(server.sellerPayPassword());
    ok &= shots::save(window, out, "pay-password.png", 400);

    Alert::lastShown()->clickButton(1);
    if (!QTest::qWaitFor([pay] { return pay->zhiFuView()->isVisible(); }, 15000))
        return fail("the payment did not go through");
    ok &= shots::save(window, out, "paid-panel.png", 600);
    return ok ? 0 : 1;
}
