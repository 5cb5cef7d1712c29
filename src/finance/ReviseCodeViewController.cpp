/*
 * Lets the user change the pay password with three secret fields, a "setPass" segue for a
 * forgotten password, and a "提交" bar item that runs submit. submit checks the lengths and that the
 * two new entries agree, then posts the old and new passwords. m_busy and the disabled item keep
 * out a second submission until the reply comes. Success shows a message and pops the screen.
 */
#include "finance/ReviseCodeViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "finance/MoneyForm.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

ReviseCodeViewController::ReviseCodeViewController(QWidget* parent) : ViewController(parent) {}

void ReviseCodeViewController::viewDidLoad() {
    setTitle(QStringLiteral("修改支付密码"));
    QVBoxLayout* layout = MoneyForm::page(this);
    m_old = MoneyForm::addFieldRow(layout, QStringLiteral("原密码"), QStringLiteral("请输入原支付密码"), true);
    layout->addSpacing(15);
    m_new = MoneyForm::addFieldRow(layout, QStringLiteral("新密码"), QStringLiteral("请输入6位以上新支付密码"), true);
    m_again = MoneyForm::addFieldRow(layout, QStringLiteral("确认密码"), QStringLiteral("请再次输入新支付密码"), true);

    auto* forgotRow = new QHBoxLayout;
    forgotRow->setContentsMargins(15, 10, 15, 0);
    forgotRow->addStretch(1);
    m_forgot = new Button(QStringLiteral("忘记支付密码？"), this);
    m_forgot->setFlat(true);
    m_forgot->setCursor(Qt::PointingHandCursor);
    m_forgot->setStyleSheet(QStringLiteral("QPushButton { color: rgb(44,178,247); font-size: 13px; border: none; }"));
    forgotRow->addWidget(m_forgot);
    layout->addLayout(forgotRow);
    layout->addStretch(1);
    connect(m_forgot, &QPushButton::clicked, this, &ReviseCodeViewController::forgot);

    m_submitItem = new BarButtonItem(QStringLiteral("提交"), this);
    connect(m_submitItem, &BarButtonItem::triggered, this, &ReviseCodeViewController::submit);
    setRightBarButtonItem(m_submitItem);
}

void ReviseCodeViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Leaving the screen takes input focus away from any field that still has it.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

void ReviseCodeViewController::forgot() { performSegue(QStringLiteral("setPass")); }

void ReviseCodeViewController::submit() {
    // A tap while a request is out does nothing.
    if (m_busy)
        return;
    // The old password must have at least 4 characters, so "123" is refused here before any
    // request.
    if (m_old->text().size() < 4) {
        m_hud.showError(QStringLiteral("请输入原支付密码"));
        m_old->setFocus();
        return;
    }
    // "12345" is refused and "123456" passes.
    if (m_new->text().size() < 6) {
        m_hud.showError(QStringLiteral("新支付密码不能少于6位"));
        m_new->setFocus();
        return;
    }
    if (m_new->text() != m_again->text()) {
        m_hud.showError(QStringLiteral("两次输入的密码不一致"));
        m_again->setFocus();
        return;
    }
    // Focus is dropped before the working HUD appears and the request goes out.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    m_busy = true;
    m_submitItem->setEnabled(false);
    m_hud.showWorking(QStringLiteral("提交中"));
    QPointer<ReviseCodeViewController> self(this);
    NetApi::defaultNetApi().postSetingShopping(
        {{QStringLiteral("old_pay_password"), m_old->text()}, {QStringLiteral("new_pay_password"), m_new->text()}},
        [self](bool ok, const QJsonObject& reply) {
            // If the screen is destroyed there is nothing to restore.
            if (!self)
                return;
            // On failure the busy flag is cleared and the item is enabled again so the user can
            // retry.
            if (!self->m_hud.acceptOrShowError(ok, reply, QStringLiteral("网络错误!"))) {
                self->m_hud.dismiss();
                self->m_busy = false;
                self->m_submitItem->setEnabled(true);
                return;
            }
            self->m_hud.showSuccess(QStringLiteral("密码修改成功"));
            // On success m_busy stays set, because the screen is leaving.
            if (NavigationController* nav = self->navigationController())
                nav->popViewController(true);
        });
}
