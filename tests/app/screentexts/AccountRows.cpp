/*
 * Supplies the ScreenTexts rows for the account, message, shop and sign-in screens. Each row pairs
 * a label with a lambda that takes a Stage. The lambda first sets backend replies filled with the
 * stage's long texts (name, phone, remark, url, word), then pushes a scene or replaces the
 * window's root. It returns true only when the screen appeared and, where it calls settle(), once
 * that settling succeeds. Profile rows also write the shared NetApi profile and clear it when the
 * stage's window is destroyed.
 */
#include "app/screentexts/ScreenTexts.h"

#include "account/MessageScenes.h"
#include "account/MobileBindViewController.h"
#include "account/MyInfoViewController.h"
#include "account/PavolinController.h"
#include "account/ShopScenes.h"
#include "account/ShopSettingViewController.h"
#include "core/KehuHolder.h"
#include "core/NetApi.h"
#include "platform/uikit/ImageViewer.h"

#include <QJsonArray>
#include <QLineEdit>

namespace ScreenTexts {
namespace {

// The signed-in seller's profile, every field long; forgotten when the window closes, so no
// other row meets it.
void longProfile(Stage& s) {
    NetApi& api = NetApi::defaultNetApi();
    api.setUser_name(s.texts.name);
    api.setReal_name(s.texts.name);
    api.setMobile(s.texts.phone);
    // The email is built from the long name, so it is long too.
    api.setEmail(s.texts.name + QStringLiteral("@example.com"));
    // Tied to the stage's window, so the cache is cleared when that window is destroyed.
    QObject::connect(&s.host.window, &QObject::destroyed, [] { NetApi::defaultNetApi().clearProfileCache(); });
}

// Used both as the merchantinfo reply and as the "dict" property of the shop-setting scene; logo
// and background are empty strings.
QJsonObject longShop(const Texts& t) {
    return QJsonObject{{"merchant_name", t.name},      {"shop_desc", t.remark},
                       {"shop_logo", ""},              {"shop_background", ""},
                       {"url", t.url},                 {"contactinfo_type", t.word},
                       {"contactinfo", t.phone}};
}

// Service numbers as the server lists them, an extension after "-".
QJsonArray serviceNumbers(const Texts& t, const QString& number) {
    const QJsonObject line{{"merchant_name", t.name}, {"mobile", number}};
    // Three entries, the first and last being the same long line, with a fixed hyphenated number
    // between them.
    return QJsonArray{line, QJsonObject{{"merchant_name", t.word}, {"mobile", QStringLiteral("400-800-8888")}}, line};
}

// The scene pushed with every field of it holding `text`, as typed.
bool pushFilled(Stage& s, const QString& scene, const QString& text) {
    // If the scene can't be pushed, nothing is filled and the row fails.
    ViewController* screen = push(s, scene);
    if (!screen)
        return false;
    // Every QLineEdit under the screen gets the text, visible or not.
    for (QLineEdit* field : screen->findChildren<QLineEdit*>())
        field->setText(text);
    return settle();
}

// The sign-in screen as the window's root, its panel opened by `open` and its fields filled.
bool signInPanel(Stage& s, void (PavolinController::*open)()) {
    // The stage's window gets this navigation stack as its root, with the bar hidden, in place of
    // whatever push() uses.
    auto* screen = PavolinController::createStandard(false);
    auto* nav = new NavigationController(screen);
    nav->setNavigationBarHidden(true);
    s.host.window.setRootViewController(nav);
    settle();
    // A null open leaves the start screen with no panel opened and no fields filled.
    if (open) {
        // The button-2 panel is always opened first; for the "登录" row that is the whole setup.
        screen->didClickOnButton2();
        screen->finishAnimations();
        // Other panels close the button-2 panel first. For findButtonClicked, that panel is
        // reopened before the call: the sequence is button 2, close, button 2, find. Button 1 is
        // called with no panel open.
        if (open != &PavolinController::didClickOnButton2) {
            screen->didClickOnColosedButton();
            screen->finishAnimations();
            if (open == &PavolinController::findButtonClicked)
                screen->didClickOnButton2();
            (screen->*open)();
            screen->finishAnimations();
        }
        // Only the fields that exist and are visible are filled: checkTextField gets the phone
        // text and the others the name.
        for (QLineEdit* field : {screen->userTextField(), screen->keytextField(), screen->yaoQingTexield(),
                                 screen->checkTextField()})
            if (field && field->isVisible())
                field->setText(field == screen->checkTextField() ? s.texts.phone : s.texts.name);
    }
    return settle();
}

} // namespace

// Rows are run through the Stage they receive. Rows that only push report whether the scene
// exists, while the others also wait for settle().
QList<Row> accountRows() {
    return {
        {QStringLiteral("联系客服"),
         [](Stage& s) {
             const QJsonObject line{{"merchant_name", s.texts.name}, {"mobile", s.texts.phone}};
             // The same long line is listed twice.
             s.env.backend().setReply("customer", FakeReply::codeEnvelope(0, QJsonArray{line, line}));
             return push(s, QLatin1String(MessageScenes::kKeFu)) != nullptr;
         }},
        {QStringLiteral("联系客服, extensions"),
         [](Stage& s) {
             // One number carries a long extension after the hyphen.
             s.env.backend().setReply("customer", FakeReply::codeEnvelope(
                                                      0, serviceNumbers(s.texts, QStringLiteral("0755-12345678901234567890"))));
             return push(s, QLatin1String(MessageScenes::kKeFu)) != nullptr;
         }},
        {QStringLiteral("意见反馈"),
         [](Stage& s) { return push(s, QLatin1String(MessageScenes::kOpinion)) != nullptr; }},
        {QStringLiteral("消息"),
         [](Stage& s) {
             QJsonArray list;
             // Three messages with type_id 2, 3 and 1, matched by num 3.
             for (const QString& type : {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")})
                 list.append(QJsonObject{{"content", s.texts.word + QLatin1Char('\n') + s.texts.remark},
                                         {"type_id", type},
                                         {"add_time", QStringLiteral("2015-06-01 08:00:00 ") + s.texts.name},
                                         {"type_name", s.texts.name}});
             s.env.backend().setReply("contents", FakeReply::codeEnvelope(0, QJsonObject{{"data", list}, {"num", 3}}));
             return push(s, QLatin1String(MessageScenes::kMessage)) != nullptr;
         }},
        {QStringLiteral("来往订单"),
         [](Stage& s) {
             QJsonArray orders;
             // Two identical orders, with a very large selling price and a fractional purchase
             // price.
             for (int i = 0; i < 2; ++i)
                 orders.append(QJsonObject{{"order_sn", s.texts.url},
                                           {"order_time", QStringLiteral("2015-06-01 08:00:00 ") + s.texts.name},
                                           {"product_name", s.texts.name + s.texts.remark},
                                           {"selling_prices", "99999999.99"},
                                           {"purchase_price", "0.5"},
                                           {"order_status", s.texts.name}});
             s.env.backend().setReply("orders",
                                      FakeReply::codeEnvelope(0, QJsonObject{{"orders", orders}, {"total", 2}}));
             // The customer is passed as the "kehu" property, with id 17 and the long name.
             KehuHolder kehu;
             kehu.idd = QJsonValue(17);
             kehu.name = s.texts.name;
             return push(s, QLatin1String(MessageScenes::kMsgKeHu), {{"kehu", QVariant::fromValue(kehu)}}) != nullptr;
         }},
        {QStringLiteral("我的"),
         [](Stage& s) {
             // The mine tab reads the profile plus merchantinfo, stat and accountpool, so all four
             // are filled first.
             longProfile(s);
             s.env.backend().setReply("merchantinfo", FakeReply::codeEnvelope(0, longShop(s.texts)));
             s.env.backend().setReply(
                 "stat", FakeReply::codeEnvelope(0, QJsonObject{{"order", s.texts.phone}, {"distributor", s.texts.phone}}));
             s.env.backend().setReply("accountpool",
                                      FakeReply::codeEnvelope(0, QJsonObject{{"all_money", s.texts.phone}}));
             return push(s, QStringLiteral("tab_mine")) != nullptr;
         }},
        {QStringLiteral("设置"), [](Stage& s) { return push(s, QStringLiteral("setting")) != nullptr; }},
        {QStringLiteral("个人信息"),
         [](Stage& s) {
             longProfile(s);
             s.env.backend().setReply("merchantinfo", FakeReply::codeEnvelope(0, longShop(s.texts)));
             return push(s, QStringLiteral("myinfo")) != nullptr;
         }},
        {QStringLiteral("手机号/登陆名"),
         [](Stage& s) {
             longProfile(s);
             return push(s, QStringLiteral("mobile_bind")) != nullptr;
         }},
        {QStringLiteral("手机号/登陆名, unbound"),
         [](Stage& s) { return pushFilled(s, QStringLiteral("mobile_bind"), s.texts.phone); }},
        {QStringLiteral("修改密码"), [](Stage& s) { return pushFilled(s, QStringLiteral("fixmi"), s.texts.name); }},
        {QStringLiteral("店铺设置"),
         [](Stage& s) {
             return push(s, QLatin1String(ShopScenes::kShopSetting), {{"dict", longShop(s.texts)}}) != nullptr;
         }},
        {QStringLiteral("店铺二维码"),
         [](Stage& s) {
             // Pushes the shop settings, then opens the QR code; the row fails if no ImageViewer
             // appears in the window.
             auto* settings =
                 qobject_cast<ShopSettingViewController*>(push(s, QLatin1String(ShopScenes::kShopSetting),
                                                               {{"dict", longShop(s.texts)}}));
             if (!settings)
                 return false;
             settings->showQRCode();
             // The viewer's transition is finished before settling, so its final layout is
             // measured.
             auto* viewer = s.host.window.findChild<ImageViewer*>();
             if (viewer)
                 viewer->finishTransition();
             return viewer != nullptr && settle();
         }},
        {QStringLiteral("联系方式"),
         [](Stage& s) {
             // The contact type and value are passed as scene properties instead of backend
             // replies.
             return push(s, QLatin1String(ShopScenes::kFixMobile),
                         {{"contactinfo_type", s.texts.word}, {"contactinfo", s.texts.phone}}) != nullptr;
         }},
        {QStringLiteral("登录, start"), [](Stage& s) { return signInPanel(s, nullptr); }},
        {QStringLiteral("登录"), [](Stage& s) { return signInPanel(s, &PavolinController::didClickOnButton2); }},
        {QStringLiteral("注册"), [](Stage& s) { return signInPanel(s, &PavolinController::didClickOnButton1); }},
        {QStringLiteral("找回密码"), [](Stage& s) { return signInPanel(s, &PavolinController::findButtonClicked); }},
        {QStringLiteral("用户帮助"),
         [](Stage& s) {
             // Built with true instead of the false used by signInPanel, titled, and rooted in a
             // navigation stack whose bar stays visible.
             auto* help = PavolinController::createStandard(true);
             help->setTitle(QStringLiteral("用户帮助"));
             s.host.window.setRootViewController(new NavigationController(help));
             return settle();
         }},
    };
}

} // namespace ScreenTexts
