/*
 * Lets the seller see their bound mobile number and set a login name. viewDidLoad builds the form,
 * starts a one-second countdown for the code button and listens for "image_resh" to redraw from
 * the profile. refreshData switches the form to its bound state once NetApi has a mobile number.
 * Until then, finishing the mobile field posts the number for a check. The submit button posts the
 * login name, with m_submitting preventing overlapping requests. Two ScreenHuds keep the name's
 * feedback and the number check apart.
 */
#include "account/MobileBindViewController.h"

#include "account/SmsCountdown.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/KeyboardManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScreenTimer.h"
#include "platform/uikit/TextField.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Used by the code button, the submit button and the login-name note.
const QString kPink = QStringLiteral("rgb(255,41,104)");

// A white row of the form, 44 points high.
QFrame* formRow(QWidget* parent) {
    auto* row = new QFrame(parent);
    // The object name limits the white background to the row frame, so the field inside keeps its
    // transparent background.
    row->setObjectName(QStringLiteral("formRow"));
    row->setFixedHeight(44);
    row->setStyleSheet(QStringLiteral("QFrame#formRow { background: white; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(10);
    return row;
}

// The :disabled colour is what the mobile field shows once a number is bound and it is turned off.
QLineEdit* formField(const QString& placeholder, QWidget* parent) {
    auto* field = new TextField(parent);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { font-size: 15px; color: rgb(51,51,51); selection-background-color: gray;"
        " background: transparent; border: none; } QLineEdit:disabled { color: rgb(102,102,102); }"));
    return field;
}

Label* noteLabel(QWidget* parent) {
    auto* label = new Label(parent);
    label->setWordWrap(true);
    label->setContentsMargins(15, 0, 15, 0);
    label->setStyleSheet(QStringLiteral("font-size: 12px;"));
    return label;
}

// Called on load and again when the screen disappears, leaving the shared manager enabled with
// placeholders off.
void enableKeyboardManager() {
    KeyboardManager& km = KeyboardManager::sharedManager();
    km.setEnabled(true);
    km.setShouldShowTextFieldPlaceholder(false);
}

} // namespace

MobileBindViewController::MobileBindViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("手机号/登陆名"));
}

bool MobileBindViewController::isTimerActive() const {
    // Null until viewDidLoad has started the timer.
    return m_timer && m_timer->isActive();
}

bool MobileBindViewController::isLoginNameLongEnough(const QString& name) {
    // A single emoji is two UTF-16 units but one code point, so it alone does not pass.
    return name.toUcs4().size() >= 2;
}

void MobileBindViewController::viewDidLoad() {
    enableKeyboardManager();
    setObjectName(QStringLiteral("mobileBind"));
    setStyleSheet(QStringLiteral("QWidget#mobileBind { background: rgb(240,240,240); }"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 15);
    layout->setSpacing(0);

    // The mobile number.
    QFrame* mobileRow = formRow(this);
    m_mobile = formField(QStringLiteral("请输入手机号"), mobileRow);
    mobileRow->layout()->addWidget(m_mobile);
    layout->addWidget(mobileRow);
    // editingFinished fires on Return or loss of focus; the handler checks only the mobile field
    // while it is enabled.
    connect(m_mobile, &QLineEdit::editingFinished, this,
            [this] { textFieldDidEndEditing(m_mobile); });
    // Clearing focus on Return ends editing, which triggers the check above.
    connect(m_mobile, &QLineEdit::returnPressed, m_mobile, &QWidget::clearFocus);

    // The code area: the code with its get-code button, then the second code field.
    m_codeBackView = new QWidget(this);
    auto* codeLayout = new QVBoxLayout(m_codeBackView);
    // A 1-point top margin and 1-point spacing let the grey page show as hairlines between the
    // white rows.
    codeLayout->setContentsMargins(0, 1, 0, 0);
    codeLayout->setSpacing(1);
    QFrame* codeRow = formRow(m_codeBackView);
    m_code = formField(QStringLiteral("请输入短信验证码"), codeRow);
    m_checkBtn = new Button(QStringLiteral("获取验证码"), codeRow);
    m_checkBtn->setFixedSize(110, 32);
    m_checkBtn->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: white; background: %1; border-radius: 4px; font-size: 13px; }"
            " QPushButton:disabled { background: rgb(190,190,190); }")
            .arg(kPink));
    codeRow->layout()->addWidget(m_code);
    codeRow->layout()->addWidget(m_checkBtn);
    codeLayout->addWidget(codeRow);
    // Kept as a member so refreshData can hide this row once a number is bound.
    m_checkCodeBack = formRow(m_codeBackView);
    m_checkCode = formField(QStringLiteral("请输入图形验证码"), m_checkCodeBack);
    m_checkCodeBack->layout()->addWidget(m_checkCode);
    codeLayout->addWidget(m_checkCodeBack);
    layout->addWidget(m_codeBackView);
    connect(m_checkBtn, &QPushButton::clicked, this, [this] { checkBtnAction(); });

    m_alertLable = noteLabel(this);
    m_alertLable->setText(QStringLiteral("绑定手机号后，可以使用手机号+密码进行登陆"));
    m_alertLable->setStyleSheet(QStringLiteral("font-size: 12px; color: rgb(153,153,153);"));
    layout->addSpacing(8);
    layout->addWidget(m_alertLable);
    layout->addSpacing(15);

    // The login name.
    QFrame* nameRow = formRow(this);
    m_lognName = formField(QStringLiteral("请输入登陆名"), nameRow);
    m_lognName->setEnabled(false); // until a number is bound
    nameRow->layout()->addWidget(m_lognName);
    layout->addWidget(nameRow);
    connect(m_lognName, &QLineEdit::returnPressed, m_lognName, &QWidget::clearFocus);
    m_lognNameAlert = noteLabel(this);
    layout->addSpacing(8);
    layout->addWidget(m_lognNameAlert);
    m_alert2 = noteLabel(this);
    // Hidden until refreshData shows the bound-state note.
    m_alert2->hide();
    layout->addSpacing(8);
    layout->addWidget(m_alert2);
    layout->addSpacing(20);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(15, 0, 15, 0);
    m_tijiaoBtn = new Button(QStringLiteral("提交"), this);
    m_tijiaoBtn->setFixedHeight(44);
    m_tijiaoBtn->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: white; background: %1; border-radius: 5px; font-size: 16px; }")
            .arg(kPink));
    buttonRow->addWidget(m_tijiaoBtn);
    layout->addLayout(buttonRow);
    // The stretch keeps the form at the top however tall the screen is.
    layout->addStretch(1);
    connect(m_tijiaoBtn, &QPushButton::clicked, this, [this] { tijiaoAction(); });

    // Read once per load; each tick compares it with the current clock.
    m_lastSendTime = SmsCountdown::lastSend();
    startTimer();
    QPointer<MobileBindViewController> self(this);
    // The guarded pointer turns a notification after the screen is destroyed into a no-op.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("image_resh"),
                                                    [self](const Notification&) {
                                                        if (self)
                                                            self->refreshData();
                                                    });
}

void MobileBindViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    handleTimer(); // the countdown went on while the screen was away
    refreshData();
}

void MobileBindViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    enableKeyboardManager();
}

void MobileBindViewController::startTimer() {
    // Owned by the screen: it ticks only while the screen shows and stops when it goes.
    m_timer = new ScreenTimer(this, 1000, [this] { handleTimer(); });
    m_timer->start();
    // Runs once right away, so the button is correct before the first one-second tick.
    handleTimer();
}

void MobileBindViewController::handleTimer() {
    const SmsCountdown::State state =
        SmsCountdown::stateAt(Clock::instance().secsSinceEpoch(), m_lastSendTime);
    // While enabled, the title is set only on the change from disabled, not on every tick.
    if (state.enabled) {
        if (!m_checkBtn->isEnabled()) {
            m_checkBtn->setText(state.title);
            m_checkBtn->setEnabled(true);
        }
        return;
    }
    m_checkBtn->setEnabled(false);
    // While counting down, the button is disabled and shows its title after a leading space.
    m_checkBtn->setText(QLatin1Char(' ') + state.title);
}

void MobileBindViewController::refreshData() {
    if (!m_mobile)
        return;
    NetApi& api = NetApi::defaultNetApi();
    const QJsonValue mobile = api.mobile();
    // An undefined, null or empty mobile value counts as unbound, and the form is left as built.
    if (mobile.isUndefined() || mobile.isNull() || StringOps::isEmpty(ns::text(mobile)))
        return; // unbound: the screen stays as drawn
    m_mobile->setText(QStringLiteral("手机号: %1").arg(ns::text(mobile)));
    // Disabling the field also stops textFieldDidEndEditing from checking it again.
    m_mobile->setEnabled(false);
    m_lognName->setEnabled(true);
    const QJsonValue name = api.user_name();
    if (!name.isUndefined() && !name.isNull() && !StringOps::isEmpty(ns::text(name)))
        m_lognName->setText(ns::text(name));
    m_lognNameAlert->setText(QStringLiteral(
        "注：设置登陆名后，您可以使用登陆名+密码方式进行登陆，建议设置您的真实姓名"));
    m_lognNameAlert->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(kPink));
    m_alert2->setText(QStringLiteral("★ 您已成功绑定手机号，您可以使用该登陆名+密码进行登陆"));
    m_alert2->setStyleSheet(QStringLiteral("font-size: 12px; color: rgb(99,218,56);"));
    m_alert2->show();
    // Once bound, the code rows and the binding hint go away.
    m_checkCodeBack->hide();
    m_codeBackView->hide();
    m_alertLable->hide();
}

void MobileBindViewController::textFieldDidEndEditing(QLineEdit* field) {
    // Only the mobile field is checked, and only while no number is bound.
    if (field != m_mobile || !m_mobile->isEnabled())
        return;
    const QString number = m_mobile->text();
    // Text that is not a phone number is not sent.
    if (!StringOps::isPhoneNumber(number))
        return;
    QPointer<MobileBindViewController> self(this);
    NetApi::defaultNetApi().postMobile(
        {{QStringLiteral("mobile"), number}}, [self, number, hud = m_mobileHud](bool ok, const QJsonObject& reply) {
            // A network failure says nothing; a success means the number is free.
            if (!ok || Envelope::isSuccess(reply))
                return; // a failed check is silent
            hud.showError(QStringLiteral("该手机号已注册或绑定其他账号"));
            // Only the number that was refused is cleared, not one typed since.
            if (self && self->m_mobile->text() == number)
                self->m_mobile->clear();
        });
}

void MobileBindViewController::tijiaoAction() {
    // A second tap while a request is in flight does nothing; the hud also blocks touches
    // meanwhile.
    if (m_submitting)
        return;
    const QString name = m_lognName->text();
    // An empty or one-character name is refused before anything is sent.
    if (!isLoginNameLongEnough(name)) {
        m_hud.showError(QStringLiteral("登陆名没填或设置过短"));
        return;
    }
    m_submitting = true;
    m_hud.showWorking(QStringLiteral("正在提交..."), Hud::Touches::Block);
    QPointer<MobileBindViewController> self(this);
    NetApi::defaultNetApi().postSetingShopping(
        {{QStringLiteral("login_name"), name}}, [self, hud = m_hud](bool ok, const QJsonObject& reply) {
            // The flag is cleared on every reply, error or not, so the button works again.
            if (self)
                self->m_submitting = false;
            if (hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
                // The profile is fetched again; its "image_resh" shows the new name here.
                NotificationCenter::defaultCenter().postNotificationName(
                    QStringLiteral("user_info_cd"));
                hud.showSuccess(QStringLiteral("设置成功"));
            }
            // Focus is cleared so the keyboard closes after the reply.
            if (self && self->focusWidget())
                self->focusWidget()->clearFocus();
        });
}
