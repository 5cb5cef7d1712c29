/*
 * Sets a new pay password after SMS verification. viewDidLoad builds the code row and the two
 * password fields and hands the code button to a SmsCodeSender, which sends the code and checks it
 * later. SubmitOnce owns the submit item and keeps a second send out while one is in flight.
 * submit checks in order: a code was asked for and has the right length, the password length, that
 * the two entries agree, the code's value, and a login name. It then sends all three and posts
 * notifications on success.
 */
#include "finance/SettingCodeViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "finance/MoneyForm.h"
#include "finance/SmsCodeSender.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/BarButtonItem.h"

#include <QPointer>
#include <QVBoxLayout>

SettingCodeViewController::SettingCodeViewController(QWidget* parent) : ViewController(parent) {}

void SettingCodeViewController::viewDidLoad() {
    setTitle(QStringLiteral("设置支付密码"));
    QVBoxLayout* layout = MoneyForm::page(this);
    const MoneyForm::CodeRow code =
        MoneyForm::addCodeRow(layout, QStringLiteral("请输入短信验证码"), QStringLiteral("手机验证号码"));
    m_checkF = code.field;
    m_checkButton = code.button;
    layout->addSpacing(15);
    m_newPass = MoneyForm::addFieldRow(layout, QStringLiteral("支付密码"), QStringLiteral("请输入6位以上支付密码"), true);
    m_querenPass = MoneyForm::addFieldRow(layout, QStringLiteral("确认密码"), QStringLiteral("请再次输入支付密码"), true);
    layout->addWidget(MoneyForm::note(QStringLiteral("验证码将发送到您绑定的手机，支付密码用于余额支付和提现"), this));
    layout->addStretch(1);

    // The sender uses msg type "2" and the unsigned form, and the button shows "手机验证号码" while
    // idle.
    m_sender = new SmsCodeSender(this, m_checkButton, QStringLiteral("2"), false, QStringLiteral("手机验证号码"));
    // SubmitOnce calls submit; ready() turns it away while a request is busy.
    m_submit = new SubmitOnce(this, [this] { submit(); });
}

void SettingCodeViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

// Takes the user name's label text and falls back to the mobile's. For example, with no user name
// but a mobile, the mobile is returned; with neither, the result is empty.
QString SettingCodeViewController::loginName(const QJsonValue& userName, const QJsonValue& mobile) {
    const QString name = ns::labelText(userName);
    if (!name.isEmpty())
        return name;
    return ns::labelText(mobile);
}

void SettingCodeViewController::submit() {
    if (!m_submit->ready())
        return;
    const QString code = m_checkF->text();
    // Checked first, so a code that was never sent is reported before any password problem.
    if (!m_sender->checkOrShowError(code))
        return;
    const QString password = m_newPass->text();
    if (password.size() < 6) {
        m_hud.showError(QStringLiteral("新密码不能少于6位"));
        m_newPass->setFocus();
        return;
    }
    if (password != m_querenPass->text()) {
        m_hud.showError(QStringLiteral("两次输入的密码不一致"));
        m_querenPass->setFocus();
        return;
    }
    // The code's value is compared last, after the form checks have passed.
    if (!m_sender->matchesOrShowError(code))
        return;
    NetApi& api = NetApi::defaultNetApi();
    const QString name = loginName(api.user_name(), api.mobile());
    // With neither a login name nor a mobile, no request is sent.
    if (name.isEmpty()) {
        m_hud.showError(QStringLiteral("必须绑定手机或登陆名才能设置支付密码"));
        return;
    }
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    m_submit->setBusy(true);
    m_hud.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);
    QPointer<SettingCodeViewController> self(this);
    api.bindRepass({{QStringLiteral("login_name"), name},
                    {QStringLiteral("new_pay_password"), password},
                    {QStringLiteral("sms_code"), code}},
                   [self](bool ok, const QJsonObject& reply) {
                       // On failure the busy state is cleared so the user can retry. The error is
                       // shown only while the screen still exists.
                       if (!ok || !Envelope::isSuccess(reply)) {
                           if (self) {
                               self->m_submit->setBusy(false);
                               self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError());
                           }
                           return;
                       }
                       // Set even when the screen has gone: the status must follow.
                       NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("user_info_cd"));
                       if (!self)
                           return;
                       // The code has been used, so a further attempt needs a new send.
                       self->m_sender->spend();
                       // succeeded gets the HUD, the message and a closure that posts
                       // "image_resh".
                       self->m_submit->succeeded(self->m_hud, QStringLiteral("密码设置成功"), [] {
                           NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("image_resh"));
                       });
                   });
}
