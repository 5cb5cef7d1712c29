/*
 * Holds the steps a registration screen shares: a blue navigation bar while the screen shows, a
 * back button that asks before leaving, a confirm-then-register flow and the handling of the
 * reply. It is a child QObject of the screen, so its callbacks check through QPointer that it
 * still exists. A reply that carries a session stores it and leaves the screen, and for WeChat it
 * also uploads the head picture.
 */
#include "account/CompanyRegistration.h"

#include "account/SignInSession.h"
#include "core/AppDelegate.h"
#include "core/AppHud.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

CompanyRegistration::CompanyRegistration(ViewController* screen)
    : QObject(screen), m_screen(screen), m_hud(screen) {}

void CompanyRegistration::createNavigationBar() {
    auto* back = new BarButtonItem("返回", m_screen);
    auto* submit = new BarButtonItem("提交", m_screen);
    connect(back, &BarButtonItem::triggered, this, [this] { clickBack(); });
    m_screen->setLeftBarButtonItem(back);
    m_screen->setRightBarButtonItem(submit);
    // The stock back button is hidden, so leaving goes through clickBack's confirmation.
    m_screen->setHidesBackButton(true);
}

void CompanyRegistration::viewDidLoad() {
    // The style sheet is saved before viewWillAppear replaces it, so viewWillDisappear can put the
    // shared bar back as it was.
    if (NavigationController* nav = m_screen->navigationController())
        m_barStyle = nav->navigationBar()->styleSheet();
}

void CompanyRegistration::viewWillAppear(bool animated) {
    if (NavigationController* nav = m_screen->navigationController()) {
        nav->navigationBar()->setStyleSheet(
            "NavigationBar, QWidget { background: rgb(0,149,219); color: white; }"
            "QToolButton { color: white; background: transparent; border: none; font-size: 16px; }"
            "Label { color: white; font-size: 17px; font-weight: 600; }");
        nav->setNavigationBarHidden(false, animated);
    }
}

void CompanyRegistration::viewWillDisappear(bool animated) {
    Q_UNUSED(animated)
    if (NavigationController* nav = m_screen->navigationController()) {
        nav->navigationBar()->setStyleSheet(m_barStyle);
        nav->setNavigationBarHidden(true, false);
    }
}

void CompanyRegistration::clickBack() {
    QPointer<CompanyRegistration> self(this);
    Alert::showAlert("提示", "确定放弃注册？", "取消", {"确定"},
                     [self](Alert*, int index) {
                         // Index 0 is 取消; any other index, here only 确定, pops the screen.
                         if (self && index != 0)
                             self->popview();
                     },
                     1);
}

void CompanyRegistration::tijiao(const QString& channelName, std::function<QVariantMap()> params) {
    // An empty name means no row was tapped, so the user is told to choose and nothing is sent.
    if (channelName.isEmpty()) {
        Alert::showAlert("提示", "请选择渠道", "确定");
        return;
    }
    QPointer<CompanyRegistration> self(this);
    Alert::showAlert("提示", QStringLiteral("已选择渠道:%1是否确定").arg(ns::isolated(channelName)), "取消", {"确定"},
                     [self, params](Alert*, int index) {
                         if (self && index != 0)
                             self->registerWith(params());
                     },
                     2);
}

void CompanyRegistration::popview() {
    if (m_screen && m_screen->navigationController())
        m_screen->navigationController()->popViewController(true);
}

void CompanyRegistration::registerWith(const QVariantMap& params) {
    // m_running blocks a second registration while one is in flight, and any reply clears it.
    if (m_running)
        return;
    m_running = true;
    m_hud.showWorking("注册中", Hud::Touches::Block);
    QPointer<CompanyRegistration> self(this);
    // These values are copied now because the reply may arrive after the helper, and with it
    // isWxresgister, userID and wxDict, is gone; the hud is captured by value for the same reason.
    const bool weChat = isWxresgister;
    const QString mobile = userID;
    const QString headUrl = wxDict.value("headimgurl").toString();
    NetApi::defaultNetApi().postRegisterparams(params, weChat, [=, hud = m_hud](bool ok, const QJsonObject& reply) {
        if (self)
            self->m_running = false;
        if (!ok) {
            hud.showError(Envelope::networkError());
            return;
        }
        // A failed envelope whose message is exactly 注册成功，请等待审核 counts as registered: the message
        // is shown while blocking touches, and the screen pops two seconds later if it still
        // exists.
        if (!Envelope::isSuccess(reply, Envelope::Error)) {
            const QString info = Envelope::message(reply, Envelope::Error);
            if (info == QStringLiteral("注册成功，请等待审核")) {
                hud.showSuccess("注册成功,请等待审核!", Hud::Touches::Block);
                if (self && self->m_screen)
                    Clock::instance().after(2000, self->m_screen, [self] {
                        if (self)
                            self->popview();
                    });
            } else {
                hud.showError(info);
            }
            return;
        }
        const auto values = SignInSession::fromCompanyReply(Envelope::data(reply), weChat, mobile);
        if (!values) {
            // No user id and token: no session to start; say so and stay.
            const QString info = Envelope::message(reply, Envelope::Error);
            hud.showError(info.isEmpty() ? QStringLiteral("注册成功,数据解析失败") : info);
            return;
        }
        SignInSession::store(*values);
        // Said while the screen is on top; it stays as the screen and the sign-in stack go.
        hud.showSuccess("注册成功");
        NetApi& api = NetApi::defaultNetApi();
        // The flow leaves only when storing the session has signed the app in: the bar is hidden,
        // this screen pops without animation and the tab bar comes in with moveIn. Otherwise the
        // success message shows and the screen stays.
        if (api.isLogined()) {
            if (self && self->m_screen) {
                if (NavigationController* nav = self->m_screen->navigationController()) {
                    nav->setNavigationBarHidden(true, false);
                    nav->popViewController(false);
                }
            }
            api.wxHeadUrl = weChat ? headUrl : QString();
            if (weChat)
                downloadAanUpHeadImage(headUrl);
            if (AppDelegate* app = AppDelegate::shared())
                api.setCustomAnimation(app->window(), app->tabBar(), "moveIn");
            NotificationCenter::defaultCenter().postNotificationName("user_info_cd");
        }
    });
}

void CompanyRegistration::downloadAanUpHeadImage(const QString& url) {
    // A failed download or a null image uploads nothing; the upload's result is ignored and only
    // ends the working indicator.
    ImageLoader::shared().downloadImage(url, [](const QImage& image, bool ok) {
        if (!ok || image.isNull())
            return;
        // The screen that started this has gone with the sign-in stack: no screen owns it.
        const AppHud::Working hud = AppHud::showWorking("上传中");
        NetApi::defaultNetApi().postSpresetPic(image, 1, [hud](bool, const QJsonObject&) { hud.end(); });
    });
}
