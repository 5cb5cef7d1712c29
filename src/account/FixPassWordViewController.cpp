/*
 * Builds two password rows in a vertical layout, checks them with passwordProblem, and posts the
 * old and new passwords through postSetingShopping. On success it shows a message and pops the
 * screen. m_submitting blocks a second send until the reply arrives. The reply handler holds only
 * a QPointer, so a screen closed meanwhile is not touched.
 */
#include "account/FixPassWordViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextField.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Each row is a white frame 44 high, with a 70px title and a field that takes the remaining width.
// The layout's spacing of 1 leaves 1px gaps where the grey background shows as separators.
QLineEdit* passwordRow(const QString& title, const QString& placeholder, QVBoxLayout* layout,
                       QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("formRow"));
    row->setFixedHeight(44);
    row->setStyleSheet(QStringLiteral("QFrame#formRow { background: white; }"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(15, 0, 15, 0);
    auto* label = new Label(title, row);
    label->setFixedWidth(70);
    label->setStyleSheet(QStringLiteral("font-size: 15px; color: rgb(51,51,51);"));
    auto* field = new TextField(row);
    field->setPlaceholderText(placeholder);
    field->setEchoMode(QLineEdit::Password);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { font-size: 15px; background: transparent; border: none; selection-background-color: "
        "darkgray; }"));
    rowLayout->addWidget(label);
    rowLayout->addWidget(field, 1);
    layout->addWidget(row);
    return field;
}

} // namespace

FixPassWordViewController::FixPassWordViewController(QWidget* parent)
    : ViewBaseController(parent) {}

void FixPassWordViewController::viewDidLoad() {
    setTitle(QStringLiteral("修改密码"));
    // The "提交" button is added here, once the title is set.
    createNavigationBar();
    setObjectName(QStringLiteral("fixPassword"));
    setStyleSheet(QStringLiteral("QWidget#fixPassword { background: rgb(240,240,240); }"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 0);
    layout->setSpacing(1);
    m_old = passwordRow(QStringLiteral("旧密码"), QStringLiteral("请输入旧密码"), layout, this);
    m_new = passwordRow(QStringLiteral("新密码"), QStringLiteral("请输入新密码"), layout, this);
    layout->addStretch(1);
    // Return in either field only drops the focus. It never submits.
    for (QLineEdit* field : {m_old, m_new})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (focusWidget())
                focusWidget()->clearFocus();
        });
}

void FixPassWordViewController::createNavigationBar() {
    auto* submit = new BarButtonItem(QStringLiteral("提交"), this);
    connect(submit, &BarButtonItem::triggered, this, [this] { tijiao(); });
    setRightBarButtonItem(submit);
}

// For example, ("", "abc") gives the empty-password message, ("abc", "abc") gives the
// same-password message, and ("abc", "abd") gives "".
QString FixPassWordViewController::passwordProblem(const QString& oldPassword,
                                                   const QString& newPassword) {
    if (oldPassword.isEmpty() || newPassword.isEmpty())
        return QStringLiteral("密码不能为空!");
    if (oldPassword == newPassword)
        return QStringLiteral("新旧密码不能一样!");
    return {};
}

void FixPassWordViewController::tijiao() {
    // Focus is dropped first, so editing ends even when the send is refused.
    if (focusWidget())
        focusWidget()->clearFocus();
    // Here a pending request is tested before the fields, so a tap during a send shows nothing at
    // all.
    if (m_submitting)
        return;
    const QString oldPassword = m_old->text();
    const QString newPassword = m_new->text();
    const QString problem = passwordProblem(oldPassword, newPassword);
    if (!problem.isEmpty()) {
        m_hud.showError(problem);
        return;
    }
    m_submitting = true;
    // The working message stays up until the reply's success or error replaces it.
    m_hud.showWorking(QStringLiteral("提交中"));
    QPointer<FixPassWordViewController> self(this);
    NetApi::defaultNetApi().postSetingShopping(
        {{QStringLiteral("password"), oldPassword}, {QStringLiteral("newpassword"), newPassword}},
        [self, hud = m_hud](bool ok, const QJsonObject& reply) {
            if (self)
                self->m_submitting = false;
            if (!hud.acceptOrShowError(ok, reply, QStringLiteral("网络错误!")))
                return;
            hud.showSuccess(QStringLiteral("密码修改成功"));
            // clickBack pops only when the screen sits in a navigation controller.
            if (self)
                self->clickBack();
        });
}

void FixPassWordViewController::clickBack() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
